#pragma once
// TMyWStrings: the list of wide strings behind every list of the program.
// The items live in a backing list of narrow strings (a list of our own, or
// the item list of a list box) in the escaped 8-bit form, so text outside the
// system code page survives. Errors while inserting are shown in a message
// box and swallowed; the list itself never raises for them.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/myTextEncoding.h"

// The root of everything that can be attached to a list item.
class TMyObject {
  public:
    virtual ~TMyObject() = default;
};

// Where a TMyWStrings keeps its items: narrow strings, each with an object.
// Index errors raise EListError; running out of memory std::bad_alloc.
class TMyBackingList {
  public:
    TMyBackingList() = default;
    TMyBackingList(const TMyBackingList&) = delete;
    TMyBackingList& operator=(const TMyBackingList&) = delete;
    virtual ~TMyBackingList() = default;

    virtual int Count() const = 0;
    virtual std::string Get(int Index) const = 0;
    virtual void Put(int Index, const std::string& S) = 0;
    virtual TMyObject* GetObject(int Index) const = 0;
    virtual void PutObject(int Index, TMyObject* Obj) = 0;
    virtual int Capacity() const = 0;
    virtual void SetCapacity(int N) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }
    virtual void InsertObject(int Index, const std::string& S, TMyObject* Obj) = 0;
    virtual void Exchange(int I, int J) = 0;
    virtual void Move(int Cur, int New) = 0;
    // Both accept the list itself as Source.
    virtual void AddStrings(const TMyBackingList& Source);
    virtual void Assign(const TMyBackingList& Source);
    virtual void BeginUpdate() { ++FUpdateCount; }
    virtual void EndUpdate() {
        if (FUpdateCount > 0) --FUpdateCount;
    }
    int UpdateCount() const { return FUpdateCount; }

  private:
    int FUpdateCount = 0;
};

// The plain growable narrow list, the backing a TMyWStrings makes for itself.
class TMyStringList : public TMyBackingList {
  public:
    bool CaseSensitive = false;

    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    TMyObject* GetObject(int Index) const override;
    void PutObject(int Index, TMyObject* Obj) override;
    int Capacity() const override { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int N) override;
    void Clear() override { FItems.clear(); }
    void Delete(int Index) override;
    void InsertObject(int Index, const std::string& S, TMyObject* Obj) override;
    void Exchange(int I, int J) override;
    void Move(int Cur, int New) override;

    void Add(const std::string& S, TMyObject* Obj = nullptr) { InsertObject(Count(), S, Obj); }

  private:
    struct TItem {
        std::string Text;
        TMyObject* Object = nullptr;
    };
    void CheckIndex(int Index) const;
    std::vector<TItem> FItems;
};

class TMyWStrings;

// Compares item I with item J of the list: negative, zero or positive.
using TMyWStringsCompare = std::function<int(TMyWStrings& List, int I, int J)>;

enum TDuplicates : unsigned char { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TMyWStrings {
  public:
    TMyWStrings();
    explicit TMyWStrings(TMyBackingList* Backing);
    TMyWStrings(const TMyWStrings&) = delete;
    TMyWStrings& operator=(const TMyWStrings&) = delete;
    virtual ~TMyWStrings();

