// Registering programs without browsing, on the real pelk.exe: the running
// programs' list, its refresh and a drag from it onto the registered list,
// and the pick of a program from the screen with a real key press.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "PelkScenario.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

constexpr wchar_t kPickClass[] = L"TApp_ROREDedEvazeAddFromWindow";
// The caption of pelk's own messages.
constexpr wchar_t kApplicationTitleForTest[] = L"pelk";

HWND ChildWithText(HWND Parent, const std::wstring& Text) {
    for (HWND w : Children(Parent))
        if (GetWindowCaption(w) == Text) return w;
    return nullptr;
}

bool AnyChildTextStartsWith(HWND Parent, const std::wstring& Start) {
    for (HWND w : Children(Parent))
        if (GetWindowCaption(w).starts_with(Start)) return true;
    return false;
}

int SelectedCount(HWND List) {
    return static_cast<int>(SendWithin(List, LB_GETSELCOUNT, 0, 0));
}

int CountOf(const std::vector<std::wstring>& Texts, const std::wstring& Text) {
    return static_cast<int>(std::count_if(Texts.begin(), Texts.end(), [&](const std::wstring& t) {
        return Upper(t) == Upper(Text);
    }));
}

int IndexOf(const std::vector<std::wstring>& Texts, const std::wstring& Text) {
    for (size_t i = 0; i < Texts.size(); ++i)
        if (Upper(Texts[i]) == Upper(Text)) return static_cast<int>(i);
    return -1;
}

// The screen point in the middle of item Index.
POINT ItemCentre(HWND List, int Index) {
    RECT r = {};
    SendWithin(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(List, &p);
    return p;
}

POINT WindowCentre(HWND Window) {
    RECT r = {};
    GetWindowRect(Window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Real input, as the user's keyboard gives it.
void Press(WORD Key, bool Down) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = Key;
    in.ki.dwFlags = Down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof(INPUT));
}

class PickE2e : public testing::Test {
  protected:
    void TearDown() override {
        for (int key : {VK_CONTROL, int('M'), VK_F12, VK_SPACE})
            Press(static_cast<WORD>(key), false);
        LeftButton(false);
    }
    void Start(const std::vector<std::wstring>& Registered) {
        WriteSettings(Run.IniPath(), Registered);
        ASSERT_TRUE(Run.Start());
        Main = MainWindow(Run);
        ASSERT_NE(Main, nullptr);
        // Active, as after the user's click on it.
        PostMessageW(Main, kTrayMessage, kTrayIconId, WM_LBUTTONDBLCLK);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, kWait));
        Lists = ListsOf(Main);
        ASSERT_NE(Lists.AppList, nullptr);
        ASSERT_NE(Lists.Window, nullptr);
    }
    void Exit() {
        e2e::CloseWindow(Main);
        ASSERT_EQ(Run.WaitForExit(kWait), 0u);
    }
    // A click on item Index as the mouse gives it (Ctrl held: added to the
    // selection).
    // A drag with the mouse from one screen point to another, as the
    // messages it gives the list pressed: the list holds the mouse while
    // the button is down, so every message is its own, in its coordinates.
    // A real drag through SendInput never reached the list under Wine.
    void Drag(HWND Source, POINT From, POINT To) {
        auto at = [&](POINT P) {
            ScreenToClient(Source, &P);
            return MAKELPARAM(P.x, P.y);
        };
        PostMessageW(Source, WM_LBUTTONDOWN, MK_LBUTTON, at(From));
        for (int step = 1; step <= 8; ++step)
            PostMessageW(
                Source, WM_MOUSEMOVE, MK_LBUTTON,
                at({From.x + (To.x - From.x) * step / 8, From.y + (To.y - From.y) * step / 8}));
        PostMessageW(Source, WM_LBUTTONUP, 0, at(To));
    }
    // Ctrl+M on the keyboard; Ctrl is pressed again until the system has it
    // down, as the display server may let it go when a window is activated.
    HWND OpenPick() {
        HWND pick = nullptr;
        WaitUntil(
            [&] {
                Press(VK_CONTROL, true);
                if (GetAsyncKeyState(VK_CONTROL) >= 0) return false;
                Press('M', true);
                Press('M', false);
                pick = WaitForWindow(kPickClass, L"", 500, Run.ProcessId());
                return pick != nullptr;
            },
            kWait);
        Press(VK_CONTROL, false);
        if (pick && !WaitForVisible(pick, kWait)) return nullptr;
        return pick;
    }
    void ChooseKey(HWND Pick, const std::wstring& Caption) {
        HWND radio = ChildWithText(Pick, Caption);
        ASSERT_NE(radio, nullptr) << Narrow(Caption);
        PostMessageW(radio, BM_CLICK, 0, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return SendWithin(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; }, kWait));
    }
    // With the pointer over Target, F12 held until the pick window closes.
    void PickWithF12(HWND Pick, HWND Target) {
        ChooseKey(Pick, L"F12");
        MouseTo(WindowCentre(Target));
        // The panel follows the pointer: the helper is what is under it.
        ASSERT_TRUE(WaitUntil(
            [&] { return AnyChildTextStartsWith(Main, L"pelk_test_helper.exe | "); }, kWait));
        EXPECT_TRUE(WaitUntil(
            [&] {
                Press(VK_F12, true);
                // Hidden at once; destroyed once a message about the
                // picked program has been answered.
                return !IsWindowVisible(Pick);
            },
            kWait));
        Press(VK_F12, false);
    }

    TPelkRun Run;
    HWND Main = nullptr;
    TLists Lists;
};

