// pelk's main window from outside: the tray icon's mouse commands as the
// shell sends them, the system commands, and the end of a Windows session.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HelperProcess.h"
#include "PelkScenario.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

// A pelk started with one registered file and its window shown.
class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(FProgram, "MZ");
        WriteSettings(Run.IniPath(), {FProgram});
        ASSERT_TRUE(Run.Start());
        Main = MainWindow(Run);
        ASSERT_NE(Main, nullptr);
        Application = ApplicationOf(Main);
    }
    void Tray(UINT MouseMessage) {
        PostMessageW(Main, kTrayMessage, kTrayIconId, MouseMessage);
        ASSERT_TRUE(WaitForPosted(ListsOf(Main).AppList));
    }

    TPelkRun Run;
    std::wstring FProgram = Run.File(L"registered.exe");
    HWND Main = nullptr;
    HWND Application = nullptr;
};

TEST_F(WindowTest, TheTrayIconBringsBackAHiddenOrMinimisedForm) {
    // Hidden as "閉じる(&C)" hides it: a single click leaves it hidden.
    ShowWindow(Main, SW_HIDE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(Main); }, kWait));
    Tray(WM_LBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(Main));
    Tray(WM_MOUSEMOVE);
    EXPECT_FALSE(IsWindowVisible(Main));

    {
        TCover cover;
        ASSERT_TRUE(IsAbove(cover.Window, Main));
        Tray(WM_LBUTTONDBLCLK);
        EXPECT_TRUE(WaitForVisible(Main, kWait));
        EXPECT_TRUE(IsAbove(Main, cover.Window));
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, kWait))
            << "the foreground window's class is "
            << Narrow(GetWindowClassName(GetForegroundWindow()));
    }

    // Minimised with the form's own button: the whole program goes, and a
    // click on the icon brings it back.
    PostMessageW(Main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(Application) && !IsWindowVisible(Main); }, kWait));
    Tray(WM_LBUTTONUP);
    EXPECT_TRUE(WaitForVisible(Main, kWait));
    EXPECT_FALSE(IsIconic(Application));
    EXPECT_FALSE(IsIconic(Main));

    EXPECT_EQ(Run.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    e2e::CloseWindow(Main);
    EXPECT_EQ(Run.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(Run.IniPath()), std::vector<std::wstring>{FProgram});
}

// Whether the system's move loop runs in the window's thread.
bool InMoveLoop(HWND Window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info) &&
           (info.flags & GUI_INMOVESIZE);
}

// With no caption to hold, the bottom panel moves the window: press, drag,
// release.
TEST_F(WindowTest, DraggingTheBottomPanelMovesTheWindow) {
    PostMessageW(Main, kTrayMessage, kTrayIconId, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, kWait));
    RECT before = {};
    GetWindowRect(Main, &before);
    RECT client = {};
    GetClientRect(Main, &client);
    POINT from = {client.right - 12, client.bottom - 12};
    ClientToScreen(Main, &from);
    MouseTo(from);
    LeftButton(true);
    // Released whatever happens: the button's state is the whole system's.
    struct TRelease {
        ~TRelease() { LeftButton(false); }
    } release;
    // The loop takes its starting point when it starts: no move before that.
    ASSERT_TRUE(WaitUntil([&] { return InMoveLoop(Main); }, kWait));
    for (int step = 1; step <= 4; ++step)
        MouseTo({from.x + 10 * step, from.y + 5 * step});
    MouseTo({from.x + 40, from.y + 20});
    LeftButton(false);
    ASSERT_TRUE(WaitUntil([&] { return !InMoveLoop(Main); }, kWait));
    RECT after = {};
    GetWindowRect(Main, &after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "moved, not sized";
}

// The time of the last input that the system saw, from anyone.
DWORD LastInputTime() {
    LASTINPUTINFO info = {sizeof(info), 0};
    GetLastInputInfo(&info);
    return info.dwTime;
}

// The check runs at once and finds the helper program, registered before
// it ran: then pelk resets the idle time with a zero move of the mouse.
TEST(SystemCommands, TheScreenSaverAndMonitorPowerAreAnsweredOneAfterAFreshCheck) {
    TPelkRun run;
    WriteSettings(run.IniPath(), {HelperPath()});
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);

    // Not running: the command is answered all the same, and nothing is held.
    const DWORD before = LastInputTime();
    ASSERT_TRUE(WaitUntil([&] { return GetTickCount() != before; }, kWait));
    EXPECT_EQ(SendWithin(main, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
    EXPECT_EQ(LastInputTime(), before);

    THelperProcess helper(helper::kWindowsSwitch);
    ASSERT_NE(helper.WaitForWindow(helper::kHiddenClass), nullptr);
    for (WPARAM command : {WPARAM{SC_SCREENSAVE}, WPARAM{SC_MONITORPOWER}}) {
        const DWORD last = LastInputTime();
        ASSERT_TRUE(WaitUntil([&] { return GetTickCount() != last; }, kWait));
        EXPECT_EQ(SendWithin(main, WM_SYSCOMMAND, command, 2), 1);
        EXPECT_NE(LastInputTime(), last) << "command " << std::hex << command;
    }

    // Any other command goes on to the default handling: the close command
    // ends pelk, which stores its settings.
    EXPECT_EQ(SendWithin(main, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(run.IniPath()), std::vector<std::wstring>{HelperPath()});
}

// The end of a Windows session: the system asks, then says whether it ends.
class SessionEnd : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_EQ(SendWithin(Main, WM_QUERYENDSESSION, 0, 0), 1);
        AtQuery = ReadBytes(Run.IniPath());
    }
    std::string AtQuery;
};

TEST_F(SessionEnd, WhenItEndsPelkKeepsWhatTheQueryStoredAndEnds) {
    EXPECT_EQ(SavedList(Run.IniPath()), std::vector<std::wstring>{FProgram});
    SendWithin(Main, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(Run.WaitForExit(kWait), 0u);
    EXPECT_EQ(ReadBytes(Run.IniPath()), AtQuery);

    // What the query stored is what a normal exit stores.
    TPelkRun again;
    WriteBytes(again.IniPath(), AtQuery);
    ASSERT_TRUE(again.Start());
    HWND main = MainWindow(again);
    ASSERT_NE(main, nullptr);
    e2e::CloseWindow(main);
    EXPECT_EQ(again.WaitForExit(kWait), 0u);
    EXPECT_EQ(ReadBytes(again.IniPath()), AtQuery);
}

TEST_F(SessionEnd, WhenItIsCancelledPelkGoesOnWholeAndALaterExitStoresTheSameFile) {
    SendWithin(Main, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(SendWithin(Main, WM_NULL, 0, 0), 0);
    EXPECT_EQ(Run.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindowVisible(Main));
    // Its lists are whole: handed over again, the registered file is a duplicate.
    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(FProgram)));
    HWND box = WaitForMessageBox(L"pelk", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), FProgram + L"\r\nリストに登録済みです");
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);

    e2e::CloseWindow(Main);
    EXPECT_EQ(Run.WaitForExit(kWait), 0u);
    EXPECT_EQ(ReadBytes(Run.IniPath()), AtQuery);
}

} // namespace
