// The running programs' list and the pick of a program from the screen, as
// far as they need no window of their own.

#include "model/ProgramLists.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "lib/myFile.h"
#include "lib/myWindow.h"

namespace {

// One rebuild's view of the running list, handed to the enumeration.
struct TWindowListPass {
    TWindowListPass(TMyProcessQuery& Query, TMyFileInfoList& List) : Exes(Query), List(List) {}

    TMyProcessExeNames Exes;
    TMyFileInfoList& List;
    // The keys listed so far: a program with several processes is listed once.
    std::unordered_set<std::wstring> Keys;
};

BOOL CALLBACK EnumWindowListProc(HWND Window, LPARAM Param) {
    auto& pass = *reinterpret_cast<TWindowListPass*>(Param);
    // One window that cannot be listed must not cost the others their place.
    try {
        bool first = false;
        const TMyProcessExe& exe = pass.Exes.Of(Window, &first);
        // Later windows of a process give the same program: it has its place.
        if (!first || exe.Path.empty() || pass.Keys.contains(exe.Key)) return TRUE;
        std::unique_ptr<T_FileInfo> entry = T_FileInfo::CreateFromRunningPath(exe.Path);
        const int before = pass.List.Count();
        pass.List.AddObject(entry->Key, entry.get());
        // The list shows and swallows its own errors: an item it did not
        // take must not keep our entry.
        if (pass.List.Count() == before) return TRUE;
        pass.Keys.insert(entry.release()->Key);
    } catch (...) {
    }
    return TRUE;
}

} // namespace

std::wstring FileInfoLine(const std::wstring& Name, const std::wstring& Folder) {
    return Name + L" | " + Folder;
}

void TMyProgramLists::RefreshWindowList() {
    ClearWindowList();
    // Keeps the list from redrawing for every item it takes.
    TMyUpdateScope<TMyWStrings> update(FWindowList);
    // Each process is read once in this rebuild and in no other: ids are reused.
    TWindowListPass pass(FSystem, FWindowList);
    FSystem.EnumTopLevelWindows(&EnumWindowListProc, reinterpret_cast<LPARAM>(&pass));
}

void TMyProgramLists::AddRunning(const std::vector<int>& Selected) {
    std::vector<int> indexes = Selected;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // The paths are taken first: a message box lets other handlers run, and
    // one of them may rebuild the running list and free its entries.
    std::vector<std::wstring> paths;
    for (int index : indexes)
        if (const T_FileInfo* entry = FWindowList.Info(index)) paths.push_back(entry->Path);
    for (const std::wstring& path : paths)
        AddFileWithMessage(path);
}

std::wstring TMyProgramLists::PickAt(POINT ScreenPoint) {
    // pelk's own windows are no target: the pick window sits over the lists,
    // where the pointer usually is when the pick starts.
    HWND window = GetWindowFromPoint(ScreenPoint);
    PickedPath = IsOwnWindow(window) ? std::wstring() : GetWindowExeName(window);
    return FileInfoLine(ExtractName(PickedPath), ExtractPath(PickedPath));
}

void TMyProgramLists::EndPick(int ModalResult, int Key) {
    // The choice is kept (and saved) first, so that it is kept even when
    // registering fails.
    if (SelectKey != Key) {
        SelectKey = Key;
        Changed();
    }
    if (ModalResult == IDYES && !PickedPath.empty()) AddFileWithMessage(PickedPath);
}
