/*
 * Presents a list of wide strings, TMyWStrings, over a list of narrow stored strings, a
 * TMyBackingList, which it either owns or borrows from a caller. Each item passes through
 * WideToStored on the way in and StoredToWide on the way out. TMyStringList is the plain backing
 * list, a vector of text-and-object pairs that throws EListError on a bad index. The facade adds
 * sorted insertion with duplicate rules, text joined by line breaks or by a delimiter, searches,
 * and loading and saving through myTextFile. Failures on insert are shown in a message box and
 * swallowed, and single-item changes call OnChange.
 */
#include "lib/myWStrings.h"

#include <algorithm>
#include <climits>
#include <new>

#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myFile.h"
#include "lib/myMessageBox.h"
#include "lib/myString.h"
#include "lib/myTextFile.h"

namespace {

// The buffer doubles until the path fits, 260 then 520 and so on. GetModuleFileNameW returns the
// full buffer size when it truncates, so only n below the size is a whole path. Zero means failure
// and gives an empty path.
std::wstring OwnExePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The caption of the list's message boxes: the product name of our own
// version resource, else the executable's name without its extension.
std::wstring ApplicationTitle() {
    const std::wstring path = OwnExePath();
    TMyFileVersionInfo info;
    ReadFileVersionInfo(path, info);
    if (!info.ProductName.empty()) return info.ProductName;
    const std::wstring name = ExtractName(path);
    // Cuts as many characters from the end as ExtractExt returns, leaving the name without its
    // extension.
    return name.substr(0, name.size() - ExtractExt(name).size());
}

// Every error of the list passes through here, so its message boxes carry the caption from
// ApplicationTitle, which is rebuilt on each call.
void ShowListError(const std::wstring& Text) {
    MyShowMessage(Text, ApplicationTitle());
}

// Text before the first "=", without surrounding blanks and control characters.
std::wstring NamePart(const std::wstring& Item) {
    const size_t eq = Item.find(L'=');
    // A line without '=', or one that starts with it, has no name: both give empty. For example, "
    // Width =10" finds '=' at 7 and trims to "Width".
    if (eq == std::wstring::npos || eq == 0) return {};
    size_t first = 0;
    size_t last = eq;
    while (first < last && Item[first] <= L' ')
        ++first;
    while (last > first && Item[last - 1] <= L' ')
        --last;
    return Item.substr(first, last - first);
}

bool SameTextIgnoringCase(const std::wstring& A, const std::wstring& B) {
    // The comparison uses the locale's rules, so text that differs only in case gives 0.
    // IndexOfName and ListContainsText both use it, whatever CaseSensitive says.
    return CompareLocaleText(A, B, NORM_IGNORECASE) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Backing lists

void TMyBackingList::AddStrings(const TMyBackingList& Source) {
    TMyUpdateScope<TMyBackingList> update(*this);
    // Counted once, so that a list appending itself copies its items once.
    const int n = Source.Count();
    for (int i = 0; i < n; ++i)
        InsertObject(Count(), Source.Get(i), Source.GetObject(i));
}

void TMyBackingList::Assign(const TMyBackingList& Source) {
    // Without this check, Clear would empty the source before AddStrings could read it.
    if (&Source == this) return;
    TMyUpdateScope<TMyBackingList> update(*this);
    Clear();
    AddStrings(Source);
}

void TMyStringList::CheckIndex(int Index) const {
    // The plain list checks strictly: any index outside 0..Count-1 throws, whereas the facade
    // tests first and quietly does nothing.
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::string TMyStringList::Get(int Index) const {
    CheckIndex(Index);
    return FItems[Index].Text;
}

void TMyStringList::Put(int Index, const std::string& S) {
    CheckIndex(Index);
    FItems[Index].Text = S;
}

TMyObject* TMyStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return FItems[Index].Object;
}

void TMyStringList::PutObject(int Index, TMyObject* Obj) {
    CheckIndex(Index);
    FItems[Index].Object = Obj;
}

void TMyStringList::SetCapacity(int N) {
    if (N > Capacity()) FItems.reserve(static_cast<size_t>(N));
}

void TMyStringList::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TMyStringList::InsertObject(int Index, const std::string& S, TMyObject* Obj) {
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    // Indices are ints: a list cannot grow past what they can count.
    if (Count() == INT_MAX) throw std::bad_alloc();
    // Inserting at Count appends. Any other position shifts every later item up by one.
    FItems.insert(FItems.begin() + Index, TItem{S, Obj});
}

void TMyStringList::Exchange(int I, int J) {
    CheckIndex(I);
    CheckIndex(J);
    std::swap(FItems[I], FItems[J]);
}

// Cur and New are both indices in the list before the move, and after the erase the insert at New
// puts the item at New in the final list. In A B C D, Move(0, 2) gives B C D, then B C A D.
void TMyStringList::Move(int Cur, int New) {
    if (Cur == New) return;
    CheckIndex(Cur);
    CheckIndex(New);
    TItem item = std::move(FItems[Cur]);
    FItems.erase(FItems.begin() + Cur);
    FItems.insert(FItems.begin() + New, std::move(item));
}

// ---------------------------------------------------------------------------
// Life of the facade

TMyWStrings::TMyWStrings() : TMyWStrings(nullptr) {}

// With null the facade makes and owns a TMyStringList. Otherwise it keeps the caller's pointer, so
// that list must outlive the facade or be detached with SetBacking.
TMyWStrings::TMyWStrings(TMyBackingList* Backing) {
    if (Backing) {
        FBacking = Backing;
    } else {
        FOwnBacking = std::make_unique<TMyStringList>();
        FBacking = FOwnBacking.get();
    }
    // A list box's item list has no case flag of its own: such lists ignore case.
    if (auto* plain = dynamic_cast<TMyStringList*>(FBacking)) CaseSensitive = plain->CaseSensitive;
}

TMyWStrings::~TMyWStrings() {
    // A caller's backing list keeps its items: they are the caller's.
    if (FOwnBacking) Clear();
}

void TMyWStrings::SetBacking(TMyBackingList* List) {
    // Re-attaching the current list must not free it first.
    if (List && List == FBacking) return;
    // A new list replaces an owned one: the owned items go through Clear, so owned objects are
    // deleted before the list itself is freed.
    if (FOwnBacking && List) {
        Clear();
        FOwnBacking.reset();
    }
    if (List) {
        FBacking = List;
    } else if (FOwnBacking) {
        // Null with an owned list keeps that list and only empties it.
        FBacking->Clear();
    } else {
        // Null with a borrowed list leaves that list its items and gives the facade a fresh list
        // of its own.
        FOwnBacking = std::make_unique<TMyStringList>();
        FBacking = FOwnBacking.get();
    }
}

// When a backing list is present, this only empties it.
void TMyWStrings::Reset() {
    if (FBacking) {
        Clear();
        return;
    }
    FOwnBacking = std::make_unique<TMyStringList>();
    FBacking = FOwnBacking.get();
}

int TMyWStrings::Count() {
    // Any exception from the backing list reads as an empty list, so every index check built on
    // Count then rejects the index instead of throwing.
    try {
        return FBacking->Count();
    } catch (...) {
        return 0;
    }
}

void TMyWStrings::Changed() {
    if (OnChange) OnChange(*this);
}

void TMyWStrings::BeginUpdate() {
    FBacking->BeginUpdate();
}

void TMyWStrings::EndUpdate() {
    FBacking->EndUpdate();
}

int TMyWStrings::GetCapacity() {
    return FBacking->Capacity();
}

void TMyWStrings::SetCapacity(int N) {
    FBacking->SetCapacity(N);
}

void TMyWStrings::Reserve(int Extra) {
    // Room for Extra more items plus 100 spare. The sum is computed in long long and capped at
    // INT_MAX: Count 2,147,483,600 plus Extra 1,000 gives 2,147,484,700, which is capped.
    const long long wanted = static_cast<long long>(Count()) + Extra + 100;
    SetCapacity(static_cast<int>(std::min<long long>(wanted, INT_MAX)));
}

// ---------------------------------------------------------------------------
// Items

std::string TMyWStrings::EncodeItem(const std::wstring& S) {
    // Get gives back what Put stored only as far as StoredToWide undoes WideToStored.
    return WideToStored(S);
}

std::wstring TMyWStrings::DecodeItem(const std::string& N) {
    return StoredToWide(N);
}

std::wstring TMyWStrings::Get(int Index) {
    // An out-of-range index gives an empty string instead of an error; Put, GetObject and
    // PutObject follow the same quiet rule.
    if (Index < 0 || Index >= Count()) return {};
    return DecodeItem(FBacking->Get(Index));
}

void TMyWStrings::Put(int Index, const std::wstring& S) {
    if (Index < 0 || Index >= Count()) return;
    FBacking->Put(Index, EncodeItem(S));
}

TMyObject* TMyWStrings::GetObject(int Index) {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FBacking->GetObject(Index);
}

void TMyWStrings::PutObject(int Index, TMyObject* Obj) {
    if (Index < 0 || Index >= Count()) return;
    FBacking->PutObject(Index, Obj);
}

void TMyWStrings::InsertObject(int Index, const std::wstring& S, TMyObject* Obj) {
    int position = 0;
    // An unsorted list, or one that accepts duplicates, inserts at Index clamped into 0..Count: -5
    // becomes 0, and 99 on a list of 3 becomes 3. Otherwise the position comes from Find, and a
    // text Find reports as present is not inserted. A message is shown only under dupError.
    if (!FSorted || Duplicates == dupAccept) {
        position = std::clamp(Index, 0, Count());
    } else if (Find(S, position)) {
        if (Duplicates == dupError) ShowListError(L"文字列リストは重複を許しません");
        return;
    }
    // Any failure of the backing list is shown and swallowed, including TMyStringList's bad_alloc
    // at INT_MAX items, and OnChange then does not fire.
    try {
        FBacking->InsertObject(position, EncodeItem(S), Obj);
    } catch (const std::bad_alloc&) {
        ShowListError(L"データが大きすぎて操作が完了できませんでした");
        return;
    } catch (...) {
        ShowListError(L"操作が完了できませんでした");
        return;
    }
    Changed();
}

int TMyWStrings::Add(const std::wstring& S) {
    return AddObject(S, nullptr);
}

int TMyWStrings::AddObject(const std::wstring& S, TMyObject* Obj) {
    InsertObject(Count(), S, Obj);
    // A sorted list puts the text where it belongs, or keeps the one it has:
    // answer with that index rather than with the last one.
    int index = 0;
    if (FSorted && Duplicates != dupAccept && Find(S, index)) return index;
    // If the insert failed, this is the index of the last existing item, or -1 for an empty list.
    return Count() - 1;
}

int TMyWStrings::AddPair(const std::wstring& Name, const std::wstring& Value) {
    return Add(Name + L"=" + Value);
}

void TMyWStrings::Append(const std::wstring& S) {
    InsertObject(Count(), S, nullptr);
}

void TMyWStrings::Insert(int Index, const std::wstring& S) {
    InsertObject(Index, S, nullptr);
}

// Stored items are copied as they are, without decoding, and they bypass the sorting rules and
// OnChange.
void TMyWStrings::AddNarrowStrings(const TMyBackingList& Source) {
    Reserve(Source.Count());
    FBacking->AddStrings(Source);
}

void TMyWStrings::AddStrings(TMyWStrings& Source) {
    TMyUpdateScope<TMyWStrings> update(*this);
    // Counted once, so a list adding itself copies its items once. Each item passes through Add,
    // so the sorting rules apply and OnChange fires per item.
    const int n = Source.Count();
    Reserve(n);
    for (int i = 0; i < n; ++i)
        Add(Source.Get(i));
}

void TMyWStrings::AddEmpty(int N) {
    // N of zero or less does nothing. A sorted list that refuses duplicates takes only the first
    // empty text.
    if (N <= 0) return;
    TMyUpdateScope<TMyWStrings> update(*this);
    Reserve(N);
    for (int i = 0; i < N; ++i)
        Add(std::wstring());
}

void TMyWStrings::AssignNarrow(const TMyBackingList& Source) {
    if (&Source == FBacking) return;
    // Clearing through the facade deletes owned objects before the backing list's Assign copies
    // the source's texts and object pointers.
    if (Count() > 0) Clear();
    FBacking->Assign(Source);
}

void TMyWStrings::Assign(TMyWStrings& Source) {
    if (&Source == this) return;
    // Unlike AssignNarrow, the copy goes through Add and so obeys the sorting and duplicate rules.
    if (Count() > 0) Clear();
    AddStrings(Source);
}

void TMyWStrings::InsertNarrowStrings(int Index, const TMyBackingList& Source) {
    const int position = std::clamp(Index, 0, Count());
    // Our own items are copied first: inserting them shifts what we read.
    TMyStringList copy;
    const TMyBackingList* from = &Source;
    if (&Source == FBacking) {
        copy.AddStrings(Source);
        from = &copy;
    }
    TMyUpdateScope<TMyWStrings> update(*this);
    // Walking the source backwards while inserting at one fixed position keeps the source's order.
    // A B at 1 into X Y gives X B Y, then X A B Y. These inserts go straight to the backing list
    // and skip sorting and OnChange.
    for (int i = from->Count() - 1; i >= 0; --i)
        FBacking->Insert(position, from->Get(i));
}

void TMyWStrings::InsertStrings(int Index, TMyWStrings& Source) {
    const int position = std::clamp(Index, 0, Count());
    std::vector<std::wstring> own;
    // A list inserting itself reads from a copy of its texts taken before the first insert.
    if (&Source == this) {
        for (int i = 0; i < Count(); ++i)
            own.push_back(Get(i));
    }
    TMyUpdateScope<TMyWStrings> update(*this);
    const int n = &Source == this ? static_cast<int>(own.size()) : Source.Count();
    for (int i = n - 1; i >= 0; --i)
        Insert(position, &Source == this ? own[i] : Source.Get(i));
}

void TMyWStrings::Clear() {
    if (OwnsObjects) {
        // Each slot is set to null before its object is deleted, so the list never holds a freed
        // pointer. Null objects are skipped, and Clear does not call OnChange.
        for (int i = Count() - 1; i >= 0; --i) {
            TMyObject* object = FBacking->GetObject(i);
            if (!object) continue;
            FBacking->PutObject(i, nullptr);
            delete object;
        }
    }
    FBacking->Clear();
}

void TMyWStrings::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    // With OwnsObjects the item's object is deleted together with the item.
    if (OwnsObjects) {
        TMyObject* object = FBacking->GetObject(Index);
        FBacking->PutObject(Index, nullptr);
        delete object;
    }
    FBacking->Delete(Index);
    Changed();
}

void TMyWStrings::Exchange(int I, int J) {
    // No facade check here: a bad index reaches the backing list, and TMyStringList throws before
    // OnChange fires.
    FBacking->Exchange(I, J);
    Changed();
}

void TMyWStrings::Move(int Cur, int New) {
    FBacking->Move(Cur, New);
    Changed();
}

// ---------------------------------------------------------------------------
// Text

std::wstring TMyWStrings::GetText() {
    // Every item is followed by the line break, the last one too, so a, b under CR LF give a CR LF
    // b CR LF, and an empty list gives an empty string. The first pass only sums lengths, so the
    // result is allocated once.
    const std::wstring lineBreak = LineBreakText(LineBreak);
    const int n = Count();
    size_t size = 0;
    for (int i = 0; i < n; ++i)
        size += Get(i).size() + lineBreak.size();
    std::wstring text;
    text.reserve(size);
    for (int i = 0; i < n; ++i) {
        text += Get(i);
        text += lineBreak;
    }
    return text;
}

void TMyWStrings::SetText(const std::wstring& S) {
    Clear();
    AddText(S);
}

void TMyWStrings::AddText(const std::wstring& S) {
    bool crSeen = false;
    bool lfSeen = false;
    {
        TMyUpdateScope<TMyWStrings> update(*this);
        size_t p = 0;
        while (p < S.size()) {
            // One break ends each line, and CR then LF count as a single break. LF then CR count
            // as two, so a\n\rb gives a, an empty item, then b. A final break adds no empty item.
            size_t end = S.find_first_of(L"\r\n", p);
            if (end == std::wstring::npos) end = S.size();
            const size_t length = end - p;
            if (length > 0) {
                const int index = Add(S.substr(p, length));
                // OnLineAdded gets the index Add answered and the line's length plus one.
                if (OnLineAdded) OnLineAdded(*this, index, static_cast<int64_t>(length) + 1);
            } else {
                Add(std::wstring());
            }
            p = end;
            if (p < S.size() && S[p] == L'\r') {
                ++p;
                crSeen = true;
            }
            if (p < S.size() && S[p] == L'\n') {
                ++p;
                lfSeen = true;
            }
        }
    }
    // Only CR gives lbCr and only LF gives lbLf. Both kinds seen, or no break at all, gives
    // lbCrLf: a\nb\r\nc gives lbCrLf.
    LineBreak = crSeen && !lfSeen ? lbCr : lfSeen && !crSeen ? lbLf : lbCrLf;
}

// The items are joined with Delimiter between them and none after the last: a and b with ';' give
// a;b.
std::wstring TMyWStrings::GetDelimitedText() {
    int n = Count();
    size_t size = 0;
    for (int i = 0; i < n; ++i)
        size += Get(i).size() + (i > 0 ? Delimiter.size() : 0);
    std::wstring text;
    text.reserve(size);
    // Handlers run while we pump and may change the list: Count is re-read.
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) text += Delimiter;
        text += Get(i);
        ProcessMessages();
    }
    return text;
}

