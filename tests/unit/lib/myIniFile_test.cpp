/*
 * Tests TMyIniFile against real files in a per-test temporary directory. Each test writes exact
 * bytes with Given, opens a TMyIniFile on them and calls its read, list or write methods. It then
 * checks either the returned values or the bytes on disk through Bytes. Written bytes are read
 * back only after the object leaves an inner block or after UpdateFile returns true. Parameterized
 * suites cover the text model and where rewritten sections land, and single tests cover numbers,
 * floats, lists, erasing, untouched files and the default file beside the executable.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "lib/myErrors.h"
#include "lib/myFile.h"
#include "lib/myIniFile.h"
#include "TestHelpers.h"

namespace {

using test_support::operator<<;

// No case stores this text, so getting it back shows the reader fell back to the default rather
// than finding an empty or other value.
const std::wstring kDefault = L"<default>";

// Every test gets its own directory, and the file does not exist until Given writes it, so
// missing-file cases need no cleanup.
class IniFile : public testing::Test {
  protected:
    TTempDir FDir;
    // FDir must stay declared above FPath, because members are initialized in declaration order
    // and FPath is built from it.
    std::wstring FPath = FDir.File(L"pelk.ini");

    // Raw bytes let a test fix line breaks, a missing final break and control characters exactly.
    void Given(const std::string& Bytes) { WriteBytes(FPath, Bytes); }
    std::string Bytes() const { return ReadBytes(FPath); }
    std::unique_ptr<TMyIniFile> Open() { return std::make_unique<TMyIniFile>(FPath, tkAuto); }
};

// Duplicates and blank strings are kept in order, so write tests can hand them through to
// TMyIniFile unchanged.
void SetItems(TMyWStrings& List, const std::vector<std::wstring>& Items) {
    List.Clear();
    for (const std::wstring& item : Items)
        List.Add(item);
}

// ---- reading the text model ----

struct TReadCase {
    // Becomes the gtest parameter name through the lambda at the end of the instantiation, so it
    // must be unique and hold only letters, digits and underscores.
    const char* Name;
    std::string File;
    std::wstring Section;
    std::wstring Key;
    std::wstring Expected;
};

class IniReadString : public IniFile, public testing::WithParamInterface<TReadCase> {};

// The default is kDefault, so a case expecting it means the key was absent, empty or unreachable.
TEST_P(IniReadString, FindsTheValue) {
    const TReadCase& c = GetParam();
    Given(c.File);
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, kDefault), c.Expected);
}

// Worked rules: section names and key names match ignoring case and surrounding blanks, while
// values keep their blanks. An empty value reads as missing, and the later of two lines with one
// key wins. A header needs non-blank text inside closing brackets, and text before the first
// header belongs to no section, not even the one named "". The two unclosed-bracket cases share
// one file: the line neither starts a section "[T" nor ends section S.
INSTANTIATE_TEST_SUITE_P(
    TextModel, IniReadString,
    testing::Values(
        TReadCase{"CaseAndBlanksIgnored", "[Option]\r\nAlways=1\r\n", L"option", L" ALWAYS ", L"1"},
        TReadCase{"NamePartTrimmed", "[S]\r\n\t Key \t=v\r\n", L"S", L"key", L"v"},
        TReadCase{"ValueNotTrimmed", "[S]\r\nKey= v \r\n", L"S", L"Key", L" v "},
        TReadCase{"EmptyValueGivesDefault", "[S]\r\nKey=\r\n", L"S", L"Key", kDefault},
        TReadCase{"MissingKey", "[S]\r\nOther=1\r\n", L"S", L"Key", kDefault},
        TReadCase{"MissingSection", "[S]\r\nKey=1\r\n", L"T", L"Key", kDefault},
        TReadCase{"ValueWithEquals", "[S]\r\nKey=a=b==\r\n", L"S", L"Key", L"a=b=="},
        TReadCase{"LastOfTwoLinesWins", "[S]\r\nA=1\r\na=2\r\n", L"S", L"A", L"2"},
        TReadCase{"LineWithoutEqualsIsNoKey", "[S]\r\nKey\r\n", L"S", L"Key", kDefault},
        TReadCase{"LeadingEqualsIsNoKey", "[S]\r\n=Key\r\n", L"S", L"", kDefault},
        TReadCase{"SemicolonIsNoComment", "[S]\r\n;Key=1\r\n", L"S", L";Key", L"1"},
        TReadCase{"BlanksInHeader", "  [ A ]  \r\nKey=1\r\n", L"a", L"Key", L"1"},
        TReadCase{"TextAfterHeaderIgnored", "[A] more ] text\r\nKey=1\r\n", L"A", L"Key", L"1"},
        TReadCase{"ControlCharsAroundHeader", "\t\x1f[A]\x01\r\nKey=1\r\n", L"A", L"Key", L"1"},
        TReadCase{"EmptyBracketsAreNoHeader", "[S]\r\n[]\r\nKey=1\r\n", L"S", L"Key", L"1"},
        TReadCase{"BlankBracketsAreNoHeader", "[S]\r\n[ ]\r\nKey=1\r\n", L"S", L"Key", L"1"},
        TReadCase{"UnclosedBracketIsNoHeader", "[S]\r\n[T\r\nKey=1\r\n", L"S", L"Key", L"1"},
        TReadCase{"UnclosedBracketNamesNothing", "[S]\r\n[T\r\nKey=1\r\n", L"[T", L"Key", kDefault},
        TReadCase{"BeforeFirstHeaderNeverRead", "Key=1\r\n[S]\r\n", L"", L"Key", kDefault},
        // Sections of one name are one: the later line of a name wins, as in one section.
        TReadCase{"DoubledSectionReadsAsOne", "[X]\r\nK=1\r\n[x]\r\nK=2\r\nL=3\r\n", L"X", L"L",
                  L"3"},
        TReadCase{"DoubledSectionLaterLineWins", "[X]\r\nK=1\r\n[Y]\r\n[x]\r\nK=2\r\n", L"X",
                  L"K", L"2"},
        TReadCase{"SectionEndsAtNextHeader", "[A]\r\nK=1\r\n[B]\r\n", L"B", L"K", kDefault},
        TReadCase{"CrOnlyBreaks", "[S]\rA=1\rKey=2\r", L"S", L"Key", L"2"},
        TReadCase{"LfOnlyBreaks", "[S]\nA=1\nKey=2\n", L"S", L"Key", L"2"},
        TReadCase{"MixedBreaks", "[S]\nA=1\r\nB=2\rKey=3", L"S", L"Key", L"3"},
        TReadCase{"LastLineWithoutBreak", "[S]\r\nKey=end", L"S", L"Key", L"end"},
        TReadCase{"EmptyFile", "", L"S", L"Key", kDefault}),
    [](const testing::TestParamInfo<TReadCase>& Info) { return std::string(Info.param.Name); });

// The inner block destroys the object before the check, so a missing file that was only read is
// never created on disk.
TEST_F(IniFile, MissingFileReadsDefaultsAndIsNotCreated) {
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.ReadString(L"S", L"K", kDefault), kDefault);
        EXPECT_EQ(ini.ReadInteger(L"S", L"K", 7), 7);
        EXPECT_FALSE(ini.SectionExists(L"S"));
    }
    EXPECT_EQ(GetFileAttributesW(FPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

struct TIntegerCase {
    const char* Value; // the line after "K="; null for no line at all
    int Expected;
};

// Only a missing or empty value gives 42; any other text is parsed leniently. For example, "abc"
// reads as hex 2748, "1,000 px" skips the comma and stops at the space to give 1000, and "xyz"
// gives 0.
TEST_F(IniFile, ReadIntegerIsLenientAndFallsBackOnlyWhenEmpty) {
    const std::vector<TIntegerCase> cases = {
        {nullptr, 42},
        {"", 42},
        {"17", 17},
        {" -17 ", -17},
        {"xyz", 0},
        {"abc", 0xABC},
        {"x y", 0},
        {"1,000 px", 1000},
        {"$1F", 31},
        {"0x10", 16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const TIntegerCase& c : cases) {
        SCOPED_TRACE(c.Value ? c.Value : "(no line)");
        // For a null Value the file holds only the header, so the key line is absent rather than
        // empty.
        Given(c.Value ? std::string("[S]\r\nK=") + c.Value + "\r\n" : "[S]\r\n");
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.ReadInteger(L"S", L"K", 42), c.Expected);
    }
}

// The values sit just outside the 32-bit range on each side, or far beyond it, or are hex 2^32.
// ReadBool throwing the same ERangeError shows it reads through the integer conversion instead of
// falling back to its default.
TEST_F(IniFile, ReadIntegerOutside32BitsIsARangeError) {
    for (const char* value : {"2147483648", "-2147483649", "99999999999", "$100000000"}) {
        SCOPED_TRACE(value);
        Given(std::string("[S]\r\nK=") + value + "\r\n");
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_THROW(ini.ReadInteger(L"S", L"K", 0), ERangeError);
        EXPECT_THROW(ini.ReadBool(L"S", L"K", false), ERangeError);
    }
}

// A boolean is true for any nonzero integer, and an empty value gives the default just as
// ReadInteger does.
TEST_F(IniFile, BooleansAreIntegers) {
    Given("[S]\r\nZero=0\r\nTwo=2\r\nWord=yes\r\nEmpty=\r\n");
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_FALSE(ini.ReadBool(L"S", L"Zero", true));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Two", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Word", true)); // no number: 0
    EXPECT_TRUE(ini.ReadBool(L"S", L"Empty", true));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Missing", false));

    // ReadBoolVar changes the variable only when the key is present, so its current value serves
    // as the default.
    bool value = true;
    ini.ReadBoolVar(L"S", L"Missing", value);
    EXPECT_TRUE(value);
    ini.ReadBoolVar(L"S", L"Zero", value);
    EXPECT_FALSE(value);
    ini.ReadBoolVar(L"S", L"Two", value);
    EXPECT_TRUE(value);
}

// Floats are written with a dot and exponent form and read back to the same value. Reading is
// stricter than for integers: trailing text as in "1.5x" gives 0, while surrounding blanks and a
// plus sign are accepted.
TEST_F(IniFile, FloatsRoundTripWhateverTheLocale) {
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteFloat(L"F", L"Half", 1.5L);
        ini.WriteFloat(L"F", L"Tenth", 0.1L);
        ini.WriteFloat(L"F", L"Big", -2.5e300L);
    }
    // A rewritten section ends with an empty line after its last key.
    EXPECT_EQ(Bytes(), "[F]\r\nHalf=1.5\r\nTenth=0.1\r\nBig=-2.5e+300\r\n\r\n");
    Given(
        "[F]\r\nHalf=1.5\r\nTenth=0.1\r\nBig=-2.5e+300\r\nWord=abc\r\nTail=1.5x\r\nPlus= +2 \r\n");
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.ReadFloat(L"F", L"Half", 9), 1.5L);
    // The expected value is the double nearest 0.1 widened to long double, so ReadFloat must
    // produce exactly that value.
    EXPECT_EQ(ini.ReadFloat(L"F", L"Tenth", 9), static_cast<long double>(0.1));
    EXPECT_EQ(ini.ReadFloat(L"F", L"Big", 9), static_cast<long double>(-2.5e300));
    EXPECT_EQ(ini.ReadFloat(L"F", L"Word", 9), 0);
    EXPECT_EQ(ini.ReadFloat(L"F", L"Tail", 9), 0);
    EXPECT_EQ(ini.ReadFloat(L"F", L"Plus", 9), 2);
    EXPECT_EQ(ini.ReadFloat(L"F", L"Missing", 0.25L), 0.25L);
}

// ---- sections as lists ----

TEST_F(IniFile, SectionListsSeeTheFileAndPendingChanges) {
    // The line "top=1" before the first header belongs to no listed section, and "[a]" adds its
    // lines to "[A]".
    Given("top=1\r\n[A]\r\nx=1\r\n\r\nnote\r\nX=2\r\ny=3\r\n[B]\r\n[a]\r\nz=9\r\n");
    TMyIniFile ini(FPath, tkAuto);
    TMyWStrings list;

    // "[a]" is "[A]" again: its lines join the first.
    ini.ReadSections(list);
    // Each name is listed once, spelled as in its first header.
    EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_TRUE(ini.SectionExists(L" b "));
    EXPECT_FALSE(ini.SectionExists(L"C"));

    // Only key lines are listed, and where "x" and "X" both occur only the later line remains.
    ini.ReadSectionValues(L"a", list);
    EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"X=2", L"y=3", L"z=9"}));
    ini.ReadSection(L"A", list);
    EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"X", L"y", L"z"}));
    // Every stored line is returned as it stands, blanks and lines without "=" included, with both
    // x lines kept.
    ini.ReadSectionLines(L"A", list);
    EXPECT_EQ(Items(list),
              (std::vector<std::wstring>{L"x=1", L"", L"note", L"X=2", L"y=3", L"z=9"}));
    ini.ReadSectionLines(L"B", list);
    EXPECT_TRUE(Items(list).empty());

    // The write is still pending, yet the values list already shows it at the end.
    ini.WriteString(L"A", L"new", L"4");
    ini.ReadSectionValues(L"A", list);
    EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"X=2", L"y=3", L"z=9", L"new=4"}));
}

// The narrow list overloads pass items in the stored form, so p's value is decoded on the way to
// the file.
TEST_F(IniFile, NarrowListsGoThroughTheStoredForm) {
    Given("[S]\r\na=1\r\n\r\nb\r\n");
    {
        TMyIniFile ini(FPath, tkAuto);
        TMyStringList narrow;
        ini.ReadSectionLines(L"S", narrow);
        ASSERT_EQ(narrow.Count(), 3);
        EXPECT_EQ(narrow.Get(2), "b");
        ini.ReadSectionValues(L"S", narrow);
        ASSERT_EQ(narrow.Count(), 1);
        EXPECT_EQ(narrow.Get(0), "a=1");

        narrow.Clear();
        narrow.Add("p=$0024"); // "$" itself in the stored form
        narrow.Add("q");
        ini.WriteSectionValues(L"V", narrow);
        ini.WriteSectionLines(L"L", narrow);
    }
    // WriteSectionValues drops "q" because it has no "=", while WriteSectionLines keeps it. Only
    // the values form adds a closing empty line.
    EXPECT_EQ(Bytes(), "[S]\r\na=1\r\n\r\nb\r\n[V]\r\np=$\r\n\r\n[L]\r\np=$\r\nq\r\n");
}

// ---- writing: where sections go and what they keep ----

struct TWriteCase {
    const char* Name;
    std::string File;
    // A plain function pointer, so each case's action must be a lambda without captures.
    void (*Act)(TMyIniFile& Ini);
    std::string Expected;
};

class IniWrite : public IniFile, public testing::WithParamInterface<TWriteCase> {};

// The action runs in a block, so the object saves the file on destruction before Bytes reads it.
TEST_P(IniWrite, GivesTheFile) {
    const TWriteCase& c = GetParam();
    Given(c.File);
    {
        TMyIniFile ini(FPath, tkAuto);
        c.Act(ini);
    }
    EXPECT_EQ(Bytes(), c.Expected);
}

// Both helpers fill a wide list and write it as one whole section, values form or lines form.
void WriteSectionValuesOf(TMyIniFile& Ini, const std::wstring& Section,
                          const std::vector<std::wstring>& Lines) {
    TMyWStrings list;
    SetItems(list, Lines);
    Ini.WriteSectionValues(Section, list);
}

void WriteSectionLinesOf(TMyIniFile& Ini, const std::wstring& Section,
                         const std::vector<std::wstring>& Lines) {
    TMyWStrings list;
    SetItems(list, Lines);
    Ini.WriteSectionLines(Section, list);
}

// A written section leaves its old place and is appended with the caller's trimmed spelling. It
// keeps only its key lines and gains a closing empty line. Untouched sections and text before the
// first header keep their bytes. A section goes to the end when the cache leaves it, so the order
// follows the last leaving of each section.
INSTANTIATE_TEST_SUITE_P(
    Sections, IniWrite,
    testing::Values(
        TWriteCase{"RewrittenSectionMovesToTheEndCleaned",
                   "top\r\n[A]\r\nx=1\r\n\r\nnote\r\nX=5\r\n[B]\r\ny=2\r\n",
                   [](TMyIniFile& I) { I.WriteString(L" a ", L"x", L"3"); },
                   "top\r\n[B]\r\ny=2\r\n[a]\r\nx=3\r\n\r\n"},
        TWriteCase{"NewKeyIsAppendedKeyIsTrimmedValueIsNot", "[A]\r\nx=1\r\n",
                   [](TMyIniFile& I) { I.WriteString(L"A", L"  y ", L" v= "); },
                   "[A]\r\nx=1\r\ny= v= \r\n\r\n"},
        TWriteCase{"NewSectionGoesLastWithCallersSpelling", "[A]\r\nx=1",
                   [](TMyIniFile& I) { I.WriteInteger(L" New ", L"n", -3); },
                   "[A]\r\nx=1\r\n[New]\r\nn=-3\r\n\r\n"},
        TWriteCase{"SectionsGoBackInTheOrderTheyWereLeft", "[C]\r\nc=1\r\n[B]\r\n[A]\r\n",
                   [](TMyIniFile& I) {
                       // Trace: writing B leaves A, writing A again leaves B, and saving leaves A,
                       // so B comes before A.
                       I.WriteBool(L"A", L"a", true);
                       I.WriteBool(L"B", L"b", false);
                       I.WriteBool(L"A", L"a2", true);
                   },
                   "[C]\r\nc=1\r\n[B]\r\nb=0\r\n\r\n[A]\r\na=1\r\na2=1\r\n\r\n"},
        TWriteCase{"WholeSectionsGoLastAtTheCall", "[Z]\r\n",
                   [](TMyIniFile& I) {
                       // The lines write leaves A, appending it, then appends L at once; B follows
                       // when the file is saved.
                       I.WriteString(L"A", L"a", L"1");
                       WriteSectionLinesOf(I, L"L", {L"C:\\x.exe"});
                       I.WriteString(L"B", L"b", L"2");
                   },
                   "[Z]\r\n[A]\r\na=1\r\n\r\n[L]\r\nC:\\x.exe\r\n[B]\r\nb=2\r\n\r\n"},
        TWriteCase{
            "SectionValuesKeepTheFirstOfEachName", "[S]\r\nold=1\r\n[T]\r\n",
            [](TMyIniFile& I) {
                // Kept are "b=1" and "c=3". Dropped are the blank item, "B=2" (a second b), "no
                // key" and "=x" (empty name). The old "[S]" is removed although spelled in another
                // case.
                WriteSectionValuesOf(I, L"s", {L"b=1", L" ", L"B=2", L"no key", L"=x", L"c=3"});
            },
            "[T]\r\n[s]\r\nb=1\r\nc=3\r\n\r\n"},
        TWriteCase{"SectionLinesAreKeptAsTheyAre", "[S]\r\nold=1\r\n[T]\r\n",
                   [](TMyIniFile& I) {
                       // Duplicates, blank items and blanks around text all stay, and no closing
                       // empty line is added.
                       WriteSectionLinesOf(I, L"S", {L"a", L"", L"a", L" b=1 "});
                   },
                   "[T]\r\n[S]\r\na\r\n\r\na\r\n b=1 \r\n"},
        TWriteCase{"EmptySectionLinesLeaveTheHeader", "[S]\r\nold\r\n",
                   [](TMyIniFile& I) { WriteSectionLinesOf(I, L"S", {}); }, "[S]\r\n"},
        TWriteCase{"DoubledSectionIsWrittenOnce", "[X]\r\nk=1\r\n[Y]\r\n[X]\r\nk=2\r\n",
                   [](TMyIniFile& I) { I.WriteString(L"X", L"k", L"3"); },
                   "[Y]\r\n[X]\r\nk=3\r\n\r\n"},
        TWriteCase{"DoubledSectionStandsWhereTheFirstStood",
                   "[X]\r\na=1\r\n[Y]\r\ny=1\r\n[x]\r\nb=2\r\n[Z]\r\n",
                   [](TMyIniFile& I) { I.WriteString(L"Z", L"z", L"1"); },
                   "[X]\r\na=1\r\nb=2\r\n[Y]\r\ny=1\r\n[Z]\r\nz=1\r\n\r\n"},
        TWriteCase{"DoubledListIsSavedOnceWithAllItsLines",
                   "[AppList]\r\nC:\\a.exe\r\n[Option]\r\nAlways=1\r\n[AppList]\r\nC:\\b.exe\r\n",
                   [](TMyIniFile& I) {
                       // Reading the doubled list returns the lines of both parts, so the saved
                       // section holds all three paths.
                       TMyWStrings lines;
                       I.ReadSectionLines(L"AppList", lines);
                       lines.Add(L"C:\\c.exe");
                       I.WriteSectionLines(L"AppList", lines);
                   },
                   "[Option]\r\nAlways=1\r\n[AppList]\r\nC:\\a.exe\r\nC:\\b.exe\r\nC:\\c.exe\r\n"},
        TWriteCase{"ErasedSectionLeavesNoTrace", "pre\r\n[A]\r\na=1\r\n[B]\r\nb=1\r\n",
                   [](TMyIniFile& I) { I.EraseSection(L"a"); }, "pre\r\n[B]\r\nb=1\r\n"},
        TWriteCase{"ErasingAfterAWriteWritesNothingOfIt", "[A]\r\na=1\r\n[B]\r\nb=1\r\n",
                   [](TMyIniFile& I) {
                       I.WriteString(L"A", L"a", L"2");
                       I.EraseSection(L"A");
                   },
                   "[B]\r\nb=1\r\n"},
        TWriteCase{"ErasingASectionOnlyWrittenSoFar", "[B]\r\nb=1\r\n",
                   [](TMyIniFile& I) {
                       I.WriteString(L"New", L"a", L"2");
                       I.EraseSection(L"new");
                   },
                   "[B]\r\nb=1\r\n"},
        TWriteCase{"EqualValueStillRewrites", "[S]\r\nK=1",
                   [](TMyIniFile& I) { I.WriteInteger(L"S", L"K", 1); }, "[S]\r\nK=1\r\n\r\n"},
        TWriteCase{"LfBreaksAreKept", "[A]\na=1\n[B]\nb=1\n",
                   [](TMyIniFile& I) { I.WriteString(L"A", L"a", L"2"); },
                   "[B]\nb=1\n[A]\na=2\n\n"},
        TWriteCase{"CrBreaksAreKept", "[A]\ra=1\r[B]\rb=1",
                   [](TMyIniFile& I) { I.WriteString(L"A", L"a", L"2"); },
                   "[B]\rb=1\r[A]\ra=2\r\r"},
        TWriteCase{"MixedBreaksBecomeCrLf", "[A]\na=1\r\n[B]\rb=1",
                   [](TMyIniFile& I) { I.WriteString(L"A", L"a", L"2"); },
                   "[B]\r\nb=1\r\n[A]\r\na=2\r\n\r\n"},
        TWriteCase{"BlankSectionNameWritesNothing", "[AppList]\r\nC:\\a.exe\r\n",
                   [](TMyIniFile& I) {
                       // A blank or empty section name makes each kind of write do nothing,
                       // leaving the file as it was.
                       I.WriteString(L" ", L"k", L"v");
                       WriteSectionValuesOf(I, L"", {L"k=v"});
                       WriteSectionLinesOf(I, L"", {L"C:\\evil.exe"});
                   },
                   "[AppList]\r\nC:\\a.exe\r\n"}),
    [](const testing::TestParamInfo<TWriteCase>& Info) { return std::string(Info.param.Name); });

// A new file gets CRLF breaks, having no existing breaks to follow.
TEST_F(IniFile, MissingFileIsCreatedWithCrLf) {
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteString(L"S", L"K", L"V");
    }
    EXPECT_EQ(Bytes(), "[S]\r\nK=V\r\n\r\n");
}

// What one run saves of a doubled section is what the next run reads.
TEST_F(IniFile, DoubledSectionReadsTheSameBeforeAndAfterARewrite) {
    Given("[X]\r\nk=1\r\nold=1\r\n[X]\r\nk=2\r\n");
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.ReadString(L"X", L"k", kDefault), L"2");
        ini.WriteString(L"X", L"k", L"3");
        ini.WriteString(L"Y", L"y", L"1"); // the cache leaves X
        // Once the cache has left X, reads see one merged section: the new k and the key from X's
        // first part.
        EXPECT_EQ(ini.ReadString(L"X", L"k", kDefault), L"3");
        EXPECT_EQ(ini.ReadString(L"X", L"old", kDefault), L"1");
    }
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.ReadString(L"X", L"k", kDefault), L"3");
    EXPECT_EQ(ini.ReadString(L"X", L"old", kDefault), L"1");
}

// The read that missed S is not remembered, so later whole-section writes are found, matched
// ignoring case.
TEST_F(IniFile, SectionWrittenWholeAfterItWasReadMissingReadsBack) {
    Given("[A]\r\n");
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.ReadString(L"S", L"k", kDefault), kDefault);
    WriteSectionValuesOf(ini, L"S", {L"k=1"});
    EXPECT_EQ(ini.ReadString(L"S", L"k", kDefault), L"1");
    WriteSectionLinesOf(ini, L"S", {L"k=2"});
    EXPECT_EQ(ini.ReadString(L"s", L"k", kDefault), L"2");
}

TEST_F(IniFile, HeaderNameHoldingTheIndexSeparatorIsFoundAndErasedExactly) {
    const std::string tail = "[B]\r\nb=2\r\n";
    // The header name holds the character 1, with "5" after it inside the brackets.
    Given(std::string("[a\x01") + "5]\r\nk=1\r\nl=2\r\n" + tail);
    {
        TMyIniFile ini(FPath, tkAuto);
        // The literal is split so "5" is not read as another hex digit of the \x escape.
        EXPECT_EQ(ini.ReadString(L"a\x0001"
                                 L"5",
                                 L"k", kDefault),
                  L"1");
        EXPECT_EQ(ini.ReadString(L"a", L"k", kDefault), kDefault);
        ini.EraseSection(L"a"); // no such section: nothing happens
        EXPECT_EQ(ini.ReadString(L"B", L"b", kDefault), L"2");
        // Erasing by the full name removes only that section, so the remaining bytes equal the
        // untouched tail.
        ini.EraseSection(L"a\x0001"
                         L"5");
    }
    EXPECT_EQ(Bytes(), tail);
}

// UpdateFile returns true only when a change is pending and writes it. A second call returns
// false, because nothing is left to write.
TEST_F(IniFile, UpdateFileWritesOnlyAfterAWriteAndOnce) {
    Given("[S]\r\nK=1\r\n");
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.ReadString(L"S", L"K", kDefault), L"1");
    EXPECT_FALSE(ini.UpdateFile());
    ini.WriteString(L"S", L"K", L"2");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Bytes(), "[S]\r\nK=2\r\n\r\n");
    EXPECT_FALSE(ini.UpdateFile());
    ini.WriteString(L"T", L"K", L"3");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Bytes(), "[S]\r\nK=2\r\n\r\n[T]\r\nK=3\r\n\r\n");
}

// Reads, listing and erasing a missing section must change neither the bytes nor the last-write
// time.
TEST_F(IniFile, OnlyReadFileStaysUntouched) {
    // Odd on purpose: no final break, mixed breaks, lines a rewrite would drop.
    const std::string original = "junk\n[A]\r\nx=1\r\n\r\nx=2\rnote\n[ ]\n[B]\r\ny==";
    Given(original);
    FILETIME before{};
    {
        // The handle is closed by CloseHandle as the unique_ptr deleter when the block ends.
        std::unique_ptr<void, decltype(&CloseHandle)> file(CreateFileW(FPath.c_str(), GENERIC_READ,
                                                                       FILE_SHARE_READ, nullptr,
                                                                       OPEN_EXISTING, 0, nullptr),
                                                           &CloseHandle);
        GetFileTime(file.get(), nullptr, nullptr, &before);
    }
    // The pause makes any write in the next block show a different last-write time.
    Sleep(20);
    {
        TMyIniFile ini(FPath, tkAuto);
        TMyWStrings list;
        ini.ReadString(L"A", L"x", kDefault);
        ini.ReadInteger(L"B", L"y", 0);
        ini.ReadSections(list);
        ini.ReadSectionLines(L"A", list);
        ini.EraseSection(L"missing");
        ini.ReadString(L"A", L"x", kDefault);
    }
    EXPECT_EQ(Bytes(), original);
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(GetFileAttributesExW(FPath.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before, &after.ftLastWriteTime), 0);
}

// The constructor without a path uses the executable's name with ".ini", which lies outside the
// temporary directory. The file is deleted before and after the test.
TEST(IniFileBesideTheProgram, DefaultFileIsTheExecutableWithIni) {
    const std::wstring path = ChangeExt(GetAppExeName(), L".ini");
    DeleteFileW(path.c_str());
    {
        // This object writes with kind tkUtf16LE, and the second object, built with no kind given,
        // rewrites it as the expected narrow bytes.
        TMyIniFile ini(tkUtf16LE);
        ini.WriteString(L"S", L"K", L"1");
    }
    const std::string written = ReadBytes(path);
    {
        // Read through its mark, written back as the kind given here.
        TMyIniFile ini;
        EXPECT_EQ(ini.ReadString(L"S", L"K", kDefault), L"1");
        ini.WriteString(L"S", L"K", L"2");
    }
    const std::string rewritten = ReadBytes(path);
    DeleteFileW(path.c_str());
    EXPECT_EQ(written, std::string("\xff\xfe[\0S\0]\0\r\0\n\0K\0=\0001\0\r\0\n\0\r\0\n\0", 26));
    EXPECT_EQ(rewritten, "[S]\r\nK=2\r\n\r\n");
}

} // namespace
