#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lib/myTextEncoding.h"

using namespace std::string_literals;

namespace {

bool IsJapaneseSystem() {
    return GetACP() == 932;
}

// ---- the escaped 8-bit form ----

// Texts that every system code page must carry through the stored form unchanged.
const std::vector<std::wstring> StoredRoundTrips = {
    L"",
    L"plain ASCII with \\ path\\file.exe",
    L"$",
    L"$$$$",
    L"$0024",
    L"price $12",
    L"$12",
    L"caf\x00e9 $5",
    L"\x65e5\x672c\x8a9e", // Japanese
    L"\x3042$\x3044",      // kana around a "$"
    L"\xd55c\xad6d\xc5b4", // Hangul: in neither code page
    L"\xd83d\xde00 smile", // a surrogate pair
    L"lone \xd800 high",   // lone surrogates
    L"lone \xdc00 low",
    L"\xdc00\xd800",             // halves in the wrong order
    L"\x0001 and U+0001 with $", // the default character itself
    L"a\0b"s,                    // U+0000 stays a zero byte
    L"a\0b$"s,
    L"\x20ac \x0081 \x00ff \x00a0", // the upper half of 1252
    L"\xe000\xe757\xf8f0\xf8f3",    // private use: lead bytes 0xF0-0xF9 and single bytes in 932
    L"\xff71\xff9e \x00a5 \x203e \x2225", // half-width kana, yen, overline, parallel
    L"\xfeff starts with a mark",
};

TEST(EscapedForm, RoundTripsEveryText) {
    for (const std::wstring& text : StoredRoundTrips) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " units");
        std::string stored = WideToStored(text);
        EXPECT_EQ(StoredToWide(stored), text);
    }
}

// Random code units of every sort, hex digits and "$" made frequent, so
// that escapes meet real digits, surrogates and double-byte characters.
TEST(EscapedForm, RandomTextsRoundTrip) {
    std::mt19937 random(20240611);
    const std::wstring likely = L"$$$0123456789abcdefABCDEF\x3042\x65e5\xff71\x00e9\x20ac";
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> anyUnit(0, 0xFFFF);
    std::uniform_int_distribution<int> ascii(0, 0x7F);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(likely.size()) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 5000; ++round) {
        std::wstring text;
        for (int n = length(random); n > 0; --n) {
            switch (kind(random)) {
            case 0:
            case 1:
                text += likely[static_cast<size_t>(pick(random))];
                break;
            case 2:
                text += static_cast<wchar_t>(ascii(random));
                break;
            case 3:
                text += static_cast<wchar_t>(0xD800 + anyUnit(random) % 0x800);
                break;
            default:
                text += static_cast<wchar_t>(anyUnit(random));
                break;
            }
        }
        std::string stored = WideToStored(text);
        ASSERT_EQ(StoredToWide(stored), text) << "round " << round;
        // Every "$" in the stored form begins a complete escape.
        for (size_t at = stored.find('$'); at != std::string::npos; at = stored.find('$', at + 1)) {
            ASSERT_LE(at + 5, stored.size()) << "round " << round;
            ASSERT_EQ(stored.substr(at + 1, 4).find_first_not_of("0123456789abcdef"),
                      std::string::npos)
                << "round " << round;
        }
    }
}

struct TStoredBytes {
    std::wstring Text;
    std::string Cp932;
    std::string Cp1252;
};

