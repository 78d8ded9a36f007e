// The settings file in every text encoding, and text that the system code
// page cannot hold. Runs under code page 932 and under 1252.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myIniFile.h"
#include "lib/myTextEncoding.h"
#include "lib/myTextFile.h"

namespace {

using test_support::operator<<;

const std::wstring kDefault = L"<default>";

bool IsJapaneseSystem() {
    return GetACP() == 932;
}

// Text that the system code page can hold.
std::wstring AnsiSample() {
    return IsJapaneseSystem() ? L"\x65e5\x672c\x8a9e $x" : L"\x00c0 la carte $x";
}

const std::wstring kUnicodeSample = L"\x3042\xd55c\xd83d\xde00 $0041";
const std::wstring kJapaneseSample = L"\x65e5\x672c\x8a9e\x306e\x30c6\x30ad\x30b9\x30c8";

struct TKindCase {
    const char* Name;
    TTextKind FileKind; // how the file was written
    TTextKind Given;    // the kind the settings object is made with
    int Sample;         // 0 code page, 1 any character, 2 Japanese
};

class IniFileKinds : public testing::TestWithParam<TKindCase> {
  protected:
    TTempDir FDir;
};

std::wstring SampleFor(int Sample) {
    return Sample == 0 ? AnsiSample() : Sample == 1 ? kUnicodeSample : kJapaneseSample;
}

TEST_P(IniFileKinds, ReadsTheFileAndWritesItInTheKindGiven) {
    const TKindCase& c = GetParam();
    const std::wstring path = FDir.File(L"pelk.ini");
    const std::wstring sample = SampleFor(c.Sample);
    ASSERT_TRUE(SaveTextFile(path, L"[S]\r\nKey=" + sample + L"\r\n", c.FileKind));
    {
        TMyIniFile ini(path, c.Given);
        EXPECT_EQ(ini.ReadString(L"S", L"key", kDefault), sample);
        ini.WriteString(L"S", L"New", L"1");
    }
    // The same bytes as the text written in that kind directly.
    const std::wstring expected = FDir.File(L"expected.txt");
    ASSERT_TRUE(SaveTextFile(expected, L"[S]\r\nKey=" + sample + L"\r\nNew=1\r\n\r\n", c.Given));
    EXPECT_EQ(ReadBytes(path), ReadBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Kinds, IniFileKinds,
                         testing::Values(TKindCase{"CodePage", tkAnsi, tkAuto, 0},
                                         TKindCase{"CodePageGiven", tkAnsi, tkAnsi, 0},
                                         TKindCase{"Utf16LEMarkBackAsAuto", tkUtf16LE, tkAuto, 1},
                                         TKindCase{"Utf16BEMarkBackAsAuto", tkUtf16BE, tkAuto, 1},
                                         TKindCase{"Utf8MarkBackAsAuto", tkUtf8, tkAuto, 1},
                                         TKindCase{"Utf16LEMarkKept", tkUtf16LE, tkUtf16LE, 1},
                                         TKindCase{"Utf16LE", tkUtf16LENoBom, tkUtf16LENoBom, 1},
                                         TKindCase{"Utf16BE", tkUtf16BENoBom, tkUtf16BENoBom, 1},
                                         TKindCase{"Utf8", tkUtf8NoBom, tkUtf8NoBom, 1},
                                         TKindCase{"Utf8MarkReadAsUtf8", tkUtf8, tkUtf8NoBom, 1},
                                         TKindCase{"Utf7", tkUtf7, tkUtf7, 1},
                                         TKindCase{"Jis", tkJis, tkJis, 2},
                                         TKindCase{"Euc", tkEuc, tkEuc, 2}),
                         [](const testing::TestParamInfo<TKindCase>& Info) {
                             return std::string(Info.param.Name);
                         });

class IniFileText : public testing::Test {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
};

struct TAutoCase {
    std::wstring Value;
    bool Needs932; // beyond code page 932
    bool Needs1252;
};

TEST_F(IniFileText, AutoWritesTheCodePageOrUtf8WithMarkWhenNeeded) {
    const std::vector<TAutoCase> cases = {
        {L"plain $0041 $", false, false},
        {L"\x65e5\x672c", false, true},
        {L"\x00c0 la carte", true, false},
        {L"\xd55c", true, true},
    };
    for (const TAutoCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Value.begin(), c.Value.end())));
        DeleteFileW(FPath.c_str());
        {
            TMyIniFile ini(FPath, tkAuto);
            ini.WriteString(L"S", L"K", c.Value);
        }
        const std::wstring text = L"[S]\r\nK=" + c.Value + L"\r\n\r\n";
        const bool utf8 = IsJapaneseSystem() ? c.Needs932 : c.Needs1252;
        const std::string bytes = ReadBytes(FPath);
        EXPECT_EQ(bytes, utf8 ? "\xef\xbb\xbf" + WideToUtf8(text) : WideToAnsi(text));
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.ReadString(L"S", L"K", kDefault), c.Value);
    }
}

