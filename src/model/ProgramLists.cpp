// The add operations: what enters the registered list, and what the user is
// told of what does not.

#include "model/ProgramLists.h"

#include <memory>

#include "model/pelkNames.h"
#include "lib/myFile.h"
#include "lib/myMessageBox.h"
#include "lib/myShortCut.h"
#include "lib/myString.h"

namespace {

constexpr wchar_t kFolderRefused[] = L"フォルダは登録できません";
constexpr wchar_t kAlreadyRegistered[] = L"リストに登録済みです";
constexpr wchar_t kSelfRefused[] = L"pelk自身は登録できません";

} // namespace

TMyProgramLists::TMyProgramLists(TMyCheckSystem& System, TMyBackingList* AppListBacking,
                                 TMyBackingList* WindowListBacking)
    : FSystem(System), FAppList(AppListBacking), FWindowList(WindowListBacking) {}

int TMyProgramLists::AddFile(const std::wstring& Text) {
    const std::wstring path = ResolveShortcut(TrimText(Text));
    if (IsDirectory(path)) return kAddFolder;
    if (IsSameFile(path, OwnProgram)) return kAddSelf;
    const std::wstring key = UpperCaseText(path);
    // Letter case is all that two names of one file may differ in.
    if (FAppList.IndexOfPath(key) >= 0) return kAddDuplicate;

    std::unique_ptr<T_FileInfo> entry = T_FileInfo::CreateFromPath(path);
    const int before = FAppList.Count();
    const int index = FAppList.AddObject(key, entry.get());
    // The list shows and swallows its own errors: an item it did not take
    // must not keep our entry, nor answer with another item's index.
    if (FAppList.Count() == before) return kAddFailed;
    entry.release()->Running = FWindowList.IndexOfPath(key) >= 0;
    return index;
}

void TMyProgramLists::AddFileWithMessage(const std::wstring& Text) {
    const int result = AddFile(Text);
    if (!ShowMessages) return;
    if (result == kAddFolder)
        MyShowMessage(Text + L"\r" + kFolderRefused, kApplicationTitle);
    else if (result == kAddDuplicate)
        MyShowMessage(Text + L"\r" + kAlreadyRegistered, kApplicationTitle);
    else if (result == kAddSelf)
        MyShowMessage(Text + L"\r" + kSelfRefused, kApplicationTitle);
}

void TMyProgramLists::AddFiles(TMyWStrings& List) {
    TMyWStrings folders;
    TMyWStrings duplicates;
    TMyWStrings selves;
    for (int i = 0; i < List.Count(); ++i) {
        const std::wstring text = List.Get(i);
        const int result = AddFile(text);
        if (!ShowMessages) continue;
        if (result == kAddFolder) folders.Add(text);
        if (result == kAddDuplicate) duplicates.Add(text);
        if (result == kAddSelf) selves.Add(text);
    }
    if (!ShowMessages || (folders.Count() == 0 && duplicates.Count() == 0 && selves.Count() == 0))
        return;
    // Each text on a line of its own (CR LF), the verdict after them; a lone
    // CR parts the folders' verdict from the duplicates.
    std::wstring message;
    if (folders.Count() > 0) message = folders.GetText() + kFolderRefused + L"\r";
    if (duplicates.Count() > 0) message += duplicates.GetText() + kAlreadyRegistered;
    if (selves.Count() > 0) {
        if (!message.empty() && message.back() != L'\r') message += L'\r';
        message += selves.GetText() + kSelfRefused;
    }
    MyShowMessage(message, kApplicationTitle);
}

void TMyProgramLists::ClearWindowList() {
    FWindowList.Clear();
}

void TMyProgramLists::Clear() {
    FAppList.Clear();
    FWindowList.Clear();
}
