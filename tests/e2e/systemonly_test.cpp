// Programs that let the screen sleep, against the real pelk.exe: the
// screen's system commands go on to the system's own handling while only
// such a program runs, and are answered while another registered one runs.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "HelperProcess.h"
#include "PelkScenario.h"

namespace {

using namespace e2e;

// A settings file with registered files and the marks "画面はオフにしてよい".
void WriteMarkedSettings(const std::wstring& Path, const std::vector<std::wstring>& Files,
                         const std::vector<std::wstring>& Marked) {
    std::wstring text = L"[AppList]\r\n";
    for (const std::wstring& f : Files)
        text += f + L"\r\n";
    text += L"[SystemOnly]\r\n";
    for (const std::wstring& f : Marked)
        text += f + L"\r\n";
    WriteBytes(Path, "\xEF\xBB\xBF" + WideToUtf8(text));
}

std::vector<std::wstring> SavedMarks(const std::wstring& Path) {
    TMyIniFile ini(Path, tkAuto);
    TMyWStrings lines;
    ini.ReadSectionLines(L"SystemOnly", lines);
    return Items(lines);
}

// The form answers a command it keeps from the system with 1; the default
// handling answers a system command with 0.
struct TScreenCommands {
    LRESULT MonitorPower;
    LRESULT ScreenSave;
};

TScreenCommands SendScreenCommands(HWND Main) {
    // 2: the monitor's power off, as the system asks for it.
    return {SendWithin(Main, WM_SYSCOMMAND, SC_MONITORPOWER, 2),
            SendWithin(Main, WM_SYSCOMMAND, SC_SCREENSAVE, 0)};
}

// pelk started with these settings, asked for the screen's commands once
// its form shows (the settings are loaded then), and closed again; what it
// saved of the marks.
void RunWithMarks(const std::vector<std::wstring>& Files, const std::vector<std::wstring>& Marked,
                  TScreenCommands& Answers, std::vector<std::wstring>& Saved) {
    TPelkRun run;
    WriteMarkedSettings(run.IniPath(), Files, Marked);
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    Answers = SendScreenCommands(main);
    e2e::CloseWindow(main);
    ASSERT_EQ(run.WaitForExit(kWait), 0u);
    Saved = SavedMarks(run.IniPath());
}

TEST(SystemOnlyE2e, TheScreenCommandsGoOnWhileOnlyAMarkedProgramRuns) {
    THelperProcess helper(helper::kHiddenWindowsSwitch + std::wstring(L" 1"));
    ASSERT_NE(helper.WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption), nullptr);

    {
        SCOPED_TRACE("only the marked helper runs");
        TScreenCommands answers{};
        std::vector<std::wstring> saved;
        ASSERT_NO_FATAL_FAILURE(RunWithMarks({HelperPath()}, {HelperPath()}, answers, saved));
        EXPECT_EQ(answers.MonitorPower, 0);
        EXPECT_EQ(answers.ScreenSave, 0);
        EXPECT_EQ(saved, std::vector<std::wstring>{HelperPath()});
    }
    {
        // This test program, with a hidden window of its own, is a registered
        // program that runs, unmarked (pelk refuses to register itself).
        SCOPED_TRACE("an unmarked program runs beside it");
        HWND own = CreateWindowExW(0, L"STATIC", L"unmarked", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(own, nullptr);
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        TScreenCommands answers{};
        std::vector<std::wstring> saved;
        ASSERT_NO_FATAL_FAILURE(RunWithMarks({HelperPath(), self}, {HelperPath()}, answers, saved));
        EXPECT_EQ(answers.MonitorPower, 1);
        EXPECT_EQ(answers.ScreenSave, 1);
        DestroyWindow(own);
    }
}

} // namespace