void TMyWStrings::SetDelimitedText(const std::wstring& S) {
    TMyUpdateScope<TMyWStrings> update(*this);
    Clear();
    // The list is emptied first, so after EAbort it stays empty and the caller must catch the
    // exception.
    if (S.empty()) throw EAbort();
    size_t p = 0;
    while (p < S.size()) {
        // An empty delimiter splits nothing: the text is one item.
        const size_t found = Delimiter.empty() ? std::wstring::npos : S.find(Delimiter, p);
        if (found == std::wstring::npos) {
            Add(S.substr(p));
            break;
        }
        // Adjacent delimiters give an empty item, and a trailing delimiter adds none: a;;b; gives
        // a, an empty item, then b.
        Add(S.substr(p, found - p));
        p = found + Delimiter.size();
        ProcessMessages();
    }
}

// ---------------------------------------------------------------------------
// Searches

int TMyWStrings::IndexOfPrefix(const std::wstring& S) {
    return IndexOfPrefix(S, 0);
}

int TMyWStrings::IndexOfPrefix(const std::wstring& S, int Start) {
    if (S.empty()) return -1;
    // Unless CaseSensitive is set, both sides pass through UpperCaseText. An item shorter than S
    // never matches, empty S finds nothing, and a negative Start counts from 0.
    const std::wstring wanted = CaseSensitive ? S : UpperCaseText(S);
    for (int i = std::max(Start, 0); i < Count(); ++i) {
        const std::wstring item = CaseSensitive ? Get(i) : UpperCaseText(Get(i));
        if (item.compare(0, wanted.size(), wanted) == 0) return i;
    }
    return -1;
}

