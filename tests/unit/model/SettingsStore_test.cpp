// The program's settings in pelk.ini, and the shutdown that saves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "Recorders.h"
#include "lib/myIniFile.h"
#include "lib/myTextFile.h"
#include "TestHelpers.h"
#include "WindowsCodePages.h"

namespace {

// Message verdicts: kReadFailed for a settings file that cannot be read at start, kSaveFailed for
// a failed save (both come after the ini path and are followed by the system error text, see
// Told), and kBackedUp for a foreign file that was copied, followed by the backup's path.
constexpr wchar_t kReadFailed[] =
    L"設定ファイルを読み込めませんでした。読み込めるようになるまで上書きしません。";
constexpr wchar_t kSaveFailed[] = L"設定ファイルに保存できませんでした。";
constexpr wchar_t kBackedUp[] =
    L"pelk の設定が見つからないファイルだったため、元の内容を次のファイルに残しました。";

// A lowercased copy, used to write a second line that repeats a path in another letter case.
std::wstring Lower(std::wstring Text) {
    CharLowerBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

// Builds the four CRLF-terminated [Bounds] lines for one rectangle. For example, Keys("pnlWindow",
// RECT{-5, 10, 200, 300}) gives
// "pnlWindow_Left=-5\r\npnlWindow_Top=10\r\npnlWindow_Right=200\r\npnlWindow_Bottom=300\r\n".
std::string Keys(const char* Prefix, const RECT& R) {
    const std::string p = Prefix;
    return p + "_Left=" + std::to_string(R.left) + "\r\n" + p + "_Top=" + std::to_string(R.top) +
           "\r\n" + p + "_Right=" + std::to_string(R.right) + "\r\n" + p +
           "_Bottom=" + std::to_string(R.bottom) + "\r\n";
}

class SettingsTest : public testing::Test, public TProgramFixture {
  protected:
    // Creates FProgram as a file and FFolder as a directory. FMissing is never created, yet the
    // tests expect it to stay registered.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(Com));
        WriteBytes(FProgram, "MZ");
        ASSERT_TRUE(CreateDirectoryW(FFolder.c_str(), nullptr));
    }
    // Writes the ini's raw bytes, so a test can give any content, damaged bytes included.
    void Given(const std::string& Bytes) { WriteBytes(IniPath(), Bytes); }
    // The [AppList] lines as the file now holds them, in order, read back through TMyIniFile.
    std::vector<std::wstring> SavedList() {
        TMyIniFile ini(IniPath(), tkAuto);
        TMyWStrings lines;
        ini.ReadSectionLines(L"AppList", lines);
        std::vector<std::wstring> saved;
        for (int i = 0; i < lines.Count(); ++i)
            saved.push_back(lines.Get(i));
        return saved;
    }

    std::wstring FProgram = Dir.File(L"Tools App.EXE");
    std::wstring FFolder = Dir.File(L"Folder");
    std::wstring FMissing = Dir.File(L"gone.exe");
};

// Without an ini, Load keeps every default, shows nothing, and creates no file.
TEST_F(SettingsTest, WithoutAFileEverythingKeepsItsDefault) {
    TMessageBoxRecorder boxes;
    Settings().Load();
    EXPECT_EQ(Lists().AppList().Count(), 0);
    EXPECT_FALSE(Check().Always());
    EXPECT_EQ(Lists().SelectKey, 0);
    EXPECT_EQ(Bounds.Form.Bounds, kStartForm);
    EXPECT_EQ(Bounds.Panel.Bounds, kStartPanel);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(GetFileAttributesW(IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// Traced: the first [AppList] line is FProgram with spaces and a tab around it (trimmed). Then
// come its lowercase repeat, blank lines, the folder, a link whose target is FProgram, and
// FMissing, which leaves {FProgram, FMissing}. The saved form {-500,100,-100,400} keeps its
// 400-pixel width and top, and its left moves from -500 to 0.
TEST_F(SettingsTest, LoadReadsOptionsPlacementAndTheRegisteredFiles) {
    const std::wstring link = Dir.File(L"tools.lnk");
    ASSERT_TRUE(MakeLink(link, FProgram));
    Given("[Option]\r\nSelectKey=2\r\nAlways=1\r\n"
          "[Bounds]\r\n" +
          Keys("Rev_ERIREzeVuzirIr", RECT{-500, 100, -100, 400}) +
          Keys("pnlWindow", RECT{-5, 10, 200, 300}) +
          "[AppList]\r\n"
          "  " +
          Narrow(FProgram) + " \t\r\n" + Narrow(Lower(FProgram)) + "\r\n\r\n   \r\n" +
          Narrow(FFolder) + "\r\n" + Narrow(link) + "\r\n" + Narrow(FMissing) + "\r\n");
    TMessageBoxRecorder boxes;
    Settings().Load();
    EXPECT_EQ(Lists().SelectKey, 2);
    EXPECT_TRUE(Check().Always());
    // The form is moved onto the work area; the panel is taken as saved.
    EXPECT_EQ(Bounds.Form.Bounds, (RECT{0, 100, 400, 400}));
    EXPECT_EQ(Bounds.Panel.Bounds, (RECT{-5, 10, 200, 300}));
    // Blank lines, the folder and the repeats (the link's target among them) dropped silently.
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Option and Bounds are the raw lines placed in those sections; the remaining fields are what Load
// must produce.
struct TRangeCase {
    const char* Name;
    std::string Option;
    std::string Bounds;
    int SelectKey;
    bool Always;
    RECT Form;
    RECT Panel;
};

// Prints only the name, so gtest's messages show the case instead of the raw bytes of the RECTs.
void PrintTo(const TRangeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SettingsRange : public SettingsTest, public testing::WithParamInterface<TRangeCase> {};

// A hand-edited or damaged value beyond 32 bits loses its own value only.
TEST_P(SettingsRange, AValueBeyond32BitsKeepsItsDefaultAndTheRestLoads) {
    const TRangeCase& c = GetParam();
    Given("[Option]\r\n" + c.Option + "[Bounds]\r\n" + c.Bounds + "[AppList]\r\n" +
          Narrow(FProgram) + "\r\n" + Narrow(FMissing) + "\r\n");
    // Always is forced off before Load, so the expected value comes from the file alone.
    Check().SetAlways(false);
    Settings().Load();
    EXPECT_EQ(Lists().SelectKey, c.SelectKey);
    EXPECT_EQ(Check().Always(), c.Always);
    EXPECT_EQ(Bounds.Form.Bounds, c.Form);
    EXPECT_EQ(Bounds.Panel.Bounds, c.Panel);
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
}

// Valid rectangles, so that a case damages exactly one other value.
const std::string kForm = Keys("Rev_ERIREzeVuzirIr", RECT{100, 50, 700, 450});
const std::string kPanel = Keys("pnlWindow", RECT{0, 80, 200, 380});

// Traced: SelectKey=4294967296 is 2^32 and keeps 0; Always=-99999999999 keeps false. In FormLeft,
// 2147483648 is INT_MAX+1 and is dropped while Top=60 loads. In FormWidth both edges fit in an
// int, but right minus left is 2^32-1, so the whole form keeps kStartForm.
INSTANTIATE_TEST_SUITE_P(
    Load, SettingsRange,
    testing::Values(
        TRangeCase{"SelectKey", "SelectKey=4294967296\r\nAlways=1\r\n", kForm + kPanel, 0, true,
                   RECT{100, 50, 700, 450}, RECT{0, 80, 200, 380}},
        TRangeCase{"Always", "SelectKey=3\r\nAlways=-99999999999\r\n", kForm + kPanel, 3, false,
                   RECT{100, 50, 700, 450}, RECT{0, 80, 200, 380}},
        TRangeCase{"FormLeft", "SelectKey=3\r\n",
                   "Rev_ERIREzeVuzirIr_Left=2147483648\r\nRev_ERIREzeVuzirIr_Top=60\r\n" + kPanel,
                   3, false, RECT{75, 60, 75 + 505, 75 + 394}, RECT{0, 80, 200, 380}},
        TRangeCase{"PanelRight", "",
                   kForm + "pnlWindow_Left=1\r\npnlWindow_Right=1,000,000,000,000\r\n", 0, false,
                   RECT{100, 50, 700, 450}, RECT{1, 75, 129, 75 + 300}},
        // Each edge fits; the width they make does not: the form stays.
        TRangeCase{
            "FormWidth", "",
            "Rev_ERIREzeVuzirIr_Left=-2147483648\r\nRev_ERIREzeVuzirIr_Right=2147483647\r\n" +
                kPanel,
            0, false, kStartForm, RECT{0, 80, 200, 380}}),
    [](const testing::TestParamInfo<TRangeCase>& Info) { return std::string(Info.param.Name); });

// The file already holds an [Other] section and an old [AppList]. Save replaces the list, keeps
// [Other], and writes FProgram without the spaces it was added with. The rectangles are read back
// through ReadRect under the same prefixes.
TEST_F(SettingsTest, SaveWritesOptionsPlacementAndPathsAsRegistered) {
    Given("[Other]\r\nKept=yes\r\n[AppList]\r\nC:\\old.exe\r\n");
    ASSERT_EQ(Lists().AddFile(L" " + FProgram + L" "), 0);
    ASSERT_EQ(Lists().AddFile(FMissing), 1);
    Lists().SelectKey = 3;
    Check().SetAlways(true);
    Bounds.Form.Bounds = RECT{10, 20, 610, 420};
    Bounds.Panel.Bounds = RECT{0, 75, 150, 300};
    Settings().Save();

    EXPECT_EQ(SavedList(), (std::vector<std::wstring>{FProgram, FMissing}));
    TMyIniFile ini(IniPath(), tkAuto);
    EXPECT_EQ(ini.ReadString(L"Option", L"Always", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"Option", L"SelectKey", L""), L"3");
    RECT form{};
    RECT panel{};
    ini.ReadRect(L"Bounds", L"Rev_ERIREzeVuzirIr", form, RECT{});
    ini.ReadRect(L"Bounds", L"pnlWindow", panel, RECT{});
    EXPECT_EQ(form, (RECT{10, 20, 610, 420}));
    EXPECT_EQ(panel, (RECT{0, 75, 150, 300}));
    EXPECT_EQ(ini.ReadString(L"Other", L"Kept", L""), L"yes");
    // The items keep their keys: the list goes on working after a save.
    EXPECT_EQ(Lists().AppList().Get(0), Lists().AppList().Info(0)->Key);
}

// The lowercase repeat is dropped at Load, so two lines are saved. After Recreate, the bounds are
// set back to their start values, so only the second Load can bring back the saved ones.
TEST_F(SettingsTest, WhatIsSavedLoadsAgain) {
    Given("[AppList]\r\n" + Narrow(FProgram) + "\r\n" + Narrow(Lower(FProgram)) + "\r\n" +
          Narrow(FMissing) + "\r\n");
    Settings().Load();
    Lists().SelectKey = 1;
    Check().SetAlways(true);
    Bounds.Form.Bounds = RECT{300, 200, 900, 700};
    Bounds.Panel.Bounds = RECT{0, 75, 180, 375};
    Settings().Save();
    EXPECT_EQ(SavedList(), (std::vector<std::wstring>{FProgram, FMissing}));

    Recreate();
    Bounds.Form.Bounds = kStartForm;
    Bounds.Panel.Bounds = kStartPanel;
    Settings().Load();
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
    EXPECT_EQ(Lists().SelectKey, 1);
    EXPECT_TRUE(Check().Always());
    EXPECT_EQ(Bounds.Form.Bounds, (RECT{300, 200, 900, 700}));
    EXPECT_EQ(Bounds.Panel.Bounds, (RECT{0, 75, 180, 375}));
}

// The marks "画面はオフにしてよい" in a section of their own, so that the
// registered list's lines keep their form.
TEST_F(SettingsTest, MarksAreSavedInASectionOfTheirOwnAndLoadAgain) {
    // A path beginning with "[" must be saved in quotes, or its line would read as a section
    // header. Load strips the quotes again, as the comparison after Recreate shows.
    const std::wstring bracketed = L"[Tools]\\backup.exe";
    for (const std::wstring& path : {FProgram, FMissing, bracketed})
        ASSERT_GE(Lists().AddFile(path), 0);
    Lists().SetSystemOnly({0, 2}, true);
    Settings().Save();

    EXPECT_EQ(SavedList(),
              (std::vector<std::wstring>{FProgram, FMissing, L"\"" + bracketed + L"\""}));
    {
        TMyIniFile ini(IniPath(), tkAuto);
        TMyWStrings lines;
        ini.ReadSectionLines(L"SystemOnly", lines);
        ASSERT_EQ(lines.Count(), 2);
        EXPECT_EQ(lines.Get(0), FProgram);
        // Written as its registered line is: no header of a section.
        EXPECT_EQ(lines.Get(1), L"\"" + bracketed + L"\"");
    }

    Recreate();
    Settings().Load();
    ASSERT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing, bracketed}));
    EXPECT_TRUE(Lists().AllSystemOnly({0, 2}));
    EXPECT_FALSE(Lists().AllSystemOnly({1}));

    // Without marks the section goes: the file is as it was before marks.
    Lists().SetSystemOnly({0, 2}, false);
    Settings().Save();
    TMyIniFile ini(IniPath(), tkAuto);
    EXPECT_FALSE(ini.SectionExists(L"SystemOnly"));
}

// Marks are matched to registered paths after trimming and ignoring letter case. The blank line
// and the unregistered path are dropped, and Save writes the mark in the registered spelling.
TEST_F(SettingsTest, MarksLoadWhateverTheirLetterCaseAndStrayOnesAreDroppedAtSave) {
    Given("[AppList]\r\n" + Narrow(FProgram) + "\r\n" + Narrow(FMissing) +
          "\r\n"
          "[SystemOnly]\r\n"
          "  " +
          Narrow(Lower(FProgram)) + " \r\n\r\nC:\\not registered.exe\r\n");
    Settings().Load();
    ASSERT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
    EXPECT_TRUE(Lists().AllSystemOnly({0}));
    EXPECT_FALSE(Lists().AllSystemOnly({1}));

    Settings().Save();
    TMyIniFile ini(IniPath(), tkAuto);
    TMyWStrings lines;
    ini.ReadSectionLines(L"SystemOnly", lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Get(0), FProgram) << "the path as registered";
}

// A file with no [SystemOnly] section loads with nothing marked and is saved without that section.
TEST_F(SettingsTest, AFileWithoutMarksLoadsAsBeforeWithNothingMarked) {
    Given("[Option]\r\nAlways=0\r\n[AppList]\r\n" + Narrow(FProgram) + "\r\n" + Narrow(FMissing) +
          "\r\n");
    Settings().Load();
    ASSERT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
    EXPECT_FALSE(Lists().AllSystemOnly({0}));
    EXPECT_FALSE(Lists().AllSystemOnly({1}));
    Settings().Save();
    TMyIniFile ini(IniPath(), tkAuto);
    EXPECT_FALSE(ini.SectionExists(L"SystemOnly"));
}

// Everything saved loads again as it was, under every system code page
// (this suite also runs under 1252, 936 and 65001), with the conversions
// held to the rules of Windows.
class SettingsRoundTrip : public SettingsTest {
  protected:
    // Checked at the end: none of the conversion calls may have been refused.
    TWindowsCodePages FWindows;
};

TEST_F(SettingsRoundTrip, EveryPathComesBackInOrderWithTheOptionsAndBounds) {
    // Characters outside ASCII, lines that begin with "[" (one of them the name of the list's own
    // section), quotes inside a path, and a path that is a single quote mark. All must come back
    // in the same order.
    const std::vector<std::wstring> paths = {
        FProgram,
        // Registered as written: a line like this must not open a section.
        L"[Tools]\\app.exe",
        L"C:\\Users\\\x9ad9\x6a4b\\\xfa11\x5cf6.exe",
        L"[AppList]",
        L"D:\\\x6211\x7684\x6587\x6863\\\x62a5\x544a.exe",
        L"\"quoted\".exe",
        L"C:\\J\x00fcrgen\\caf\x00e9 \x20ac.exe",
        L"C:\\\xd55c\xad6d\xc5b4\\\xd83d\xde00.exe",
        L"\"",
        FMissing,
    };
    for (const std::wstring& path : paths)
        ASSERT_GE(Lists().AddFile(path), 0) << Narrow(path);
    Lists().SelectKey = 2;
    Check().SetAlways(true);
    Bounds.Form.Bounds = RECT{300, 200, 900, 700};
    Bounds.Panel.Bounds = RECT{0, 75, 180, 375};
    Settings().Save();
    {
        TMyIniFile ini(IniPath(), tkAuto);
        // The bracketed path has not become a section.
        EXPECT_FALSE(ini.SectionExists(L"Tools"));
    }

    Recreate();
    Bounds.Form.Bounds = kStartForm;
    Bounds.Panel.Bounds = kStartPanel;
    Settings().Load();
    EXPECT_EQ(Paths(), paths);
    EXPECT_EQ(Lists().SelectKey, 2);
    EXPECT_TRUE(Check().Always());
    EXPECT_EQ(Bounds.Form.Bounds, (RECT{300, 200, 900, 700}));
    EXPECT_EQ(Bounds.Panel.Bounds, (RECT{0, 75, 180, 375}));
    EXPECT_EQ(FWindows.RefusedCalls(), 0);
}

// Surrounding spaces go, a pair of outer quotes is stripped, and a lone trailing quote, as in
// C:\a", stays part of the path.
TEST_F(SettingsRoundTrip, AQuotedLineIsThePathInside) {
    Given("[AppList]\r\n \"" + Narrow(FProgram) + "\" \r\n\"[Tools]\\app.exe\"\r\nC:\\a\"\r\n");
    Settings().Load();
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, L"[Tools]\\app.exe", L"C:\\a\""}));
}

