/*
 * Tests TMyWStrings over TProbeList, a backing list that can be set to fail, reports its update
 * nesting and records the update count at each insert, and over TMyStringList. Failures in the
 * backing list must become a message box, captured in Boxes, rather than an exception, and bulk
 * operations must put their inserts inside an update that ends even when a handler throws. Further
 * tests cover which list frees the objects, how SetBacking switches between the facade's own list
 * and a caller's, and that Assign, AddStrings and InsertStrings copy texts, keep order and cope
 * with a list that is its own source.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Recorders.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "WStringsProbe.h"
#include "lib/myErrors.h"
#include "lib/myWStrings.h"

// The wide string list over its backing list: failures there, update
// nesting, ownership of objects and copying between lists.

namespace {

using test_support::operator<<;

using testing::ElementsAre;
using testing::IsEmpty;

// ---------------------------------------------------------------------------
// Errors of the backing list: shown and swallowed

struct TFailureCase {
    const char* Name;
    TProbeList::TFailure Failure;
    const wchar_t* Message;
};

// Each parameter chooses the kind of failure the probe raises; OnChange counts changes so the
// tests can see which inserts took effect.
class BackingFailureTest : public WStringsTest, public testing::WithParamInterface<TFailureCase> {
  protected:
    void SetUp() override {
        Backing.Failure = GetParam().Failure;
        List.OnChange = [this](TMyWStrings&) { ++Changes; };
    }
    TProbeList Backing;
    // Declared after Backing so the backing list exists when the facade is built from its address.
    TMyWStrings List{&Backing};
    int Changes = 0;
};

// FailOnInsert = 2 makes only the second insert fail: "two" is lost, "one" and "three" land with
// one OnChange each, one box is shown, and AddText carries on to the end. The update count is back
// to 0 afterwards.
TEST_P(BackingFailureTest, AFailedInsertIsShownOnceAndTheCallerGoesOn) {
    Backing.FailOnInsert = 2;
    List.AddText(L"one\ntwo\nthree");

    EXPECT_THAT(Items(List), ElementsAre(L"one", L"three"));
    EXPECT_EQ(Changes, 2);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, GetParam().Message);
    // The test program has no version resource: its name stands in.
    EXPECT_EQ(Boxes.Boxes[0].Caption, L"pelk_unit_tests");
    EXPECT_EQ(Boxes.Boxes[0].Flags, static_cast<UINT>(MB_OK | MB_SETFOREGROUND));
    EXPECT_EQ(Backing.UpdateCount(), 0);
}

// Here every insert fails, so each of the eight calls shows one box, nothing is added and OnChange
// never fires, with no exception reaching the caller.
TEST_P(BackingFailureTest, EveryWayInReportsInsteadOfRaising) {
    TMyWStrings source;
    Fill(source, {L"s"});
    EXPECT_NO_THROW({
        List.Add(L"a");
        List.AddObject(L"b", nullptr);
        List.Append(L"c");
        List.Insert(0, L"d");
        List.AddPair(L"e", L"f");
        List.AddStrings(source);
        List.InsertStrings(0, source);
        List.AddEmpty(1);
    });
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Boxes.Boxes.size(), 8u);
    for (const auto& box : Boxes.Boxes)
        EXPECT_EQ(box.Text, GetParam().Message);
}

// Every failure but out of memory shares the general message, so an index error or an abort from
// the backing is reported like any other failure instead of being raised.
INSTANTIATE_TEST_SUITE_P(
    Failures, BackingFailureTest,
    testing::Values(TFailureCase{"OutOfMemory", TProbeList::fOutOfMemory,
                                 L"データが大きすぎて操作が完了できませんでした"},
                    TFailureCase{"OtherError", TProbeList::fOther, L"操作が完了できませんでした"},
                    TFailureCase{"IndexError", TProbeList::fIndex, L"操作が完了できませんでした"},
                    TFailureCase{"AbortFromTheBacking", TProbeList::fAbort,
                                 L"操作が完了できませんでした"}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return info.param.Name; });

// With FailCount set, the facade treats the list as empty: Count gives 0, Get(0) an empty string
// and the search -1, even though "a" was added.
TEST_F(WStringsTest, ABackingListThatCannotCountReadsAsEmpty) {
    TProbeList backing;
    TMyWStrings list(&backing);
    Fill(list, {L"a"});
    backing.FailCount = true;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(0), L"");
    EXPECT_EQ(list.IndexOfSubstring(L"a"), -1);
}

// ---------------------------------------------------------------------------
// Update nesting

struct TBulkCase {
    const char* Name;
    std::function<void(TMyWStrings&)> Operation;
};

class BulkUpdateTest : public WStringsTest, public testing::WithParamInterface<TBulkCase> {};

// Records the backing's update count at each insert; every one must be at least 1 and the count
// must return to 0, so the operation wrapped its inserts in a matching begin and end.
TEST_P(BulkUpdateTest, EveryInsertHappensInsideOneUpdate) {
    TProbeList backing;
    TMyWStrings list(&backing);
    GetParam().Operation(list);
    // An empty record would let the loop pass without checking anything, so the operation must
    // have inserted at least once.
    ASSERT_FALSE(backing.UpdateCountAtInsert.empty());
    for (int count : backing.UpdateCountAtInsert)
        EXPECT_GE(count, 1);
    EXPECT_EQ(backing.UpdateCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BulkUpdateTest,
    testing::Values(
        TBulkCase{"AddText", [](TMyWStrings& L) { L.AddText(L"a\nb"); }},
        TBulkCase{"SetText", [](TMyWStrings& L) { L.SetText(L"a\nb"); }},
        TBulkCase{"SetDelimitedText", [](TMyWStrings& L) { L.SetDelimitedText(L"a,b"); }},
        TBulkCase{"AddEmpty", [](TMyWStrings& L) { L.AddEmpty(3); }},
        TBulkCase{"AddStrings",
                  [](TMyWStrings& L) {
                      TMyWStrings source;
                      Fill(source, {L"a", L"b"});
                      L.AddStrings(source);
                  }},
        TBulkCase{"InsertStrings",
                  [](TMyWStrings& L) {
                      TMyWStrings source;
                      Fill(source, {L"a", L"b"});
                      L.InsertStrings(0, source);
                  }},
        TBulkCase{"AddNarrowStrings", [](TMyWStrings& L) { L.AddNarrowStrings(NarrowXY()); }},
        TBulkCase{"InsertNarrowStrings",
                  [](TMyWStrings& L) { L.InsertNarrowStrings(0, NarrowXY()); }}),
    [](const testing::TestParamInfo<TBulkCase>& info) { return info.param.Name; });

// The handler throws on the second line: "a" and "b" stay, "c" is never added, and the update is
// still closed. The second half repeats this with an OnChange handler throwing a standard
// exception.
TEST_F(WStringsTest, TheUpdateEndsAlsoWhenAHandlerThrows) {
    TProbeList backing;
    TMyWStrings list(&backing);
    list.OnLineAdded = [](TMyWStrings&, int Index, int64_t) {
        if (Index == 1) throw EAbort();
    };
    EXPECT_THROW(list.AddText(L"a\nb\nc"), EAbort);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
    EXPECT_EQ(backing.UpdateCount(), 0);

    list.OnChange = [](TMyWStrings&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(list.SetDelimitedText(L"x,y"), std::runtime_error);
    EXPECT_EQ(backing.UpdateCount(), 0);
}

// AddEmpty(5) on two items must reserve at least 2 + 5 + 100 = 107 slots before adding; negative
// and zero counts add nothing.
TEST_F(WStringsTest, BulkAdditionsReserveRoomFirst) {
    TMyWStrings list;
    Fill(list, {L"a", L"b"});
    list.AddEmpty(5);
    EXPECT_GE(list.GetCapacity(), 2 + 5 + 100);
    EXPECT_EQ(list.Count(), 7);
    list.AddEmpty(-3);
    list.AddEmpty(0);
    EXPECT_EQ(list.Count(), 7);
}

// ---------------------------------------------------------------------------
// Ownership and the backing list

TEST_F(WStringsTest, OwnedObjectsAreFreedByClearDeleteAndDestruction) {
    // alive counts the TCounted objects still living, so each step shows how many owned objects
    // the list has freed.
    int alive = 0;
    {
        TMyWStrings list;
        list.OwnsObjects = true;
        for (int i = 0; i < 4; ++i)
            list.AddObject(L"x", new TCounted(alive));
        // An item with no object must not disturb the freeing of the others.
        list.Add(L"no object");
        ASSERT_EQ(alive, 4);
        list.Delete(0);
        EXPECT_EQ(alive, 3);
        list.Clear();
        EXPECT_EQ(alive, 0);
        // This last object is freed by the list's destructor at the closing brace.
        list.AddObject(L"y", new TCounted(alive));
    }
    EXPECT_EQ(alive, 0);
}

// Without OwnsObjects, Delete and Clear leave the object alone; it lives on the stack and must not
// be deleted by the list.
TEST_F(WStringsTest, ObjectsStayTheCallersUnlessTheListOwnsThem) {
    int alive = 0;
    TCounted object(alive);
    TMyWStrings list;
    list.AddObject(L"x", &object);
    list.Delete(0);
    list.AddObject(L"x", &object);
    list.Clear();
    EXPECT_EQ(alive, 1);
}

// With a caller's backing list the facade neither owns nor empties it: after the facade is gone
// the backing still holds the item and its object, even though OwnsObjects was set.
TEST_F(WStringsTest, ACallersBackingListOutlivesTheFacadeWithItsItems) {
    TMyStringList backing;
    int alive = 0;
    TCounted object(alive);
    {
        TMyWStrings list(&backing);
        EXPECT_FALSE(list.OwnsBacking());
        list.OwnsObjects = true;
        list.AddObject(L"kept", &object);
    }
    EXPECT_EQ(backing.Count(), 1);
    EXPECT_EQ(backing.GetObject(0), &object);
    EXPECT_EQ(alive, 1);
}

// CaseSensitive is taken from the backing list when the facade is built; a facade with its own
// list starts case-insensitive.
TEST_F(WStringsTest, CaseSensitivityComesFromAPlainBackingList) {
    TMyStringList sensitive;
    sensitive.CaseSensitive = true;
    TMyStringList insensitive;
    EXPECT_TRUE(TMyWStrings(&sensitive).CaseSensitive);
    EXPECT_FALSE(TMyWStrings(&insensitive).CaseSensitive);
    EXPECT_FALSE(TMyWStrings().CaseSensitive);
}

// Taking the caller's list shows its items and gives up ownership; passing nullptr gives the
// facade a new empty list of its own and leaves theirs untouched, and doing so again while owning
// also replaces the list with an empty one.
TEST_F(WStringsTest, SetBackingSwitchesBetweenOwnAndCallersLists) {
    TMyWStrings list;
    Fill(list, {L"own"});
    ASSERT_TRUE(list.OwnsBacking());

    TMyStringList theirs;
    theirs.Add("theirs");
    list.SetBacking(&theirs);
    EXPECT_FALSE(list.OwnsBacking());
    EXPECT_THAT(Items(list), ElementsAre(L"theirs"));

    // The same list again is no change at all.
    list.SetBacking(&theirs);
    EXPECT_THAT(Items(list), ElementsAre(L"theirs"));

    list.SetBacking(nullptr);
    EXPECT_TRUE(list.OwnsBacking());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(theirs.Count(), 1);

    list.Add(L"again");
    list.SetBacking(nullptr);
    EXPECT_TRUE(list.OwnsBacking());
    EXPECT_EQ(list.Count(), 0);
}

// Passing the facade's own backing list is recognised and changes nothing, so ownership and items
// stay.
TEST_F(WStringsTest, SetBackingWithItsOwnListKeepsTheItems) {
    TMyWStrings list;
    Fill(list, {L"a", L"b"});
    list.SetBacking(&list.Backing());
    EXPECT_TRUE(list.OwnsBacking());
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
}

// ---------------------------------------------------------------------------
// Copying between lists

TEST_F(WStringsTest, AssignAndAddStringsCopyTextsButNotObjects) {
    // Assign replaces "old" and copies the texts with null objects; AddStrings then appends the
    // same texts again.
    int alive = 0;
    TCounted object(alive);
    TMyWStrings source;
    source.AddObject(L"a", &object);
    source.Add(L"b");

    TMyWStrings list;
    Fill(list, {L"old"});
    list.Assign(source);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
    EXPECT_EQ(list.GetObject(0), nullptr);
    list.AddStrings(source);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"a", L"b"));
}

TEST_F(WStringsTest, InsertStringsKeepsTheSourceOrder) {
    TMyWStrings source;
    Fill(source, {L"x", L"y"});
    // Indices are clamped: -3 inserts at the front, 99 at the end, index 2, and x and y keep their
    // order in every case.
    for (int index : {-3, 1, 99}) {
        SCOPED_TRACE(index);
        TMyWStrings list;
        Fill(list, {L"a", L"b"});
        list.InsertStrings(index, source);
        std::vector<std::wstring> expected = {L"a", L"b"};
        const int at = index < 0 ? 0 : index > 2 ? 2 : index;
        expected.insert(expected.begin() + at, {L"x", L"y"});
        EXPECT_EQ(Items(list), expected);
    }
}

// A list used as its own source must not lose or scramble its items.
TEST_F(WStringsTest, AListCopiedIntoItselfKeepsItsItems) {
    struct TCase {
        const char* Name;
        std::function<void(TMyWStrings&)> Operation;
        std::vector<std::wstring> Items;
    };
    // InsertNarrowStrings at 1 puts both copies between the original a and b, giving a, a, b, b,
    // so the source's items must be taken before the list changes.
    const std::vector<TCase> cases = {
        {"Assign", [](TMyWStrings& L) { L.Assign(L); }, {L"a", L"b"}},
        {"AssignNarrow", [](TMyWStrings& L) { L.AssignNarrow(L.Backing()); }, {L"a", L"b"}},
        {"AddStrings", [](TMyWStrings& L) { L.AddStrings(L); }, {L"a", L"b", L"a", L"b"}},
        {"AddNarrowStrings",
         [](TMyWStrings& L) { L.AddNarrowStrings(L.Backing()); },
         {L"a", L"b", L"a", L"b"}},
        {"InsertStrings", [](TMyWStrings& L) { L.InsertStrings(0, L); }, {L"a", L"b", L"a", L"b"}},
        {"InsertNarrowStrings",
         [](TMyWStrings& L) { L.InsertNarrowStrings(1, L.Backing()); },
         {L"a", L"a", L"b", L"b"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMyWStrings list;
        Fill(list, {L"a", L"b"});
        c.Operation(list);
        EXPECT_EQ(Items(list), c.Items);
    }
}

} // namespace