// What a user of a Western system registers. Written in the code page, the
// file must read back as it was, or the next save replaces it with garbage.
TEST_F(IniFileText, SettingsInTheCodePageReadBack) {
    const std::vector<std::wstring> paths = {L"C:\\Users\\J\x00fcrgen\\app.exe", L"C:\\Caf\x00e9",
                                             L"D:\\\x20ac\\Espa\x00f1a.exe"};
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(testing::PrintToString(std::string(path.begin(), path.end())));
        DeleteFileW(FPath.c_str());
        {
            TMyIniFile ini(FPath, tkAuto);
            ini.WriteString(L"Option", L"Always", L"1");
            TMyWStrings list;
            list.Add(path);
            ini.WriteSectionLines(L"AppList", list);
        }
        TMyIniFile ini(FPath, tkAuto);
        TMyWStrings list;
        ini.ReadSectionLines(L"AppList", list);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0), path);
        EXPECT_EQ(ini.ReadString(L"Option", L"Always", kDefault), L"1");
    }
}

// An editor that adds its mark to a file that has one leaves two. Saving
// drops the second, so reading must not let it hide the first section: the
// value saved would lose to the old one that the next start finds first.
TEST_F(IniFileText, ASecondMarkHidesNoSection) {
    struct TMarkCase {
        const char* Name;
        TTextKind Kind;
        int Extra; // marks besides the file's own
    };
    const std::vector<TMarkCase> cases = {
        {"UTF-8", tkUtf8, 1}, {"UTF-16LE", tkUtf16LE, 1}, {"UTF-8, two more", tkUtf8, 2}};
    for (const TMarkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bytes;
        ASSERT_TRUE(TextFileBytes(L"[Option]\r\nAlways=1\r\n", c.Kind, bytes));
        const std::string mark = bytes.substr(0, c.Kind == tkUtf8 ? 3 : 2);
        for (int i = 0; i < c.Extra; ++i)
            bytes = mark + bytes;
        WriteBytes(FPath, bytes);
        {
            TMyIniFile ini(FPath, tkAuto);
            EXPECT_EQ(ini.ReadString(L"Option", L"Always", kDefault), L"1");
            ini.WriteString(L"Option", L"Always", L"0");
        }
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.ReadString(L"Option", L"Always", kDefault), L"0");
        TMyWStrings sections;
        ini.ReadSections(sections);
        EXPECT_EQ(sections.Count(), 1);
    }
}

// Files that pelk did not write as it would, and damage that a crash or a
// failing disk leaves: every section after it still reads, and a save keeps
// them. The registered paths are Japanese in UTF-8 without a mark (what
// current editors write) and ASCII elsewhere, which every code page holds.
struct TForeignCase {
    const char* Name;
    std::string Front;  // bytes before the settings
    std::string Middle; // bytes inside the first value line
    bool Utf8;          // the settings in UTF-8 without a mark
};

