// The orderings of TMyWStrings: comparisons, the three sorts and the search
// that relies on a sorted list.

#include "lib/myWStrings.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <string_view>
#include <utility>

#include "lib/myApp.h"
#include "lib/myInteger.h"
#include "lib/myString.h"
#include "lib/myTexts.h"

namespace {

bool IsAsciiDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// A text as the text before its first digit, that run of digits, and the rest.
struct TDigitSplit {
    std::wstring_view Head;
    std::wstring_view Digits;
    std::wstring_view Tail;
};

TDigitSplit SplitAtDigits(std::wstring_view S) {
    size_t first = 0;
    while (first < S.size() && !IsAsciiDigit(S[first]))
        ++first;
    size_t end = first;
    while (end < S.size() && IsAsciiDigit(S[end]))
        ++end;
    return {S.substr(0, first), S.substr(first, end - first), S.substr(end)};
}

// Runs of digits by value, however long: without their leading zeros, the
// longer run is the larger number.
int CompareDigitRuns(std::wstring_view A, std::wstring_view B) {
    A.remove_prefix(std::min(A.find_first_not_of(L'0'), A.size()));
    B.remove_prefix(std::min(B.find_first_not_of(L'0'), B.size()));
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    const int r = A.compare(B);
    return (r > 0) - (r < 0);
}

// Texts that the locale takes as equal but whose upper-cased forms differ:
// the longer first, and of two as long, by their upper-cased code units, so
// that no two different texts are each greater than the other.
int CompareUpperCased(std::wstring_view A, std::wstring_view B) {
    const std::wstring a = UpperCaseText(std::wstring(A));
    const std::wstring b = UpperCaseText(std::wstring(B));
    if (a == b) return 0;
    if (a.size() != b.size()) return b.size() < a.size() ? -1 : 1;
    return a < b ? -1 : 1;
}

// The folder part ends before the last "\" or "/", or with a later ":".
std::pair<std::wstring_view, std::wstring_view> SplitFolder(std::wstring_view Path) {
    const size_t separator = Path.find_last_of(L"\\/");
    const size_t colon = Path.rfind(L':');
    if (colon != std::wstring_view::npos &&
        (separator == std::wstring_view::npos || colon > separator))
        return {Path.substr(0, colon + 1), Path.substr(colon + 1)};
    if (separator != std::wstring_view::npos)
        return {Path.substr(0, separator), Path.substr(separator + 1)};
    return {std::wstring_view(), Path};
}

const TMyWStringsCompare DefaultOrder = [](TMyWStrings& List, int I, int J) {
    return List.DefaultCompare(I, J);
};

const TMyWStringsCompare NaturalOrder = [](TMyWStrings& List, int I, int J) {
    return List.NaturalCompare(I, J);
};

} // namespace

// ---------------------------------------------------------------------------
// Comparisons

int CompareTextLocale(const std::wstring& A, const std::wstring& B) {
    // Up to the first zero, as the C strings the callers once passed.
    return CompareLocaleText(A.c_str(), B.c_str(),
                             NORM_IGNORECASE | NORM_IGNORENONSPACE | SORT_STRINGSORT);
}

int NaturalCompareText(const std::wstring& A, const std::wstring& B) {
    // Text and runs of digits are compared piece by piece, each kind of piece
    // by one rule throughout (never the whole rest of the text, which would
    // let three texts go round in a circle). Equal heads and numbers go on
    // with the tails: a loop rather than a recursion, so that a line of many
    // numbers cannot exhaust the stack.
    std::wstring_view a = A;
    std::wstring_view b = B;
    for (;;) {
        if (a.empty() && b.empty()) return 0;
        if (b.empty()) return 1;
        if (a.empty()) return -1;

        const TDigitSplit sa = SplitAtDigits(a);
        const TDigitSplit sb = SplitAtDigits(b);
        if (sa.Head.empty() != sb.Head.empty()) {
            // A number against text: where the locale puts the text against
            // "0", so that every number stands on the same side of it.
            const std::wstring head(sa.Head.empty() ? sb.Head : sa.Head);
            const bool numberFirst = CompareTextLocale(head, L"0") >= 0;
            return sa.Head.empty() == numberFirst ? -1 : 1;
        }
        const int r = CompareTextLocale(std::wstring(sa.Head), std::wstring(sb.Head));
        if (r != 0) return r;
        const int u = CompareUpperCased(sa.Head, sb.Head);
        if (u != 0) return u;

        if (sa.Digits.empty() && sb.Digits.empty()) return 0;
        if (sb.Digits.empty()) return 1;
        if (sa.Digits.empty()) return -1;
        const int n = CompareDigitRuns(sa.Digits, sb.Digits);
        if (n != 0) return n;
        a = sa.Tail;
        b = sb.Tail;
    }
}

