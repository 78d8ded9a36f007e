// The main form made for real inside the test: its icon in the notification
// area (recorded through the shell call's seam), its system menus, its
// commands, dropped files and the end of a Windows session.

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "DropFiles.h"
#include "MainFormTestSupport.h"
#include "Recorders.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "ui/AppWindow.h"
#include "ui/TrayIcon.h"
#include "ui/main.h"
#include "lib/myApp.h"
#include "lib/myIniFile.h"
#include "lib/myMonitor.h"

namespace {

std::vector<UINT> MenuIds(HMENU Menu) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(Menu); ++i)
        ids.push_back(GetMenuItemID(Menu, i));
    return ids;
}

bool Contains(const std::vector<UINT>& Ids, UINT Id) {
    for (UINT id : Ids)
        if (id == Id) return true;
    return false;
}

// Make builds the form, which adds exactly one icon; the recorded structure must be the full-size
// wide one, with the form's handle, icon ID 13 and callback message 0x464, which later tests send
// back to the form.
TEST_F(MainFormTest, TheTrayIconIsTheWideRecordOfThisBuildAddedAgainWhenTheShellRestarts) {
    Make();
    ASSERT_EQ(Tray.Messages(), std::vector<DWORD>{NIM_ADD});
    // Copied whole so that the re-add can be compared byte for byte, including the unused tail of
    // szTip.
    const NOTIFYICONDATAW data = Tray.Calls[0].Data;
    EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(data.hWnd, Form->Handle());
    EXPECT_EQ(data.uID, 13u);
    EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(data.uCallbackMessage, 0x464u);
    EXPECT_EQ(std::wstring(data.szTip), L"スクリーンセーバー抑止");

    // The shell tells every top-level window when the notification area is
    // new; a pelk hidden in it would otherwise have no way back.
    SendMessageW(Form->Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // The new notification area holds no icon yet, so the form must add it again with NIM_ADD and
    // identical data.
    ASSERT_EQ(Tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_ADD}));
    EXPECT_EQ(0, memcmp(&Tray.Calls[1].Data, &data, sizeof data));

    // Kept before the close so that the deleted icon and IsWindow can be checked against the same
    // handle afterwards.
    HWND form = Form->Handle();
    // Unlike actFile_CloseExecute, which only hides the form, WM_CLOSE destroys it and deletes the
    // icon with the same ID 13.
    SendMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_EQ(Tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_DELETE}));
    EXPECT_EQ(Tray.Calls[2].Data.hWnd, form);
    EXPECT_EQ(Tray.Calls[2].Data.uID, 13u);
    EXPECT_FALSE(IsWindow(form));
}

