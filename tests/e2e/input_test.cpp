// The keyboard and the mouse on the real pelk.exe, with real input: the
// focus after a box and after a second start, the mouse after a double
// click on a title, the key of a pick when pelk ends, pelk's own program
// refused, the list the commands act on, a tap that picks and the copy of
// the selected paths.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "PelkScenario.h"
#include "lib/myWindow.h"

namespace {

using test_support::operator<<;

using namespace e2e;

constexpr wchar_t kPickClass[] = L"TApp_ROREDedEvazeAddFromWindow";
constexpr wchar_t kSelfRefused[] = L"pelk自身は登録できません";

GUITHREADINFO ThreadInfo(HWND Window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info);
    return info;
}

// Real keys, as the keyboard gives them, all in one go.
void Keys(const std::vector<std::pair<WORD, bool>>& Strokes) {
    std::vector<INPUT> in(Strokes.size());
    for (size_t i = 0; i < Strokes.size(); ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = Strokes[i].first;
        in[i].ki.dwFlags = Strokes[i].second ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void Tap(WORD Key) {
    Keys({{Key, true}, {Key, false}});
}

void RightClick() {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, in, sizeof(INPUT));
}

POINT Centre(HWND Window) {
    RECT r = {};
    GetWindowRect(Window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND ChildWithText(HWND Parent, const std::wstring& Text) {
    for (HWND w : Children(Parent))
        if (GetWindowCaption(w) == Text) return w;
    return nullptr;
}

int IndexOfText(HWND List, const std::wstring& Text) {
    const std::vector<std::wstring> texts = ListTexts(List);
    for (size_t i = 0; i < texts.size(); ++i)
        if (Upper(texts[i]) == Upper(Text)) return static_cast<int>(i);
    return -1;
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// A visible window of pelk's of this class; null when none shows in time.
HWND ProcessWindow(DWORD ProcessId, const std::wstring& ClassName, DWORD Timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == ProcessId && IsWindowVisible(w) && GetWindowClassName(w) == ClassName) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        Timeout);
    return found;
}

class InputE2e : public testing::Test {
  protected:
    void TearDown() override {
        Keys({{VK_CONTROL, false}, {VK_F12, false}, {'M', false}, {'C', false}});
        LeftButton(false);
    }
    void Start(const std::vector<std::wstring>& Registered) {
        WriteSettings(Run.IniPath(), Registered);
        ASSERT_TRUE(Run.Start());
        Main = MainWindow(Run);
        ASSERT_NE(Main, nullptr);
        Activate();
        Lists = ListsOf(Main);
        ASSERT_NE(Lists.AppList, nullptr);
        ASSERT_NE(Lists.Window, nullptr);
    }
    void Activate() {
        PostMessageW(Main, kTrayMessage, kTrayIconId, WM_LBUTTONDBLCLK);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, kWait));
    }
    // A click on an item as the mouse gives it: the list takes the focus.
    void Select(HWND List, int Index, bool Control = false) {
        ClickListItem(List, Index, Control);
        ASSERT_TRUE(WaitForPosted(List));
        ASSERT_TRUE(WaitUntil([&] { return ThreadInfo(Main).hwndFocus == List; }, kWait));
    }
    // The form active and the list holding the focus again.
    bool FocusIsBackIn(HWND List) {
        return WaitUntil(
            [&] {
                const GUITHREADINFO info = ThreadInfo(Main);
                return GetForegroundWindow() == Main && info.hwndActive == Main &&
                       info.hwndFocus == List;
            },
            kWait);
    }
    // Ctrl+M on the keyboard, again until the system has Ctrl down.
    HWND OpenPick() {
        HWND pick = nullptr;
        WaitUntil(
            [&] {
                Keys({{VK_CONTROL, true}});
                if (GetAsyncKeyState(VK_CONTROL) >= 0) return false;
                Tap('M');
                pick = WaitForWindow(kPickClass, L"", 500, Run.ProcessId());
                return pick != nullptr;
            },
            kWait);
        Keys({{VK_CONTROL, false}});
        if (pick && !WaitForVisible(pick, kWait)) return nullptr;
        return pick;
    }
    void ChooseKey(HWND Pick, const std::wstring& Caption) {
        HWND radio = ChildWithText(Pick, Caption);
        ASSERT_NE(radio, nullptr);
        PostMessageW(radio, BM_CLICK, 0, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return SendWithin(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; }, kWait));
    }
    void Exit() {
        e2e::CloseWindow(Main);
        ASSERT_EQ(Run.WaitForExit(kWait), 0u);
    }
    std::wstring MakeFile(const std::wstring& Name) {
        const std::wstring path = Run.File(Name);
        WriteBytes(path, "MZ");
        return path;
    }

    TPelkRun Run;
    HWND Main = nullptr;
    TLists Lists;
};