// The command-line file is registered before the file is read, so the list is {FMissing,
// FProgram}. The window list gets one entry, and the recorded calls are cleared. The tray lambda
// records what shutdown has done by then: messages off, the window list emptied, the app list
// still full, and the file not yet rewritten. The save comes after it.
TEST_F(SettingsTest, ShutdownSavesOnceAndLeavesTheFileAsItsFirstRunWroteIt) {
    Given("[AppList]\r\n" + Narrow(FProgram) + "\r\n");
    TMyWStrings params;
    params.Add(FMissing);
    Program->LoadAtCreation(params);
    Lists().WindowList().AddObject(L"C:\\RUNNING.EXE",
                                   T_FileInfo::CreateFromPath(L"C:\\Running.exe").release());
    System.Calls.clear();

    // What the steps before the tray icon's removal have done, and what the
    // steps after it have not yet done.
    struct TSeen {
        bool ShowMessages = true;
        int WindowItems = -1;
        int AppItems = -1;
        std::string File;
    } seen;
    // Taken after LoadAtCreation, which already saved the command line's file, so equal bytes at
    // the tray step mean no save has happened yet.
    const std::string before = ReadBytes(IniPath());
    auto removeTrayIcon = [&] {
        System.Calls.push_back("Tray");
        seen = {Lists().ShowMessages, Lists().WindowList().Count(), Lists().AppList().Count(),
                ReadBytes(IniPath())};
    };
    // The second Shutdown adds no calls and leaves the bytes unchanged, so the shutdown's work
    // happens once.
    Program->Shutdown(removeTrayIcon);
    EXPECT_EQ(System.Calls, (std::vector<std::string>{"State(80000000)", "Tray"}));
    EXPECT_FALSE(seen.ShowMessages);
    EXPECT_EQ(seen.WindowItems, 0);
    EXPECT_EQ(seen.AppItems, 2);
    EXPECT_EQ(seen.File, before);
    EXPECT_EQ(Lists().AppList().Count(), 0);
    EXPECT_EQ(Lists().WindowList().Count(), 0);
    EXPECT_EQ(SavedList(), (std::vector<std::wstring>{FMissing, FProgram}));
    const std::string first = ReadBytes(IniPath());

    // After WM_QUERYENDSESSION the form is destroyed as well.
    Program->Shutdown(removeTrayIcon);
    EXPECT_EQ(System.Calls, (std::vector<std::string>{"State(80000000)", "Tray"}));
    EXPECT_EQ(ReadBytes(IniPath()), first);
}