TEST_F(PickE2e, TheRunningListHoldsEachProgramOnceWithPelkAndIsRebuiltOnDemand) {
    Start({});
    std::vector<std::wstring> texts = ListTexts(Lists.Window);
    EXPECT_EQ(CountOf(texts, Run.ExePath()), 1) << "pelk itself";
    EXPECT_EQ(CountOf(texts, HelperPath()), 0);

    // A program with two windows, started after the list was made.
    auto helper = std::make_unique<THelperProcess>(helper::kWindowsSwitch);
    ASSERT_NE(helper->WaitForWindow(L"#32770", helper::kDialogCaption), nullptr);
    ASSERT_NE(helper->WaitForWindow(helper::kHiddenClass), nullptr);
    PostMessageW(Lists.Window, WM_KEYDOWN, VK_F5, 1);
    PostMessageW(Lists.Window, WM_KEYUP, VK_F5, 0xC0000001);
    ASSERT_TRUE(
        WaitUntil([&] { return CountOf(ListTexts(Lists.Window), HelperPath()) > 0; }, kWait));
    texts = ListTexts(Lists.Window);
    EXPECT_EQ(CountOf(texts, HelperPath()), 1);
    EXPECT_EQ(CountOf(texts, Run.ExePath()), 1);

    // The title's double click rebuilds it too, and drops the selection.
    ClickListItem(Lists.Window, IndexOf(texts, HelperPath()));
    ASSERT_TRUE(WaitUntil([&] { return SelectedCount(Lists.Window) == 1; }, kWait));
    helper.reset();
    HWND title = ChildWithText(Main, L"実行中のプログラム");
    ASSERT_NE(title, nullptr);
    PostMessageW(title, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(title, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    PostMessageW(title, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(title, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    ASSERT_TRUE(
        WaitUntil([&] { return CountOf(ListTexts(Lists.Window), HelperPath()) == 0; }, kWait));
    EXPECT_EQ(CountOf(ListTexts(Lists.Window), Run.ExePath()), 1);
    EXPECT_EQ(SelectedCount(Lists.Window), 0);
    Exit();
}

TEST_F(PickE2e, ADragFromTheRunningListRegistersEverySelectedProgram) {
    THelperProcess helper(helper::kWindowsSwitch);
    ASSERT_NE(helper.WaitForWindow(L"#32770", helper::kDialogCaption), nullptr);
    Start({});
    const std::vector<std::wstring> texts = ListTexts(Lists.Window);
    const int helperIndex = IndexOf(texts, HelperPath());
    const int pelkIndex = IndexOf(texts, Run.ExePath());
    ASSERT_GE(helperIndex, 0);
    ASSERT_GE(pelkIndex, 0);
    ClickListItem(Lists.Window, helperIndex);
    ASSERT_TRUE(WaitUntil([&] { return SelectedCount(Lists.Window) == 1; }, kWait));
    ClickListItem(Lists.Window, pelkIndex, true);
    ASSERT_TRUE(WaitUntil([&] { return SelectedCount(Lists.Window) == 2; }, kWait));

    // Dropped anywhere but on the registered list: refused.
    const int other = std::max(helperIndex, pelkIndex) + 1 < static_cast<int>(texts.size())
                          ? std::max(helperIndex, pelkIndex) + 1
                          : std::min(helperIndex, pelkIndex) - 1;
    ASSERT_GE(other, 0) << "a third running program to drop on";
    Drag(Lists.Window, ItemCentre(Lists.Window, helperIndex), ItemCentre(Lists.Window, other));
    // A drag inside the registered list is no drag from the running list.
    RECT apps = {};
    GetWindowRect(Lists.AppList, &apps);
    Drag(Lists.AppList, {apps.left + 10, apps.top + 10}, {apps.right - 10, apps.bottom - 10});
    // A click posted after them shows when they have been handled.
    ClickListItem(Lists.Window, other);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return SelectedCount(Lists.Window) == 1 &&
                   SendWithin(Lists.Window, LB_GETSEL, other, 0) > 0;
        },
        kWait));
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 0);

    ClickListItem(Lists.Window, helperIndex);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return SelectedCount(Lists.Window) == 1 &&
                   SendWithin(Lists.Window, LB_GETSEL, helperIndex, 0) > 0;
        },
        kWait));
    ClickListItem(Lists.Window, pelkIndex, true);
    ASSERT_TRUE(WaitUntil([&] { return SelectedCount(Lists.Window) == 2; }, kWait));
    Drag(Lists.Window, ItemCentre(Lists.Window, helperIndex), WindowCentre(Lists.AppList));
    // pelk itself is refused, with its own message; the helper is registered.
    HWND box = WaitForMessageBox(kApplicationTitleForTest, kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Upper(MessageBoxText(box)), Upper(Run.ExePath() + L"\rpelk自身は登録できません"));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    ASSERT_TRUE(
        WaitUntil([&] { return SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0) == 1; }, kWait));
    // Had the refused drops registered the helper, this would be a duplicate.
    EXPECT_EQ(WaitForMessageBox(kApplicationTitleForTest, 0, Run.ProcessId()), nullptr);
    Exit();
    const std::vector<std::wstring> saved = SavedList(Run.IniPath());
    EXPECT_EQ(CountOf(saved, HelperPath()), 1);
    EXPECT_EQ(CountOf(saved, Run.ExePath()), 0);
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(PickE2e, F12OverAHelperWindowRegistersItsProgram) {
    THelperProcess helper(helper::kWindowsSwitch);
    HWND dialog = helper.WaitForWindow(L"#32770", helper::kDialogCaption);
    ASSERT_NE(dialog, nullptr);
    Start({});
    HWND pick = OpenPick();
    ASSERT_NE(pick, nullptr);
    PickWithF12(pick, dialog);
    ASSERT_TRUE(
        WaitUntil([&] { return SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0) == 1; }, kWait));
    EXPECT_EQ(WaitForMessageBox(kApplicationTitleForTest, 0, Run.ProcessId()), nullptr);
    Exit();
    const std::vector<std::wstring> saved = SavedList(Run.IniPath());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(Upper(saved[0]), Upper(HelperPath()));
}