TEST(EscapedForm, BytesAreTheCodePageWithEscapes) {
    const std::vector<TStoredBytes> cases = {
        {L"abc", "abc", "abc"},
        {L"$", "$0024", "$0024"},
        {L"a$b", "a$0024b", "a$0024b"},
        {L"caf\x00e9 $5", "caf$00e9 $00245", "caf\xe9 $00245"},
        {L"\x65e5$\x672c", "\x93\xfa$0024\x96\x7b", "$65e5$0024$672c"},
        {L"\x65e5\xd55c\x672c", "\x93\xfa$d55c\x96\x7b", "$65e5$d55c$672c"},
        {L"\xd83d\xde00", "$d83d$de00", "$d83d$de00"},
        {L"\x20ac", "$20ac", "\x80"},
        {L"\x30a2\x00e9", "\x83\x41$00e9", "$30a2\xe9"},
        // Plain text keeps U+0001 as it is; next to an escape it is escaped too.
        {L"\x0001", "\x01", "\x01"},
        {L"\x0001$", "$0001$0024", "$0001$0024"},
        {L"a\0b"s, "a\0b"s, "a\0b"s},
    };
    for (const TStoredBytes& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with " << c.Text.size() << " units");
        EXPECT_EQ(WideToStored(c.Text), IsJapaneseSystem() ? c.Cp932 : c.Cp1252);
    }
}

TEST(EscapedForm, ReadsEscapesAndKeepsBrokenOnes) {
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"", L""},
        {"$0024", L"$"},
        {"$0041$0042", L"AB"},
        {"$00e9", L"\x00e9"},
        {"$00E9", L"\x00e9"},
        {"$d83d$de00", L"\xd83d\xde00"},
        {"$00245", L"$5"},
        {"$$0024", L"$$"},
        {"$", L"$"},
        {"abc$", L"abc$"},
        {"$12", L"$12"},
        {"x$123", L"x$123"},
        {"$00zz1", L"$00zz1"},
        {"$ 123", L"$ 123"},
        {"$0000", L"\0"s},
    };
    for (const auto& [stored, text] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(StoredToWide(stored), text);
    }
}

TEST(EscapedForm, DecodesTheCodePageOfTheSystem) {
    std::string bytes = "\x93\xfa\x96\x7b $0024";
    std::wstring expected = IsJapaneseSystem() ? L"\x65e5\x672c $" : L"\x201c\x00fa\x2013{ $";
    EXPECT_EQ(StoredToWide(bytes), expected);
}

// ---- plain conversions ----

struct TConversion {
    const char* Name;
    std::string (*Encode)(const std::wstring&);
    std::wstring (*Decode)(const std::string&);
    std::wstring Text;
    std::string Bytes;
};

const TConversion Conversions[] = {
    {"utf8", WideToUtf8, Utf8ToWide, L"a\x3042\xd83d\xde00", "a\xe3\x81\x82\xf0\x9f\x98\x80"},
    {"utf7", WideToUtf7, Utf7ToWide, L"a\x3042+b", "a+MEI-+-b"},
    {"euc", WideToEuc, EucToWide, L"a\x3042\xff71\x6f22", "a\xa4\xa2\x8e\xb1\xb4\xc1"},
    {"jis", WideToJis, JisToWide,
     L"a\x3042\x6f22"
     L"b",
     "a\x1b$B$\"4A\x1b(Bb"},
    {"jis line", WideToJis, JisToWide, L"\x3042\r\n\x3044", "\x1b$B$\"\x1b(B\r\n\x1b$B$$\x1b(B"},
    {"jis ascii", WideToJis, JisToWide, L"plain", "plain"},
};

TEST(PlainConversion, EncodesAndDecodes) {
    for (const TConversion& c : Conversions) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Encode(c.Text), c.Bytes);
        EXPECT_EQ(c.Decode(c.Bytes), c.Text);
    }
}

TEST(PlainConversion, StopsAtTheFirstZero) {
    for (const TConversion& c : Conversions) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Encode(L""), "");
        EXPECT_EQ(c.Decode(""), L"");
        EXPECT_EQ(c.Encode(L"ab\0cd"s), "ab");
        EXPECT_EQ(c.Decode("ab\0cd"s), L"ab");
    }
    EXPECT_EQ(WideToAnsi(L"ab\0cd"s), "ab");
    EXPECT_EQ(AnsiToWide("ab\0cd"s), L"ab");
}

