// pelk's main window as a user meets it, from outside the real pelk.exe: its
// labels, the tray's menu, the registered list drawn with running and
// missing files, its menu, and the commands that remove and run files.

#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "HelperProcess.h"
#include "ListPixels.h"
#include "PelkScenario.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

std::vector<std::wstring> ChildTexts(HWND Parent) {
    std::vector<std::wstring> texts;
    for (HWND w : Children(Parent))
        if (IsWindowVisible(w)) texts.push_back(GetWindowCaption(w));
    return texts;
}

bool Has(const std::vector<std::wstring>& Texts, const std::wstring& Text) {
    for (const std::wstring& t : Texts)
        if (t == Text) return true;
    return false;
}

// The pop-up menu window that pelk has open; null when none shows in time.
HWND OpenMenuWindow(DWORD ProcessId, DWORD Timeout = kWait) {
    struct TSearch {
        DWORD ProcessId;
        HWND Found = nullptr;
    } search{ProcessId};
    WaitUntil(
        [&] {
            search.Found = nullptr;
            EnumWindows(
                [](HWND Window, LPARAM Data) {
                    auto& s = *reinterpret_cast<TSearch*>(Data);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(Window, &pid);
                    if (pid == s.ProcessId && IsWindowVisible(Window) &&
                        GetWindowClassName(Window) == L"#32768") {
                        s.Found = Window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.Found != nullptr;
        },
        Timeout);
    return search.Found;
}

// The height of an open menu: one row more or less is one item more or less.
int MenuHeight(HWND MenuWindow) {
    RECT r = {};
    GetWindowRect(MenuWindow, &r);
    return r.bottom - r.top;
}

// Closes an open menu as Esc does, and waits until it has gone.
bool CloseMenu(HWND MenuWindow) {
    PostMessageW(MenuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    return WaitUntil([&] { return !IsWindowVisible(MenuWindow); }, kWait);
}

class MainFormE2e : public testing::Test {
  protected:
    void Start(const std::vector<std::wstring>& Registered) {
        WriteSettings(Run.IniPath(), Registered);
        ASSERT_TRUE(Run.Start());
        Main = MainWindow(Run);
        ASSERT_NE(Main, nullptr);
        // Active, as after the user's click on it: the lists take the focus.
        Tray(WM_LBUTTONDBLCLK);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, kWait));
        Lists = ListsOf(Main);
        ASSERT_NE(Lists.AppList, nullptr);
        ASSERT_NE(Lists.Window, nullptr);
    }
    void Tray(UINT MouseMessage) { PostMessageW(Main, kTrayMessage, kTrayIconId, MouseMessage); }
    // A double click as the mouse gives it: press, release, the second press
    // as a double click, release.
    void DoubleClickItem(HWND List, int Index) {
        RECT r = {};
        SendWithin(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(r.left + 4, r.top + 3);
        PostMessageW(List, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(List, WM_LBUTTONUP, 0, at);
        PostMessageW(List, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(List, WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(WaitForPosted(List));
    }
    void Key(HWND List, WORD VirtualKey) {
        PostMessageW(List, WM_KEYDOWN, VirtualKey, 1);
        PostMessageW(List, WM_KEYUP, VirtualKey, 0xC0000001);
        ASSERT_TRUE(WaitForPosted(List));
    }
    void Exit() {
        e2e::CloseWindow(Main);
        ASSERT_EQ(Run.WaitForExit(kWait), 0u);
    }

    TPelkRun Run;
    HWND Main = nullptr;
    TLists Lists;
};

TEST_F(MainFormE2e, AFreshStartShowsTheJapaneseLabelsAndTheCheckBox) {
    Start({});
    const std::vector<std::wstring> texts = ChildTexts(Main);
    for (const wchar_t* label : {L"ﾌｧｲﾙ名", L"ﾊﾞｰｼﾞｮﾝ", L"会社名", L"製品名", L"説明",
                                 L"実行中のプログラム", L"登録ファイル", L"常に抑止"})
        EXPECT_TRUE(Has(texts, label)) << Narrow(label);
    const LONG style = GetWindowLongW(Main, GWL_STYLE);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    // pelk itself is among the running programs.
    EXPECT_GT(SendWithin(Lists.Window, LB_GETCOUNT, 0, 0), 0);
    Exit();
}

// What the menus hold item by item is read in the form's own tests; a menu
// of another process cannot be read from here, only its window and keys.
TEST_F(MainFormE2e, TheTrayMenuOffersShowOnlyWhileTheFormIsHiddenAndExitEndsPelk) {
    const std::wstring program = Run.File(L"registered.exe");
    WriteBytes(program, "MZ");
    Start({program});
    Tray(WM_RBUTTONUP);
    HWND menu = OpenMenuWindow(Run.ProcessId());
    ASSERT_NE(menu, nullptr);
    const int shown = MenuHeight(menu);
    ASSERT_TRUE(CloseMenu(menu));

    ShowWindow(Main, SW_HIDE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(Main); }, kWait));
    Tray(WM_RBUTTONUP);
    menu = OpenMenuWindow(Run.ProcessId());
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(MenuHeight(menu), shown) << "one item more: 表示(&V)";
    // "表示(&V)" by its key shows the form.
    PostMessageW(menu, WM_CHAR, L'v', 0);
    EXPECT_TRUE(WaitForVisible(Main, kWait));

    Tray(WM_RBUTTONUP);
    menu = OpenMenuWindow(Run.ProcessId());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuHeight(menu), shown);
    // "終了(&X)" by its key ends pelk, which stores its settings.
    PostMessageW(menu, WM_CHAR, L'x', 0);
    EXPECT_EQ(Run.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(Run.IniPath()), std::vector<std::wstring>{program});
}

TEST_F(MainFormE2e, RunningProgramsAreBoldAndMissingFilesStruckOut) {
    THelperProcess helper(helper::kHiddenWindowsSwitch + std::wstring(L" 1"));
    ASSERT_NE(helper.WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption), nullptr);
    const std::wstring missing = Run.File(L"missing.exe");
    Start({HelperPath(), missing});

    // The font pelk draws with, in this process at the same DPI.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTW base = {};
    base.lfHeight = -MulDiv(12, dpi, 96);
    base.lfCharSet = SHIFTJIS_CHARSET;
    wcscpy_s(base.lfFaceName, L"ＭＳ Ｐゴシック");
    auto expect = [&](int Index, const std::wstring& Text, bool Bold, bool StrikeOut) {
        RECT item = {};
        SendWithin(Lists.AppList, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&item));
        LOGFONTW lf = base;
        lf.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
        lf.lfStrikeOut = StrikeOut;
        HFONT font = CreateFontIndirectW(&lf);
        const int w = item.right - item.left;
        const int h = item.bottom - item.top;
        EXPECT_EQ(test_support::WindowPixels(Lists.AppList, item),
                  test_support::ItemPixels(font, w, h, RECT{0, 0, w, h}, Text,
                                           GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT),
                                           MulDiv(2, dpi, 96)))
            << "item " << Index;
        DeleteObject(font);
    };
    expect(0, HelperPath(), true, false);
    expect(1, missing, false, true);
    Exit();
}