// Each box is answered, and the keys go to the list that had them: Del,
// pressed on the keyboard, asks again.
TEST_F(InputE2e, AfterABoxTheFormIsActiveAndTheListHasTheKeysAgain) {
    Start({MakeFile(L"a.exe"), MakeFile(L"b.exe")});
    Select(Lists.AppList, 0);
    for (int answer : {IDNO, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        Tap(VK_DELETE);
        HWND box = WaitForMessageBox(L"確認", kWait, Run.ProcessId());
        ASSERT_NE(box, nullptr);
        PressButton(box, answer);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
        EXPECT_TRUE(FocusIsBackIn(Lists.AppList));
    }
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 1);
    Exit();
}

// A second start while the user works in another program: its box is
// answered, and pelk's form is the active window with the keys in its list.
TEST_F(InputE2e, ASecondStartActivatesTheFormWithTheFocusInItsList) {
    Start({MakeFile(L"a.exe")});
    Select(Lists.AppList, 0);
    // Another program's window takes the activation.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other; }, kWait));

    TPelkRun second;
    ASSERT_TRUE(second.Start());
    HWND box = WaitForMessageBox(L"pelk", kWait, second.ProcessId());
    ASSERT_NE(box, nullptr);
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
    EXPECT_TRUE(FocusIsBackIn(Lists.AppList));
    DestroyWindow(other);
    Exit();
}

// A double click on a list's title gives the mouse back: the next click
// selects an item, a right click opens the registered list's own menu.
TEST_F(InputE2e, ADoubleClickOnATitleLeavesTheMouseFree) {
    const std::wstring file = MakeFile(L"a.exe");
    Start({file});
    for (const wchar_t* title : {L"実行中のプログラム", L"登録ファイル"}) {
        SCOPED_TRACE(Narrow(title));
        HWND label = ChildWithText(Main, title);
        ASSERT_NE(label, nullptr);
        MouseTo(Centre(label));
        for (bool down : {true, false, true, false})
            LeftButton(down);
        ASSERT_TRUE(WaitForPosted(Lists.AppList));
        EXPECT_TRUE(WaitUntil([&] { return ThreadInfo(Main).hwndCapture == nullptr; }, kWait));

        SendWithin(Lists.AppList, LB_SETSEL, FALSE, -1);
        MouseTo(ItemPoint(Lists.AppList, 0));
        LeftButton(true);
        LeftButton(false);
        EXPECT_TRUE(
            WaitUntil([&] { return SendWithin(Lists.AppList, LB_GETSEL, 0, 0) > 0; }, kWait));
    }
    RightClick();
    HWND menu = ProcessWindow(Run.ProcessId(), L"#32768", kWait);
    ASSERT_NE(menu, nullptr);
    // "ダイアログから追加(&O)" is an item of the list's menu only.
    PostMessageW(menu, WM_CHAR, L'o', 0);
    HWND dialog = WaitForWindow(L"#32770", L"スクリーンセーバーを抑止するアプリケーションを選択",
                                kWait, Run.ProcessId());
    ASSERT_NE(dialog, nullptr);
    PressButton(dialog, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kWait));
    Exit();
}

// pelk ends while the pick is open: the key chosen in it is stored all the same.
struct TEndCase {
    const char* Name;
    void (*End)(HWND Main);
};

class PickEndE2e : public InputE2e, public testing::WithParamInterface<TEndCase> {};

TEST_P(PickEndE2e, StoresTheKeyChosenInTheOpenPick) {
    Start({});
    HWND pick = OpenPick();
    ASSERT_NE(pick, nullptr);
    ChooseKey(pick, L"F12");
    GetParam().End(Main);
    ASSERT_EQ(Run.WaitForExit(kWait), 0u);
    TMyIniFile ini(Run.IniPath(), tkAuto);
    EXPECT_EQ(ini.ReadInteger(L"Option", L"SelectKey", -1), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Pelk, PickEndE2e,
    testing::Values(TEndCase{"ExitFromTheTray",
                             [](HWND Main) {
                                 // What "終了(&X)" does.
                                 PostMessageW(Main, WM_CLOSE, 0, 0);
                             }},
                    TEndCase{"SessionEnd",
                             [](HWND Main) {
                                 SendWithin(Main, WM_QUERYENDSESSION, 0, 0);
                                 SendWithin(Main, WM_ENDSESSION, TRUE, 0);
                             }}),
    [](const testing::TestParamInfo<TEndCase>& Info) { return std::string(Info.param.Name); });

// pelk's own entry in the running list, Enter on it, and its path handed
// over by a second start: each refused with the same message.
TEST_F(InputE2e, PelksOwnProgramIsRefusedWithAMessage) {
    Start({});
    const int own = IndexOfText(Lists.Window, Run.ExePath());
    ASSERT_GE(own, 0);
    Select(Lists.Window, own);
    Tap(VK_RETURN);
    HWND box = WaitForMessageBox(L"pelk", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Upper(MessageBoxText(box)), Upper(Run.ExePath() + L"\r" + kSelfRefused));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));

    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(Run.ExePath())));
    box = WaitForMessageBox(L"pelk", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_NE(MessageBoxText(box).find(kSelfRefused), std::wstring::npos);
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 0);
    Exit();
    EXPECT_TRUE(SavedList(Run.IniPath()).empty());
}