int TMyWStrings::IndexOfSubstring(const std::wstring& S) {
    return IndexOfSubstring(S, 0);
}

int TMyWStrings::IndexOfSubstring(const std::wstring& S, int Start) {
    if (S.empty()) return -1;
    // The same rules as IndexOfPrefix apply, but S may sit anywhere in the item.
    const std::wstring wanted = CaseSensitive ? S : UpperCaseText(S);
    for (int i = std::max(Start, 0); i < Count(); ++i) {
        const std::wstring item = CaseSensitive ? Get(i) : UpperCaseText(Get(i));
        if (item.find(wanted) != std::wstring::npos) return i;
    }
    return -1;
}

int TMyWStrings::IndexOfName(const std::wstring& Name) {
    return IndexOfName(Name, 0);
}

int TMyWStrings::IndexOfName(const std::wstring& Name, int Start) {
    for (int i = std::max(Start, 0); i < Count(); ++i)
        if (SameTextIgnoringCase(NamePart(Get(i)), Name)) return i;
    return -1;
}

const TMyBackingList& TMyWStrings::NarrowSnapshot() {
    // Rebuilt on every call, without object pointers, so the returned reference reflects the list
    // only until it changes.
    FSnapshot.Clear();
    const int n = Count();
    for (int i = 0; i < n; ++i)
        FSnapshot.Add(EncodeItem(Get(i)));
    return FSnapshot;
}

