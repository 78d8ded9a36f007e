#include "model/ProgramLists.h"

#include <memory>
#include <utility>

#include "lib/myFile.h"
#include "lib/myMessageBox.h"
#include "lib/myShortCut.h"
#include "lib/myString.h"

namespace {

constexpr wchar_t kFolderRefused[] = L"フォルダは登録できません";
constexpr wchar_t kAlreadyRegistered[] = L"リストに登録済みです";

} // namespace

std::wstring DefaultSettingsFile() {
    return ChangeExt(GetAppExeName(), L".ini");
}

TMainFormLogic::TMainFormLogic(TMyCheckSystem& System, TMainFormBounds& Bounds,
                               std::wstring SettingsFile, TMyBackingList* AppListBacking,
                               TMyBackingList* WindowListBacking)
    : FSystem(System), FBounds(Bounds), FSettingsFile(std::move(SettingsFile)),
      FAppList(AppListBacking), FWindowList(WindowListBacking) {}

int TMainFormLogic::AddFile(const std::wstring& Text) {
    const std::wstring path = ResolveShortcut(TrimText(Text));
    if (IsDirectory(path)) return kAddFolder;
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

void TMainFormLogic::AddFileWithMessage(const std::wstring& Text) {
    const int result = AddFile(Text);
    if (Tag == 0) return;
    if (result == kAddFolder)
        MyShowMessage(Text + L"\r" + kFolderRefused, kApplicationTitle);
    else if (result == kAddDuplicate)
        MyShowMessage(Text + L"\r" + kAlreadyRegistered, kApplicationTitle);
}

void TMainFormLogic::AddFiles(TMyWStrings& List) {
    TMyWStrings folders;
    TMyWStrings duplicates;
    for (int i = 0; i < List.Count(); ++i) {
        const std::wstring text = List.Get(i);
        const int result = AddFile(text);
        if (Tag == 0) continue;
        if (result == kAddFolder) folders.Add(text);
        if (result == kAddDuplicate) duplicates.Add(text);
    }
    if (Tag == 0 || (folders.Count() == 0 && duplicates.Count() == 0)) return;
    // Each text on a line of its own (CR LF), the verdict after them; a lone
    // CR parts the folders' verdict from the duplicates.
    std::wstring message;
    if (folders.Count() > 0) message = folders.GetText() + kFolderRefused + L"\r";
    if (duplicates.Count() > 0) message += duplicates.GetText() + kAlreadyRegistered;
    MyShowMessage(message, kApplicationTitle);
}

void TMainFormLogic::ClearWindowList() {
    FWindowList.Clear();
}

void TMainFormLogic::LoadAtCreation(TMyWStrings& Params) {
    // Command-line files come first, so a saved copy of one is the duplicate.
    if (Params.Count() > 0) AddFiles(Params);
    LoadSettings();
    Tag = 1;
}

void TMainFormLogic::ShutdownSequence(const std::function<void()>& RemoveTrayIcon) {
    if (FShutDown) return;
    FShutDown = true;
    Tag = 0;
    ClearWindowList();
    // No requirement of ours may outlive the program.
    FSystem.SetExecutionState(ES_CONTINUOUS);
    FPowerRequest.Close();
    if (RemoveTrayIcon) RemoveTrayIcon();
    SaveSettings();
    FAppList.Clear();
    FWindowList.Clear();
}