    virtual std::string EncodeItem(const std::wstring& S);
    virtual std::wstring DecodeItem(const std::string& N);
    virtual std::wstring Get(int Index);
    virtual void Put(int Index, const std::wstring& S);
    virtual TMyObject* GetObject(int Index);
    virtual void PutObject(int Index, TMyObject* Obj);
    virtual std::wstring GetText();
    virtual void SetText(const std::wstring& S);
    virtual std::wstring GetDelimitedText();
    virtual void SetDelimitedText(const std::wstring& S);
    virtual void RemoveAdjacentDuplicates();
    virtual int GetCapacity();
    virtual void SetCapacity(int N);
    virtual int Add(const std::wstring& S);
    virtual void AppendFile(const std::wstring& FileName);
    virtual void AppendFiles(TMyWStrings& Names);
    virtual int AddObject(const std::wstring& S, TMyObject* Obj);
    virtual int AddPair(const std::wstring& Name, const std::wstring& Value);
    virtual void AddNarrowStrings(const TMyBackingList& Source);
    virtual void AddStrings(TMyWStrings& Source);
    virtual void AddEmpty(int N);
    virtual void AddText(const std::wstring& S);
    virtual void Append(const std::wstring& S);
    virtual void AssignNarrow(const TMyBackingList& Source);
    virtual void Assign(TMyWStrings& Source);
    virtual void SetBacking(TMyBackingList* List);
    virtual void BeginUpdate();
    virtual void Clear();
    virtual void SortWith(const TMyWStringsCompare& Compare);
    virtual void Delete(int Index);
    virtual void Reset();
    virtual void EndUpdate();
    virtual void Exchange(int I, int J);
    virtual void SortNatural();
    virtual void SortNatural(bool RemoveDuplicates);
    virtual void SortRangeNatural(int L, int R);
    virtual bool Find(const std::wstring& S, int& Index);
    virtual int IndexOfPrefix(const std::wstring& S);
    virtual int IndexOfPrefix(const std::wstring& S, int Start);
    virtual void Insert(int Index, const std::wstring& S);
    virtual void InsertionSort(bool RemoveDuplicates);
    virtual void InsertionSortWith(const TMyWStringsCompare& Compare, bool RemoveDuplicates);
    virtual void InsertObject(int Index, const std::wstring& S, TMyObject* Obj);
    virtual void InsertNarrowStrings(int Index, const TMyBackingList& Source);
    virtual void InsertStrings(int Index, TMyWStrings& Source);
    virtual int IndexOfSubstring(const std::wstring& S);
    virtual int IndexOfSubstring(const std::wstring& S, int Start);
    virtual void LoadFromFile(const std::wstring& FileName);
    virtual void LoadFromFile(const std::wstring& FileName, TTextKind& Kind);
    virtual void LoadFromFile(const std::wstring& FileName, TTextKind& Kind, DWORD ByteCount);
    virtual void SortRange(int L, int R, const TMyWStringsCompare& Compare);
    virtual void SortRange(int L, int R);
    virtual void SortWith(const TMyWStringsCompare& Compare, bool RemoveDuplicates);
    virtual void MergeSortWith(const TMyWStringsCompare& Compare);
    virtual void Sort();
    virtual void Move(int Cur, int New);
    virtual void QuickSortWith(const TMyWStringsCompare& Compare);
    virtual void QuickSortWith(const TMyWStringsCompare& Compare, bool RemoveDuplicates);
    virtual void Reverse();
    virtual bool SaveToFile(const std::wstring& FileName, TTextKind Kind, unsigned char LineBreak);
    virtual bool SaveToFile(const std::wstring& FileName, TTextKind Kind);
    virtual bool SaveToFile(const std::wstring& FileName);
    virtual void SortDefault();

    int Count();
    int IndexOfName(const std::wstring& Name);
    int IndexOfName(const std::wstring& Name, int Start);
    const TMyBackingList& NarrowSnapshot();
    void SetSorted(bool Value);
    bool GetSorted() const { return FSorted; }
    TMyBackingList& Backing() { return *FBacking; }
    bool OwnsBacking() const { return FOwnBacking != nullptr; }
    int64_t SortSteps() const { return FSortSteps; }
    const std::wstring& ProgressText() const { return FProgressText; }

    // The comparisons that the sorts and searches use.
    int DefaultCompare(int I, int J);
    int NaturalCompare(int I, int J);

    bool CaseSensitive = false;
    TDuplicates Duplicates = dupIgnore;
    std::wstring Delimiter = L",";
    TTextKind TextKind = tkAuto;
    unsigned char LineBreak = lbCrLf;
    bool OwnsObjects = false;
    std::function<void(TMyWStrings& Sender, int Index, int64_t Size)> OnLineAdded;
    std::function<void(TMyWStrings& Sender)> OnChange;

  private:
    void Changed();
    void Reserve(int Extra);
    void MergeSort(std::vector<int>& Index, int First, int Count, const TMyWStringsCompare& Compare,
                   std::vector<int>& Scratch);
    void QuickSort(int L, int R, const TMyWStringsCompare& Compare);

    std::unique_ptr<TMyBackingList> FOwnBacking; // set when FBacking is our own
    TMyBackingList* FBacking = nullptr;
    TMyStringList FSnapshot;
    bool FSorted = false;
    int64_t FSortSteps = 0;
    std::wstring FProgressText;
};

// Holds a list (or a backing list) in one update for a scope, so that a list
// box behind it repaints once, and ends the update also when the work throws.
template <class TList> class TMyUpdateScope {
  public:
    explicit TMyUpdateScope(TList& List) : FList(List) { FList.BeginUpdate(); }
    TMyUpdateScope(const TMyUpdateScope&) = delete;
    TMyUpdateScope& operator=(const TMyUpdateScope&) = delete;
    ~TMyUpdateScope() {
        // Never let a failing end escape while another exception unwinds.
        try {
            FList.EndUpdate();
        } catch (...) {
        }
    }

  private:
    TList& FList;
};

// True if some item equals S, ignoring case.
bool ListContainsText(const std::wstring& S, TMyWStrings& List);
// -1, 0 or +1 by the user's locale, ignoring case and non-spacing marks.
int CompareTextLocale(const std::wstring& A, const std::wstring& B);
// Orders runs of digits by their value: "file9" before "file10".
int NaturalCompareText(const std::wstring& A, const std::wstring& B);
// Natural order of paths: folders decide first, then names.
int NaturalComparePath(const std::wstring& A, const std::wstring& B);
