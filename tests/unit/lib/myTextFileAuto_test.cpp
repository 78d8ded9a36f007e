// What the automatic kind writes, it reads back as the same text, under
// every system code page; no conversion is given what its code page refuses
// on Windows; and a conversion that gives nothing never empties a file.
// Runs under code pages 932, 1252, 936 and 65001.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestHelpers.h"
#include "WindowsCodePages.h"
#include "lib/myIniFile.h"
#include "lib/myTextEncoding.h"
#include "lib/myTextFile.h"

namespace {

using test_support::operator<<;

std::wstring Repeat(const std::wstring& Piece, int Count) {
    std::wstring text;
    for (int i = 0; i < Count; ++i)
        text += Piece;
    return text;
}

struct TAutoCase {
    const char* Name;
    std::wstring Text;
};

// Paths as users have them. The long ones cross the 1024 bytes that
// detection looks at in the middle of a character.
const std::vector<TAutoCase> kAutoTexts = {
    {"Ascii", L"C:\\Tools\\app.exe"},
    // Code page 932 writes these with the lead bytes 0xFB and 0xFA.
    {"IbmExtensionKanji", L"C:\\Users\\\x9ad9\x6a4b\\\xfa11\x5cf6.exe"},
    // ... and these with 0xF0 and 0xF1.
    {"UserDefinedCharacters", L"C:\\\xe000\xe0bc\\a.exe"},
    {"EverydayChinese", L"D:\\\x6211\x7684\x6587\x6863\\\x62a5\x544a.exe"},
    {"Western", L"C:\\Users\\J\x00fcrgen\\Caf\x00e9 \x20ac.exe"},
    {"HalfWidthKana", L"C:\\\xff83\xff9e\xff70\xff80.exe"},
    {"Hangul", L"C:\\\xd55c\xad6d\xc5b4.exe"},
    {"OutsideTheBasicPlane", L"C:\\\xd83d\xde00.exe"},
    {"SettingsLines", L"[Option]\r\nAlways=1\r\n[AppList]\r\nC:\\\x9ad9\\a.exe\r\nC:\\b.exe\r\n"},
    {"KanjiAcrossTheDetectedStart", L"a" + Repeat(L"\x9ad9", 700)},
    {"ChineseAcrossTheDetectedStart", L"a" + Repeat(L"\x4e2d", 700)},
    {"AccentsAcrossTheDetectedStart", Repeat(L"\x00e9", 1100)},
};

class AutoRoundTrip : public testing::TestWithParam<TAutoCase> {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
    TWindowsCodePages FWindows;
};

TEST_P(AutoRoundTrip, ReadsBackWhatItWrote) {
    const std::wstring& text = GetParam().Text;
    ASSERT_TRUE(SaveTextFile(FPath, text, tkAuto));
    TTextKind kind = tkAuto;
    std::wstring back;
    LoadTextFile(FPath, kind, back);
    EXPECT_EQ(back, text);
    // The code page itself wherever it holds the text: the byte rules must
    // know its lead bytes.
    EXPECT_EQ(kind, NeedsUnicode(text) ? tkUtf8 : tkAnsi);
    EXPECT_EQ(FWindows.RefusedCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, AutoRoundTrip, testing::ValuesIn(kAutoTexts),
                         [](const testing::TestParamInfo<TAutoCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// ---- the flags each code page is given ----

struct TConversionCase {
    const char* Name;
    std::function<void()> Check;
};

const std::wstring kJapanese = L"a\x65e5\x672c\x8a9e\x306e\xff83\xff9e";

const std::vector<TConversionCase> kConversions = {
    {"Utf7", [] { EXPECT_EQ(Utf7ToWide(WideToUtf7(kJapanese)), kJapanese); }},
    {"Utf8", [] { EXPECT_EQ(Utf8ToWide(WideToUtf8(kJapanese)), kJapanese); }},
    {"Jis", [] { EXPECT_EQ(JisToWide(WideToJis(L"a\x65e5\x672c")), L"a\x65e5\x672c"); }},
    {"Euc", [] { EXPECT_EQ(EucToWide(WideToEuc(kJapanese)), kJapanese); }},
    {"SystemCodePage",
     [] {
         // Of these, what the system code page holds.
         std::wstring held = L"abc";
         for (wchar_t c : std::wstring(L"\x00e9\x20ac\x65e5\x4e2d\xff71"))
             if (!NeedsUnicode(std::wstring(1, c))) held += c;
         EXPECT_EQ(AnsiToWide(WideToAnsi(held)), held);
     }},
    {"NeedsUnicode",
     [] {
         EXPECT_FALSE(NeedsUnicode(L"abc"));
         // A lone surrogate fits no code page, UTF-8 included.
         EXPECT_TRUE(NeedsUnicode(L"a\xd800"));
     }},
    {"StoredForm",
     [] {
         EXPECT_EQ(WideToStored(L"a$"), "a$0024");
         // Plain code-page bytes wherever the code page holds the character.
         EXPECT_EQ(WideToStored(L"\x00e9"),
                   NeedsUnicode(L"\x00e9") ? "$00e9" : WideToAnsi(L"\x00e9"));
         const std::wstring text = L"\x00e9\x65e5\xd55c\xd83d\xde00$";
         EXPECT_EQ(StoredToWide(WideToStored(text)), text);
     }},
};

class ConversionFlags : public testing::TestWithParam<TConversionCase> {
  protected:
    TWindowsCodePages FWindows;
};

TEST_P(ConversionFlags, NoneIsRefusedAsWindowsWould) {
    GetParam().Check();
    EXPECT_FALSE(FWindows.Calls.empty());
    for (const TWindowsCodePages::TCall& call : FWindows.Calls)
        EXPECT_FALSE(call.Refused) << "code page " << call.CodePage << ", flags " << call.Flags
                                   << (call.DefaultChar ? ", a default character" : "");
}

INSTANTIATE_TEST_SUITE_P(Routines, ConversionFlags, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<TConversionCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// ---- a conversion that gives nothing ----

class ConversionRefused : public testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(FPath, FOld);
        FWindows.RefuseEncoding = true;
    }

    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
    const std::string FOld = "[Option]\r\nAlways=1\r\n";
    TWindowsCodePages FWindows;
};

TEST_F(ConversionRefused, IsAFailureThatLeavesTheOldFileAlone) {
    for (TTextKind kind : {tkAuto, tkAnsi, tkUtf8, tkUtf8NoBom, tkUtf7, tkJis, tkEuc}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind));
        EXPECT_FALSE(SaveTextFile(FPath, L"[Option]\r\nAlways=0\r\n", kind));
        EXPECT_EQ(ReadBytes(FPath), FOld);
        EXPECT_FALSE(ReplaceTextFile(FPath, L"[Option]\r\nAlways=0\r\n", kind));
        EXPECT_EQ(ReadBytes(FPath), FOld);
    }
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteBool(L"Option", L"Always", false);
    }
    EXPECT_EQ(ReadBytes(FPath), FOld);
}

TEST_F(ConversionRefused, NothingToConvertIsNoFailure) {
    EXPECT_TRUE(SaveTextFile(FPath, L"", tkAnsi));
    EXPECT_EQ(ReadBytes(FPath), "");
    // UTF-16 needs no conversion of the system's.
    EXPECT_TRUE(ReplaceTextFile(FPath, L"a", tkUtf16LENoBom));
    EXPECT_EQ(ReadBytes(FPath), std::string("a\0", 2));
}

} // namespace