std::string RandomFront(size_t Length) {
    std::string bytes;
    unsigned seed = 20240611;
    for (size_t i = 0; i < Length; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    // A line of its own, whatever the last random byte began.
    return bytes + "\r\n\r\n";
}

const std::vector<TForeignCase> kForeignCases = {
    {"Utf8WithoutMark", "", "", true},
    {"Utf8WithoutMarkAndAZero", "", std::string(1, '\0'), true},
    {"OneZeroAtTheStart", std::string(1, '\0'), "", false},
    {"OneZeroInTheMiddle", "", std::string(1, '\0'), false},
    {"FourKilobytesOfZeros", std::string(4096, '\0'), "", false},
    {"FourKilobytesOfRandomBytes", RandomFront(4096), "", false},
    {"FourKilobytesOfZerosBeforeUtf8", std::string(4096, '\0'), "", true},
};

class IniFileForeign : public testing::TestWithParam<TForeignCase> {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
};

TEST_P(IniFileForeign, EverySectionReadsAndASaveKeepsThem) {
    const TForeignCase& c = GetParam();
    const std::wstring japanese = L"C:\\\x65e5\x672c\\\x30c6\x30b9\x30c8.exe";
    const std::wstring path = c.Utf8 ? japanese : L"C:\\Tools\\a.exe";
    const std::string pathBytes =
        c.Utf8 ? "C:\\\xe6\x97\xa5\xe6\x9c\xac\\\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.exe"
               : "C:\\Tools\\a.exe";
    WriteBytes(FPath, c.Front + "[Option]\r\nAlw" + c.Middle + "ays=1\r\nSelectKey=3\r\n" +
                          "[AppList]\r\n" + pathBytes + "\r\nC:\\b.exe\r\n");
    auto check = [&](const char* When) -> std::wstring {
        SCOPED_TRACE(When);
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.FileRead().State, TFileReadState::Read);
        EXPECT_TRUE(ini.ReadAnySection({L"AppList"}));
        EXPECT_EQ(ini.ReadInteger(L"Option", L"SelectKey", 0), 3);
        TMyWStrings lines;
        ini.ReadSectionLines(L"AppList", lines);
        EXPECT_EQ(lines.Count(), 2);
        if (lines.Count() >= 2) {
            EXPECT_EQ(lines.Get(0), path);
            EXPECT_EQ(lines.Get(1), L"C:\\b.exe");
        }
        return ini.ReadString(L"Option", L"Always", kDefault);
    };
    // The key with the zero inside reads as if the zero were not there.
    EXPECT_EQ(check("as found"), L"1");
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteInteger(L"Option", L"SelectKey", 3);
        EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_EQ(check("after a save"), L"1");
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileForeign, testing::ValuesIn(kForeignCases),
                         [](const testing::TestParamInfo<TForeignCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST_F(IniFileText, NamesBeyondTheCodePageAreFoundIgnoringCase) {
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteString(L"\xd55c\x00c4", L"\x0391\x3042", L"v");
        ini.WriteString(L"Other", L"k", L"w");
    }
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.ReadString(L"\xd55c\x00e4", L"\x03b1\x3042", kDefault), L"v");
    EXPECT_EQ(ini.ReadString(L"other", L"K", kDefault), L"w");
}

TEST_F(IniFileText, PathBeyondTheCodePage) {
    const std::wstring folder = FDir.File(L"\xd55c\x65e5\x00e9");
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        // Wine maps names through the host's locale, which may hold ASCII only.
        GTEST_SKIP() << "this file system cannot name the folder, error " << GetLastError();
    }
    const std::wstring path = folder + L"\\\xd55c.ini";
    {
        TMyIniFile ini(path, tkAuto);
        ini.WriteString(L"S", L"K", L"1");
    }
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    {
        TMyIniFile ini(path, tkAuto);
        EXPECT_EQ(ini.ReadInteger(L"S", L"K", 0), 1);
        ini.WriteString(L"S", L"K", L"2");
    }
    EXPECT_EQ(ReadBytes(path), "[S]\r\nK=2\r\n\r\n");
}

} // namespace