int NaturalComparePath(const std::wstring& A, const std::wstring& B) {
    if (A == B) return 0;
    const auto [folderA, nameA] = SplitFolder(A);
    const auto [folderB, nameB] = SplitFolder(B);
    const int r = NaturalCompareText(std::wstring(folderA), std::wstring(folderB));
    if (r != 0) return r;
    return NaturalCompareText(std::wstring(nameA), std::wstring(nameB));
}

int TMyWStrings::DefaultCompare(int I, int J) {
    return CompareLocaleText(Get(I), Get(J), CaseSensitive ? 0 : NORM_IGNORECASE);
}

int TMyWStrings::NaturalCompare(int I, int J) {
    return NaturalComparePath(Get(I), Get(J));
}

// ---------------------------------------------------------------------------
// Search and duplicates

bool TMyWStrings::Find(const std::wstring& S, int& Index) {
    // A linear scan: cheap enough for our short lists, and it needs no more
    // than an ascending order to stop at the insertion point.
    const DWORD flags = CaseSensitive ? 0 : NORM_IGNORECASE;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const int c = CompareLocaleText(Get(i), S, flags);
        if (c == 0) {
            Index = i;
            return true;
        }
        if (c > 0) {
            Index = i;
            return false;
        }
    }
    Index = n;
    return false;
}

void TMyWStrings::RemoveAdjacentDuplicates() {
    for (int i = Count() - 1; i >= 1; --i)
        if (DefaultCompare(i, i - 1) == 0) FBacking->Delete(i);
}

void TMyWStrings::SetSorted(bool Value) {
    FSorted = Value;
    if (!Value) return;
    Sort();
    if (Duplicates != dupAccept) RemoveAdjacentDuplicates();
}

// ---------------------------------------------------------------------------
// Merge sort: stable, over an array of indices, every item written back once.

void TMyWStrings::SortRange(int L, int R, const TMyWStringsCompare& Compare) {
    // Positions outside the list would sort empty texts in among the items
    // and write the items themselves nowhere.
    L = std::max(L, 0);
    R = std::min(R, Count() - 1);
    if (R < L) return;
    const int n = R - L + 1;
    std::vector<int> index(n);
    std::iota(index.begin(), index.end(), L);
    FProgressText.clear();
    FSortSteps = 0;
    std::vector<int> scratch(n);
    MergeSort(index, 0, n, Compare, scratch);

    std::vector<std::pair<std::wstring, TMyObject*>> sorted;
    sorted.reserve(n);
    for (int i : index)
        sorted.emplace_back(Get(i), GetObject(i));
    TMyUpdateScope<TMyWStrings> update(*this);
    for (int k = 0; k < n; ++k) {
        Put(L + k, sorted[k].first);
        PutObject(L + k, sorted[k].second);
    }
}

void TMyWStrings::MergeSort(std::vector<int>& Index, int First, int Count,
                            const TMyWStringsCompare& Compare, std::vector<int>& Scratch) {
    ++FSortSteps;
    FProgressText = std::wstring(MyText(TMyText::ListSorting)) + L" [" + DecimalText(FSortSteps) + L"]";
    if (Count <= 1) return;
    const int half = Count / 2;
    MergeSort(Index, First, half, Compare, Scratch);
    MergeSort(Index, First + half, Count - half, Compare, Scratch);

    int a = First;
    int b = First + half;
    const int aEnd = b;
    const int bEnd = First + Count;
    int out = First;
    // Only a strictly greater first half yields: equal items keep their order.
    while (a < aEnd && b < bEnd)
        Scratch[out++] = Compare(*this, Index[a], Index[b]) > 0 ? Index[b++] : Index[a++];
    while (a < aEnd)
        Scratch[out++] = Index[a++];
    while (b < bEnd)
        Scratch[out++] = Index[b++];
    std::copy(Scratch.begin() + First, Scratch.begin() + bEnd, Index.begin() + First);
}