// Over pelk's own windows the key picks nothing and the pick goes on; a
// quick tap of the key over another program's window picks it.
TEST_F(InputE2e, OwnWindowsAreNoTargetAndAQuickTapPicks) {
    THelperProcess helper(helper::kWindowsSwitch);
    HWND dialog = helper.WaitForWindow(L"#32770", helper::kDialogCaption);
    ASSERT_NE(dialog, nullptr);
    Start({});
    HWND pick = OpenPick();
    ASSERT_NE(pick, nullptr);
    ChooseKey(pick, L"F12");
    // The value beside the title "ﾌｧｲﾙ名": the label level with it, to its right.
    HWND title = ChildWithText(Main, L"ﾌｧｲﾙ名");
    ASSERT_NE(title, nullptr);
    RECT t = {};
    GetWindowRect(title, &t);
    HWND fileName = nullptr;
    for (HWND w : Children(GetParent(title))) {
        RECT r = {};
        GetWindowRect(w, &r);
        if (w != title && r.top == t.top && r.left >= t.right) fileName = w;
    }
    ASSERT_NE(fileName, nullptr);
    for (HWND own : {pick, Lists.AppList}) {
        MouseTo(Centre(own));
        // The panel has followed the pointer there: nothing is under it.
        ASSERT_TRUE(WaitUntil([&] { return GetCursorPoint().x == Centre(own).x; }, kWait));
        EXPECT_TRUE(WaitUntil([&] { return GetWindowCaption(fileName) == L" | "; }, kWait))
            << Narrow(GetWindowCaption(fileName));
        Tap(VK_F12);
        // Many polls later the pick is still open.
        EXPECT_FALSE(WaitUntil([&] { return !IsWindowVisible(pick); }, 1000));
    }
    MouseTo(Centre(dialog));
    ASSERT_TRUE(WaitUntil(
        [&] { return GetWindowCaption(fileName).starts_with(L"pelk_test_helper.exe | "); }, kWait));
    Tap(VK_F12);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(pick); }, kWait));
    ASSERT_TRUE(
        WaitUntil([&] { return SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0) == 1; }, kWait));
    Exit();
    const std::vector<std::wstring> saved = SavedList(Run.IniPath());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(Upper(saved[0]), Upper(HelperPath()));
}

// Del removes registered entries only from the registered list; run acts on
// the caret item only while it is selected.
TEST_F(InputE2e, CommandsActOnTheListAndTheItemThatTheUserSees) {
    const std::vector<std::wstring> files = {MakeFile(L"a.cmd"), MakeFile(L"b.cmd")};
    Start(files);
    Select(Lists.AppList, 0);
    Select(Lists.Window, 0);
    Tap(VK_DELETE);
    ASSERT_TRUE(WaitForPosted(Lists.Window));
    EXPECT_EQ(WaitForMessageBox(L"確認", 1000, Run.ProcessId()), nullptr);
    EXPECT_EQ(SendWithin(Lists.AppList, LB_GETCOUNT, 0, 0), 2);

    // a selected, b clicked into the selection and out of it again: the
    // caret rests on b, which is not selected.
    Select(Lists.AppList, 0);
    Select(Lists.AppList, 1, true);
    Select(Lists.AppList, 1, true);
    ASSERT_EQ(SendWithin(Lists.AppList, LB_GETCARETINDEX, 0, 0), 1);
    ASSERT_EQ(SendWithin(Lists.AppList, LB_GETSEL, 1, 0), 0);
    Tap(VK_RETURN);
    HWND box = WaitForMessageBox(L"確認", kWait, Run.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), files[0] + L"\r選択ファイルを実行しますか");
    PressButton(box, IDNO);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    Exit();
}

// Ctrl+C copies the selected items' full paths, as registered or found, in
// either list.
TEST_F(InputE2e, CtrlCCopiesTheSelectedItemsFullPaths) {
    const std::wstring longPath = MakeFile(L"Mixed Case_probe.exe");
    const std::wstring shortPath = MakeFile(L"s.exe");
    Start({longPath, shortPath});
    Select(Lists.AppList, 0);
    Select(Lists.AppList, 1, true);
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    Keys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    EXPECT_TRUE(WaitUntil([&] { return !ClipboardText().empty(); }, kWait));
    EXPECT_EQ(ClipboardText(), longPath + L"\r\n" + shortPath + L"\r\n");

    const int own = IndexOfText(Lists.Window, Run.ExePath());
    ASSERT_GE(own, 0);
    Select(Lists.Window, own);
    Keys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    EXPECT_TRUE(WaitUntil([&] { return Upper(ClipboardText()) == Upper(Run.ExePath() + L"\r\n"); },
                          kWait))
        << Narrow(ClipboardText());
    Exit();
}

} // namespace
