// tkAuto reads back whatever tkAuto wrote, also where the plain choice of
// code page or UTF-8 could not give it back: bytes that pass for a mark,
// lone surrogates.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myIniFile.h"
#include "lib/myTextEncoding.h"
#include "lib/myTextFile.h"
#include "lib/myWStrings.h"

namespace {

using test_support::operator<<;

struct TAutoCase {
    const char* Name;
    std::wstring Text;
};

class AutoKindTest : public testing::TestWithParam<TAutoCase> {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"auto.txt");
};

TEST_P(AutoKindTest, ReadsBackWhatItWrote) {
    ASSERT_TRUE(SaveTextFile(FPath, GetParam().Text, tkAuto));
    TTextKind kind = tkAuto;
    std::wstring back;
    LoadTextFile(FPath, kind, back);
    EXPECT_EQ(back, GetParam().Text) << Narrow(back);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AutoKindTest,
    testing::Values(
        // Code page 1252 holds these three, and their bytes are the marks
        // of UTF-8 and of UTF-16.
        TAutoCase{"Utf8MarkLookAlike", L"\x00EF\x00BB\x00BF[Option]\r\nAlways=1\r\n"},
        TAutoCase{"Utf16LEMarkLookAlike", L"\x00FF\x00FE\x00FF\x00FE"},
        TAutoCase{"Utf16BEMarkLookAlike", L"\x00FE\x00FFab"},
        // UTF-8 has no form for these; a file name may hold them.
        TAutoCase{"LoneHighSurrogate", L"C:\\a\xD800"
                                       L"b.exe"},
        TAutoCase{"LoneLowSurrogate", L"\xDC00"},
        TAutoCase{"PairThenLoneHalf", L"\xD83D\xDE00\xD83D"},
        TAutoCase{"PairedSurrogatesOnly", L"\xD83D\xDE00x"},
        // Code page 932 writes U+F8F2 as the single byte 0xFE, which its
        // strict decoding refuses: the bytes were taken for UTF-16.
        TAutoCase{"SingleByteOutsideStrictDecoding", L"[ A ]\r\n\xF8F2\r\n[[A]\r\nk=\xFF78\r\n\r\n"}),
    [](const testing::TestParamInfo<TAutoCase>& info) { return info.param.Name; });

// The settings file writes with tkAuto: a registered path with a lone
// surrogate must come back as it was.
TEST(AutoKindSettings, KeepsARegisteredPathWithALoneSurrogate) {
    TTempDir dir;
    const std::wstring ini = dir.File(L"pelk.ini");
    const std::wstring path = L"C:\\Tools\\\xDC81name.exe";
    {
        TMyIniFile file(ini, tkAuto);
        TMyWStrings lines;
        lines.Add(path);
        file.WriteSectionLines(L"AppList", lines);
    }
    TMyIniFile file(ini, tkAuto);
    TMyWStrings lines;
    file.ReadSectionLines(L"AppList", lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Get(0), path);
}

} // namespace