// ---------------------------------------------------------------------------
// Files

void TMyWStrings::AppendFile(const std::wstring& FileName) {
    // tkAuto lets LoadTextFile detect the encoding, and the lines are added after the present
    // items.
    TTextKind kind = tkAuto;
    std::wstring text;
    LoadTextFile(FileName, kind, text);
    AddText(text);
}

void TMyWStrings::AppendFiles(TMyWStrings& Names) {
    // Counted once: appending to the list of names itself must end.
    const int n = Names.Count();
    for (int i = 0; i < n; ++i)
        AppendFile(Names.Get(i));
}

void TMyWStrings::LoadFromFile(const std::wstring& FileName) {
    // TextKind is passed by reference, so the detected encoding is written back and the
    // one-argument SaveToFile writes in it.
    LoadFromFile(FileName, TextKind);
}

void TMyWStrings::LoadFromFile(const std::wstring& FileName, TTextKind& Kind) {
    std::wstring text;
    LoadTextFile(FileName, Kind, text);
    SetText(text);
}

void TMyWStrings::LoadFromFile(const std::wstring& FileName, TTextKind& Kind, DWORD ByteCount) {
    std::wstring text;
    ReadTextFile(FileName, Kind, ByteCount, text);
    SetText(text);
}

bool TMyWStrings::SaveToFile(const std::wstring& FileName, TTextKind Kind,
                             unsigned char LineBreak) {
    // LineBreak stays set after this call, because GetText reads it.
    this->LineBreak = LineBreak;
    return SaveToFile(FileName, Kind);
}

bool TMyWStrings::SaveToFile(const std::wstring& FileName, TTextKind Kind) {
    return SaveTextFile(FileName, GetText(), Kind);
}

bool TMyWStrings::SaveToFile(const std::wstring& FileName) {
    return SaveToFile(FileName, TextKind);
}

// ---------------------------------------------------------------------------

bool ListContainsText(const std::wstring& S, TMyWStrings& List) {
    // Case is ignored by locale, whatever List.CaseSensitive says.
    for (int i = 0; i < List.Count(); ++i)
        if (SameTextIgnoringCase(List.Get(i), S)) return true;
    return false;
}