TEST_F(MainFormE2e, ARunningEntrysMenuGreysRunAndEnterOrDoubleClickRunNothing) {
    THelperProcess helper(helper::kHiddenWindowsSwitch + std::wstring(L" 1"));
    ASSERT_NE(helper.WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption), nullptr);
    Start({HelperPath()});

    PostMessageW(Lists.AppList, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Lists.AppList),
                 MAKELPARAM(300, 300));
    HWND menu = OpenMenuWindow(Run.ProcessId());
    ASSERT_NE(menu, nullptr);
    const int addItemsOnly = MenuHeight(menu);
    ASSERT_TRUE(CloseMenu(menu));

    ClickListItem(Lists.AppList, 0);
    PostMessageW(Lists.AppList, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Lists.AppList),
                 MAKELPARAM(300, 300));
    menu = OpenMenuWindow(Run.ProcessId());
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(MenuHeight(menu), addItemsOnly);
    // "実行(&E)" is there but greyed: its key runs nothing.
    PostMessageW(menu, WM_CHAR, L'e', 0);
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }, kWait));
    ASSERT_TRUE(WaitForPosted(Lists.AppList));
    EXPECT_EQ(WaitForMessageBox(L"確認", 0, Run.ProcessId()), nullptr);

    Key(Lists.AppList, VK_RETURN);
    DoubleClickItem(Lists.AppList, 0);
    EXPECT_EQ(WaitForMessageBox(L"確認", 0, Run.ProcessId()), nullptr);
    Exit();
}

