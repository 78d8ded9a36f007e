// pelk.ini against what users meet: a file held by another program at the
// start, a file pelk may not write, a pelk ended from outside, a saved
// width that would hide the registered list, and blank texts.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "E2eDriver.h"
#include "HelperProcess.h"
#include "PelkScenario.h"
#include "TempDir.h"
#include "controls/myGraphics.h"

using namespace e2e;

namespace {

constexpr wchar_t kReadFailed[] = L"設定ファイルを読み込めませんでした";
constexpr wchar_t kSaveFailed[] = L"設定ファイルに保存できませんでした";

bool Contains(const std::wstring& Text, const std::wstring& Part) {
    return Text.find(Part) != std::wstring::npos;
}

std::wstring Option(const std::wstring& IniPath, const wchar_t* Key) {
    TMyIniFile ini(IniPath, tkAuto);
    return ini.ReadString(L"Option", Key, L"");
}

// Whether the file can be opened without sharing: nobody holds it.
bool Free(const std::wstring& Path) {
    HANDLE h = CreateFileW(Path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// A program file in the run's folder.
std::wstring Program(const TPelkRun& Run, const wchar_t* Name) {
    const std::wstring path = Run.File(Name);
    WriteBytes(path, "MZ");
    return path;
}

// Registers a file in the running pelk through a second start.
void HandOver(const std::wstring& File) {
    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(File)));
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
}

int AppListCount(HWND Main) {
    return int(SendWithin(ListsOf(Main).AppList, LB_GETCOUNT, 0, 0));
}

// Held by another program for longer than pelk waits: pelk says so, starts
// empty, and once the file is free again writes what it had with what this
// run registered.
TEST(SettingsFile, HeldAtTheStartIsToldOfAndStillThereAfterTheRun) {
    TPelkRun run;
    const std::wstring old = Program(run, L"old.exe");
    const std::wstring added = Program(run, L"added.exe");
    WriteBytes(run.IniPath(), "\xEF\xBB\xBF" + WideToUtf8(L"[Option]\r\nAlways=1\r\n[AppList]\r\n" +
                                                         old + L"\r\n"));
    THelperProcess holder(std::wstring(helper::kHoldSwitch) + L" " + Quoted(run.IniPath()));
    HWND hold = holder.WaitForWindow(helper::kHoldClass);
    ASSERT_NE(hold, nullptr);

    ASSERT_TRUE(run.Start(Quoted(added)));
    HWND box = WaitForMessageBox(L"pelk", kWait, run.ProcessId());
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_TRUE(Contains(text, run.IniPath())) << Narrow(text);
    EXPECT_TRUE(Contains(text, kReadFailed)) << Narrow(text);
    PostMessageW(hold, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Free(run.IniPath()); }, kWait));
    PressButton(box, IDOK);

    // The command line's file is written at once, beside the file's own.
    EXPECT_TRUE(WaitUntil(
        [&] { return SavedList(run.IniPath()) == std::vector<std::wstring>{added, old}; }, kWait));
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(AppListCount(main), 2);
    e2e::CloseWindow(main);
    ASSERT_EQ(run.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(run.IniPath()), (std::vector<std::wstring>{added, old}));
    EXPECT_EQ(Option(run.IniPath(), L"Always"), L"1");
}

