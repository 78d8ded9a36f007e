// The add operations: what enters the registered list, and what the user is
// told of what does not.

#include "model/ProgramLists.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "model/pelkNames.h"
#include "lib/myFile.h"
#include "lib/myMessageBox.h"
#include "lib/myShortCut.h"
#include "lib/myString.h"
#include "lib/myTexts.h"

TMyProgramLists::TMyProgramLists(TMyCheckSystem& System, TMyBackingList* AppListBacking,
                                 TMyBackingList* WindowListBacking)
    : FSystem(System), FAppList(AppListBacking), FWindowList(WindowListBacking) {}

TMyProgramLists::TChangeScope::TChangeScope(TMyProgramLists& Lists)
    : FLists(Lists), FExceptions(std::uncaught_exceptions()) {
    ++FLists.FChangeScopes;
}

TMyProgramLists::TChangeScope::~TChangeScope() noexcept(false) {
    if (--FLists.FChangeScopes > 0 || !FLists.FChangePending) return;
    if (std::uncaught_exceptions() > FExceptions) return;
    FLists.FChangePending = false;
    if (FLists.OnChanged) FLists.OnChanged();
}

void TMyProgramLists::Changed() {
    FChangePending = true;
    // Outside an operation of several steps, at once.
    const TChangeScope now(*this);
}

int TMyProgramLists::AddFile(const std::wstring& Text) {
    const std::wstring trimmed = TrimText(Text);
    // An empty line would stand in the list as an entry without a file,
    // saved and loaded again for good.
    if (trimmed.empty()) return kAddBlank;
    const std::wstring path = ResolveShortcut(trimmed);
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
    Changed();
    return index;
}

void TMyProgramLists::AddFileWithMessage(const std::wstring& Text) {
    const int result = AddFile(Text);
    if (!ShowMessages) return;
    if (result == kAddFolder)
        MyShowMessage(Text + L"\r" + MyText(TMyText::FolderRefused), kApplicationTitle);
    else if (result == kAddDuplicate)
        MyShowMessage(Text + L"\r" + MyText(TMyText::AlreadyRegistered), kApplicationTitle);
    else if (result == kAddSelf)
        MyShowMessage(Text + L"\r" + MyText(TMyText::SelfRefused), kApplicationTitle);
}

void TMyProgramLists::AddFiles(TMyWStrings& List) {
    TMyWStrings folders;
    TMyWStrings duplicates;
    TMyWStrings selves;
    {
        // One save for all of them, before any message keeps the user waiting.
        const TChangeScope scope(*this);
        for (int i = 0; i < List.Count(); ++i) {
            const std::wstring text = List.Get(i);
            const int result = AddFile(text);
            if (!ShowMessages) continue;
            if (result == kAddFolder) folders.Add(text);
            if (result == kAddDuplicate) duplicates.Add(text);
            if (result == kAddSelf) selves.Add(text);
        }
    }
    if (!ShowMessages || (folders.Count() == 0 && duplicates.Count() == 0 && selves.Count() == 0))
        return;
    // Each text on a line of its own (CR LF), the verdict after them; a lone
    // CR parts the folders' verdict from the duplicates.
    std::wstring message;
    if (folders.Count() > 0) message = folders.GetText() + MyText(TMyText::FolderRefused) + L"\r";
    if (duplicates.Count() > 0) message += duplicates.GetText() + MyText(TMyText::AlreadyRegistered);
    if (selves.Count() > 0) {
        if (!message.empty() && message.back() != L'\r') message += L'\r';
        message += selves.GetText() + MyText(TMyText::SelfRefused);
    }
    MyShowMessage(message, kApplicationTitle);
}

void TMyProgramLists::DeleteFiles(const std::vector<int>& Indexes) {
    std::vector<int> indexes = Indexes;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    const TChangeScope scope(*this);
    // From the end, so that the indexes still to come stay where they are.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        if (*it < 0 || *it >= FAppList.Count()) continue;
        FAppList.Delete(*it);
        Changed();
    }
}

void TMyProgramLists::SetSystemOnly(const std::vector<int>& Selected, bool Mark) {
    for (int index : Selected)
        if (T_FileInfo* entry = FAppList.Info(index)) entry->SystemOnly = Mark;
    Changed();
}

bool TMyProgramLists::AllSystemOnly(const std::vector<int>& Selected) {
    bool any = false;
    for (int index : Selected) {
        const T_FileInfo* entry = FAppList.Info(index);
        if (!entry) continue;
        if (!entry->SystemOnly) return false;
        any = true;
    }
    return any;
}

void TMyProgramLists::ClearWindowList() {
    FWindowList.Clear();
}

void TMyProgramLists::Clear() {
    FAppList.Clear();
    FWindowList.Clear();
}