TEST_F(MainFormE2e, DeleteAsksEvenWithNothingSelectedAndRemovesEverySelectedEntry) {
    std::vector<std::wstring> files;
    for (const wchar_t* name : {L"a.exe", L"b.exe", L"c.exe", L"d.exe"}) {
        files.push_back(Run.File(name));
        WriteBytes(files.back(), "MZ");
    }
    Start(files);
    // The focus in the registered list, nothing selected in it.
    ClickListItem(Lists.AppList, 0);
    ClickListItem(Lists.AppList, 0, true);
    ASSERT_TRUE(WaitForPosted(Lists.AppList));
    ASSERT_EQ(SendWithin(Lists.AppList, LB_GETSELCOUNT, 0, 0), 0);
    Key(Lists.AppList, VK_DELETE);
    HWND box = WaitForMessageBox(L"確認", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"選択ファイルをリストから削除しますか");
    PressButton(box, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 4);

    ClickListItem(Lists.AppList, 0);
    ClickListItem(Lists.AppList, 2, true);
    ClickListItem(Lists.AppList, 3, true);
    Key(Lists.AppList, VK_DELETE);
    box = WaitForMessageBox(L"確認", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    PressButton(box, IDYES);
    ASSERT_TRUE(
        WaitUntil([&] { return SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0) == 1; }, kWait));
    Exit();
    EXPECT_EQ(SavedList(Run.IniPath()), std::vector<std::wstring>{files[1]});
}

TEST_F(MainFormE2e, TheListMenusDialogRegistersTheFileChosenInIt) {
    const std::wstring file = Run.File(L"\x65e5\x672c chosen.exe");
    WriteBytes(file, "MZ");
    Start({});
    PostMessageW(Lists.AppList, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Lists.AppList),
                 MAKELPARAM(300, 300));
    HWND menu = OpenMenuWindow(Run.ProcessId());
    ASSERT_NE(menu, nullptr);
    PostMessageW(menu, WM_CHAR, L'o', 0); // "ダイアログから追加(&O)"
    HWND dialog = WaitForWindow(L"#32770", L"スクリーンセーバーを抑止するアプリケーションを選択",
                                kWait, Run.ProcessId());
    ASSERT_NE(dialog, nullptr);
    // The file-name box as the user types into it: a combo box, or an edit
    // box in the older dialog.
    HWND name = GetDlgItem(dialog, cmb13);
    if (!name) name = GetDlgItem(dialog, edt1);
    ASSERT_NE(name, nullptr);
    SendWithin(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
    PressButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kWait));
    ASSERT_TRUE(
        WaitUntil([&] { return SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0) == 1; }, kWait));
    Exit();
    EXPECT_EQ(SavedList(Run.IniPath()), std::vector<std::wstring>{file});
}

TEST_F(MainFormE2e, RunAsksWithThePathFirstAndRunsTheFileOnlyOnYes) {
    // A harmless program: a command file that leaves a line in a file.
    const std::wstring script = Run.File(L"run.cmd");
    const std::wstring marker = Run.File(L"ran.txt");
    WriteBytes(script, "@echo ran>>\"%~dp0ran.txt\"\r\n");
    Start({script});
    ClickListItem(Lists.AppList, 0);

    Key(Lists.AppList, VK_RETURN);
    HWND box = WaitForMessageBox(L"確認", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), script + L"\r選択ファイルを実行しますか");
    PressButton(box, IDNO);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));

    DoubleClickItem(Lists.AppList, 0);
    box = WaitForMessageBox(L"確認", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    PressButton(box, IDYES);
    ASSERT_TRUE(WaitUntil(
        [&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, kWait));
    // The line is written in two writes: wait for the whole of it.
    ASSERT_TRUE(
        WaitUntil([&] { return ReadBytes(marker).find("ran\r\n") != std::string::npos; }, kWait));
    // Only the Yes ran it: one line.
    EXPECT_EQ(ReadBytes(marker), "ran\r\n");
    Exit();
}

} // namespace