TEST_F(PickE2e, F12OverARegisteredProgramSaysItIsRegisteredAlready) {
    THelperProcess helper(helper::kWindowsSwitch);
    HWND dialog = helper.WaitForWindow(L"#32770", helper::kDialogCaption);
    ASSERT_NE(dialog, nullptr);
    Start({HelperPath()});
    HWND pick = OpenPick();
    ASSERT_NE(pick, nullptr);
    PickWithF12(pick, dialog);
    HWND box = WaitForMessageBox(kApplicationTitleForTest, kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Upper(MessageBoxText(box)), Upper(HelperPath() + L"\rリストに登録済みです"));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 1);
    Exit();
}

TEST_F(PickE2e, TheKeyChosenInACancelledPickIsStored) {
    Start({});
    HWND pick = OpenPick();
    ASSERT_NE(pick, nullptr);
    ChooseKey(pick, L"スペースキー");
    HWND cancel = ChildWithText(pick, L"キャンセル");
    ASSERT_NE(cancel, nullptr);
    PostMessageW(cancel, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(pick); }, kWait));
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 0);
    Exit();
    TMyIniFile ini(Run.IniPath(), tkAuto);
    EXPECT_EQ(ini.ReadInteger(L"Option", L"SelectKey", -1), 1);
}

} // namespace
