/*
 * Tests the command-line splitter SplitParams, the parsed command line TMyParam with its per-token
 * TMyParamOption, the process-wide MyParam, and the full-path helpers. Table cases fix the rules
 * for blanks, quotes and joining an option ending in a colon with the next token. A child run of
 * this same test binary checks a real process command line end to end. Seeded random texts check
 * the invariants that tie the split tokens, the joined items, the option and file numbering, and
 * ParamText together, using Split and Quote as each other's inverse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "lib/myParam.h"
#include "lib/myString.h"
#include "lib/myTextEncoding.h"
#include "TestHelpers.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Besides the tokens, checks that SplitParams returns the index of the last token, which is -1
// when there is none.
std::vector<std::wstring> Split(const std::wstring& Text) {
    TMyWStrings list;
    const int last = SplitParams(Text, list);
    EXPECT_EQ(last, list.Count() - 1);
    return Items(list);
}

// The text that SplitParams reads back as Tokens: each quoted, quotes inside
// doubled.
std::wstring Quote(const std::vector<std::wstring>& Tokens, const std::wstring& Separator = L" ") {
    std::wstring text;
    for (size_t i = 0; i < Tokens.size(); ++i) {
        if (i > 0) text += Separator;
        // Each token is wrapped in quotes with inner quotes doubled, so the tokens {a"b, c} become
        // "a""b" "c".
        text += L'"' + ReplaceAll(Tokens[i], L"\"", L"\"\"") + L'"';
    }
    return text;
}

// ---------------------------------------------------------------------------
// Splitting

struct TSplitCase {
    const char* Name;
    std::wstring Text;
    std::vector<std::wstring> Tokens;
};

void PrintTo(const TSplitCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SplitParamsTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitParamsTest, GivesTheTokens) {
    EXPECT_THAT(Split(GetParam().Text), ElementsAreArray(GetParam().Tokens));
}

// Only space, tab, CR and LF separate tokens. A quote always starts a new token, even inside a
// word, and the text after a closing quote starts another. A doubled quote inside quotes is one
// quote, and an unterminated quote runs to the end of the text, blanks included. A closed empty
// pair gives an empty token, but an unterminated quote with nothing after it gives none, so x""
// yields two tokens while app a" yields two as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitParamsTest,
    testing::Values(
        TSplitCase{"QuotedProgram",
                   L"\"C:\\Prog Files\\app.exe\"  a.exe \"b c.lnk\"",
                   {L"C:\\Prog Files\\app.exe", L"a.exe", L"b c.lnk"}},
        TSplitCase{"EveryBlankSeparates", L"\ta\r\nb \n c\r", {L"a", L"b", L"c"}},
        TSplitCase{"BlanksKeptInQuotes", L"\"\ta\r\n b \"", {L"\ta\r\n b "}},
        // Only the four blanks separate: other spaces are part of a name.
        TSplitCase{
            "OtherSpacesAreText", L"a\u3000b c\vd\fe\u00a0f", {L"a\u3000b", L"c\vd\fe\u00a0f"}},
        TSplitCase{"DoubledQuoteInQuotes", L"\"a\"\"b\"", {L"a\"b"}},
        TSplitCase{"EmptyQuotes", L"\"\"", {L""}},
        TSplitCase{"EmptyQuotesAfterWord", L"x\"\"", {L"x", L""}},
        TSplitCase{"TwoEmptyTokens", L"\"\" \"\"", {L"", L""}},
        TSplitCase{"QuoteStartsAToken", L"ab\"cd\"", {L"ab", L"cd"}},
        TSplitCase{"WordAfterClosingQuote", L"\"ab\"cd", {L"ab", L"cd"}},
        TSplitCase{"QuoteAlone", L"\"\"\"\"", {L"\""}},
        TSplitCase{"UnterminatedQuote", L"app \"a b", {L"app", L"a b"}},
        TSplitCase{"UnterminatedQuoteOfBlanks", L"app \"  ", {L"app", L"  "}},
        TSplitCase{"UnterminatedAfterDoubledQuote", L"\"x\"\"", {L"x\""}},
        TSplitCase{"TrailingQuote", L"app a\"", {L"app", L"a"}}, TSplitCase{"LoneQuote", L"\"", {}},
        TSplitCase{"ThreeQuotes", L"\"\"\"", {L"\""}}, TSplitCase{"OnlyBlanks", L" \t\r\n  ", {}},
        TSplitCase{"Empty", L"", {}},
        // A zero character is text like any other.
        TSplitCase{"ZeroCharacters", L"\0 a\0b \"c\0\""s, {L"\0"s, L"a\0b"s, L"c\0"s}},
        TSplitCase{"BeyondTheCodePage", L"€ \"$0041 あ\" \xD800", {L"€", L"$0041 あ", L"\xD800"}}));

TEST(SplitParamsTest, ReplacesWhatTheListHeldAndCountsFromZero) {
    TMyWStrings list;
    list.Add(L"old");
    list.Add(L"older");
    // The two old entries are gone, so the list is replaced and not appended to, and the return
    // value is the last index, 2.
    EXPECT_EQ(SplitParams(L"a b c", list), 2);
    EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
    // Blanks only give -1 and an empty list.
    EXPECT_EQ(SplitParams(L"  ", list), -1);
    EXPECT_THAT(Items(list), IsEmpty());
}

// ---------------------------------------------------------------------------
// The parsed command line

struct TParamCase {
    const char* Name;
    std::wstring CommandLine;
    std::vector<std::wstring> Items;
    std::vector<std::wstring> Files;
};

void PrintTo(const TParamCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class MyParamItemsTest : public testing::TestWithParam<TParamCase> {};

TEST_P(MyParamItemsTest, JoinsOptionsWithTheirValues) {
    const TParamCase& c = GetParam();
    TMyParam param(c.CommandLine);
    EXPECT_EQ(param.CommandLine, c.CommandLine);
    EXPECT_THAT(Items(param.Items), ElementsAreArray(c.Items));
    EXPECT_THAT(Items(param.Files), ElementsAreArray(c.Files));
    // Params is expected to be Items without its first entry, and ExeName that first entry; for an
    // empty line both are empty.
    const std::vector<std::wstring> params =
        c.Items.empty() ? c.Items : std::vector<std::wstring>(c.Items.begin() + 1, c.Items.end());
    EXPECT_THAT(Items(param.Params), ElementsAreArray(params));
    EXPECT_EQ(param.ExeName, c.Items.empty() ? L"" : c.Items.front());
    EXPECT_EQ(param.Count(), static_cast<int>(c.Items.size()));
    EXPECT_EQ(param.ParamCount(), static_cast<int>(c.Items.size()) - 1);
    EXPECT_EQ(param.FileCount, static_cast<int>(c.Files.size()));
    // Each item is either an option or a file, so the option count is simply the item count minus
    // the file count.
    EXPECT_EQ(param.OptionCount, static_cast<int>(c.Items.size() - c.Files.size()));
}

// A token that is an option ending in a colon takes the whole next token as its value, and a
// joined item is never joined again, so "/a: /b: x" gives "/a:/b:" and a separate x. A token
// counts as an option only if it has at least two characters and starts with a slash, so "/" alone
// is a file and "/:" joins. The program itself is the first file. In UnbalancedQuote the quote
// makes "/x: y" a single option token.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, MyParamItemsTest,
    testing::Values(
        TParamCase{"OptionTakesTheNextToken",
                   L"app.exe /x: \"v w\" f",
                   {L"app.exe", L"/x:v w", L"f"},
                   {L"app.exe", L"f"}},
        TParamCase{"JoinedOnlyOnce", L"app /a: /b: x", {L"app", L"/a:/b:", L"x"}, {L"app", L"x"}},
        TParamCase{"ChainOfPairs", L"app /a: /b: /c: x", {L"app", L"/a:/b:", L"/c:x"}, {L"app"}},
        TParamCase{"LastOptionStaysOpen", L"app /x:", {L"app", L"/x:"}, {L"app"}},
        TParamCase{"EmptyValue", L"app /x: \"\" f", {L"app", L"/x:", L"f"}, {L"app", L"f"}},
        TParamCase{"ValueInSameToken", L"app /x:v f", {L"app", L"/x:v", L"f"}, {L"app", L"f"}},
        TParamCase{"NotAnOption", L"app x: y", {L"app", L"x:", L"y"}, {L"app", L"x:", L"y"}},
        TParamCase{"SlashAloneIsAFile", L"app / x", {L"app", L"/", L"x"}, {L"app", L"/", L"x"}},
        TParamCase{"SlashColonJoins", L"app /: x", {L"app", L"/:x"}, {L"app"}},
        TParamCase{
            "ProgramOnly", L"\"C:\\a b\\app.exe\"", {L"C:\\a b\\app.exe"}, {L"C:\\a b\\app.exe"}},
        TParamCase{"OnlyBlanks", L" \t\r\n ", {}, {}}, TParamCase{"Empty", L"", {}, {}},
        TParamCase{"UnbalancedQuote", L"app \"/x: y", {L"app", L"/x: y"}, {L"app"}},
        TParamCase{"ZeroCharacters",
                   L"a\0pp /\0: v\0 f\0"s,
                   {L"a\0pp"s, L"/\0:v\0"s, L"f\0"s},
                   {L"a\0pp"s, L"f\0"s}}));

struct TOptionCase {
    const char* Name;
    std::wstring Token;
    bool IsOption;
    bool HasValue;
    std::wstring OptionName;
    std::wstring NameUpper;
    std::wstring Value;
    std::wstring ValueUpper;
    std::wstring Text;
    std::wstring TextUpper;
};

void PrintTo(const TOptionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class MyParamOptionTest : public testing::TestWithParam<TOptionCase> {};

TEST_P(MyParamOptionTest, TakesTheTokenApart) {
    const TOptionCase& c = GetParam();
    // The token is given index 3, file index 2 and option index 1; only the index for the token's
    // own kind is kept, and the other becomes -1.
    const TMyParamOption option(c.Token, 3, 2, 1);
    EXPECT_EQ(option.Param, c.Token);
    EXPECT_EQ(option.Index, 3);
    EXPECT_EQ(option.IsOption, c.IsOption);
    EXPECT_EQ(option.HasValue, c.HasValue);
    EXPECT_EQ(option.OptionIndex, c.IsOption ? 1 : -1);
    EXPECT_EQ(option.FileIndex, c.IsOption ? -1 : 2);
    EXPECT_EQ(option.Name, c.OptionName);
    EXPECT_EQ(option.NameUpper, c.NameUpper);
    EXPECT_EQ(option.Value, c.Value);
    EXPECT_EQ(option.ValueUpper, c.ValueUpper);
    EXPECT_EQ(option.Text, c.Text);
    EXPECT_EQ(option.TextUpper, c.TextUpper);
}

// Name is what lies between the slash and the first colon, and Value is everything after that
// colon, unchanged. Text is Value with blanks and zero characters trimmed and quoting undone, so `
// "say ""hi"""  ` becomes `say "hi"`, and blanks inside the quotes are trimmed too. The Upper
// fields uppercase beyond ASCII, including full-width letters.
INSTANTIATE_TEST_SUITE_P(
    Tokens, MyParamOptionTest,
    testing::Values(
        TOptionCase{"NoValue", L"/opt", true, false, L"opt", L"OPT", L"", L"", L"", L""},
        TOptionCase{"Value", L"/x:v w", true, true, L"x", L"X", L"v w", L"V W", L"v w", L"V W"},
        TOptionCase{"EmptyValue", L"/x:", true, true, L"x", L"X", L"", L"", L"", L""},
        TOptionCase{"EmptyName", L"/:v", true, true, L"", L"", L"v", L"V", L"v", L"V"},
        TOptionCase{"FirstColonSplits", L"/a:C:\\b", true, true, L"a", L"A", L"C:\\b", L"C:\\B",
                    L"C:\\b", L"C:\\B"},
        TOptionCase{"QuotedValueCleaned", L"/t:  \"say \"\"hi\"\"\"  ", true, true, L"t", L"T",
                    L"  \"say \"\"hi\"\"\"  ", L"  \"SAY \"\"HI\"\"\"  ", L"say \"hi\"",
                    L"SAY \"HI\""},
        TOptionCase{"BlanksInsideQuotesTrimmed", L"/t:\" a \"", true, true, L"t", L"T", L"\" a \"",
                    L"\" A \"", L"a", L"A"},
        TOptionCase{"OneQuoteOnly", L"/t:\"", true, true, L"t", L"T", L"\"", L"\"", L"", L""},
        TOptionCase{"FourQuotes", L"/t:\"\"\"\"", true, true, L"t", L"T", L"\"\"\"\"", L"\"\"\"\"",
                    L"\"", L"\""},
        TOptionCase{"UnicodeUpperCase", L"/ä:ｂé", true, true, L"ä", L"Ä", L"ｂé", L"ＢÉ", L"ｂé",
                    L"ＢÉ"},
        TOptionCase{"ZeroCharactersTrimmed", L"/n:\0v\0"s, true, true, L"n", L"N", L"\0v\0"s,
                    L"\0V\0"s, L"v", L"V"},
        TOptionCase{"File", L"a:b", false, false, L"", L"", L"", L"", L"", L""},
        TOptionCase{"SlashAlone", L"/", false, false, L"", L"", L"", L"", L"", L""},
        TOptionCase{"Empty", L"", false, false, L"", L"", L"", L"", L"", L""}));

TEST(MyParamTest, NumbersOptionsAndFilesSeparately) {
    TMyParam param(L"app /a f1 /b:1 f2");
    ASSERT_EQ(param.Options.size(), 5u);
    // Index counts every item, while OptionIndex counts options only and FileIndex files only; the
    // program "app" is file 0.
    const int optionIndex[] = {-1, 0, -1, 1, -1};
    const int fileIndex[] = {0, -1, 1, -1, 2};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(param.Options[i].Index, i);
        EXPECT_EQ(param.Options[i].OptionIndex, optionIndex[i]);
        EXPECT_EQ(param.Options[i].FileIndex, fileIndex[i]);
        EXPECT_EQ(param.Options[i].Param, param.Items.Get(i));
    }
    EXPECT_EQ(param.OptionCount, 2);
    EXPECT_EQ(param.FileCount, 3);
}

struct TParamTextCase {
    const char* Name;
    std::wstring CommandLine;
    std::wstring Expected;
};

void PrintTo(const TParamTextCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ParamTextTest : public testing::TestWithParam<TParamTextCase> {};

TEST_P(ParamTextTest, KeepsTheRestVerbatim) {
    EXPECT_EQ(TMyParam(GetParam().CommandLine).ParamText(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParamTextTest,
    testing::Values(
        TParamTextCase{"QuotedProgram", L"\"C:\\Prog Files\\app.exe\"  a.exe \"b c.lnk\"",
                       L"a.exe \"b c.lnk\""},
        TParamTextCase{"PlainProgram", L"app.exe /x: \"v w\" f ", L"/x: \"v w\" f"},
        TParamTextCase{"TabAfterProgram", L"app.exe\ta\tb\t", L"a\tb"},
        TParamTextCase{"BlanksBeforeProgram", L" \t app.exe a", L"a"},
        TParamTextCase{"QuoteInsideProgram", L"C:\\\"a b\"\\x.exe", L"\\x.exe"},
        TParamTextCase{"WordRightAfterQuotedProgram", L"\"C:\\a b\\app.exe\"x.exe y", L"x.exe y"},
        TParamTextCase{"QuotedProgramOnly", L"\"C:\\a b\\app.exe\"", L""},
        TParamTextCase{"QuotedProgramAndBlanks", L"\"C:\\a b\\app.exe\"  \t", L""},
        TParamTextCase{"PlainProgramOnly", L"app.exe", L""},
        TParamTextCase{"PlainProgramAndBlanks", L"app.exe   ", L""},
        TParamTextCase{"UnterminatedProgram", L"\"C:\\a b\\app.exe a", L""},
        TParamTextCase{"Empty", L"", L""}, TParamTextCase{"OnlyBlanks", L" \t ", L""}));

// ---------------------------------------------------------------------------
// Bad input

TEST(MyParamTest, TenThousandTokens) {
    std::vector<std::wstring> tokens = {L"C:\\a b\\app.exe"};
    for (int i = 0; i < 10000; ++i)
        tokens.push_back(i % 3 == 0 ? L"/o:" : L"f " + std::to_wstring(i));
    const std::wstring line = Quote(tokens);

    TMyWStrings list;
    EXPECT_EQ(SplitParams(line, list), 10000);
    // List entry 9999 is the token made at i = 9998, which is a file because 9998 % 3 is 2.
    EXPECT_EQ(list.Get(9999), L"f 9998");

    // Every "/o:" but the last takes the file after it.
    TMyParam param(line);
    // 3333 options each swallow one file, leaving 1 program, 3334 options and 6666 - 3333 = 3333
    // other files.
    EXPECT_EQ(param.Count(), 1 + 3334 + 3333);
    EXPECT_EQ(param.OptionCount, 3334);
    EXPECT_EQ(param.FileCount, 1 + 3333);
    EXPECT_EQ(param.Items.Get(1), L"/o:f 1");
    // Item 6665 = 1 + 2 * 3332 is option 3332, the "/o:" at i = 9996 joined with "f 9997".
    EXPECT_EQ(param.Options[6665].Text, L"f 9997");
    EXPECT_EQ(param.Options[6665].OptionIndex, 3332);
    EXPECT_EQ(param.Options.back().Param, L"/o:");
    EXPECT_EQ(param.Files.Get(3333), L"f 9998");
    EXPECT_EQ(param.Params.Count(), param.Count() - 1);
    // The rest starts after the quoted program, its two quotes and one separating blank, hence
    // size + 3.
    EXPECT_EQ(param.ParamText(), line.substr(tokens[0].size() + 3));
}

TEST(MyParamTest, TenThousandOpenOptionsJoinInPairs) {
    std::wstring line = L"app";
    for (int i = 0; i < 10000; ++i)
        line += L" /x:";
    TMyParam param(line);
    // The 10000 open options join in pairs into 5000 items, each "/x:/x:", with the second "/x:"
    // as the value.
    EXPECT_EQ(param.Count(), 1 + 5000);
    EXPECT_EQ(param.OptionCount, 5000);
    EXPECT_EQ(param.Items.Get(5000), L"/x:/x:");
    EXPECT_EQ(param.Options[5000].Value, L"/x:");
}

// ---------------------------------------------------------------------------
// The process's own command line

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    // The child is started from this very executable, whose full path the module file name gives.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(MyParamTest, GlobalIsParsedOnceFromTheProcessCommandLine) {
    // Two calls give the same address, so one object is parsed once and shared.
    EXPECT_EQ(&MyParam(), &MyParam());
    EXPECT_EQ(MyParam().CommandLine, std::wstring(GetCommandLineW()));
}

// Runs only in the child process that the next test starts: it writes what
// it makes of its own command line to the file named by its "/out:" option.
TEST(MyParamChild, DISABLED_ReportsItsCommandLine) {
    // The DISABLED_ prefix keeps this test out of normal runs; the parent starts it by name with
    // --gtest_also_run_disabled_tests.
    std::wstring out;
    for (const TMyParamOption& option : MyParam().Options)
        if (option.NameUpper == L"OUT") out = option.Text;
    ASSERT_FALSE(out.empty());
    // One line each for the parameter count, the verbatim rest, the program and every parameter,
    // written as UTF-8 so the parent can compare paths with any characters.
    std::wstring report = std::to_wstring(GetParamCount()) + L"\n" + GetParamText() + L"\n" +
                          MyParam().ExeName + L"\n";
    for (int i = 0; i < MyParam().Params.Count(); ++i)
        report += MyParam().Params.Get(i) + L"\n";
    WriteBytes(out, WideToUtf8(report));
}

TEST(MyParamTest, ChildProcessParsesItsOwnCommandLine) {
    TTempDir dir;
    const std::wstring out = dir.File(L"out put.txt");
    const std::wstring self = OwnPath();
    // The output path contains a blank, so it is quoted, and "/Out:" followed by a blank must join
    // with it; the double blank and the tab must survive verbatim in the rest.
    const std::wstring params = L"--gtest_also_run_disabled_tests "
                                L"--gtest_filter=MyParamChild.DISABLED_ReportsItsCommandLine "
                                L"/Out: \"" +
                                out + L"\"  \"b c.lnk\"\t/Flag";
    std::wstring line = L"\"" + self + L"\" " + params;

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command-line buffer, so a writable copy is passed through
    // line.data().
    ASSERT_TRUE(CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    CloseHandle(process.hThread);
    // Only a guard against a hung child; the result does not depend on time.
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    // A hung child is killed so its handle can still be closed, and the assertion below then
    // reports the failure.
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    // Starts at 1 so that a failed GetExitCodeProcess cannot pass as success.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 0u);

    // Five parameters: the two test flags, "/Out:" joined with the path, "b c.lnk" without its
    // quotes, and "/Flag".
    const std::wstring expected = L"5\n" + params + L"\n" + self + L"\n" +
                                  L"--gtest_also_run_disabled_tests\n"
                                  L"--gtest_filter=MyParamChild.DISABLED_ReportsItsCommandLine\n" +
                                  L"/Out:" + out + L"\n" + L"b c.lnk\n/Flag\n";
    EXPECT_EQ(Utf8ToWide(ReadBytes(out)), expected);
}

// ---------------------------------------------------------------------------
// Generated input

// Characters that matter to the parser, and some that matter to the storage
// of the list under one code page or the other.
const wchar_t kAlphabet[] = {
    L'"',  L'"',  L'"', L' ',      L' ',  L'\t', L'\r',
    L'\n', L'/',  L'/', L':',      L':',  L'a',  L'Z',
    L'\\', L'\0', L'$', L'\u3000', L'あ', L'€',  static_cast<wchar_t>(0xD800)};

std::wstring RandomText(std::mt19937& Random, size_t MaxLength) {
    // The length is uniform from 0 to MaxLength, and characters listed more than once in
    // kAlphabet, such as quotes, slashes and colons, come up more often.
    std::wstring text(Random() % (MaxLength + 1), L' ');
    for (wchar_t& c : text)
        c = kAlphabet[Random() % std::size(kAlphabet)];
    return text;
}

TEST(MyParamRandomTest, ParsingAnyTextKeepsTheInvariants) {
    // A fixed seed makes every round, and any failure, repeat exactly.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        const std::wstring text = RandomText(random, 40);
        SCOPED_TRACE(testing::Message() << "round " << round);

        const std::vector<std::wstring> tokens = Split(text);
        TMyParam param(text);
        const std::vector<std::wstring> items = Items(param.Items);

        // Joining only glues neighbours together.
        std::wstring allTokens;
        std::wstring allItems;
        for (const auto& t : tokens)
            allTokens += t;
        for (const auto& t : items)
            allItems += t;
        // Equal concatenations with no more items than tokens show that joining only glues
        // neighbouring tokens and never drops, reorders or alters text.
        ASSERT_EQ(allItems, allTokens);
        ASSERT_LE(items.size(), tokens.size());

        ASSERT_EQ(param.Options.size(), items.size());
        ASSERT_EQ(param.OptionCount + param.FileCount, param.Count());
        std::vector<std::wstring> files;
        int options = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const TMyParamOption& o = param.Options[i];
            ASSERT_EQ(o.Index, static_cast<int>(i));
            ASSERT_EQ(o.Param, items[i]);
            // An option is exactly an item of at least two characters starting with a slash, and
            // slash, Name, colon and Value rebuild it exactly.
            ASSERT_EQ(o.IsOption, items[i].size() >= 2 && items[i][0] == L'/');
            if (o.IsOption) {
                ASSERT_EQ(o.OptionIndex, options++);
                ASSERT_EQ(o.FileIndex, -1);
                ASSERT_EQ(L"/" + o.Name + (o.HasValue ? L":" + o.Value : L""), items[i]);
            } else {
                ASSERT_EQ(o.FileIndex, static_cast<int>(files.size()));
                ASSERT_EQ(o.OptionIndex, -1);
                files.push_back(items[i]);
            }
        }
        ASSERT_EQ(Items(param.Files), files);
        ASSERT_EQ(param.Params.Count(), items.empty() ? 0 : param.Count() - 1);
        for (int i = 0; i < param.Params.Count(); ++i)
            ASSERT_EQ(param.Params.Get(i), items[i + 1]);

        // The rest of the line is a piece of its end.
        const std::wstring rest = param.ParamText();
        // The rest must be a suffix of the trimmed line, which rules out any text that was
        // invented or reordered.
        const std::wstring trimmed = TrimText(text);
        ASSERT_TRUE(trimmed.ends_with(rest));

        // Whatever the text gave, quoting it gives the same tokens again.
        ASSERT_EQ(Split(Quote(tokens)), tokens);
    }
}

TEST(MyParamRandomTest, QuotedTokensComeBackAndHandOverIntact) {
    std::mt19937 random(7);
    const wchar_t* separators[] = {L" ", L"\t", L"  \r\n", L"\n"};
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // A program's path never holds a quote, and never looks like an
        // option waiting for its value.
        std::wstring program = L"p" + RandomText(random, 12);
        std::erase(program, L'"');
        std::vector<std::wstring> tokens = {program};
        const size_t count = random() % 8;
        for (size_t i = 0; i < count; ++i)
            tokens.push_back(RandomText(random, 10));
        const std::wstring line = Quote(tokens, separators[random() % std::size(separators)]);

        ASSERT_EQ(Split(line), tokens);
        TMyParam param(line);
        ASSERT_EQ(param.ExeName, program);
        // What a second start hands over splits into its own parameters.
        const std::vector<std::wstring> params(tokens.begin() + 1, tokens.end());
        // The rest that a second start would hand over must split into exactly the parameters
        // given.
        ASSERT_EQ(Split(param.ParamText()), params);
    }
}


// Relative names mean the current folder of the process that was given them;
// full names, empty tokens and options stay as they stand.
TEST(FullPathParams, FileTokensBecomeFullPathsOfTheCurrentFolder) {
    TTempDir dir;
    wchar_t before[MAX_PATH + 1] = {};
    // The current folder is saved and restored at the end, because the relative names below
    // resolve against it.
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
    const std::wstring here = dir.Path();
    struct TCase {
        const char* What;
        std::wstring Token;
        std::wstring Path;
    };
    const TCase cases[] = {
        {"a name in a subfolder", L"sub\\tool.exe", here + L"\\sub\\tool.exe"},
        {"the same through dot", L".\\sub\\tool.exe", here + L"\\sub\\tool.exe"},
        {"the same through dot-dot", L"sub\\..\\sub\\tool.exe", here + L"\\sub\\tool.exe"},
        {"blanks around it", L"  sub\\tool.exe ", here + L"\\sub\\tool.exe"},
        {"forward slashes", L"sub/tool.exe", here + L"\\sub\\tool.exe"},
        {"already full", L"C:\\Tools\\App.exe", L"C:\\Tools\\App.exe"},
        {"empty", L"", L""},
        {"only blanks", L"  ", L"  "},
        {"longer than MAX_PATH", std::wstring(300, L'a') + L".exe",
         here + L"\\" + std::wstring(300, L'a') + L".exe"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Blanks around a name are trimmed before it is resolved, empty and blank-only tokens come
        // back as they were, and names longer than MAX_PATH still resolve.
        EXPECT_EQ(FullPathOfToken(c.Token), c.Path);
    }

    TMyParam param(L"pelk.exe sub\\a.exe /opt:\"x y\" \"b c.exe\"");
    TMyWStrings files;
    files.Add(L"left over");
    // The left-over entry must disappear; each parameter after the program is resolved as a file
    // name, while the option is copied as it stands.
    GetFullPathParams(param, files);
    ASSERT_TRUE(param.Options[2].IsOption);
    EXPECT_EQ(Items(files), (std::vector<std::wstring>{here + L"\\sub\\a.exe", param.Params.Get(1),
                                                       here + L"\\b c.exe"}));
    SetCurrentDirectoryW(before);
}

} // namespace
