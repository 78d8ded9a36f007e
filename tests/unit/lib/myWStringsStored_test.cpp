// The list keeps its items as narrow text in the system code page: these
// tests run under code page 932 and under 1252, and check that what cannot be
// held by the code page, and "$" itself, survives the narrow storage.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Recorders.h"
#include "lib/myWStrings.h"
#include "TestHelpers.h"

namespace {

using test_support::operator<<;

using testing::ElementsAre;

// Copies the stored narrow strings out of a backing list, in order, so that matchers can compare
// them; it reads only through Count and Get.
std::vector<std::string> Narrow(const TMyBackingList& List) {
    std::vector<std::string> items;
    for (int i = 0; i < List.Count(); ++i)
        items.push_back(List.Get(i));
    return items;
}

// Chooses which expected column applies: Expected treats every code page other than 932 as 1252,
// so the stored-form rows hold only under those two.
bool Japanese() {
    return GetACP() == 932;
}

// Each row pairs a wide text with the exact bytes the list must keep for it under each code page;
// Name becomes the suffix of the test name.
struct TStoredCase {
    const char* Name;
    std::wstring Text;
    std::string Cp932;  // the stored bytes under code page 932
    std::string Cp1252; // and under 1252
};

// A character the code page can hold is kept as its own bytes, anything else as "$" and four
// lowercase hex digits per UTF-16 unit, so the emoji outside the basic plane takes two escapes.
// "$" is always escaped and the digits after it are not: "$0024" is stored as "$00240024".
const TStoredCase StoredCases[] = {
    {"Ascii", L"C:\\Tools\\app.exe", "C:\\Tools\\app.exe", "C:\\Tools\\app.exe"},
    {"Dollar", L"$", "$0024", "$0024"},
    {"DollarAndDigits", L"$0024", "$00240024", "$00240024"},
    {"DollarAtTheEnd", L"price$", "price$0024", "price$0024"},
    {"Hiragana", L"あa",
     "\x82\xa0"
     "a",
     "$3042a"},
    {"Euro", L"€1", "$20ac1",
     "\x80"
     "1"},
    {"Accent", L"é", "$00e9", "\xe9"},
    {"Hangul", L"한", "$d55c", "$d55c"},
    {"OutsideTheBasicPlane", L"\U0001F600", "$d83d$de00", "$d83d$de00"},
    {"Mixed", L"D:\\ユーザー\\$€.txt", "D:\\\x83\x86\x81[\x83U\x81[\\$0024$20ac.txt",
     "D:\\$30e6$30fc$30b6$30fc\\$0024\x80.txt"},
    {"Empty", L"", "", ""},
};

class StoredFormTest : public testing::TestWithParam<TStoredCase> {
  protected:
    const std::string& Expected() const {
        return Japanese() ? GetParam().Cp932 : GetParam().Cp1252;
    }
    TMessageBoxRecorder Boxes;
};

// Every way of adding must encode and decode alike: Add, Insert at the front, Put over a
// placeholder and AddText. AddText of the text plus one CRLF adds exactly one item, even for the
// empty row, so the count is 4.
TEST_P(StoredFormTest, EveryWayInReadsBackExactly) {
    const std::wstring& text = GetParam().Text;
    TMyWStrings list;
    list.Add(text);
    list.Insert(0, text);
    list.Add(L"placeholder");
    list.Put(2, text);
    list.AddText(text + L"\r\n");
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Get(i), text) << "item " << i;
}

// One item stored through Add, and the snapshot built from it, must hold the same escaped bytes.
TEST_P(StoredFormTest, TheBackingListHoldsTheEscapedForm) {
    TMyWStrings list;
    list.Add(GetParam().Text);
    EXPECT_EQ(list.Backing().Get(0), Expected());
    EXPECT_THAT(Narrow(list.NarrowSnapshot()), ElementsAre(Expected()));
}

