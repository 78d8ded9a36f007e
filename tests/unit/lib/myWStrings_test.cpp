/*
 * Unit tests for TMyWStrings covering indices, change and line events, line and delimited text,
 * searches, message pumping during long operations, and loading and saving files. Most tests build
 * a fresh list, fill it with the fixture's Fill helper and compare Items(list) with the expected
 * texts. Several also check that the fixture's Boxes recorder stayed empty, meaning no message box
 * appeared. Parameterised suites give one row per case and use the row's Name as the test name.
 * The pumping tests post WM_APP to a message-only window and count how often its procedure runs
 * while a list call is still in progress.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <new>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "Recorders.h"
#include "TempDir.h"
#include "lib/myErrors.h"
#include "lib/myWStrings.h"
#include "TestHelpers.h"
#include "WStringsProbe.h"

namespace {

using test_support::operator<<;

using testing::ElementsAre;
using testing::IsEmpty;

// ---------------------------------------------------------------------------
// Items and indices

TEST_F(WStringsTest, AddReturnsTheNewIndexAndGetReadsItBack) {
    // Add and AddPair return the index of the new item, and AddPair joins key and value with "=".
    // Insert at 1 shifts "second" and everything after it down by one.
    TMyWStrings list;
    EXPECT_EQ(list.Add(L"first"), 0);
    EXPECT_EQ(list.Add(L"second"), 1);
    EXPECT_EQ(list.AddPair(L"Key", L"Value"), 2);
    list.Append(L"last");
    list.Insert(1, L"inserted");
    EXPECT_THAT(Items(list), ElementsAre(L"first", L"inserted", L"second", L"Key=Value", L"last"));
}

// Out-of-range insert positions are clamped, not rejected: -7 becomes 0, and INT_MAX becomes
// Count, which is 2 after the first insert.
TEST_F(WStringsTest, InsertClampsItsIndexIntoTheList) {
    TMyWStrings list;
    Fill(list, {L"b"});
    list.Insert(-7, L"a");
    list.Insert(INT_MAX, L"c");
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
}

// Get, GetObject, Put, PutObject and Delete all ignore an index outside 0..Count-1 instead of
// throwing, and none of them fires OnChange; the item and its object stay as they were.
TEST_F(WStringsTest, IndicesOutsideTheListAreIgnored) {
    int alive = 0;
    TMyWStrings list;
    TCounted kept(alive);
    list.AddObject(L"only", &kept);
    list.OwnsObjects = false;
    int changes = 0;
    list.OnChange = [&](TMyWStrings&) { ++changes; };

    for (int index : {-1, 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.Get(index), L"");
        EXPECT_EQ(list.GetObject(index), nullptr);
        list.Put(index, L"changed");
        list.PutObject(index, nullptr);
        list.Delete(index);
    }
    EXPECT_THAT(Items(list), ElementsAre(L"only"));
    EXPECT_EQ(list.GetObject(0), &kept);
    EXPECT_EQ(changes, 0);
}

// Find on an empty list still writes 0 into index, replacing -5, and each sort and Reverse returns
// without showing a message box.
TEST_F(WStringsTest, AnEmptyListAnswersEveryQueryQuietly) {
    TMyWStrings list;
    int index = -5;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(0), L"");
    EXPECT_FALSE(list.Find(L"x", index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.IndexOfName(L"x"), -1);
    EXPECT_EQ(list.GetText(), L"");
    EXPECT_EQ(list.GetDelimitedText(), L"");
    list.Sort();
    list.Reverse();
    list.QuickSortWith([](TMyWStrings&, int, int) { return 0; }, true);
    list.InsertionSort(true);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

// Unlike Put and Delete, Exchange and Move reject a bad index by letting the backing list's
// EListError through, and they leave the items untouched.
TEST_F(WStringsTest, ExchangeAndMoveOutsideTheListRaiseTheBackingListsError) {
    TMyWStrings list;
    Fill(list, {L"a", L"b"});
    EXPECT_THROW(list.Exchange(0, 2), EListError);
    EXPECT_THROW(list.Move(-1, 0), EListError);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
}

TEST_F(WStringsTest, MoveAndExchangeCarryTheObjects) {
    int alive = 0;
    TCounted a(alive), b(alive), c(alive);
    TMyWStrings list;
    list.AddObject(L"a", &a);
    list.AddObject(L"b", &b);
    list.AddObject(L"c", &c);
    // Move(0, 2) takes the first item out and puts it at index 2, so a, b, c becomes b, c, a, and
    // each object moves with its text.
    list.Move(0, 2);
    EXPECT_THAT(Items(list), ElementsAre(L"b", L"c", L"a"));
    EXPECT_EQ(list.GetObject(2), &a);
    list.Exchange(0, 1);
    EXPECT_THAT(Items(list), ElementsAre(L"c", L"b", L"a"));
    EXPECT_EQ(list.GetObject(0), &c);
    EXPECT_EQ(list.GetObject(1), &b);
}

// ---------------------------------------------------------------------------
// Events

struct TChangeCase {
    const char* Name;
    std::function<void(TMyWStrings&)> Operation;
    // How many times OnChange must fire during Operation.
    int Changes;
};

class ChangeEventTest : public WStringsTest, public testing::WithParamInterface<TChangeCase> {};

// OnChange is attached after Fill so the four filling adds are not counted; every call must pass
// the list itself as Sender.
TEST_P(ChangeEventTest, FiresOncePerItemChange) {
    TMyWStrings list;
    Fill(list, {L"c", L"a", L"b", L"a"});
    int changes = 0;
    list.OnChange = [&](TMyWStrings& Sender) {
        EXPECT_EQ(&Sender, &list);
        ++changes;
    };
    GetParam().Operation(list);
    EXPECT_EQ(changes, GetParam().Changes);
}

// Only adding, inserting, deleting, exchanging and moving fire, once per item: AddText of
// "x\r\n\r\ny" adds x, an empty item and y, so three events. Put, Clear, the merge sort and both
// narrow copies fire none.
INSTANTIATE_TEST_SUITE_P(
    Operations, ChangeEventTest,
    testing::Values(TChangeCase{"Add", [](TMyWStrings& L) { L.Add(L"d"); }, 1},
                    TChangeCase{"Insert", [](TMyWStrings& L) { L.Insert(0, L"d"); }, 1},
                    TChangeCase{"AddText", [](TMyWStrings& L) { L.AddText(L"x\r\n\r\ny"); }, 3},
                    TChangeCase{"Delete", [](TMyWStrings& L) { L.Delete(0); }, 1},
                    TChangeCase{"Exchange", [](TMyWStrings& L) { L.Exchange(0, 3); }, 1},
                    TChangeCase{"Move", [](TMyWStrings& L) { L.Move(0, 3); }, 1},
                    TChangeCase{"Put", [](TMyWStrings& L) { L.Put(0, L"z"); }, 0},
                    TChangeCase{"Clear", [](TMyWStrings& L) { L.Clear(); }, 0},
                    TChangeCase{"MergeSort", [](TMyWStrings& L) { L.Sort(); }, 0},
                    TChangeCase{"RemoveAdjacentDuplicates",
                                [](TMyWStrings& L) {
                                    // Put makes items 0 and 1 both "c", so
                                    // RemoveAdjacentDuplicates has one item to remove, and that
                                    // removal still fires no event.
                                    L.Put(1, L"c");
                                    L.RemoveAdjacentDuplicates();
                                },
                                0},
                    TChangeCase{"AddNarrowStrings",
                                [](TMyWStrings& L) { L.AddNarrowStrings(NarrowXY()); }, 0},
                    TChangeCase{"InsertNarrowStrings",
                                [](TMyWStrings& L) { L.InsertNarrowStrings(1, NarrowXY()); }, 0}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------
// Line text

struct TAddTextCase {
    const char* Name;
    std::wstring Text;
    std::vector<std::wstring> Items;
    // Break kind that AddText is expected to record in the list's LineBreak.
    unsigned char LineBreak;
};

class AddTextTest : public WStringsTest, public testing::WithParamInterface<TAddTextCase> {};

// LineBreak starts at 7, so even the rows without any break show that AddText writes a kind. The
// rows give the rule: breaks that are all LF give lbLf, all CR give lbCr, and none or a mix give
// lbCrLf.
TEST_P(AddTextTest, SplitsAtEveryBreakAndNotesTheBreakKind) {
    TMyWStrings list;
    list.LineBreak = 7;
    std::vector<std::pair<int, int64_t>> lines;
    list.OnLineAdded = [&](TMyWStrings&, int Index, int64_t Size) {
        lines.emplace_back(Index, Size);
    };
    list.AddText(GetParam().Text);

    EXPECT_EQ(Items(list), GetParam().Items);
    EXPECT_EQ(list.LineBreak, GetParam().LineBreak);
    // One event for every non-empty line, with its index and length + 1.
    std::vector<std::pair<int, int64_t>> expected;
    for (size_t i = 0; i < GetParam().Items.size(); ++i)
        if (!GetParam().Items[i].empty())
            expected.emplace_back(static_cast<int>(i),
                                  static_cast<int64_t>(GetParam().Items[i].size()) + 1);
    EXPECT_EQ(lines, expected);
}

// A break ending the text adds no empty item after it, but a break before a line does: "a\r\n\r\n"
// gives a and one empty item, "\nx" gives an empty item then x, and "\n\r" counts as two breaks,
// not one.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddTextTest,
    testing::Values(TAddTextCase{"Empty", L"", {}, lbCrLf},
                    TAddTextCase{"NoBreak", L"abc", {L"abc"}, lbCrLf},
                    TAddTextCase{"CrLf", L"a\r\nb\r\n", {L"a", L"b"}, lbCrLf},
                    TAddTextCase{"Mixed", L"a\r\nb\n", {L"a", L"b"}, lbCrLf},
                    TAddTextCase{"LfOnly", L"a\nb\n", {L"a", L"b"}, lbLf},
                    TAddTextCase{"CrOnly", L"a\rb", {L"a", L"b"}, lbCr},
                    TAddTextCase{"LfCrIsTwoBreaks", L"a\n\rb", {L"a", L"", L"b"}, lbCrLf},
                    TAddTextCase{"EmptyLineAtEnd", L"a\r\n\r\n", {L"a", L""}, lbCrLf},
                    TAddTextCase{"LeadingBreak", L"\nx", {L"", L"x"}, lbLf},
                    TAddTextCase{"OnlyABreak", L"\r\n", {L""}, lbCrLf},
                    TAddTextCase{"BlankLinesInside", L"a\n\n\nb", {L"a", L"", L"", L"b"}, lbLf}),
    [](const testing::TestParamInfo<TAddTextCase>& info) { return info.param.Name; });

// SetText drops the old items before adding the lines of its text.
TEST_F(WStringsTest, SetTextReplacesTheItems) {
    TMyWStrings list;
    Fill(list, {L"old"});
    list.SetText(L"x\ny");
    EXPECT_THAT(Items(list), ElementsAre(L"x", L"y"));
}

// Every item is followed by the break, the last one included; the unknown kind 9 falls back to
// CRLF.
TEST_F(WStringsTest, GetTextEndsEveryItemWithTheLineBreak) {
    struct TCase {
        unsigned char LineBreak;
        std::wstring Text;
    };
    for (const TCase& c : {TCase{lbCrLf, L"a\r\nb\r\n"}, TCase{lbCr, L"a\rb\r"},
                           TCase{lbLf, L"a\nb\n"}, TCase{9, L"a\r\nb\r\n"}}) {
        SCOPED_TRACE(c.LineBreak);
        TMyWStrings list;
        Fill(list, {L"a", L"b"});
        list.LineBreak = c.LineBreak;
        EXPECT_EQ(list.GetText(), c.Text);
    }
}

// SetText drops the trailing LF that GetText writes after "three" again, so both lists hold one,
// an empty item, two and three, and the copy records lbLf.
TEST_F(WStringsTest, TextSurvivesARoundTripWithItsBreakKind) {
    TMyWStrings list;
    list.AddText(L"one\n\ntwo\nthree\n");
    TMyWStrings copy;
    copy.SetText(list.GetText());
    EXPECT_EQ(Items(copy), Items(list));
    EXPECT_EQ(copy.LineBreak, lbLf);
}

// ---------------------------------------------------------------------------
// Delimited text

struct TDelimitedCase {
    const char* Name;
    std::wstring Delimiter;
    std::wstring Text;
    std::vector<std::wstring> Items;
};

class SetDelimitedTextTest : public WStringsTest,
                             public testing::WithParamInterface<TDelimitedCase> {};

// The old item is replaced. Quotes get no special meaning, and a multi-character delimiter is
// matched whole, so the lone ":" in "b:c" stays.
TEST_P(SetDelimitedTextTest, SplitsAtTheDelimiterWithoutQuoting) {
    TMyWStrings list;
    Fill(list, {L"old"});
    list.Delimiter = GetParam().Delimiter;
    list.SetDelimitedText(GetParam().Text);
    EXPECT_EQ(Items(list), GetParam().Items);
}

// As with line breaks, a trailing delimiter adds no empty item while a leading one does; an empty
// Delimiter leaves the text as one item.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetDelimitedTextTest,
    testing::Values(TDelimitedCase{"One", L",", L"a", {L"a"}},
                    TDelimitedCase{"EmptyInsideTrailingDropped", L",", L"a,,b,", {L"a", L"", L"b"}},
                    TDelimitedCase{"LeadingDelimiter", L",", L",a", {L"", L"a"}},
                    TDelimitedCase{"OnlyADelimiter", L",", L",", {L""}},
                    TDelimitedCase{"NoQuoting", L",", L"\"a,b\"", {L"\"a", L"b\""}},
                    TDelimitedCase{"LongDelimiter", L"::", L"a::b:c::", {L"a", L"b:c"}},
                    TDelimitedCase{"EmptyDelimiterSplitsNothing", L"", L"a,b", {L"a,b"}}),
    [](const testing::TestParamInfo<TDelimitedCase>& info) { return info.param.Name; });

// Empty text still clears the list, then ends by throwing EAbort, so callers must be ready to
// catch it; the update count is back at 0 and no message box is shown.
TEST_F(WStringsTest, SetDelimitedTextOfNothingClearsThenAbortsSilently) {
    TMyWStrings list;
    Fill(list, {L"a", L"b"});
    EXPECT_THROW(list.SetDelimitedText(L""), EAbort);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Backing().UpdateCount(), 0);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

// The default Delimiter is ",", and a longer one is placed between items as given: " | " on both
// sides of the empty item gives "a |  | b c".
TEST_F(WStringsTest, GetDelimitedTextJoinsWithoutATrailingDelimiter) {
    TMyWStrings list;
    EXPECT_EQ(list.GetDelimitedText(), L"");
    Fill(list, {L"a", L"", L"b c"});
    EXPECT_EQ(list.GetDelimitedText(), L"a,,b c");
    list.Delimiter = L" | ";
    EXPECT_EQ(list.GetDelimitedText(), L"a |  | b c");
}

// ---------------------------------------------------------------------------
// Searches

struct TSearchCase {
    const char* Name;
    bool CaseSensitive;
    std::wstring Text;
    // Index to search from: a negative value counts as 0, and a value past the end finds nothing.
    int Start;
    // Expected results of IndexOfPrefix and IndexOfSubstring; -1 means no match.
    int Prefix;
    int Substring;
};

class SearchTest : public WStringsTest, public testing::WithParamInterface<TSearchCase> {};

// With Start 0, the overloads without a start index must give the same results.
TEST_P(SearchTest, FindsTheFirstMatchFromStart) {
    TMyWStrings list;
    Fill(list, {L"Alpha", L"beta", L"alphabet", L"Gamma"});
    list.CaseSensitive = GetParam().CaseSensitive;
    EXPECT_EQ(list.IndexOfPrefix(GetParam().Text, GetParam().Start), GetParam().Prefix);
    EXPECT_EQ(list.IndexOfSubstring(GetParam().Text, GetParam().Start), GetParam().Substring);
    if (GetParam().Start == 0) {
        EXPECT_EQ(list.IndexOfPrefix(GetParam().Text), GetParam().Prefix);
        EXPECT_EQ(list.IndexOfSubstring(GetParam().Text), GetParam().Substring);
    }
}

// Against Alpha, beta, alphabet, Gamma: "ET" starts no item but is inside "beta" at 1, and "lph"
// matches case-sensitively only inside items, first at 0. An empty text matches nothing for either
// search.
INSTANTIATE_TEST_SUITE_P(
    Texts, SearchTest,
    testing::Values(TSearchCase{"IgnoringCase", false, L"ALPHA", 0, 0, 0},
                    TSearchCase{"FromStart", false, L"alpha", 1, 2, 2},
                    TSearchCase{"NegativeStartIsZero", false, L"alpha", -4, 0, 0},
                    TSearchCase{"StartPastTheEnd", false, L"alpha", 9, -1, -1},
                    TSearchCase{"InsideOnly", false, L"ET", 0, -1, 1},
                    TSearchCase{"CaseSensitive", true, L"alpha", 0, 2, 2},
                    TSearchCase{"CaseSensitiveInside", true, L"lph", 0, -1, 0},
                    TSearchCase{"CaseSensitiveMiss", true, L"GAMMA", 0, -1, -1},
                    TSearchCase{"EmptyTextNowhere", false, L"", 0, -1, -1},
                    TSearchCase{"LongerThanItems", false, L"alphabetical", 0, -1, -1}),
    [](const testing::TestParamInfo<TSearchCase>& info) { return info.param.Name; });

struct TNameCase {
    const char* Name;
    std::wstring Item;
    std::wstring Key;
    bool Found;
};

class IndexOfNameTest : public WStringsTest, public testing::WithParamInterface<TNameCase> {};

// Item 0, "first=1", never matches, so a hit always reports index 1.
TEST_P(IndexOfNameTest, ComparesTheTrimmedNamePartIgnoringCase) {
    TMyWStrings list;
    Fill(list, {L"first=1", GetParam().Item});
    EXPECT_EQ(list.IndexOfName(GetParam().Key), GetParam().Found ? 1 : -1);
}

// The name is the text before the first "=", with blanks and control characters such as tab and
// \x01 trimmed. An item with no "=", or with "=" first, has no name, and "Keys" does not match
// "Key".
INSTANTIATE_TEST_SUITE_P(
    Items, IndexOfNameTest,
    testing::Values(TNameCase{"Plain", L"Key=1", L"Key", true},
                    TNameCase{"BlanksAndCase", L" key = 1", L"Key", true},
                    TNameCase{"ControlCharacters", L"\tKEY\x01=1", L"key", true},
                    TNameCase{"EmptyValue", L"Key=", L"Key", true},
                    TNameCase{"SecondEqualsIsValue", L"Key=a=b", L"Key", true},
                    TNameCase{"NoEquals", L"Key", L"Key", false},
                    TNameCase{"EqualsFirst", L"=Key", L"Key", false},
                    TNameCase{"Longer", L"Keys=1", L"Key", false},
                    TNameCase{"Japanese", L"キー=値", L"キー", true}),
    [](const testing::TestParamInfo<TNameCase>& info) { return info.param.Name; });

// Starting at 1 skips "a=1" and finds "A=3" at 2 regardless of case; -5 searches from 0, and 3,
// the count, finds nothing.
TEST_F(WStringsTest, IndexOfNameStartsWhereAsked) {
    TMyWStrings list;
    Fill(list, {L"a=1", L"b=2", L"A=3"});
    EXPECT_EQ(list.IndexOfName(L"a", 1), 2);
    EXPECT_EQ(list.IndexOfName(L"a", -5), 0);
    EXPECT_EQ(list.IndexOfName(L"a", 3), -1);
}

// Matches whole items only, ignoring case even for fullwidth letters. A path missing its extension
// does not match, and an empty list never contains even empty text.
TEST_F(WStringsTest, ListContainsTextIgnoresCaseOnly) {
    TMyWStrings list;
    Fill(list, {L"C:\\Program Files\\App.exe", L"ｆｕｌｌ"});
    EXPECT_TRUE(ListContainsText(L"c:\\program files\\APP.EXE", list));
    EXPECT_TRUE(ListContainsText(L"ＦＵＬＬ", list));
    EXPECT_FALSE(ListContainsText(L"C:\\Program Files\\App", list));
    TMyWStrings empty;
    EXPECT_FALSE(ListContainsText(L"", empty));
}

// ---------------------------------------------------------------------------
// Message pumping

// A real window that notes the messages it gets while a list operation runs.
class PumpTest : public WStringsTest {
  protected:
    // Registration is not checked: from the second test on, the class already exists and
    // CreateWindowExW finds it by name. HWND_MESSAGE makes a message-only window that receives
    // posted messages without showing anything.
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &PumpTest::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelkListPumpProbe";
        RegisterClassW(&wc);
        FWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
        ASSERT_NE(FWindow, nullptr);
        // The handler and counter are static and outlive each test, so they are reset here.
        FHandler = nullptr;
        FHandled = 0;
    }
    void TearDown() override { DestroyWindow(FWindow); }
    // Counts each WM_APP and runs FHandler if one is set. It is static because the window class
    // needs a plain function, which is why its state is static too.
    static LRESULT CALLBACK WindowProc(HWND Window, UINT Msg, WPARAM W, LPARAM L) {
        if (Msg == WM_APP) {
            ++FHandled;
            if (FHandler) FHandler();
            return 0;
        }
        return DefWindowProcW(Window, Msg, W, L);
    }
    HWND FWindow = nullptr;
    static inline int FHandled = 0;
    static inline std::function<void()> FHandler;
};

// One WM_APP is posted before each operation. If the operation dispatches messages while it runs,
// the window procedure handles the message inside the call and FHandled is 1. The merge sort,
// GetText and AddText must not let it through.
TEST_F(PumpTest, OnlyTheLongOperationsLetMessagesThrough) {
    struct TCase {
        const char* Name;
        std::function<void(TMyWStrings&)> Operation;
        bool Pumps;
    };
    const auto byText = [](TMyWStrings& L, int I, int J) { return L.DefaultCompare(I, J); };
    const std::vector<TCase> cases = {
        {"GetDelimitedText", [](TMyWStrings& L) { L.GetDelimitedText(); }, true},
        {"SetDelimitedText", [](TMyWStrings& L) { L.SetDelimitedText(L"x,y"); }, true},
        {"QuickSortWith", [&](TMyWStrings& L) { L.QuickSortWith(byText); }, true},
        {"InsertionSortWith", [&](TMyWStrings& L) { L.InsertionSortWith(byText, false); }, true},
        {"MergeSort", [](TMyWStrings& L) { L.Sort(); }, false},
        {"GetText", [](TMyWStrings& L) { L.GetText(); }, false},
        {"AddText", [](TMyWStrings& L) { L.AddText(L"x\ny"); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMyWStrings list;
        Fill(list, {L"b", L"a"});
        FHandled = 0;
        PostMessageW(FWindow, WM_APP, 0, 0);
        c.Operation(list);
        EXPECT_EQ(FHandled, c.Pumps ? 1 : 0);
        // Whatever was not dispatched is drained so that the next case starts with an empty queue.
        MSG msg;
        while (PeekMessageW(&msg, FWindow, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

// Each added item posts one message, and the handler records Count when that message is
// dispatched; "a,b,c,d" pumps once after each of its three delimiters.
TEST_F(PumpTest, SetDelimitedTextLetsHandlersRunAfterEachItem) {
    TMyWStrings list;
    std::vector<int> seen;
    // Every new item posts a message; the handler notes how far the list got.
    list.OnChange = [&](TMyWStrings&) { PostMessageW(FWindow, WM_APP, 0, 0); };
    FHandler = [&] { seen.push_back(list.Count()); };
    list.SetDelimitedText(L"a,b,c,d");
    FHandler = nullptr;
    // The last item is not followed by a delimiter, nor by a pump.
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
}

// The posted message is dispatched after the first item is joined. The handler empties the list,
// and the join stops at the new Count instead of reading past it, giving just "a".
TEST_F(PumpTest, AHandlerEmptyingTheListDuringGetDelimitedTextIsHarmless) {
    TMyWStrings list;
    Fill(list, {L"a", L"b", L"c"});
    FHandler = [&] { list.Clear(); };
    PostMessageW(FWindow, WM_APP, 0, 0);
    EXPECT_EQ(list.GetDelimitedText(), L"a");
    FHandler = nullptr;
}

// ---------------------------------------------------------------------------
// Files

class WStringsFileTest : public WStringsTest {
  protected:
    // Temporary folder for each test's files.
    TTempDir Dir;
};

// A kind and break passed to SaveToFile also replace the list's LineBreak. The second save uses
// the list's own TextKind and LineBreak: the two-byte UTF-16LE mark, then a, CR, b, CR at two
// bytes each, 10 bytes in all.
TEST_F(WStringsFileTest, SavesWithTheKindAndLineBreakAsked) {
    TMyWStrings list;
    Fill(list, {L"a", L"b"});
    const std::wstring path = Dir.File(L"out.txt");
    ASSERT_TRUE(list.SaveToFile(path, tkUtf8NoBom, lbLf));
    EXPECT_EQ(list.LineBreak, lbLf);
    EXPECT_EQ(ReadBytes(path), "a\nb\n");

    list.TextKind = tkUtf16LE;
    list.LineBreak = lbCr;
    ASSERT_TRUE(list.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE"
                                           "a\0\r\0b\0\r\0",
                                           10));
}

// A UTF-8 mark is recognised, the old item is replaced and the CRLF breaks are recorded in
// LineBreak.
TEST_F(WStringsFileTest, LoadsTheTextAndReportsItsKind) {
    const std::wstring path = Dir.File(L"in.txt");
    WriteBytes(path, "\xEF\xBB\xBF"
                     "one\r\n\xE3\x81\x82\r\n");
    TMyWStrings list;
    Fill(list, {L"old"});
    list.LoadFromFile(path);
    EXPECT_THAT(Items(list), ElementsAre(L"one", L"あ"));
    EXPECT_EQ(list.TextKind, tkUtf8);
    EXPECT_EQ(list.LineBreak, lbCrLf);

    // The overload with a kind variable writes the detected kind there; with 6 as its last
    // argument, only "one" is read.
    TTextKind kind = tkAuto;
    list.LoadFromFile(path, kind, 6);
    EXPECT_THAT(Items(list), ElementsAre(L"one"));
    EXPECT_EQ(kind, tkUtf8);
}

// A missing file empties the list but leaves TextKind as it was.
TEST_F(WStringsFileTest, AMissingFileLoadsAsAnEmptyList) {
    TMyWStrings list;
    Fill(list, {L"old"});
    list.TextKind = tkUtf16BE;
    list.LoadFromFile(Dir.File(L"missing.txt"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.TextKind, tkUtf16BE);
}

// Failure to create the file is reported only by returning false, with no message box.
TEST_F(WStringsFileTest, SavingWhereNoFileCanBeMadeAnswersFalse) {
    TMyWStrings list;
    Fill(list, {L"a"});
    EXPECT_FALSE(list.SaveToFile(Dir.File(L"no such folder\\out.txt")));
    EXPECT_TRUE(Boxes.Boxes.empty());
}

// Each named file is read in list order and its lines are appended after "first". The missing name
// is skipped, and the list's TextKind stays tkAnsi although the files differ in kind.
TEST_F(WStringsFileTest, AppendFilesAddsEveryFileInOrderAndKeepsTheKind) {
    WriteBytes(Dir.File(L"1.txt"), "a\nb\n");
    WriteBytes(Dir.File(L"2.txt"), std::string("\xFF\xFE"
                                               "c\0",
                                               4));
    TMyWStrings names;
    Fill(names, {Dir.File(L"1.txt"), Dir.File(L"missing.txt"), Dir.File(L"2.txt")});
    TMyWStrings list;
    list.TextKind = tkAnsi;
    list.Add(L"first");
    list.AppendFiles(names);
    EXPECT_THAT(Items(list), ElementsAre(L"first", L"a", L"b", L"c"));
    EXPECT_EQ(list.TextKind, tkAnsi);
}

// The list names its own file; the "line" appended from it is not then read as a further file
// name, so the path is read exactly once.
TEST_F(WStringsFileTest, AppendFilesOfItselfReadsEachNamedFileOnce) {
    const std::wstring path = Dir.File(L"self.txt");
    WriteBytes(path, "line");
    TMyWStrings list;
    list.Add(path);
    list.AppendFiles(list);
    EXPECT_THAT(Items(list), ElementsAre(path, L"line"));
}

} // namespace
