/*
 * Tests the ordering side of TMyWStrings: Find on sorted texts, sorted lists under each duplicates
 * policy, the stable merge sort and its range and comparator forms, quicksort and insertion sort,
 * Reverse, and the natural order for paths and texts. TTag objects travel with items so tests can
 * check that objects move with their texts and that equal items keep their order. TWriteCounter
 * counts writes to the backing list, showing how often a sort puts items back, and the
 * WStringsSortTest fixture records message boxes so tests can check which duplicates are reported.
 * ByText and Naturally adapt the list's own compare methods to TMyWStringsCompare for the sorts
 * that take a comparator.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "Recorders.h"
#include "lib/myWStrings.h"
#include "TestHelpers.h"
#include "WStringsProbe.h"

namespace {

using test_support::operator<<;

using testing::ElementsAre;

// Reduces a comparison result to -1, 0 or 1, since compare functions promise only a sign.
int Sign(int Value) {
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

// Tags an item, to follow it through a sort.
class TTag : public TMyObject {
  public:
    explicit TTag(int Value) : Value(Value) {}
    int Value;
};

// A backing list that counts how often items are written.
class TWriteCounter : public TMyStringList {
  public:
    int Puts = 0;
    int PutObjects = 0;
    // Counts and then forwards, so the list still works while its writes are tallied.
    void Put(int Index, const std::string& S) override {
        ++Puts;
        TMyStringList::Put(Index, S);
    }
    void PutObject(int Index, TMyObject* Obj) override {
        ++PutObjects;
        TMyStringList::PutObject(Index, Obj);
    }
};

// Wraps the list's own text comparison so the merge, quick and insertion sorts can be checked
// against one order.
const TMyWStringsCompare ByText = [](TMyWStrings& L, int I, int J) {
    return L.DefaultCompare(I, J);
};
const TMyWStringsCompare Naturally = [](TMyWStrings& L, int I, int J) {
    return L.NaturalCompare(I, J);
};

class WStringsSortTest : public testing::Test {
  protected:
    TMessageBoxRecorder Boxes;
};

// ---------------------------------------------------------------------------
// Find

struct TFindCase {
    const char* Name;
    std::wstring Text;
    bool CaseSensitive;
    bool Found;
    int Index;
};

class FindTest : public WStringsSortTest, public testing::WithParamInterface<TFindCase> {};

TEST_P(FindTest, ScansToTheMatchOrTheInsertionPoint) {
    TMyWStrings list;
    Fill(list, {L"b", L"d"});
    list.CaseSensitive = GetParam().CaseSensitive;
    int index = -1;
    EXPECT_EQ(list.Find(GetParam().Text, index), GetParam().Found);
    EXPECT_EQ(index, GetParam().Index);
}

// The list is b, d. Ignoring case, c belongs at 1, e at 2 and a at 0, B matches b at 0, and the
// empty text sorts before all.
INSTANTIATE_TEST_SUITE_P(Texts, FindTest,
                         testing::Values(TFindCase{"Between", L"c", false, false, 1},
                                         TFindCase{"AfterAll", L"e", false, false, 2},
                                         TFindCase{"BeforeAll", L"a", false, false, 0},
                                         TFindCase{"Exact", L"d", false, true, 1},
                                         TFindCase{"OtherCase", L"B", false, true, 0},
                                         // Lower case sorts first: "B" belongs after "b".
                                         TFindCase{"OtherCaseWhenSensitive", L"B", true, false, 1},
                                         TFindCase{"Empty", L"", false, false, 0}),
                         [](const testing::TestParamInfo<TFindCase>& info) {
                             return info.param.Name;
                         });

// ---------------------------------------------------------------------------
// Sorted lists and duplicates

struct TDuplicatesCase {
    const char* Name;
    TDuplicates Duplicates;
    std::vector<std::wstring> Items;
    size_t Messages;
};

class DuplicatesTest : public WStringsSortTest,
                       public testing::WithParamInterface<TDuplicatesCase> {};

// Fill adds c and a before sorting, so SetSorted(true) gives a, c; then b, A and, through Insert
// at 0, C are added. Ignore and Error both drop A and C as duplicates of a and c, Error showing a
// box for each.
TEST_P(DuplicatesTest, ASortedListAppliesItsPolicyOnEveryAdd) {
    TMyWStrings list;
    list.Duplicates = GetParam().Duplicates;
    Fill(list, {L"c", L"a"});
    list.SetSorted(true);
    list.Add(L"b");
    list.Add(L"A");
    list.Insert(0, L"C");
    EXPECT_EQ(Items(list), GetParam().Items);
    ASSERT_EQ(Boxes.Boxes.size(), GetParam().Messages);
    for (const auto& box : Boxes.Boxes) {
        EXPECT_EQ(box.Text, L"文字列リストは重複を許しません");
        EXPECT_EQ(box.Caption, L"pelk_unit_tests");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Policies, DuplicatesTest,
    testing::Values(TDuplicatesCase{"Ignore", dupIgnore, {L"a", L"b", L"c"}, 0},
                    TDuplicatesCase{"Error", dupError, {L"a", L"b", L"c"}, 2},
                    // Accepting duplicates means no search at all: items land where asked.
                    TDuplicatesCase{"Accept", dupAccept, {L"C", L"a", L"c", L"b", L"A"}, 0}),
    [](const testing::TestParamInfo<TDuplicatesCase>& info) { return info.param.Name; });

// Returns the index the search found: b goes to 1, C matches c at 2 and is not added, and "0"
// sorts before the letters to index 0.
TEST_F(WStringsSortTest, AddObjectOnASortedListAnswersWhereTheTextIs) {
    TMyWStrings list;
    Fill(list, {L"a", L"c"});
    list.SetSorted(true);
    EXPECT_EQ(list.AddObject(L"b", nullptr), 1);
    EXPECT_EQ(list.AddObject(L"C", nullptr), 2);
    EXPECT_EQ(list.Add(L"0"), 0);
    EXPECT_THAT(Items(list), ElementsAre(L"0", L"a", L"b", L"c"));
}

// Sorting b, a, b drops the second b under dupIgnore and dupError without showing any box; only
// dupAccept keeps it.
TEST_F(WStringsSortTest, SetSortedSortsAndDropsDuplicatesUnlessAccepted) {
    struct TCase {
        TDuplicates Duplicates;
        std::vector<std::wstring> Items;
    };
    for (const TCase& c : {TCase{dupIgnore, {L"a", L"b"}}, TCase{dupError, {L"a", L"b"}},
                           TCase{dupAccept, {L"a", L"b", L"b"}}}) {
        SCOPED_TRACE(c.Duplicates);
        TMyWStrings list;
        Fill(list, {L"b", L"a", L"b"});
        list.Duplicates = c.Duplicates;
        list.SetSorted(true);
        EXPECT_TRUE(list.GetSorted());
        EXPECT_EQ(Items(list), c.Items);
    }
    EXPECT_TRUE(Boxes.Boxes.empty());
}

// Turning sorting off neither reorders the items nor makes Add search, so "a" goes to the end.
TEST_F(WStringsSortTest, SetSortedFalseLeavesTheOrder) {
    TMyWStrings list;
    Fill(list, {L"b", L"a"});
    list.SetSorted(false);
    list.Add(L"a");
    EXPECT_THAT(Items(list), ElementsAre(L"b", L"a", L"a"));
}

// ---------------------------------------------------------------------------
// Merge sort

TEST_F(WStringsSortTest, MergeSortIsStableAndCarriesTheObjects) {
    // Tags 0 to 4 follow B, a, b, A, a. Texts equal without regard to case keep their insertion
    // order, a = 1, A = 3, a = 4, then B = 0, b = 2, which only a stable sort guarantees.
    TTag t0(0), t1(1), t2(2), t3(3), t4(4);
    TMyWStrings list;
    list.AddObject(L"B", &t0);
    list.AddObject(L"a", &t1);
    list.AddObject(L"b", &t2);
    list.AddObject(L"A", &t3);
    list.AddObject(L"a", &t4);
    list.Sort();
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"A", L"a", L"B", L"b"));
    std::vector<int> tags;
    for (int i = 0; i < list.Count(); ++i)
        tags.push_back(static_cast<TTag*>(list.GetObject(i))->Value);
    EXPECT_THAT(tags, ElementsAre(1, 3, 4, 0, 2));
}

// With case sensitivity each letter's lower case comes just before its upper case, then the next
// letter follows: a, A, b, B, not all capitals first.
TEST_F(WStringsSortTest, CaseSensitiveSortPutsLowerCaseFirst) {
    TMyWStrings list;
    list.CaseSensitive = true;
    Fill(list, {L"B", L"A", L"b", L"a"});
    list.Sort();
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"A", L"b", L"B"));
}

// Five items, each written back once as text and once as object, give 5 and 5 writes; no OnChange
// fires and the update count stays 0.
TEST_F(WStringsSortTest, MergeSortWritesEveryItemBackOnceWithoutEvents) {
    TWriteCounter backing;
    TMyWStrings list(&backing);
    Fill(list, {L"e", L"d", L"c", L"b", L"a"});
    int changes = 0;
    list.OnChange = [&](TMyWStrings&) { ++changes; };
    list.SortDefault();
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c", L"d", L"e"));
    EXPECT_EQ(backing.Puts, 5);
    EXPECT_EQ(backing.PutObjects, 5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(backing.UpdateCount(), 0);
}

TEST_F(WStringsSortTest, MergeSortCountsItsStepsInTheProgressText) {
    TMyWStrings list;
    Fill(list, {L"e", L"d", L"c", L"b", L"a"});
    list.Sort();
    // One call for the whole and one for every part: 2n - 1.
    EXPECT_EQ(list.SortSteps(), 9);
    EXPECT_EQ(list.ProgressText(), L"リストのソート中 [9]");
    // SortRange(0, 1) covers two items, so 2 · 2 − 1 = 3; the step count reflects only the most
    // recent sort.
    list.SortRange(0, 1);
    EXPECT_EQ(list.SortSteps(), 3);
    EXPECT_EQ(list.ProgressText(), L"リストのソート中 [3]");
}

// L and R are inclusive indices: 1..3 sorts d, c, b; an empty or reversed range changes nothing;
// -10 is clamped to 0 and 100 to the last index 4; a range wholly past the end, 7..9, does
// nothing.
TEST_F(WStringsSortTest, SortRangeSortsOnlyItsRangeAndClampsItsBounds) {
    struct TCase {
        int L, R;
        std::vector<std::wstring> Items;
    };
    const std::vector<TCase> cases = {
        {1, 3, {L"e", L"b", L"c", L"d", L"a"}},   {3, 3, {L"e", L"d", L"c", L"b", L"a"}},
        {3, 1, {L"e", L"d", L"c", L"b", L"a"}},   {-10, 2, {L"c", L"d", L"e", L"b", L"a"}},
        {2, 100, {L"e", L"d", L"a", L"b", L"c"}}, {-1, 5, {L"a", L"b", L"c", L"d", L"e"}},
        {7, 9, {L"e", L"d", L"c", L"b", L"a"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.L << ".." << c.R);
        TMyWStrings list;
        Fill(list, {L"e", L"d", L"c", L"b", L"a"});
        list.SortRange(c.L, c.R);
        EXPECT_EQ(Items(list), c.Items);
    }
}

// byLength returns the length difference, and the stable sort keeps a before A. With true only A
// is dropped while bb and dd, also equal by length, both stay, so duplicates are decided by the
// texts rather than by the comparator's zero.
TEST_F(WStringsSortTest, SortWithTakesAnyOrderAndCanDropDuplicates) {
    const TMyWStringsCompare byLength = [](TMyWStrings& L, int I, int J) {
        return static_cast<int>(L.Get(I).size()) - static_cast<int>(L.Get(J).size());
    };
    TMyWStrings list;
    Fill(list, {L"ccc", L"a", L"bb", L"A", L"dd"});
    list.SortWith(byLength);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"A", L"bb", L"dd", L"ccc"));
    list.SortWith(byLength, true);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"bb", L"dd", L"ccc"));
    list.MergeSortWith(ByText);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"bb", L"ccc", L"dd"));
}

// ---------------------------------------------------------------------------
// Quicksort and insertion sort

std::vector<std::wstring> RandomWords(std::mt19937& Random, int N) {
    // Words of 1 to 6 lower-case letters, so short words repeat often and the duplicate paths are
    // exercised.
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> letter(0, 25);
    std::vector<std::wstring> words;
    for (int i = 0; i < N; ++i) {
        std::wstring w;
        for (int k = length(Random); k > 0; --k)
            w += static_cast<wchar_t>(L'a' + letter(Random));
        words.push_back(w);
    }
    return words;
}

// Fixed seed; the lists grow by 7 a round, from 1 to 134 items. All letters are lower case, so
// items that compare equal are identical and an unstable quicksort can still match the merge sort
// exactly, before and after duplicates are removed.
TEST_F(WStringsSortTest, InPlaceSortsAgreeWithTheMergeSort) {
    std::mt19937 random(20240501);
    for (int round = 0; round < 20; ++round) {
        const auto words = RandomWords(random, 1 + round * 7);
        TMyWStrings merged, quick, insertion;
        Fill(merged, words);
        Fill(quick, words);
        Fill(insertion, words);
        merged.Sort();
        quick.QuickSortWith(ByText);
        insertion.InsertionSort(false);
        ASSERT_EQ(Items(quick), Items(merged)) << "round " << round;
        ASSERT_EQ(Items(insertion), Items(merged)) << "round " << round;

        merged.RemoveAdjacentDuplicates();
        quick.QuickSortWith(ByText, true);
        insertion.InsertionSort(true);
        ASSERT_EQ(Items(quick), Items(merged)) << "round " << round;
        ASSERT_EQ(Items(insertion), Items(merged)) << "round " << round;
    }
}

// Two items need one exchange, so OnChange fires once; unlike the merge sort, quicksort reports
// each exchange, and the object moves with its text.
TEST_F(WStringsSortTest, QuickSortFiresOnChangeForEveryExchangeAndMovesObjects) {
    TTag tb(1), ta(2);
    TMyWStrings list;
    list.AddObject(L"b", &tb);
    list.AddObject(L"a", &ta);
    int changes = 0;
    list.OnChange = [&](TMyWStrings&) { ++changes; };
    list.QuickSortWith(ByText);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
    EXPECT_EQ(list.GetObject(0), &ta);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Backing().UpdateCount(), 0);
}

// Comparisons that are no order at all must still end, with every item kept.
TEST_F(WStringsSortTest, InPlaceSortsSurviveComparisonsThatAreNoOrder) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coin(-1, 1);
    const std::vector<std::pair<const char*, TMyWStringsCompare>> comparisons = {
        {"AlwaysLess", [](TMyWStrings&, int, int) { return -1; }},
        {"AlwaysGreater", [](TMyWStrings&, int, int) { return 1; }},
        {"Random", [&](TMyWStrings&, int, int) { return coin(random); }},
    };
    const auto words = RandomWords(random, 60);
    // Sorting both the expected and the resulting items with std::sort compares them as
    // collections, since these comparisons promise no order.
    auto expected = words;
    std::sort(expected.begin(), expected.end());
    for (const auto& [name, compare] : comparisons) {
        SCOPED_TRACE(name);
        TMyWStrings quick, insertion;
        Fill(quick, words);
        Fill(insertion, words);
        quick.QuickSortWith(compare);
        insertion.InsertionSortWith(compare, false);
        for (TMyWStrings* list : {&quick, &insertion}) {
            auto items = Items(*list);
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, expected);
        }
    }
}

// Insertion sort is stable: a with tag 1 comes before A with tag 3, and B before b. Removing
// duplicates keeps the first of each equal run and deletes the later item, leaving a, B.
TEST_F(WStringsSortTest, InsertionSortIsStableAndDeletesTheLaterDuplicate) {
    int changes = 0;
    TTag t0(0), t1(1), t2(2), t3(3);
    TMyWStrings list;
    list.AddObject(L"B", &t0);
    list.AddObject(L"a", &t1);
    list.AddObject(L"b", &t2);
    list.AddObject(L"A", &t3);
    TMyWStrings copy;
    // The copy gets only the texts, since Assign does not copy objects.
    copy.Assign(list);

    list.OnChange = [&](TMyWStrings&) { ++changes; };
    list.InsertionSort(false);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"A", L"B", L"b"));
    EXPECT_EQ(static_cast<TTag*>(list.GetObject(0))->Value, 1);

    copy.InsertionSortWith(ByText, true);
    EXPECT_THAT(Items(copy), ElementsAre(L"a", L"B"));
}

// Five owned items, two of them duplicates: deleting those frees their objects at once, leaving 3
// alive, and the list's destructor frees the rest.
TEST_F(WStringsSortTest, InsertionSortFreesTheObjectsOfDeletedDuplicatesItOwns) {
    int alive = 0;
    {
        TMyWStrings list;
        list.OwnsObjects = true;
        for (const wchar_t* t : {L"b", L"a", L"b", L"a", L"c"})
            list.AddObject(t, new TCounted(alive));
        int changes = 0;
        list.OnChange = [&](TMyWStrings&) { ++changes; };
        list.InsertionSort(true);
        EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
        EXPECT_EQ(alive, 3);
        EXPECT_GE(changes, 2);
    }
    EXPECT_EQ(alive, 0);
}

// ---------------------------------------------------------------------------
// Reverse

TEST_F(WStringsSortTest, ReverseExchangesFromBothEnds) {
    struct TCase {
        std::vector<std::wstring> Items;
        int Changes;
    };
    // The event counts are n / 2 rounded up, for example 3 for 5 items, because an odd count also
    // exchanges its middle item with itself; an empty list fires none.
    const std::vector<TCase> cases = {
        {{}, 0},
        {{L"a"}, 1},
        {{L"a", L"b"}, 1},
        {{L"a", L"b", L"c"}, 2},
        {{L"a", L"b", L"c", L"d"}, 2},
        {{L"a", L"b", L"c", L"d", L"e"}, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Items.size());
        TMyWStrings list;
        Fill(list, c.Items);
        int changes = 0;
        list.OnChange = [&](TMyWStrings&) { ++changes; };
        list.Reverse();
        EXPECT_EQ(Items(list), std::vector<std::wstring>(c.Items.rbegin(), c.Items.rend()));
        EXPECT_EQ(changes, c.Changes);
    }
}

// ---------------------------------------------------------------------------
// Natural order

struct TNaturalCase {
    const char* Name;
    std::wstring A;
    std::wstring B;
    int Expected;
};

class NaturalOrderTest : public testing::TestWithParam<TNaturalCase> {};

// Each pair is checked in both directions, so the comparison must flip its sign when the arguments
// swap.
TEST_P(NaturalOrderTest, ComparesNumbersByValueAndFoldersFirst) {
    EXPECT_EQ(Sign(NaturalComparePath(GetParam().A, GetParam().B)), GetParam().Expected);
    EXPECT_EQ(Sign(NaturalComparePath(GetParam().B, GetParam().A)), -GetParam().Expected);
}

// Numbers compare by value ignoring leading zeros and letters ignore case; folder parts compare
// before the name, a name with no folder sorts before one inside a folder, and a bare number sorts
// before a letter.
INSTANTIATE_TEST_SUITE_P(
    Pairs, NaturalOrderTest,
    testing::Values(TNaturalCase{"Identical", L"file1", L"file1", 0},
                    TNaturalCase{"NumbersByValue", L"file9", L"file10", -1},
                    TNaturalCase{"CaseDoesNotMatter", L"File9", L"file10", -1},
                    TNaturalCase{"OnlyCaseDiffers", L"File9", L"file9", 0},
                    TNaturalCase{"LeadingZeros", L"a01", L"a1", 0},
                    TNaturalCase{"SecondNumberDecides", L"a2b9", L"a2b10", -1},
                    TNaturalCase{"TailDecides", L"img12.jpg", L"img12.png", -1},
                    TNaturalCase{"WithoutNumbers", L"abc", L"abd", -1},
                    TNaturalCase{"NumberAgainstNone", L"abc1", L"abc", 1},
                    TNaturalCase{"EmptyFirst", L"", L"a", -1},
                    TNaturalCase{"LeadingNumberAgainstLetter", L"10", L"a", -1},
                    TNaturalCase{"LargestInt64", L"a9223372036854775807", L"a9223372036854775806",
                                 1},
                    TNaturalCase{"BeyondInt64SameLength", L"a99999999999999999999",
                                 L"a99999999999999999998", 1},
                    TNaturalCase{"NameInFolder", L"x\\b2", L"x\\b10", -1},
                    TNaturalCase{"FolderFirst", L"a\\z", L"b\\a", -1},
                    TNaturalCase{"SlashSeparates", L"a/z", L"b\\a", -1},
                    TNaturalCase{"NumberedFolders", L"d2\\z", L"d10\\a", -1},
                    TNaturalCase{"NoFolderFirst", L"z", L"a\\a", -1},
                    TNaturalCase{"ColonEndsTheFolder", L"C:b", L"C:\\a", 1},
                    TNaturalCase{"DrivesFirst", L"C:\\z", L"D:\\a", -1}),
    [](const testing::TestParamInfo<TNaturalCase>& info) { return info.param.Name; });

// Runs of digits beyond 64 bits still compare by value.
INSTANTIATE_TEST_SUITE_P(LongNumbers, NaturalOrderTest,
                         testing::Values(TNaturalCase{"MoreDigits", L"a100000000000000000000",
                                                      L"a99999999999999999999", 1},
                                         TNaturalCase{"LeadingZeros", L"a00099999999999999999999",
                                                      L"a99999999999999999999", 0}),
                         [](const testing::TestParamInfo<TNaturalCase>& info) {
                             return info.param.Name;
                         });

// The empty text sorts before any other and equals only the empty text.
TEST(NaturalCompareText, EmptyTextsComeFirst) {
    EXPECT_EQ(NaturalCompareText(L"", L""), 0);
    EXPECT_EQ(NaturalCompareText(L"a", L""), 1);
    EXPECT_EQ(NaturalCompareText(L"", L"a"), -1);
}

// A million-character prefix, a million-digit number and 3000 alternating digit and letter runs
// must all finish and still compare numbers by value; "01" against "1" at the end is equal because
// leading zeros do not count.
TEST(NaturalCompareText, HugeLinesAreComparedWithoutHarm) {
    const std::wstring letters(1000000, L'x');
    EXPECT_EQ(Sign(NaturalCompareText(letters + L"9", letters + L"10")), -1);

    std::wstring digits(1000000, L'7');
    std::wstring other = digits;
    other.back() = L'8';
    // Too long for 64 bits, still compared by value.
    EXPECT_EQ(Sign(NaturalCompareText(L"a" + digits, L"a" + other)), -1);

    std::wstring runs;
    for (int i = 0; i < 3000; ++i)
        runs += L"1a";
    EXPECT_EQ(Sign(NaturalCompareText(runs + L"9", runs + L"10")), -1);
    EXPECT_EQ(NaturalCompareText(runs + L"01", runs + L"1"), 0);
}

// Triples whose order once went round in a circle: a number beyond 64 bits
// compared as text, a number against text compared as whole texts (which
// looks past the hyphen that the locale ignores), two texts each greater
// than the other.
TEST(NaturalCompareText, OrdersEveryTripleConsistently) {
    const std::vector<std::vector<std::wstring>> triples = {
        {L"99999999999999999999", L"99999999999999\u30AC999999", L"99999999999999999\u001999"},
        {L"-15", L"2", L"10"},
        {L"'15", L"2", L"10"},
        {L"\u00E91", L"e1", L"e2"},
        {L"10\u00E4ss9223372036854775807445", L"/9\u00DF", L"9\u00DF"},
        {L"I685 ", L"\u01311e\u0301x", L"i7"},
        {L"file\u00C4\u00DF/\u0358", L"file\u00C4\u00DF/\u0378", L"file\u00C4\u00DF/"},
    };
    // For every x, y and z from a triple, repeats included, checks that swapping flips the sign
    // and that x ≤ y and y ≤ z give x ≤ z, strictly less when either step is strict.
    for (const auto& t : triples)
        for (const std::wstring& x : t)
            for (const std::wstring& y : t) {
                SCOPED_TRACE(Narrow(x) + " / " + Narrow(y));
                const int xy = Sign(NaturalComparePath(x, y));
                EXPECT_EQ(xy, -Sign(NaturalComparePath(y, x)));
                for (const std::wstring& z : t) {
                    const int yz = Sign(NaturalComparePath(y, z));
                    const int xz = Sign(NaturalComparePath(x, z));
                    if (xy <= 0 && yz <= 0) {
                        EXPECT_LE(xz, xy < 0 || yz < 0 ? -1 : 0) << Narrow(z);
                    }
                }
            }
}

// Case and non-spacing marks are ignored, so e followed by a combining mark equals e; the empty
// text sorts before "a".
TEST(CompareTextLocale, IgnoresCaseAndNonSpacingMarks) {
    struct TCase {
        std::wstring A, B;
        int Expected;
    };
    for (const TCase& c : {TCase{L"abc", L"ABC", 0}, TCase{L"a", L"b", -1}, TCase{L"b", L"a", 1},
                           TCase{L"", L"", 0}, TCase{L"", L"a", -1}, TCase{L"e\u0301", L"e", 0}}) {
        SCOPED_TRACE(testing::Message() << c.A.size() << " " << c.B.size());
        EXPECT_EQ(CompareTextLocale(c.A, c.B), c.Expected);
    }
}

// File9 and file9 compare equal and keep their order; with true the later file9 is dropped. Names
// without a folder come before those inside one, and x\b2 precedes x\b10 by value.
TEST_F(WStringsSortTest, SortNaturalKeepsEqualNeighboursUnlessAsked) {
    TMyWStrings list;
    Fill(list, {L"file10", L"x\\b10", L"File9", L"a\\z", L"file9", L"x\\b2", L"b\\a"});
    list.SortNatural();
    EXPECT_THAT(Items(list),
                ElementsAre(L"File9", L"file9", L"file10", L"a\\z", L"b\\a", L"x\\b2", L"x\\b10"));
    list.SortNatural(true);
    EXPECT_THAT(Items(list),
                ElementsAre(L"File9", L"file10", L"a\\z", L"b\\a", L"x\\b2", L"x\\b10"));
}

// SortRangeNatural(1, 3) sorts only v2, v1, v20 into v1, v2, v20, leaving v10 and v3 in place.
TEST_F(WStringsSortTest, NaturalOrderWorksWithEverySort) {
    const std::vector<std::wstring> words = {L"v10", L"v2", L"v1", L"v20", L"v3"};
    TMyWStrings quick, insertion, range;
    Fill(quick, words);
    Fill(insertion, words);
    Fill(range, words);
    quick.QuickSortWith(Naturally);
    insertion.InsertionSortWith(Naturally, false);
    range.SortRangeNatural(1, 3);
    EXPECT_THAT(Items(quick), ElementsAre(L"v1", L"v2", L"v3", L"v10", L"v20"));
    EXPECT_THAT(Items(insertion), ElementsAre(L"v1", L"v2", L"v3", L"v10", L"v20"));
    EXPECT_THAT(Items(range), ElementsAre(L"v10", L"v1", L"v2", L"v20", L"v3"));
}

} // namespace
