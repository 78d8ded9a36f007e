/*
 * Builds file entries (path, upper-cased key, name, folder, whether the file exists and whether it
 * runs) from typed text, from a window's process or from a running path, and keeps them in a list
 * that owns them. Alongside the items the list keeps an index from upper-cased text to how many
 * items share it and a last-known position. Single inserts, puts and deletes update that index;
 * bulk changes forget it. A count that differs from the indexed count makes the next lookup
 * rebuild it, and positions are only hints, checked before use.
 */
#include "model/FileInfo.h"

#include <algorithm>

#include "lib/myFile.h"
#include "lib/myString.h"
#include "lib/myWindow.h"

std::unique_ptr<T_FileInfo> T_FileInfo::CreateFromPath(const std::wstring& Text) {
    auto info = std::make_unique<T_FileInfo>();
    info->SetPath(TrimText(Text));
    // Only text-built entries look at the disk; running ones take Exists on trust.
    info->Exists = IsFile(info->Path);
    info->Running = false;
    return info;
}

std::unique_ptr<T_FileInfo> T_FileInfo::CreateFromWindow(HWND Window) {
    // An unreadable process gives an empty path, which still becomes an entry marked existing and
    // running.
    return CreateFromRunningPath(GetWindowExeName(Window));
}

std::unique_ptr<T_FileInfo> T_FileInfo::CreateFromRunningPath(const std::wstring& Path) {
    auto info = std::make_unique<T_FileInfo>();
    info->SetPath(Path);
    info->Exists = true;
    info->Running = true;
    return info;
}

void T_FileInfo::SetKey(const std::wstring& Text) {
    // IndexOfPath upper-cases its argument the same way, so lookups ignore case.
    Key = UpperCaseText(Text);
}

void T_FileInfo::SetPath(const std::wstring& Text) {
    Path = Text;
    SetKey(Path);
    FileName = ExtractName(Path);
    Folder = ExtractDir(Path);
}

TMyFileInfoList::TMyFileInfoList(TMyBackingList* Backing) : TMyWStrings(Backing) {
    OwnsObjects = true;
}

TMyFileInfoList::~TMyFileInfoList() {
    // A list box's items outlive this list: its entries must not.
    try {
        // Exceptions are swallowed because one leaving a destructor would end the program.
        Clear();
    } catch (...) {
    }
}

T_FileInfo* TMyFileInfoList::Info(int Index) {
    // Null when the item's object is not a T_FileInfo.
    return dynamic_cast<T_FileInfo*>(GetObject(Index));
}

int TMyFileInfoList::IndexOfPath(const std::wstring& Path) {
    // SamePath, with Path upper-cased once rather than for every item.
    const std::wstring key = UpperCaseText(Path);
    EnsureKeys();
    auto found = FKeys.find(key);
    if (found == FKeys.end()) return -1;
    TKeyItems& items = found->second;
    // With one item of that key, where it stood is the answer while it is
    // still there; with more, the first of them is.
    if (items.Count == 1 && items.Hint >= 0 && items.Hint < Count() &&
        UpperCaseText(Get(items.Hint)) == key)
        return items.Hint;
    // The items moved (a deletion before it, a sort): look for it once.
    for (int i = 0; i < Count(); ++i)
        if (UpperCaseText(Get(i)) == key) {
            // The next lookup of this key can take the hint directly. With several items of one
            // key the hint is the latest added, so the scan is what returns the first.
            items.Hint = i;
            return i;
        }
    // An item's text was changed around the list.
    ForgetKeys();
    // The index had the key but no item matches.
    return -1;
}

void TMyFileInfoList::KeyAdded(const std::wstring& Text, int Index) {
    // "c:\a.exe" and "C:\A.EXE" share one key with Count 2.
    TKeyItems& items = FKeys[UpperCaseText(Text)];
    ++items.Count;
    items.Hint = Index;
    ++FKeyedItems;
}

void TMyFileInfoList::KeyRemoved(const std::wstring& Text) {
    auto found = FKeys.find(UpperCaseText(Text));
    // Removing a key that was never added means the index is out of step.
    if (found == FKeys.end()) {
        ForgetKeys();
        return;
    }
    if (--found->second.Count == 0) FKeys.erase(found);
    --FKeyedItems;
}

void TMyFileInfoList::EnsureKeys() {
    const int count = Count();
    // Changes that bypass these overrides show up as a count that differs from FKeyedItems.
    if (FKeysValid && count == FKeyedItems) return;
    FKeys.clear();
    FKeyedItems = 0;
    for (int i = 0; i < count; ++i)
        KeyAdded(Get(i), i);
    FKeysValid = true;
}

void TMyFileInfoList::InsertObject(int Index, const std::wstring& S, TMyObject* Obj) {
    const int before = Count();
    TMyWStrings::InsertObject(Index, S, Obj);
    // A refused insertion (a sorted list's duplicate, a list that failed)
    // leaves the count as it was.
    if (!FKeysValid || before != FKeyedItems || Count() != before + 1) {
        ForgetKeys();
        return;
    }
    // Inserting at 10 into 3 items records hint 3.
    KeyAdded(S, std::clamp(Index, 0, before));
}

void TMyFileInfoList::Put(int Index, const std::wstring& S) {
    if (Index < 0 || Index >= Count()) return;
    const std::wstring old = Get(Index);
    TMyWStrings::Put(Index, S);
    if (!FKeysValid) return;
    KeyRemoved(old);
    KeyAdded(S, Index);
}

void TMyFileInfoList::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    const int before = Count();
    const std::wstring old = Get(Index);
    TMyWStrings::Delete(Index);
    // Later items' hints are now one too high; IndexOfPath finds them by its scan.
    if (!FKeysValid || before != FKeyedItems || Count() != before - 1) {
        ForgetKeys();
        return;
    }
    KeyRemoved(old);
}

void TMyFileInfoList::Clear() {
    TMyWStrings::Clear();
    FKeys.clear();
    FKeyedItems = 0;
    // If the base Clear left items behind, the index stays invalid until the next rebuild.
    FKeysValid = Count() == 0;
}

void TMyFileInfoList::AddNarrowStrings(const TMyBackingList& Source) {
    TMyWStrings::AddNarrowStrings(Source);
    ForgetKeys();
}

void TMyFileInfoList::AssignNarrow(const TMyBackingList& Source) {
    TMyWStrings::AssignNarrow(Source);
    ForgetKeys();
}

void TMyFileInfoList::InsertNarrowStrings(int Index, const TMyBackingList& Source) {
    TMyWStrings::InsertNarrowStrings(Index, Source);
    ForgetKeys();
}

void TMyFileInfoList::RemoveAdjacentDuplicates() {
    TMyWStrings::RemoveAdjacentDuplicates();
    ForgetKeys();
}

void TMyFileInfoList::SetBacking(TMyBackingList* List) {
    TMyWStrings::SetBacking(List);
    ForgetKeys();
}