// A pelk.ini that may not be written: the first failure is told, with the
// file and the reason; later ones, the exit's too, are not.
TEST(SettingsFile, ReadOnlyIsToldOfOnceAndLeftAsItWas) {
    TPelkRun run;
    const std::wstring old = Program(run, L"old.exe");
    WriteSettings(run.IniPath(), {old});
    ASSERT_TRUE(SetFileAttributesW(run.IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadBytes(run.IniPath());
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);

    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(Program(run, L"first.exe"))));
    HWND box = WaitForMessageBox(L"pelk", kWait, run.ProcessId());
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_TRUE(Contains(text, run.IniPath())) << Narrow(text);
    EXPECT_TRUE(Contains(text, kSaveFailed)) << Narrow(text);
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);

    ASSERT_NO_FATAL_FAILURE(HandOver(Program(run, L"second.exe")));
    ASSERT_TRUE(WaitUntil([&] { return AppListCount(main) == 3; }, kWait));
    EXPECT_EQ(WaitForMessageBox(L"pelk", 0, run.ProcessId()), nullptr);
    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u) << "no box may keep the exit waiting";
    EXPECT_EQ(ReadBytes(run.IniPath()), before);
    SetFileAttributesW(run.IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Ended from outside right after a registration: the next start has it.
TEST(SettingsFile, ARegistrationOutlivesAKilledPelk) {
    TPelkRun run;
    const std::wstring tool = Program(run, L"tool.exe");
    ASSERT_TRUE(run.Start());
    ASSERT_NE(MainWindow(run), nullptr);
    ASSERT_NO_FATAL_FAILURE(HandOver(tool));
    ASSERT_TRUE(WaitUntil(
        [&] { return SavedList(run.IniPath()) == std::vector<std::wstring>{tool}; }, kWait));
    ASSERT_TRUE(TerminateProcess(run.Process(), 1));
    ASSERT_EQ(run.WaitForExit(kWait), 1u);

    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(AppListCount(main), 1);
    e2e::CloseWindow(main);
    ASSERT_EQ(run.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(run.IniPath()), std::vector<std::wstring>{tool});
}

// A running list saved wider than the form keeps the registered list in
// view, at the start and when the form is made narrower.
TEST(SettingsFile, TheRegisteredListKeepsItsLeastWidth) {
    TPelkRun run;
    WriteBytes(run.IniPath(), "[Bounds]\r\npnlWindow_Left=0\r\npnlWindow_Right=3000\r\n");
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    const int least = MulDiv(100, WindowDpi(main), 96);
    auto appListWidth = [&] {
        RECT r = {};
        GetWindowRect(ListsOf(main).AppList, &r);
        return int(r.right - r.left);
    };
    EXPECT_GE(appListWidth(), least);

    RECT form = {};
    GetWindowRect(main, &form);
    SetWindowPos(main, nullptr, 0, 0, (form.right - form.left) * 2, form.bottom - form.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Made wide, the panel is widened by nobody; made narrow again, it gives way.
    SetWindowPos(main, nullptr, 0, 0, MulDiv(330, WindowDpi(main), 96),
                 form.bottom - form.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([&] { return appListWidth() >= least; }, kWait)) << appListWidth();
    RECT client = {};
    GetClientRect(main, &client);
    e2e::CloseWindow(main);
    ASSERT_EQ(run.WaitForExit(kWait), 0u);
    // The width saved is the one limited.
    TMyIniFile ini(run.IniPath(), tkAuto);
    const int saved = ini.ReadInteger(L"Bounds", L"pnlWindow_Right", 0) -
                      ini.ReadInteger(L"Bounds", L"pnlWindow_Left", 0);
    EXPECT_LE(saved, int(client.right) - least);
}

// Blank texts name no file: none is registered, from the command line or
// handed over, and none is saved.
TEST(SettingsFile, BlankTextsAreNeverRegistered) {
    TPelkRun run;
    ASSERT_TRUE(run.Start(L"\"\" \"   \""));
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    {
        TPelkRun second;
        ASSERT_TRUE(second.Start(L"\" \""));
        EXPECT_EQ(second.WaitForExit(kWait), 0u);
    }
    ASSERT_TRUE(WaitForPosted(ListsOf(main).AppList));
    EXPECT_EQ(AppListCount(main), 0);
    EXPECT_EQ(WaitForMessageBox(L"pelk", 0, run.ProcessId()), nullptr);
    e2e::CloseWindow(main);
    ASSERT_EQ(run.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(run.IniPath()), std::vector<std::wstring>{});
}

} // namespace