// ---- files that cannot be read or written, and a save at each change ----

// The file held open without sharing, as an editor or a scanner holds it.
class THeldFile {
  public:
    // Share mode 0 makes every other open of the file fail while the handle is held. Held is false
    // if the open itself failed.
    explicit THeldFile(const std::wstring& Path)
        : FHandle(CreateFileW(Path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;
    ~THeldFile() { Release(); }
    bool Held() const { return FHandle != INVALID_HANDLE_VALUE; }
    // Closes at most once: the handle is marked invalid, so the destructor after an explicit
    // Release does nothing.
    void Release() {
        if (Held()) CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE FHandle;
};


class SettingsSavedTest : public SettingsTest {
  protected:
    // Clears the read-only attribute some tests set, so the fixture's folder can be removed.
    void TearDown() override {
        // The folder goes with the test.
        SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Passes Params to LoadAtCreation as the command line.
    void Start(std::vector<std::wstring> Params = {}) {
        TMyWStrings params;
        for (const std::wstring& p : Params)
            params.Add(p);
        Program->LoadAtCreation(params);
    }
    std::wstring Option(const wchar_t* Key) {
        TMyIniFile ini(IniPath(), tkAuto);
        return ini.ReadString(L"Option", Key, L"");
    }
    // The text a failure box must show: the ini path, the verdict and the system's error text,
    // separated by "\r".
    std::wstring Told(const wchar_t* Verdict, DWORD Error) {
        return IniPath() + L"\r" + Verdict + L"\r" + SystemErrorText(Error);
    }

    std::wstring FOther = Dir.File(L"other.exe");
    std::wstring FThird = Dir.File(L"third.exe");
};

// Traced: while held, the read fails with ERROR_SHARING_VIOLATION. One box is shown, only FMissing
// is registered, and Always stays false. Adding Other writes nothing. Once released, adding Third
// merges: the session's three paths come first, then the file's FProgram, and Always=1,
// SelectKey=2 and [Other] are taken from the file, since the session had not changed them.
TEST_F(SettingsSavedTest, AFileHeldAtTheStartIsToldOfAndKeptUntilItCanBeMergedWith) {
    Given("[Option]\r\nAlways=1\r\nSelectKey=2\r\n[Other]\r\nKept=yes\r\n[AppList]\r\n" +
          Narrow(FProgram) + "\r\n");
    const std::string before = ReadBytes(IniPath());
    THeldFile held(IniPath());
    ASSERT_TRUE(held.Held());
    TMessageBoxRecorder boxes;
    // Registered from the command line before the file is read.
    Start({FMissing});
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{Told(kReadFailed, ERROR_SHARING_VIOLATION)}));
    EXPECT_EQ(Paths(), std::vector<std::wstring>{FMissing});
    EXPECT_FALSE(Check().Always());

    // Still held: nothing is written, nor told again.
    ASSERT_GE(Lists().AddFile(FOther), 0);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    held.Release();
    EXPECT_EQ(ReadBytes(IniPath()), before);

    // Readable again: the next change merges with it.
    ASSERT_GE(Lists().AddFile(FThird), 0);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    const std::vector<std::wstring> all = {FMissing, FOther, FThird, FProgram};
    EXPECT_EQ(SavedList(), all);
    EXPECT_EQ(Paths(), all);
    EXPECT_TRUE(Check().Always());
    EXPECT_EQ(Lists().SelectKey, 2);
    EXPECT_EQ(Option(L"Always"), L"1");
    EXPECT_EQ(Option(L"SelectKey"), L"2");
    TMyIniFile ini(IniPath(), tkAuto);
    EXPECT_EQ(ini.ReadString(L"Other", L"Kept", L""), L"yes");
}

// What the user set in the run wins over the file read late; what the user
// left as it was at the start is the file's.
TEST_F(SettingsSavedTest, AnOptionSetInTheRunWinsOverTheFileReadLate) {
    struct TCase {
        const char* What;
        std::string FileOption;
        std::function<void()> Run;
        bool Always;
        int SelectKey;
    };
    // The file is held only during Start, so the first change is the first save that reads it. In
    // "switched off after the merge", SetAlways(true) is that save and takes the file's Always=1,
    // then SetAlways(false) wins; SelectKey is absent from the file and stays 0.
    const std::vector<TCase> cases = {
        {"left alone", "Always=1\r\nSelectKey=2\r\n", [] {}, true, 2},
        {"switched on", "Always=0\r\nSelectKey=2\r\n", [&] { Check().SetAlways(true); }, true, 2},
        {"another key picked", "Always=1\r\nSelectKey=2\r\n",
         [&] { Lists().EndPick(IDCANCEL, 1); }, true, 1},
        {"switched off after the merge", "Always=1\r\n", [&] {
             Check().SetAlways(true);
             Check().SetAlways(false);
         }, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Recreate();
        Given("[Option]\r\n" + c.FileOption + "[AppList]\r\n" + Narrow(FProgram) + "\r\n");
        TMessageBoxRecorder boxes;
        {
            THeldFile held(IniPath());
            Start();
        }
        c.Run();
        ASSERT_GE(Lists().AddFile(FOther), 0);
        EXPECT_EQ(Check().Always(), c.Always);
        EXPECT_EQ(Lists().SelectKey, c.SelectKey);
        EXPECT_EQ(Option(L"Always"), c.Always ? L"1" : L"0");
        EXPECT_EQ(Option(L"SelectKey"), std::to_wstring(c.SelectKey));
        // Merged at the first save, which the option's change may make.
        std::vector<std::wstring> saved = SavedList();
        // Sorted, because only what the merge keeps is checked here, not its order.
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, (std::vector<std::wstring>{FProgram, FOther}));
    }
}

struct TForeignCase {
    const char* Name;
    bool Exists;
    std::string Bytes;
    bool BackedUp;
};

void PrintTo(const TForeignCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SettingsForeign : public SettingsSavedTest,
                        public testing::WithParamInterface<TForeignCase> {};

// A file that held something, but nothing of pelk's, is copied before it is
// written over; the user is told once, with both names.
TEST_P(SettingsForeign, IsKeptAsABackupBeforeItIsWrittenOver) {
    const TForeignCase& c = GetParam();
    if (c.Exists) Given(c.Bytes);
    const std::wstring backup = IniPath() + L".bak";
    // The backup is filled beforehand, so its bytes show whether Save copied the file over it.
    WriteBytes(backup, "an older copy");
    TMessageBoxRecorder boxes;
    Start();
    ASSERT_GE(Lists().AddFile(FProgram), 0);
    ASSERT_GE(Lists().AddFile(FOther), 0);
    EXPECT_EQ(SavedList(), (std::vector<std::wstring>{FProgram, FOther}));
    if (c.BackedUp) {
        EXPECT_EQ(ReadBytes(backup), c.Bytes);
        EXPECT_EQ(boxes.Texts(),
                  (std::vector<std::wstring>{IniPath() + L"\r" + kBackedUp + L"\r" + backup}));
    } else {
        EXPECT_EQ(ReadBytes(backup), "an older copy");
        EXPECT_TRUE(boxes.Boxes.empty());
    }
}

// Notes, another program's section, zeros and random bytes are backed up. A file holding only
// pelk's [Bounds], an empty file and a missing file are not. Two saves happen, but the message
// comes once.
INSTANTIATE_TEST_SUITE_P(
    Save, SettingsForeign,
    testing::Values(TForeignCase{"NotesWithoutSections", true, "some notes\r\nmore\r\n", true},
                    TForeignCase{"AnotherProgramsSection", true, "[Other]\r\nKept=yes\r\n", true},
                    TForeignCase{"Zeros", true, std::string(4096, '\0'), true},
                    TForeignCase{"RandomBytes", true, "\x8f\xff\x01\x02\xfe\x80\r\n\x9c", true},
                    TForeignCase{"OnlyPlacement", true, "[Bounds]\r\npnlWindow_Left=0\r\n", false},
                    TForeignCase{"Empty", true, "", false},
                    TForeignCase{"Absent", false, "", false}),
    [](const testing::TestParamInfo<TForeignCase>& Info) { return std::string(Info.param.Name); });

// The read-only file reads fine, so Start shows nothing. The first save fails with
// ERROR_ACCESS_DENIED and shows one box captioned "pelk". Save returns that error code again
// later, and the shutdown's save stays silent too.
TEST_F(SettingsSavedTest, AFailedSaveIsToldOnceWithTheFileAndTheReason) {
    Given("[AppList]\r\n" + Narrow(FProgram) + "\r\n");
    ASSERT_TRUE(SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadBytes(IniPath());
    TMessageBoxRecorder boxes;
    Start();
    EXPECT_TRUE(boxes.Boxes.empty());
    ASSERT_GE(Lists().AddFile(FOther), 0);
    const std::vector<std::wstring> once = {Told(kSaveFailed, ERROR_ACCESS_DENIED)};
    EXPECT_EQ(boxes.Texts(), once);
    for (const auto& box : boxes.Boxes)
        EXPECT_EQ(box.Caption, L"pelk");
    // Later failures of the same kind, the exit's included, say nothing more.
    Check().SetAlways(true);
    Lists().DeleteFiles({0});
    EXPECT_EQ(Settings().Save(), DWORD(ERROR_ACCESS_DENIED));
    Program->Shutdown(nullptr);
    EXPECT_EQ(boxes.Texts(), once);
    EXPECT_EQ(ReadBytes(IniPath()), before);
}

// No box may wait while the session ends: the failure is told at the next
// save outside it, if the end is cancelled.
TEST_F(SettingsSavedTest, NothingIsToldWhileTheSessionEnds) {
    // SaveAtSessionEnd fails without a box; the next ordinary save shows the failure. After
    // Recreate the file is still read-only, and Shutdown with true as its second argument shows no
    // box either.
    Given("[AppList]\r\n" + Narrow(FProgram) + "\r\n");
    ASSERT_TRUE(SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    TMessageBoxRecorder boxes;
    Start();
    Program->SaveAtSessionEnd();
    EXPECT_TRUE(boxes.Boxes.empty());
    ASSERT_GE(Lists().AddFile(FOther), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{Told(kSaveFailed, ERROR_ACCESS_DENIED)});

    // A run whose first failure comes at the session's end.
    Recreate();
    boxes.Boxes.clear();
    Start();
    Program->Shutdown(nullptr, true);
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Each step runs one change and checks the file at once. Deleting {0, 2} from {FMissing, FProgram,
// FOther} leaves {FProgram}, and EndPick with IDCANCEL still stores key 3.
TEST_F(SettingsSavedTest, EveryChangeIsSavedAtOnce) {
    Given("[AppList]\r\n" + Narrow(FProgram) + "\r\n");
    Start({FMissing});
    // The command line's file with the saved one.
    EXPECT_EQ(SavedList(), (std::vector<std::wstring>{FMissing, FProgram}));
    struct TStep {
        const char* What;
        std::function<void()> Run;
        std::vector<std::wstring> Saved;
        const wchar_t* Always;
        const wchar_t* SelectKey;
    };
    TMyWStrings two;
    two.Add(FOther);
    two.Add(FThird);
    const std::vector<TStep> steps = {
        {"added", [&] { Lists().AddFileWithMessage(FOther); }, {FMissing, FProgram, FOther},
         L"0", L"0"},
        {"deleted", [&] { Lists().DeleteFiles({0, 2}); }, {FProgram}, L"0", L"0"},
        {"added with another", [&] { Lists().AddFiles(two); }, {FProgram, FOther, FThird},
         L"0", L"0"},
        {"常に抑止", [&] { Check().SetAlways(true); }, {FProgram, FOther, FThird}, L"1", L"0"},
        {"the pick's key", [&] { Lists().EndPick(IDCANCEL, 3); }, {FProgram, FOther, FThird},
         L"1", L"3"},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        s.Run();
        EXPECT_EQ(SavedList(), s.Saved);
        EXPECT_EQ(Option(L"Always"), s.Always);
        EXPECT_EQ(Option(L"SelectKey"), s.SelectKey);
    }
}

// The empty parameter and the folder register nothing, so the file is never created.
TEST_F(SettingsSavedTest, NothingIsSavedAtTheStartUnlessTheCommandLineRegistered) {
    Start({L"", FFolder});
    EXPECT_EQ(GetFileAttributesW(IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// The saves along the way leave the file after a normal exit as the exit's
// save alone would have written it.
TEST_F(SettingsSavedTest, SavingEachChangeEndsInTheFileOfOneSaveAtTheExit) {
    // The same changes are run twice. The first run clears both OnChanged hooks, so only the
    // shutdown saves. The two runs must give identical bytes, and the file must differ from where
    // it started.
    const std::string start =
        "[Other]\r\nKept=yes\r\n[AppList]\r\n" + Narrow(FProgram) + "\r\n";
    const std::wstring japanese = Dir.File(L"\x30c4\x30fc\x30eb.exe");
    auto run = [&](bool EachChange) {
        Recreate();
        Given(start);
        Bounds.Form.Bounds = kStartForm;
        Bounds.Panel.Bounds = kStartPanel;
        if (!EachChange) {
            Lists().OnChanged = nullptr;
            Check().OnChanged = nullptr;
        }
        Start();
        Lists().AddFile(japanese);
        Lists().AddFile(FOther);
        Lists().DeleteFiles({1});
        Check().SetAlways(true);
        Lists().EndPick(IDCANCEL, 2);
        Bounds.Form.Bounds = RECT{10, 20, 610, 420};
        Bounds.Panel.Bounds = RECT{0, 75, 150, 300};
        Program->Shutdown(nullptr);
        return ReadBytes(IniPath());
    };
    const std::string once = run(false);
    EXPECT_EQ(run(true), once);
    EXPECT_NE(once, start);
}

} // namespace