void TMyWStrings::SortRange(int L, int R) {
    SortRange(L, R, DefaultOrder);
}

void TMyWStrings::MergeSortWith(const TMyWStringsCompare& Compare) {
    SortRange(0, Count() - 1, Compare);
}

void TMyWStrings::Sort() {
    SortRange(0, Count() - 1, DefaultOrder);
}

void TMyWStrings::SortDefault() {
    SortWith(DefaultOrder);
}

void TMyWStrings::SortWith(const TMyWStringsCompare& Compare) {
    MergeSortWith(Compare);
}

void TMyWStrings::SortWith(const TMyWStringsCompare& Compare, bool RemoveDuplicates) {
    TMyUpdateScope<TMyWStrings> update(*this);
    MergeSortWith(Compare);
    if (RemoveDuplicates) RemoveAdjacentDuplicates();
}

void TMyWStrings::SortNatural() {
    SortNatural(false);
}

void TMyWStrings::SortNatural(bool RemoveDuplicates) {
    SortWith(NaturalOrder, RemoveDuplicates);
}

void TMyWStrings::SortRangeNatural(int L, int R) {
    SortRange(L, R, NaturalOrder);
}

// ---------------------------------------------------------------------------
// Quicksort and insertion sort: items exchanged in place, each exchange seen
// by OnChange, the user interface kept alive between steps.

void TMyWStrings::QuickSortWith(const TMyWStringsCompare& Compare) {
    QuickSortWith(Compare, false);
}

void TMyWStrings::QuickSortWith(const TMyWStringsCompare& Compare, bool RemoveDuplicates) {
    if (Count() > 1) {
        TMyUpdateScope<TMyWStrings> update(*this);
        QuickSort(0, Count() - 1, Compare);
    }
    if (RemoveDuplicates) RemoveAdjacentDuplicates();
}

void TMyWStrings::QuickSort(int L, int R, const TMyWStringsCompare& Compare) {
    while (L < R) {
        int i = L;
        int j = R;
        int p = (L + R) >> 1;
        do {
            // The bounds only matter to a comparison that is not an order.
            while (i < R && Compare(*this, i, p) < 0)
                ++i;
            while (j > L && Compare(*this, j, p) > 0)
                --j;
            if (i <= j) {
                Exchange(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
            ProcessMessages();
        } while (i <= j);
        // The smaller part recursively, the larger one in this loop: the
        // depth stays logarithmic whatever the input.
        if (j - L < R - i) {
            if (L < j) QuickSort(L, j, Compare);
            L = i;
        } else {
            if (i < R) QuickSort(i, R, Compare);
            R = j;
        }
    }
}

void TMyWStrings::InsertionSort(bool RemoveDuplicates) {
    InsertionSortWith(DefaultOrder, RemoveDuplicates);
}

void TMyWStrings::InsertionSortWith(const TMyWStringsCompare& Compare, bool RemoveDuplicates) {
    if (Count() < 2) return;
    TMyUpdateScope<TMyWStrings> update(*this);
    for (int i = 1; i <= Count() - 1; ++i) {
        int a = i;
        for (int step = 0; step < i; ++step) {
            const int b = a - 1;
            const int r = Compare(*this, b, a);
            if (r < 0) break;
            if (r > 0) {
                Exchange(b, a);
            } else if (RemoveDuplicates) {
                Delete(a);
                --i;
                break;
            }
            ProcessMessages();
            a = b;
        }
    }
}

void TMyWStrings::Reverse() {
    const int n = Count();
    if (n == 0) return;
    for (int i = 0; i <= (n - 1) / 2; ++i)
        Exchange(i, n - 1 - i);
}