// Narrow copies take the bytes as they stand: the backing list ends with two copies of the stored
// form, not an escape of it, and decoding them gives the original text back. AssignNarrow drops
// the "old" item first.
TEST_P(StoredFormTest, NarrowCopiesKeepTheStoredBytes) {
    TMyStringList source;
    source.Add(Expected());
    TMyWStrings list;
    list.AddNarrowStrings(source);
    list.InsertNarrowStrings(0, source);
    EXPECT_THAT(Narrow(list.Backing()), ElementsAre(Expected(), Expected()));
    EXPECT_THAT(Items(list), ElementsAre(GetParam().Text, GetParam().Text));

    TMyWStrings copy;
    copy.Add(L"old");
    copy.AssignNarrow(list.NarrowSnapshot());
    EXPECT_THAT(Narrow(copy.Backing()), ElementsAre(Expected(), Expected()));
    EXPECT_THAT(Items(copy), ElementsAre(GetParam().Text, GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(Texts, StoredFormTest, testing::ValuesIn(StoredCases),
                         [](const testing::TestParamInfo<TStoredCase>& info) {
                             return info.param.Name;
                         });

class StoredForm : public testing::Test {
  protected:
    TMessageBoxRecorder Boxes;
};

TEST_F(StoredForm, NarrowCopiesTakeStoredTextAsItIsNotAsPlainText) {
    // Stored bytes are never converted again: "$3042" in a narrow list is an
    // escape, and reads back as the character it stands for.
    TMyStringList source;
    source.Add("$3042");
    source.Add("plain$");
    TMyWStrings list;
    // "plain$" has no four hex digits after its "$", so it decodes as itself.
    list.AssignNarrow(source);
    EXPECT_THAT(Items(list), ElementsAre(L"あ", L"plain$"));
    EXPECT_THAT(Narrow(list.Backing()), ElementsAre("$3042", "plain$"));
    // The snapshot encodes the texts afresh, in this code page's own form.
    EXPECT_THAT(Narrow(list.NarrowSnapshot()),
                ElementsAre(Japanese() ? "\x82\xa0" : "$3042", "plain$0024"));
}

// Inserting at -4 lands at the front; the two items inserted there come without objects, while the
// two appended keep the source's object pointer.
TEST_F(StoredForm, AddNarrowStringsCopiesObjectsInsertNarrowStringsDoesNot) {
    TMyObject object;
    TMyStringList source;
    source.Add("a", &object);
    source.Add("b", &object);
    TMyWStrings list;
    list.Add(L"x");
    list.AddNarrowStrings(source);
    list.InsertNarrowStrings(-4, source);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"x", L"a", L"b"));
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(list.GetObject(1), nullptr);
    EXPECT_EQ(list.GetObject(3), &object);
    EXPECT_EQ(list.GetObject(4), &object);
}

// NarrowSnapshot hands back the same list object each time and refills it, so a reference taken
// earlier sees only the newest contents.
TEST_F(StoredForm, NarrowSnapshotIsRebuiltOnEveryCall) {
    TMyWStrings list;
    list.Add(L"€");
    const TMyBackingList& first = list.NarrowSnapshot();
    list.Clear();
    list.Add(L"あ");
    list.Add(L"$");
    const TMyBackingList& second = list.NarrowSnapshot();
    EXPECT_EQ(&first, &second);
    EXPECT_THAT(Narrow(second),
                ElementsAre(Japanese() ? std::string("\x82\xa0") : std::string("$3042"), "$0024"));
}

// Sorts, searches and names look at the decoded texts, never at the escapes.
TEST_F(StoredForm, ComparisonsSeeTheDecodedText) {
    TMyWStrings list;
    // After Delete(2) drops "€=1", the natural sort puts "x€9" before "x€10" by number, and Find
    // and IndexOfPrefix match "$B" and "$A" case-insensitively against the decoded "$b" and "$a".
    for (const wchar_t* t : {L"$b", L"ｂ", L"€=1", L"x€9", L"x€10", L"$a"})
        list.Add(t);
    EXPECT_EQ(list.IndexOfName(L"€"), 2);
    EXPECT_EQ(list.IndexOfPrefix(L"$A"), 5);
    EXPECT_EQ(list.IndexOfSubstring(L"10"), 4);
    EXPECT_TRUE(ListContainsText(L"$B", list));

    list.Delete(2);
    list.SortNatural();
    EXPECT_THAT(Items(list), ElementsAre(L"$a", L"$b", L"ｂ", L"x€9", L"x€10"));

    int index = -1;
    EXPECT_TRUE(list.Find(L"$B", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

} // namespace
