#pragma once
// One program file, as the registered list and the running list hold it,
// and the list that owns such entries.

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "lib/myWStrings.h"

class T_FileInfo : public TMyObject {
  public:
    // A registered file: Text without surrounding blanks, not yet running.
    static std::unique_ptr<T_FileInfo> CreateFromPath(const std::wstring& Text);
    // The program of a window's process; its path is empty when it cannot be read.
    static std::unique_ptr<T_FileInfo> CreateFromWindow(HWND Window);
    // A running program whose executable path has already been read.
    static std::unique_ptr<T_FileInfo> CreateFromRunningPath(const std::wstring& Path);

    // Key := Text upper-cased by the system's Unicode mapping.
    void SetKey(const std::wstring& Text);

    bool Exists = false;  // Path names an existing file, not a folder
    bool Running = false; // some top-level window's process was started from it
    // "画面はオフにしてよい": while it runs, the system is kept awake and the
    // display may sleep.
    bool SystemOnly = false;
    std::wstring Path;
    std::wstring Key; // Path upper-cased: the item text, and what comparisons use
    std::wstring FileName;
    std::wstring Folder;

  private:
    void SetPath(const std::wstring& Text);
};

// A list whose items carry a T_FileInfo each and own it: deleting an item
// frees its entry, clearing the list or destroying it frees them all. The
// items live in the given backing list (a list box's items), or in one of
// the list's own.
//
// Beside the items the list keeps their keys in a hash table, so that
// finding a path costs the same however many items there are. Every change
// made through this list keeps the table in step; a change made around it
// (through the list box, or another list over the same items) is noticed by
// the item count and the table is made afresh at the next search.
class TMyFileInfoList : public TMyWStrings {
  public:
    explicit TMyFileInfoList(TMyBackingList* Backing = nullptr);
    ~TMyFileInfoList() override;

    // The entry of item Index; null outside the list or for an item without one.
    T_FileInfo* Info(int Index);
    // The first item that names the same file as Path (SamePath: letter case
    // ignored, nothing else); -1 when none does.
    int IndexOfPath(const std::wstring& Path);

    void InsertObject(int Index, const std::wstring& S, TMyObject* Obj) override;
    void Put(int Index, const std::wstring& S) override;
    void Delete(int Index) override;
    void Clear() override;
    // These change the items without passing through the four above.
    void AddNarrowStrings(const TMyBackingList& Source) override;
    void AssignNarrow(const TMyBackingList& Source) override;
    void InsertNarrowStrings(int Index, const TMyBackingList& Source) override;
    void RemoveAdjacentDuplicates() override;
    void SetBacking(TMyBackingList* List) override;

  private:
    struct TKeyItems {
        int Count = 0; // items with this key
        int Hint = -1; // where one of them stood when last seen
    };
    void KeyAdded(const std::wstring& Text, int Index);
    void KeyRemoved(const std::wstring& Text);
    // Counts the keys afresh when the items changed around the list.
    void EnsureKeys();
    void ForgetKeys() { FKeysValid = false; }

    std::unordered_map<std::wstring, TKeyItems> FKeys;
    int FKeyedItems = 0; // the item count the table speaks for
    bool FKeysValid = false;
};