// The reference menu comes from a plain application window made here, so the expectation follows
// whatever entries the system puts in a default system menu.
TEST_F(MainFormTest, NeitherWindowCanBeMaximisedOrRestoredFromTheSystemMenu) {
    // What the application window's menu holds before pelk changes it.
    HWND plain = CreateApplicationWindow(GetModuleHandleW(nullptr), L"plain");
    const std::vector<UINT> before = MenuIds(GetSystemMenu(plain, FALSE));
    DestroyWindow(plain);
    ASSERT_TRUE(Contains(before, SC_RESTORE));
    ASSERT_TRUE(Contains(before, SC_MINIMIZE));

    Make();
    // Restore and minimise go, and then the item at the top.
    std::vector<UINT> expected;
    for (UINT id : before)
        if (id != SC_RESTORE && id != SC_MINIMIZE) expected.push_back(id);
    // After restore and minimise are removed, the first remaining entry must also be gone,
    // whichever command it is.
    expected.erase(expected.begin());
    EXPECT_EQ(MenuIds(GetSystemMenu(FApplication, FALSE)), expected);

    const std::vector<UINT> form = MenuIds(GetSystemMenu(Form->Handle(), FALSE));
    EXPECT_FALSE(Contains(form, SC_RESTORE));
    EXPECT_FALSE(Contains(form, SC_MAXIMIZE));
    EXPECT_TRUE(Contains(form, SC_MINIMIZE));
    EXPECT_TRUE(Contains(form, SC_CLOSE));
    // The style bits must agree with the menu. WS_EX_TOOLWINDOW on the application window also
    // keeps it off the taskbar.
    const LONG style = GetWindowLongW(Form->Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(GetWindowLongW(Form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_TRUE(GetWindowLongW(FApplication, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(MainFormTest, CloseHidesShowShowsAndTheMenuOffersShowOnlyWhileHidden) {
    Make();
    Form->Show();
    // mnuMainPopup runs as the tray menu opens and sets actList_Disp visible only while the form
    // is hidden.
    Form->mnuMainPopup();
    EXPECT_FALSE(Form->actList_Disp.Visible());

    // Closing through the File action only hides the form: the window survives and no icon call is
    // made beyond the first NIM_ADD.
    Form->actFile_CloseExecute();
    EXPECT_FALSE(IsWindowVisible(Form->Handle()));
    EXPECT_TRUE(IsWindow(Form->Handle()));
    Form->mnuMainPopup();
    EXPECT_TRUE(Form->actList_Disp.Visible());
    EXPECT_EQ(Tray.Messages(), std::vector<DWORD>{NIM_ADD});

    Form->actList_DispExecute();
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    Form->mnuMainPopup();
    EXPECT_FALSE(Form->actList_Disp.Visible());
}

TEST_F(MainFormTest, TheTrayMenuOpensWhereThePointerIs) {
    Make();
    std::vector<POINT> opened;
    // Replacing the hook records the point instead of opening a real menu, which would block the
    // test.
    Form->PopupMainMenu = [&](POINT P) { opened.push_back(P); };
    POINT cursor = {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    // The shell's callback layout when no newer icon version is set: wParam is the icon ID and
    // lParam the mouse message.
    SendMessageW(Form->Handle(), 0x464, 13, WM_RBUTTONUP);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].x, cursor.x);
    EXPECT_EQ(opened[0].y, cursor.y);
    // Other mouse messages, and other icons' messages, open nothing.
    SendMessageW(Form->Handle(), 0x464, 13, WM_MOUSEMOVE);
    SendMessageW(Form->Handle(), 0x464, 14, WM_RBUTTONUP);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MainFormTest, ExitEndsTheProgramWithTheSettingsStored) {
    // One registered program, so that the saved list can be checked after the exit.
    Make({FProgram});
    // The action only posts the close, so the window still exists when it returns.
    Form->actFile_ExitExecute();
    // The close comes through the message loop, as from a menu.
    EXPECT_TRUE(IsWindow(Form->Handle()));
    MSG msg;
    // Dispatches queued messages until the form is destroyed and never dispatches WM_QUIT. The
    // loop stops as soon as the window is gone, so a quit request posted during the destruction is
    // still pending for the check that follows.
    while (IsWindow(Form->Handle()) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(IsWindow(Form->Handle()));
    // The settings were written out on the way to the quit, and the icon was deleted exactly once.
    EXPECT_EQ(SavedList(), std::vector<std::wstring>{FProgram});
    EXPECT_EQ(Tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
}

TEST_F(MainFormTest, AFolderAndTwoRegisteredFilesDroppedGiveOneMessage) {
    Make({FProgram, FOther});
    // Cleared after Make so that only this drop's message is counted.
    Boxes.Boxes.clear();
    HDROP drop = MakeDrop({FFolder, FProgram, FOther}, POINT{20, 20}, false);
    SendMessageW(Form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);

    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Caption, L"pelk");
    // Every refusal in one drop goes into a single box: each group lists its paths, one per line,
    // followed by its reason.
    EXPECT_EQ(Boxes.Boxes[0].Text, FFolder + L"\r\nフォルダは登録できません\r" + FProgram +
                                       L"\r\n" + FOther + L"\r\nリストに登録済みです");
    // The folder is refused and the two files already present are not added again, so the list is
    // unchanged.
    EXPECT_EQ(Registered(), (std::vector<std::wstring>{FProgram, FOther}));
    // The form takes drops again once this one is dealt with.
    EXPECT_TRUE(GetWindowLongW(Form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(MainFormTest, DroppedFilesAreRegisteredInDropOrder) {
    Make();
    // The name mixes Hangul and an accented Latin letter, so the path must pass through as wide
    // text untouched.
    const std::wstring third = FDir.File(L"한글 ü.exe");
    HDROP drop = MakeDrop({FOther, third, FProgram}, POINT{5, 5}, false);
    SendMessageW(Form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_EQ(Registered(), (std::vector<std::wstring>{FOther, third, FProgram}));
}

// Two monitors side by side that the machine does not have.
class TTwoMonitors : public TMyMonitorSystem {
  public:
    // Installs itself as the process's monitor system for its lifetime and puts the previous one
    // back when it is destroyed.
    TTwoMonitors() : FPrevious(SetMonitorSystem(this)) {}
    ~TTwoMonitors() override { SetMonitorSystem(FPrevious); }
    // Every rectangle and point maps to the first fake monitor.
    HMONITOR MonitorFromRect(const RECT&, DWORD) override { return Monitor(1); }
    HMONITOR MonitorFromPoint(POINT, DWORD) override { return Monitor(1); }
    BOOL MonitorInfo(HMONITOR Handle, MONITORINFO& Info) override {
        // Worked: monitor 1 spans x 0 to 1920 and monitor 2 spans 1920 to 3840. In each, the work
        // area stops at 1040, leaving 40 pixels of the 1080 below it.
        const LONG left = Handle == Monitor(1) ? 0 : 1920;
        Info.rcMonitor = RECT{left, 0, left + 1920, 1080};
        Info.rcWork = RECT{left, 0, left + 1920, 1040};
        return TRUE;
    }
    BOOL EnumMonitors(MONITORENUMPROC Proc, LPARAM Data) override {
        RECT r = {};
        // Enumeration stops early when the callback returns FALSE, as with EnumDisplayMonitors.
        return Proc(Monitor(1), nullptr, &r, Data) && Proc(Monitor(2), nullptr, &r, Data);
    }

  private:
    // The fake handles are just the numbers 1 and 2, so they can be compared but must never be
    // used as real monitors.
    static HMONITOR Monitor(int N) { return reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(N)); }
    TMyMonitorSystem* FPrevious;
};

TEST_F(MainFormTest, AChangeOfTheDisplaysIsTakenInAndNotPassedOn) {
    Make();
    // Installed after Make, so only the display change reads the monitors through the fake.
    TTwoMonitors monitors;
    EXPECT_EQ(SendMessageW(Form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(3840, 1080)), 0);
    // The monitor list is refilled in enumeration order, so index 1 is the second fake monitor.
    ASSERT_EQ(MyScreen.Monitors.size(), 2u);
    EXPECT_EQ(MyScreen.Monitors[1].WorkRect.left, 1920);
    EXPECT_EQ(MyScreen.Monitors[1].WorkRect.bottom, 1040);
}

// The end of a Windows session: asked first, then told whether it ends.
class SessionEndTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        Make({FProgram, FOther});
        // Every session test starts after the form has answered TRUE, letting the session end.
        ASSERT_EQ(SendMessageW(Form->Handle(), WM_QUERYENDSESSION, 0, 0), 1);
    }
};

TEST_F(SessionEndTest, TheQueryStoresTheSettingsAndTheEndRunsTheShutdownOnce) {
    // The query alone has already stored the settings, before any WM_ENDSESSION.
    EXPECT_EQ(SavedList(), (std::vector<std::wstring>{FProgram, FOther}));
    // The file's bytes are kept so that the later shutdown can be shown to leave them exactly as
    // the query wrote them.
    const std::string atQuery = ReadBytes(IniPath());
    EXPECT_EQ(Tray.Messages(), std::vector<DWORD>{NIM_ADD});

    HWND form = Form->Handle();
    // With wParam TRUE the session really ends: the form is destroyed and the icon deleted once.
    SendMessageW(form, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IsWindow(form));
    EXPECT_EQ(Tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
    EXPECT_EQ(ReadBytes(IniPath()), atQuery);
}

TEST_F(SessionEndTest, ACancelledEndLeavesPelkWholeAndALaterExitStoresTheSameFile) {
    const std::string atQuery = ReadBytes(IniPath());
    // With wParam FALSE the end was cancelled. Nothing may be torn down: the window, the icon, the
    // list and the ShowMessages setting all survive.
    SendMessageW(Form->Handle(), WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IsWindow(Form->Handle()));
    EXPECT_EQ(Tray.Messages(), std::vector<DWORD>{NIM_ADD});
    EXPECT_EQ(Registered(), (std::vector<std::wstring>{FProgram, FOther}));
    EXPECT_TRUE(Form->Program().Lists().ShowMessages);

    // A later ordinary close deletes the icon and stores a file identical to the one written at
    // the query.
    SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
    EXPECT_EQ(ReadBytes(IniPath()), atQuery);
}

} // namespace
