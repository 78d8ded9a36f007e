/*
 * Table-driven checks of the string helpers: prefix and suffix removal and addition, ReplaceAll,
 * TrimText and SamePath. Each group pairs a case struct, a PrintTo overload and a parameterised
 * fixture, and INSTANTIATE_TEST_SUITE_P feeds the fixture one case at a time. Cases cover empty
 * text and affixes, affixes longer than the text, embedded zero characters and letters beyond
 * ASCII.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lib/myString.h"

namespace {

using namespace std::string_literals;

using TAffixRoutine = std::wstring (*)(const std::wstring&, const std::wstring&);

// The routine is stored with its arguments so one test body checks all four affix functions.
struct TAffixCase {
    const char* Name;
    TAffixRoutine Routine;
    std::wstring S;
    std::wstring Affix;
    std::wstring Expected;
};

// Lets gtest print a failing parameter by its Name instead of dumping the struct's bytes.
void PrintTo(const TAffixCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AffixTest : public testing::TestWithParam<TAffixCase> {};

TEST_P(AffixTest, GivesTheExpectedText) {
    const TAffixCase& c = GetParam();
    EXPECT_EQ(c.Routine(c.S, c.Affix), c.Expected);
}

// RemoveSuffix takes one backslash off "C:\\a\\\\", while RemoveSuffixAll takes all three off
// "C:\\a\\\\\\". For "aab" it keeps "a", because what remains no longer ends in "ab". AddSuffix
// appends the whole ".exe" to "a.ex", since only a full match counts as present. The s suffix
// builds std::wstring with its full length, so the zero characters in "a\0b" survive instead of
// ending the literal. An empty affix leaves the text as it was and ends RemoveSuffixAll's
// repetition.
INSTANTIATE_TEST_SUITE_P(
    Cases, AffixTest,
    testing::Values(TAffixCase{"PrefixRemoved", RemovePrefix, L"C:\\a", L"C:", L"\\a"},
                    TAffixCase{"PrefixOnlyAtTheStart", RemovePrefix, L"aC:", L"C:", L"aC:"},
                    TAffixCase{"PrefixIsCaseSensitive", RemovePrefix, L"abc", L"AB", L"abc"},
                    TAffixCase{"PrefixLongerThanText", RemovePrefix, L"ab", L"abc", L"ab"},
                    TAffixCase{"PrefixIsWholeText", RemovePrefix, L"ab", L"ab", L""},
                    TAffixCase{"EmptyPrefix", RemovePrefix, L"ab", L"", L"ab"},
                    TAffixCase{"SuffixRemovedOnce", RemoveSuffix, L"C:\\a\\\\", L"\\", L"C:\\a\\"},
                    TAffixCase{"SuffixOnlyAtTheEnd", RemoveSuffix, L"\\a", L"\\", L"\\a"},
                    TAffixCase{"SuffixIsCaseSensitive", RemoveSuffix, L"a.EXE", L".exe", L"a.EXE"},
                    TAffixCase{"SuffixLongerThanText", RemoveSuffix, L"e", L".exe", L"e"},
                    TAffixCase{"SuffixWithZeroCharacter", RemoveSuffix, L"a\0b"s, L"\0b"s, L"a"},
                    TAffixCase{"EverySuffixRemoved", RemoveSuffixAll, L"C:\\a\\\\\\", L"\\",
                               L"C:\\a"},
                    TAffixCase{"LongSuffixRepeated", RemoveSuffixAll, L"xababab", L"ab", L"x"},
                    TAffixCase{"AllRemovedToEmpty", RemoveSuffixAll, L"\\\\\\", L"\\", L""},
                    TAffixCase{"PartialRepetitionKept", RemoveSuffixAll, L"aab", L"ab", L"a"},
                    TAffixCase{"EmptySuffixEnds", RemoveSuffixAll, L"ab", L"", L"ab"},
                    TAffixCase{"SuffixAdded", AddSuffix, L"C:\\a", L"\\", L"C:\\a\\"},
                    TAffixCase{"SuffixPresent", AddSuffix, L"C:\\", L"\\", L"C:\\"},
                    TAffixCase{"SuffixAddedToEmpty", AddSuffix, L"", L"\\", L"\\"},
                    TAffixCase{"PartOfSuffixPresent", AddSuffix, L"a.ex", L".exe", L"a.ex.exe"},
                    TAffixCase{"EmptySuffixAdded", AddSuffix, L"a", L"", L"a"}));

struct TReplaceCase {
    const char* Name;
    std::wstring S;
    std::wstring OldText;
    std::wstring NewText;
    bool CaseSensitive;
    std::wstring Expected;
};

void PrintTo(const TReplaceCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ReplaceAllTest : public testing::TestWithParam<TReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryOccurrence) {
    const TReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.S, c.OldText, c.NewText, c.CaseSensitive), c.Expected);
}

// Matches are found left to right, and scanning resumes after each replacement. "aaa" with
// "aa"→"b" gives "ba", and "aa" with "a"→"aa" gives "aaaa" because inserted text is not searched
// again. Case-insensitive matching reaches beyond ASCII: "Ä" and "ä" both match "ä", and
// full-width "Ｂ" matches "ｂ", while untouched characters keep their case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    testing::Values(
        TReplaceCase{"DoubledQuote", L"a\"\"b", L"\"\"", L"\"", true, L"a\"b"},
        TReplaceCase{"Growing", L"xAx", L"a", L"bb", false, L"xbbx"},
        TReplaceCase{"NoOverlap", L"aaa", L"aa", L"b", true, L"ba"},
        TReplaceCase{"NoOverlapEven", L"aaaa", L"aa", L"a", true, L"aa"},
        TReplaceCase{"ReplacementNotSearchedAgain", L"aa", L"a", L"aa", true, L"aaaa"},
        TReplaceCase{"AtBothEnds", L".a.b.", L".", L"::", true, L"::a::b::"},
        TReplaceCase{"Removed", L"a-b-c", L"-", L"", true, L"abc"},
        TReplaceCase{"RemovedToEmpty", L"abab", L"ab", L"", true, L""},
        TReplaceCase{"WholeText", L"abc", L"abc", L"x", true, L"x"},
        TReplaceCase{"NoOccurrence", L"abc", L"x", L"y", true, L"abc"},
        TReplaceCase{"LongerThanText", L"ab", L"abc", L"y", true, L"ab"},
        TReplaceCase{"CaseSensitiveMisses", L"xAx", L"a", L"b", true, L"xAx"},
        // The untouched pieces keep their own case.
        TReplaceCase{"InsensitiveKeepsTheRest", L"AbCabc", L"b", L"_", false, L"A_Ca_c"},
        TReplaceCase{"InsensitiveBeyondAscii", L"ÄäẞｂＢ", L"ä", L"-", false, L"--ẞｂＢ"},
        TReplaceCase{"InsensitiveFullWidth", L"ｂＢa", L"ｂ", L"b", false, L"bba"},
        TReplaceCase{"ZeroCharacters", L"a\0b\0"s, L"\0"s, L"/", true, L"a/b/"},
        TReplaceCase{"EmptyText", L"", L"a", L"b", true, L""},
        // An empty search text matches nowhere: the text comes back as it was.
        TReplaceCase{"EmptySearchText", L"abc", L"", L"x", true, L"abc"},
        TReplaceCase{"EmptySearchTextInsensitive", L"abc", L"", L"x", false, L"abc"}));

// Without the fourth argument only the lower-case "a" matches, so "aA" becomes "xA".
TEST(ReplaceAllTest, DefaultsToCaseSensitive) {
    EXPECT_EQ(ReplaceAll(L"aA", L"a", L"x"), L"xA");
}

struct TTrimCase {
    const char* Name;
    std::wstring S;
    std::wstring Expected;
};

void PrintTo(const TTrimCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class TrimTextTest : public testing::TestWithParam<TTrimCase> {};

TEST_P(TrimTextTest, RemovesControlCharactersAndSpacesAtTheEnds) {
    EXPECT_EQ(TrimText(GetParam().S), GetParam().Expected);
}

// The cases expect zero characters, \x01, \x1f, tab, CR, LF and space trimmed at both ends, while
// DEL and the ideographic space stay. The literals are split after \x1f and \x7f because a
// following "a" would otherwise be read as one more hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTextTest,
    testing::Values(TTrimCase{"Both", L" \t a b \r\n", L"a b"},
                    TTrimCase{"ZeroAndControl",
                              L"\0\x1f"
                              L"a\x01\0"s,
                              L"a"},
                    TTrimCase{"OnlyBlanks", L" \t\r\n", L""}, TTrimCase{"Empty", L"", L""},
                    // The ideographic space and DEL are text, not blanks.
                    TTrimCase{"IdeographicSpaceKept", L"\u3000a\u3000", L"\u3000a\u3000"},
                    TTrimCase{"DelKept",
                              L"\x7f"
                              L"a",
                              L"\x7f"
                              L"a"}));

struct TPathCase {
    const char* Name;
    std::wstring A;
    std::wstring B;
    bool Same;
};

void PrintTo(const TPathCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SamePathTest : public testing::TestWithParam<TPathCase> {};

// Each pair is compared in both orders, so the result must not depend on which path comes first.
TEST_P(SamePathTest, IgnoresLetterCaseOnly) {
    const TPathCase& c = GetParam();
    EXPECT_EQ(SamePath(c.A, c.B), c.Same);
    EXPECT_EQ(SamePath(c.B, c.A), c.Same);
}

// Only letter case is ignored, for Ä/ä and Δ/δ as well as ASCII. ß against ss, a composed ä
// against a plus a combining diaeresis, and an inserted soft hyphen must all differ, as they name
// different files. "Stra\x00df" is split from "e.exe" because e is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SamePathTest,
    testing::Values(TPathCase{"Identical", L"C:\\Tools\\App.exe", L"C:\\Tools\\App.exe", true},
                    TPathCase{"LetterCase", L"C:\\Tools\\App.exe", L"c:\\TOOLS\\app.EXE", true},
                    TPathCase{"LetterCaseBeyondAscii", L"C:\\\x00c4rger\\\x0394.exe",
                              L"c:\\\x00e4rger\\\x03b4.exe", true},
                    TPathCase{"Empty", L"", L"", true},
                    TPathCase{"OneLonger", L"C:\\a", L"C:\\ab", false},
                    // Names that a linguistic comparison takes for one: different files.
                    TPathCase{"SharpSAndDoubleS",
                              L"C:\\Stra\x00df"
                              L"e.exe",
                              L"C:\\Strasse.exe", false},
                    TPathCase{"ComposedAndDecomposed", L"C:\\\x00e4.exe", L"C:\\a\x0308.exe",
                              false},
                    TPathCase{"SoftHyphen", L"C:\\App.exe", L"C:\\Ap\x00adp.exe", false}));

} // namespace