TEST(PlainConversion, AnsiIsTheSystemCodePage) {
    if (IsJapaneseSystem()) {
        EXPECT_EQ(WideToAnsi(L"\x65e5\x672c"), "\x93\xfa\x96\x7b");
        EXPECT_EQ(AnsiToWide("\x93\xfa\x96\x7b"), L"\x65e5\x672c");
    } else {
        EXPECT_EQ(WideToAnsi(L"caf\x00e9 \x20ac"), "caf\xe9 \x80");
        EXPECT_EQ(AnsiToWide("caf\xe9 \x80"), L"caf\x00e9 \x20ac");
    }
}

// Half-width katakana have no place in ISO-2022-JP without its kana set; like
// code page 50220 we write them full-width, one for one.
TEST(JisConversion, WritesHalfWidthKatakanaFullWidth) {
    EXPECT_EQ(WideToJis(L"\xff71"), "\x1b$B%\"\x1b(B");
    EXPECT_EQ(JisToWide(WideToJis(L"\xff76\xff9e\xff61")), L"\x30ab\x309b\x3002");
}

TEST(JisConversion, ReadsEveryCommonShift) {
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"\x1b(Jabc\x1b(B", L"abc"},    // JIS-Roman read as ASCII
        {"\x1b$@$\"\x1b(B", L"\x3042"}, // the older kanji set
        {"\x1b(I1\x1b(Ba", L"\xff71"
                           L"a"}, // the kana set
        {"a\x0e"
         "1\x0f"
         "b",
         L"a\xff71"
         L"b"},                   // kana by shift out / shift in
        {"\x1b$B$\"", L"\x3042"}, // not shifted back at the end
        {"\x1b$B$", L"$"},        // half a character
        {"\x1bxy", L"\x001bxy"},  // an unknown escape stays
    };
    for (const auto& [jis, text] : cases) {
        SCOPED_TRACE(testing::Message() << "bytes of " << jis.size());
        EXPECT_EQ(JisToWide(jis), text);
    }
}

TEST(JisConversion, RoundTripsJapaneseText) {
    const std::wstring text =
        L"\x65e5\x672c\x8a9e\x306e\x30c6\x30ad\x30b9\x30c8 (text) \x3001\x5168\x89d2\xff21\r\n"
        L"\x7b2c\x4e8c\x884c";
    EXPECT_EQ(JisToWide(WideToJis(text)), text);
    EXPECT_EQ(EucToWide(WideToEuc(text)), text);
}

// ---- line breaks and Unicode need ----

TEST(LineBreak, KindsAndDefault) {
    const std::vector<std::pair<unsigned char, std::wstring>> cases = {
        {lbCrLf, L"\r\n"}, {lbCr, L"\r"}, {lbLf, L"\n"}, {3, L"\r\n"}, {255, L"\r\n"}};
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(LineBreakText(kind), text) << int(kind);
}

TEST(NeedsUnicode, WhenTheCodePageCannotHoldTheText) {
    struct TCase {
        std::wstring Text;
        bool Cp932;
        bool Cp1252;
    };
    const std::vector<TCase> cases = {
        {L"", false, false},         {L"abc $", false, false}, {L"\x65e5\x672c", false, true},
        {L"caf\x00e9", true, false}, {L"\xd55c", true, true},  {L"\xd83d\xde00", true, true},
        {L"\xd800", true, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NeedsUnicode(c.Text), IsJapaneseSystem() ? c.Cp932 : c.Cp1252)
            << c.Text.size() << " units";
}

// ---- detection ----

TEST(Detection, CodePageToTextKind) {
    const std::vector<std::pair<UINT, TTextKind>> cases = {
        {1200, tkUtf16LENoBom}, {1201, tkUtf16BENoBom}, {20932, tkEuc},
        {51932, tkEuc},         {51936, tkEuc},         {51949, tkEuc},
        {50220, tkJis},         {50221, tkJis},         {50222, tkJis},
        {50225, tkJis},         {50227, tkJis},         {65000, tkUtf7},
        {65001, tkUtf8NoBom},   {932, tkAnsi},          {1252, tkAnsi},
        {10001, tkAnsi},        {20127, tkAnsi},        {0, tkAnsi},
    };
    for (const auto& [codePage, kind] : cases)
        EXPECT_EQ(CodePageToTextKind(codePage), kind) << codePage;
}

struct TGuess {
    const char* Name;
    std::string Bytes;
    TTextKind Kind;        // under the Japanese code page
    TTextKind WesternKind; // under a code page without double-byte characters
};

const std::vector<TGuess> Guesses = {
    {"empty", "", tkAnsi, tkAnsi},
    {"ASCII", "plain text\r\n", tkAnsi, tkAnsi},
    {"Shift-JIS", "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67", tkAnsi,
     tkAnsi},
    {"Shift-JIS trail 0x80 range", "\x83\x80\x82\xa0\x88\x9f", tkAnsi, tkAnsi},
    {"UTF-16LE ASCII", "t\0e\0x\0t\0"s, tkUtf16LENoBom, tkUtf16LENoBom},
    {"UTF-16BE ASCII", "\0t\0e\0x\0t"s, tkUtf16BENoBom, tkUtf16BENoBom},
    {"zeros at both parities", "a\0\0b"s, tkAnsi, tkAnsi},
    {"zero at odd then even", "ab\0c\0\0"s, tkAnsi, tkAnsi},
    // Bytes that the code page reads as characters are the code page, even
    // where Shift-JIS has none: DEL, and 0x80 (U+0080 in code page 932).
    {"DEL", "a\x7f", tkAnsi, tkAnsi},
    {"lone 0x80", "a\x80", tkAnsi, tkAnsi},
    // The IBM extension kanji of code page 932 ("髙", "﨑") lead with 0xFB and 0xFA.
    {"IBM extension kanji", "C:\\\xfb\xfc\\\xfa\xb1.exe", tkAnsi, tkAnsi},
    // Bytes that do not decode in the code page are still no UTF-16: only
    // zeros make it, so a damaged or foreign file keeps its lines.
    {"0xFD", "\xfd\xfe", tkAnsi, tkAnsi},
    {"lead byte without its trail", "a\xfb", tkAnsi, tkAnsi},
    {"0xFD after 0xFB", "a\xfb\xfd", tkAnsi, tkAnsi},
    {"lead byte before a control", "\x82\x0d", tkAnsi, tkAnsi},
    // A Western settings line: "\u00fc", "\u20ac" and "\u00e9" before a line break.
    {"Western text", "C:\\J\xfcrgen\\\x80 caf\xe9\r\n", tkAnsi, tkAnsi},
    {"hiragana LE without zeros", "\x42\x30\x44\x30\x46\x30\xfd\x30", tkAnsi, tkAnsi},
    {"kanji BE without zeros", "\x65\xe5\x67\x2c\x8a\x9e\x30\xfd", tkAnsi, tkAnsi},
    {"one byte", "\xff", tkAnsi, tkAnsi},
    // Zeros: a pattern on one side of the code units, not a stray one or a block.
    // Each of even length, as UTF-16 would be.
    {"one zero at the start", "\0[Option]\r\nAlways=10\r\n\r\n"s, tkAnsi, tkAnsi},
    {"one zero in the middle", "[Option]\r\nAl\0ways=10\r\n\r\n"s, tkAnsi, tkAnsi},
    {"a block of zeros before text", std::string(64, '\0') + "[Option]\r\n", tkAnsi, tkAnsi},
    {"odd length", "t\0e\0x\0t\0!"s, tkAnsi, tkAnsi},
    {"Japanese UTF-16LE with a few ASCII",
     "\xe5\x65\x2c\x67\x9e\x8a\x6e\x30\xc6\x30\xad\x30\xb9\x30\xc8\x30\r\0\n\0"s,
     tkUtf16LENoBom, tkUtf16LENoBom},
    // U+3000 and U+4E00 have a zero low byte: a few on the other side do no harm.
    {"UTF-16LE with an ideographic space", "a\0b\0\0\x30"
     "c\0d\0\0\x4e\r\0\n\0e\0f\0"s,
     tkUtf16LENoBom, tkUtf16LENoBom},
    {"block of zeros before UTF-16LE", std::string(32, '\0') + "t\0e\0x\0t\0"s,
     tkUtf16LENoBom, tkUtf16LENoBom},
};

TEST(Detection, GuessTextKindByBytes) {
    for (const TGuess& g : Guesses)
        EXPECT_EQ(GuessTextKind(g.Bytes.data(), static_cast<int>(g.Bytes.size())),
                  IsJapaneseSystem() ? g.Kind : g.WesternKind)
            << g.Name;
}

// How many zeros on one side make UTF-16: at least two, and one code unit in eight.
TEST(Detection, ZeroPatternThreshold) {
    auto guess = [](int ascii, int others) {
        std::string bytes;
        for (int i = 0; i < ascii; ++i)
            bytes += "a\0"s;
        for (int i = 0; i < others; ++i)
            bytes += "\xe5\x65";
        return GuessTextKind(bytes.data(), static_cast<int>(bytes.size()));
    };
    EXPECT_EQ(guess(2, 14), tkUtf16LENoBom);
    EXPECT_EQ(guess(2, 15), tkAnsi);
    EXPECT_EQ(guess(1, 0), tkAnsi);
    EXPECT_EQ(guess(0, 10), tkAnsi);
}

// What editors write without a mark, and what a crash or a failing disk
// leaves in front of a file: UTF-8 is taken before any guess of UTF-16.
TEST(Detection, Utf8WithoutMarkBeforeAnyGuess) {
    const std::string japanese = "[AppList]\r\nC:\\\xe6\x97\xa5\xe6\x9c\xac\\a.exe\r\n";
    const TTextKind utf8 = GetACP() == 65001 ? tkAnsi : tkUtf8NoBom;
    // The same under every code page: WesternKind is Kind.
    const std::vector<TGuess> cases = {
        {"Japanese", japanese, utf8, utf8},
        {"Western", "C:\\J\xc3\xbcrgen\\caf\xc3\xa9.exe", utf8, utf8},
        {"with a stray zero", japanese.substr(0, 5) + '\0' + japanese.substr(5), utf8, utf8},
        {"cut inside the last character", japanese + "\xe6\x97", utf8, utf8},
        {"ASCII only", "[Option]\r\nAlways=1\r\n", tkAnsi, tkAnsi},
        {"invalid sequence", "C:\\\xe6\x97\\a.exe\r\n", tkAnsi, tkAnsi},
        {"only a cut character beyond ASCII", "C:\\a.exe\r\n\xe6\x97", tkAnsi, tkAnsi},
    };
    for (const TGuess& c : cases)
        EXPECT_EQ(DetectTextKind(c.Bytes.data(), static_cast<int>(c.Bytes.size())), c.Kind)
            << c.Name;
}

TEST(Detection, MarksComeFirst) {
    struct TMarkCase {
        const char* Name;
        std::string Bytes;
        TTextKind Kind;
    };
    const std::vector<TMarkCase> cases = {
        {"UTF-8 mark",
         "\xef\xbb\xbf"
         "abc",
         tkUtf8},
        {"UTF-8 mark alone", "\xef\xbb\xbf", tkUtf8},
        {"half a UTF-8 mark", "\xef\xbb", tkAnsi},
        {"UTF-16LE mark",
         "\xff\xfe"
         "a\0"s,
         tkUtf16LE},
        {"UTF-16BE mark", "\xfe\xff\0a"s, tkUtf16BE},
        {"no mark", "text", tkAnsi},
        {"UTF-16LE without mark", "t\0e\0x\0t\0"s, tkUtf16LENoBom},
    };
    for (const TMarkCase& c : cases)
        EXPECT_EQ(DetectTextKind(c.Bytes.data(), static_cast<int>(c.Bytes.size())), c.Kind)
            << c.Name;
}

// The system's language detection may be missing or not answer; detection
// still ends in the byte heuristic, with or without COM on the thread.
TEST(Detection, WorksWithAndWithoutCom) {
    const std::string utf16 = "t\0e\0x\0t\0 \0f\0i\0l\0e\0"s;
    for (bool com : {false, true}) {
        SCOPED_TRACE(com ? "COM initialised" : "no COM");
        HRESULT init = com ? CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
        EXPECT_EQ(DetectTextKind(utf16.data(), static_cast<int>(utf16.size())), tkUtf16LENoBom);
        EXPECT_NE(DetectCodePage("abc", 3), 0u);
        EXPECT_EQ(DetectCodePage(nullptr, 0), 1252u);
        if (SUCCEEDED(init)) CoUninitialize();
    }
}

// ---- the hexadecimal listing ----

TEST(HexDump, SeventeenBytesMakeTwoLines) {
    std::string bytes = "0123456789ABCDEFG";
    std::wstring expected =
        L"30 31 32 33 34 35 36 37 - 38 39 41 42 43 44 45 46 \t0123456789ABCDEF\r"
        L"47" +
        std::wstring(48, L' ') + L"\tG" + std::wstring(15, L' ') + L"\r";
    EXPECT_EQ(HexDumpText(bytes.data(), bytes.size()), expected);
}

TEST(HexDump, LineCounts) {
    const std::vector<std::pair<size_t, size_t>> cases = {{0, 0},  {1, 1},  {15, 1}, {16, 1},
                                                          {17, 2}, {32, 2}, {33, 3}};
    std::string bytes(40, 'x');
    for (const auto& [length, lines] : cases) {
        std::wstring dump = HexDumpText(bytes.data(), length);
        EXPECT_EQ(static_cast<size_t>(std::count(dump.begin(), dump.end(), L'\r')), lines)
            << length;
        EXPECT_EQ(dump.size(), lines * (50 + 1 + 16 + 1)) << length;
    }
}

TEST(HexDump, EightBytesHaveNoSeparator) {
    std::string bytes = "\x00\x01\xfe\xff\x7f\x20\x41\x0a"s;
    std::wstring expected = L"00 01 fe ff 7f 20 41 0a " + std::wstring(26, L' ') + L"\t..... A." +
                            std::wstring(8, L' ') + L"\r";
    EXPECT_EQ(HexDumpText(bytes.data(), bytes.size()), expected);
}

std::wstring TextPart(const std::string& Line) {
    std::wstring dump = HexDumpText(Line.data(), Line.size());
    return dump.substr(51, dump.find(L'\r') - 51);
}

TEST(HexDump, TextPartHidesWhatCannotBeShown) {
    // 0xA0 shows only in the first column or after a lead byte.
    EXPECT_EQ(TextPart("\xa0"
                       "abcdefghijklmn\xa0"),
              AnsiToWide("\xa0") + L"abcdefghijklmn.");
    if (IsJapaneseSystem()) {
        // A lead byte in the last column cannot show its character.
        EXPECT_EQ(TextPart("abcdefghijklmno\x82"), L"abcdefghijklmno.");
        EXPECT_EQ(TextPart("abcdefghijklmn\x82\xa0"), L"abcdefghijklmn\x3042");
        EXPECT_EQ(TextPart("\x93\xfa\x96\x7b"
                           "abcdefghijkl"),
                  L"\x65e5\x672c"
                  L"abcdefghijkl");
    } else {
        EXPECT_EQ(TextPart("abcdefghijklmno\x82"), L"abcdefghijklmno\x201a");
        EXPECT_EQ(TextPart("abcdefghijklmn\xe9\xa0"), L"abcdefghijklmn\x00e9.");
    }
}

} // namespace
