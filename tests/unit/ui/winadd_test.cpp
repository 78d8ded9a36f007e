// The pick window as a real form: its table and placement, its choice of
// key, how it is cancelled, and its key poll answering real key and button
// presses made through the system's input queue.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "ui/winadd.h"
#include "lib/myApp.h"
#include "lib/myWindow.h"

namespace {

using test_support::operator<<;

// The hidden window that owns the program's forms, as the program makes it.
class TApplicationWindow {
  public:
    // Makes a hidden STATIC tool window and registers it with SetApplicationWindow. The destructor
    // clears that registration before destroying the window.
    TApplicationWindow()
        : FHandle(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"pelk", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, nullptr, nullptr)) {
        SetApplicationWindow(FHandle);
    }
    // Not copyable, since each copy's destructor would destroy the same handle.
    TApplicationWindow(const TApplicationWindow&) = delete;
    TApplicationWindow& operator=(const TApplicationWindow&) = delete;
    ~TApplicationWindow() {
        SetApplicationWindow(nullptr);
        DestroyWindow(FHandle);
    }

  private:
    HWND FHandle;
};

// Stands in for the main window: the pick window's owner.
class TOwnerForm : public TMyForm {
  public:
    // Destroys its window when the fixture ends.
    ~TOwnerForm() override { DestroyHandle(); }
    bool Create(const RECT& R) {
        // Bounds takes left, top, width and height, so the rectangle is converted; kMainWindow
        // gives width 505 and height 394.
        return CreateForm({.ClassName = L"TPickOwnerTestForm",
                           .Bounds = {R.left, R.top, R.right - R.left, R.bottom - R.top}});
    }
};

RECT WindowRect(HWND Window) {
    RECT r = {};
    GetWindowRect(Window, &r);
    return r;
}

std::wstring Text(HWND Window) {
    wchar_t text[256] = {};
    // Titles longer than 255 characters are cut short, which is enough for the captions checked
    // here.
    GetWindowTextW(Window, text, 256);
    return text;
}

// Whatever the test presses it lets go again.
void Press(int Key, bool Down) {
    INPUT in = {};
    // Mouse buttons are sent as button events at the current cursor position, with no move. Other
    // keys are sent as virtual-key events. SendInput puts both into the system input queue, where
    // GetAsyncKeyState sees them.
    if (Key == VK_LBUTTON || Key == VK_RBUTTON) {
        in.type = INPUT_MOUSE;
        if (Key == VK_LBUTTON)
            in.mi.dwFlags = Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        else
            in.mi.dwFlags = Down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    } else {
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = static_cast<WORD>(Key);
        in.ki.dwFlags = Down ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(1, &in, sizeof(INPUT));
}

// The main window sits at (100, 80), 505 wide and 394 high. kAppListTop is the screen y the pick
// window's top must be placed at.
const RECT kMainWindow = {100, 80, 100 + 505, 80 + 394};
constexpr int kAppListTop = 190;

class PickWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        // The owner is created and shown before the pick window, which needs it as its owner.
        ASSERT_TRUE(Owner.Create(kMainWindow));
        Owner.Show();
        ASSERT_TRUE(Pick.Create(Owner, {kMainWindow, kAppListTop}));
        // Beeps is static and outlives each test, so it is emptied here. Current lets RecordBeep
        // read this pick window's modal result.
        Beeps.clear();
        Current = &Pick;
    }
    void TearDown() override { Current = nullptr; }

    // Runs Step every 10 ms while the pick window is modal, and gives up
    // (ending the loop with mrNo) after ten seconds.
    int ShowModalWith(std::function<void()> Step) {
        int ticks = 0;
        // 1000 ticks of 10 ms make the ten-second limit. Step runs only while the modal result is
        // still mrNone, so nothing is pressed once the pick has ended.
        Script.Create(Pick, {.Interval = 10, .OnTimer = [&, Step](TMyTimer&) {
                                 if (++ticks > 1000)
                                     Pick.ModalResult = mrNo;
                                 else if (Pick.ModalResult == mrNone)
                                     Step();
                             }});
        return Pick.ShowModal();
    }

    struct TBeep {
        UINT Type;
        int ModalResult; // the pick window's when it beeped
    };
    // Takes the place of MyMessageBeep while FBeep lives. It records the beep type and the pick
    // window's modal result at that moment, or -1 when no pick window is current.
    static BOOL WINAPI RecordBeep(UINT Type) {
        Beeps.push_back({Type, Current ? Current->ModalResult : -1});
        return TRUE;
    }
    // Static inline so that the plain function RecordBeep, which has no fixture pointer, can reach
    // them.
    static inline std::vector<TBeep> Beeps;
    static inline TApp_ROREDedEvazeAddFromWindow* Current = nullptr;

    // Members are destroyed in reverse order: the beep override first, then the timer before the
    // pick window it drives, the pick window before its owner, and the application window last.
    TApplicationWindow Application;
    TOwnerForm Owner;
    TApp_ROREDedEvazeAddFromWindow Pick;
    TMyTimer Script;
    decltype(MyMessageBeep)::TOverride FBeep{MyMessageBeep, &RecordBeep};
};

TEST_F(PickWindowTest, IsLaidOutByItsTableAndPlacedUnderTheMainWindow) {
    // Every pixel expectation below assumes 96 DPI, so the test stops here if the system scales.
    ASSERT_EQ(Pick.Dpi(), 96) << "the design's pixels are at 96 DPI";
    EXPECT_EQ(Text(Pick.Handle()), L"マウス下のフォームから追加");
    EXPECT_EQ(GetWindow(Pick.Handle(), GW_OWNER), Owner.Handle());
    EXPECT_FALSE(IsWindowVisible(Pick.Handle()));
    const LONG_PTR style = GetWindowLongPtrW(Pick.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed frame";

    // The client area is 271 by 199; controls inset 8 pixels each side are 271 - 16 = 255 wide.
    EXPECT_EQ(Pick.ClientWidth(), 271);
    EXPECT_EQ(Pick.ClientHeight(), 199);
    struct TBounds {
        const wchar_t* Name;
        TMyControl& Control;
        RECT Bounds;
        TAnchors Anchors;
    } controls[] = {
        // Widths follow the client area, less 8 pixels each side.
        {L"edtMemo", Pick.edtMemo, {8, 8, 8 + 255, 8 + 53}, akLeft | akTop | akRight | akBottom},
        {L"rdoSelectKey", Pick.rdoSelectKey, {8, 64, 8 + 255, 64 + 97}, akLeft | akTop | akRight},
        // Centred: (271 - 75) / 2.
        {L"btnCancel", Pick.btnCancel, {98, 173, 98 + 75, 173 + 21}, akTop},
    };
    for (const TBounds& c : controls) {
        // Names the control in any failure inside this pass of the loop.
        SCOPED_TRACE(Narrow(c.Name));
        EXPECT_EQ(c.Control.GetName(), c.Name);
        const RECT r = c.Control.GetBoundsRect();
        EXPECT_EQ(r.left, c.Bounds.left);
        EXPECT_EQ(r.top, c.Bounds.top);
        EXPECT_EQ(r.right, c.Bounds.right);
        EXPECT_EQ(r.bottom, c.Bounds.bottom);
        EXPECT_EQ(c.Control.Anchors(), c.Anchors);
    }

    // Centred across the main window, level with the registered list.
    const RECT r = WindowRect(Pick.Handle());
    // For a pick window 285 wide, say, this expects a left of 100 + (505 - 285) / 2 = 210.
    const int mainWidth = kMainWindow.right - kMainWindow.left;
    const int width = r.right - r.left;
    EXPECT_EQ(r.left, kMainWindow.left + (mainWidth - width) / 2);
    EXPECT_EQ(r.top, kAppListTop);

    LOGFONTW font = {};
    // GetObjectW fills the LOGFONTW from the font handle. A negative lfHeight is a character
    // height, so -12 means 12-pixel characters.
    GetObjectW(Pick.Font().Handle(), sizeof font, &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"ＭＳ Ｐゴシック");
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
}

TEST_F(PickWindowTest, ItsControlsAreTheTables) {
    EXPECT_EQ(Pick.edtMemo.Text(),
              L"追加したいプログラムの上にマウスカーソルをもっていき[選択キー]を押してください");
    // The memo is read-only and wraps, scrolls vertically, is left out of tab order and has no
    // sunken edge.
    const LONG_PTR memoStyle = GetWindowLongPtrW(Pick.edtMemo.Handle(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & WS_TABSTOP);
    EXPECT_FALSE(memoStyle & ES_AUTOHSCROLL) << "the text wraps";
    EXPECT_FALSE(GetWindowLongPtrW(Pick.edtMemo.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

    EXPECT_EQ(Text(Pick.rdoSelectKey.Handle()), L"選択キー");
    const std::vector<std::wstring> items = {L"シフトキー", L"スペースキー", L"F12", L"右クリック"};
    // Four items, in the order SelectKeyToVKey maps indexes to keys.
    ASSERT_EQ(Pick.rdoSelectKey.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(Pick.rdoSelectKey.Button(i).Handle()), items[i]);
    EXPECT_EQ(Pick.rdoSelectKey.ItemIndex(), 0);
    // FSelectVKey follows the chosen item, so the initial item 0 gives Shift.
    EXPECT_EQ(Pick.FSelectVKey, VK_SHIFT);

    EXPECT_EQ(Text(Pick.btnCancel.Handle()), L"キャンセル");
    // Being both Default and Cancel, the button answers Enter as well as Esc; PickCancelTest
    // relies on this.
    EXPECT_TRUE(Pick.btnCancel.Default);
    EXPECT_TRUE(Pick.btnCancel.Cancel);
    EXPECT_EQ(Pick.btnCancel.ModalResult, 2);
    EXPECT_EQ(Pick.btnCancel.Action(), &Pick.actFile_Cancel);
    struct TActionRow {
        TMyAction& Action;
        const wchar_t* Name;
        const wchar_t* Caption;
    } actions[] = {{Pick.actFile_Get, L"actFile_Get", L"追加"},
                   {Pick.actFile_Cancel, L"actFile_Cancel", L"キャンセル"}};
    for (const TActionRow& a : actions) {
        EXPECT_EQ(a.Action.Name(), a.Name);
        EXPECT_EQ(a.Action.Category(), L"ファイル");
        EXPECT_EQ(a.Action.Caption(), a.Caption);
        EXPECT_EQ(a.Action.ShortCut(), scNone);
    }
    // Timer1 is the key poll, running every 30 ms from creation on; PickPollTest expects it to
    // stop after one acceptance.
    EXPECT_TRUE(Pick.Timer1.Enabled());
    EXPECT_EQ(Pick.Timer1.Interval(), 30u);
    EXPECT_EQ(AddFromWindowForm(), &Pick);
}

// The pick window becomes known at Create, not at construction, and is forgotten when it is
// destroyed.
TEST(PickWindow, IsKnownWhileItExistsOnly) {
    TApplicationWindow application;
    TOwnerForm owner;
    ASSERT_TRUE(owner.Create(kMainWindow));
    {
        TApp_ROREDedEvazeAddFromWindow pick;
        EXPECT_EQ(AddFromWindowForm(), nullptr);
        ASSERT_TRUE(pick.Create(owner, {kMainWindow, kAppListTop}));
        EXPECT_EQ(AddFromWindowForm(), &pick);
    }
    EXPECT_EQ(AddFromWindowForm(), nullptr);
}

TEST(PickWindow, SelectKeyToVKey) {
    // Any index outside 0 to 3 falls back to Shift.
    const int expected[][2] = {{0, VK_SHIFT},   {1, VK_SPACE}, {2, VK_F12},
                               {3, VK_RBUTTON}, {4, VK_SHIFT}, {-1, VK_SHIFT}};
    for (const auto& e : expected)
        EXPECT_EQ(SelectKeyToVKey(e[0]), e[1]) << "index " << e[0];
}

TEST_F(PickWindowTest, SetSelectKeyChoosesTheItemAndItsKey) {
    // Indexes beyond the items come to the nearest end; none chosen is Shift.
    const int cases[][3] = {{1, 1, VK_SPACE},  {2, 2, VK_F12},     {3, 3, VK_RBUTTON},
                            {0, 0, VK_SHIFT},  {-1, -1, VK_SHIFT}, {9, 3, VK_RBUTTON},
                            {-7, -1, VK_SHIFT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Pick.SetSelectKey(c[0]);
        EXPECT_EQ(Pick.rdoSelectKey.ItemIndex(), c[1]);
        EXPECT_EQ(Pick.FSelectVKey, c[2]);
        // Every button's own check state must agree with the chosen index; with -1, none is
        // checked.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(SendMessageW(Pick.rdoSelectKey.Button(i).Handle(), BM_GETCHECK, 0, 0),
                      i == c[1] ? BST_CHECKED : BST_UNCHECKED);
    }
}

TEST_F(PickWindowTest, ClickingAnItemChoosesItsKey) {
    // BM_CLICK makes the button notify the group as a real click would, so the handler updates the
    // key.
    SendMessageW(Pick.rdoSelectKey.Button(2).Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Pick.rdoSelectKey.ItemIndex(), 2);
    EXPECT_EQ(Pick.FSelectVKey, VK_F12);
}

struct TCancelCase {
    const char* Name;
    std::function<void(TApp_ROREDedEvazeAddFromWindow& Pick)> Act;
};

class PickCancelTest : public PickWindowTest, public testing::WithParamInterface<TCancelCase> {};

TEST_P(PickCancelTest, EndsWithResultTwoWithoutABeep) {
    bool acted = false;
    // The action runs once, and only after the window is shown, so that keys reach a focused
    // control inside it.
    const int result = ShowModalWith([&] {
        if (acted || !IsWindowVisible(Pick.Handle())) return;
        acted = true;
        GetParam().Act(Pick);
    });
    // The modal loop must also re-enable the owner it disabled, and hide the pick window.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(Beeps.empty());
    EXPECT_FALSE(IsWindowVisible(Pick.Handle()));
    EXPECT_TRUE(IsWindowEnabled(Owner.Handle()));
}

void PostKey(WORD Key) {
    // Posted, not sent, so the key passes through the modal loop like a real press; lParam 1 is a
    // repeat count of one.
    PostMessageW(GetFocus(), WM_KEYDOWN, Key, 1);
}

INSTANTIATE_TEST_SUITE_P(Cancel, PickCancelTest,
                         testing::Values(
                             // The only button is the default button: Enter cancels too.
                             TCancelCase{"Enter", [](auto&) { PostKey(VK_RETURN); }},
                             TCancelCase{"Esc", [](auto&) { PostKey(VK_ESCAPE); }},
                             TCancelCase{"TheButton",
                                         [](auto& P) {
                                             PostMessageW(P.btnCancel.Handle(), BM_CLICK, 0, 0);
                                         }},
                             TCancelCase{"TheCloseBox", [](auto& P) { P.Close(); }}),
                         testing::PrintToStringParamName());

// ---------------------------------------------------------------------------
// The key poll, with real presses

// The key poll reads the keyboard through here; counting its questions
// shows that it has looked while a key was down.
int KeyPolls = 0;
// Still asks the real GetAsyncKeyState, so the poll sees the presses made with SendInput.
SHORT WINAPI CountedKeyState(int Key) {
    ++KeyPolls;
    return GetAsyncKeyState(Key);
}

bool Swapped = false;
int WINAPI SwapMetrics(int Index) {
    // Only SM_SWAPBUTTON is faked; every other metric comes from the system.
    return Index == SM_SWAPBUTTON ? (Swapped ? 1 : 0) : GetSystemMetrics(Index);
}

struct TPollCase {
    const char* Name;
    int SelectKey;
    bool Swapped; // the user has swapped the mouse buttons
    int Other;    // physically pressed first: must not end the pick
    int Key;      // physically pressed then: ends it
};

class PickPollTest : public PickWindowTest, public testing::WithParamInterface<TPollCase> {
  protected:
    void SetUp() override {
        PickWindowTest::SetUp();
        // Mouse presses where no window of ours is.
        GetCursorPos(&FCursor);
        // Moves the pointer away from the test's windows, which lie between x 100 and 605, so that
        // the mouse presses land on none of them. The old position is restored at teardown.
        SetCursorPos(1270, 1010);
        Swapped = GetParam().Swapped;
        // Zeroed after the base SetUp, so only polls made during the modal loop are counted.
        KeyPolls = 0;
    }
    void TearDown() override {
        // Releases both keys even when the test failed midway, so that none stays held for later
        // tests.
        Press(GetParam().Other, false);
        Press(GetParam().Key, false);
        SetCursorPos(FCursor.x, FCursor.y);
        PickWindowTest::TearDown();
    }

    POINT FCursor{};
    // Installed after the base fixture is built and removed before it is torn down.
    decltype(MyGetSystemMetrics)::TOverride FMetrics{MyGetSystemMetrics, &SwapMetrics};
    decltype(MyGetAsyncKeyState)::TOverride FKeyState{MyGetAsyncKeyState, &CountedKeyState};
};

TEST_P(PickPollTest, OnlyTheChosenKeyAcceptsWithABeep) {
    const TPollCase& c = GetParam();
    Pick.SetSelectKey(c.SelectKey);
    // The steps move in order: press the other key, wait until the system has it down, let the
    // poll look at it, then press the chosen key.
    enum { kStart, kOtherPressed, kOtherSeen, kKeyPressed } stage = kStart;
    int pollsWhenSeen = 0;
    bool acceptedByOther = false;
    const int result = ShowModalWith([&] {
        switch (stage) {
        case kStart:
        case kOtherPressed:
            // Pressed again until the system has it down: the display server
            // may let go of keys that it does not hold itself when the window
            // gets the focus.
            if (stage == kOtherPressed && GetAsyncKeyState(c.Other) < 0) {
                pollsWhenSeen = KeyPolls;
                stage = kOtherSeen;
                break;
            }
            Press(c.Other, true);
            stage = kOtherPressed;
            break;
        case kOtherSeen:
            // The poll has looked a few times since the system had the key down.
            if (KeyPolls < pollsWhenSeen + 3) break;
            // Read before the other key is released, so a wrong acceptance cannot hide behind the
            // later press.
            acceptedByOther = Pick.ModalResult != mrNone;
            Press(c.Other, false);
            Press(c.Key, true);
            stage = kKeyPressed;
            break;
        case kKeyPressed:
            // Pressed again on each tick until the poll accepts. Step stops being called once the
            // modal result leaves mrNone.
            Press(c.Key, true);
            break;
        }
    });
    EXPECT_EQ(stage, kKeyPressed) << "the system never had the first key down";
    EXPECT_FALSE(acceptedByOther);
    // The poll must beep once, before it sets the modal result, and disable Timer1.
    EXPECT_EQ(result, 6);
    ASSERT_EQ(Beeps.size(), 1u);
    EXPECT_EQ(Beeps[0].Type, 0u) << "the default beep";
    EXPECT_EQ(Beeps[0].ModalResult, mrNone) << "before the modal result";
    EXPECT_FALSE(Pick.Timer1.Enabled()) << "one pick, one acceptance";
}

// Each case pairs the chosen key with one that must be ignored. In the swapped case the physical
// right button is ignored, and a physical left press accepts.
INSTANTIATE_TEST_SUITE_P(Poll, PickPollTest,
                         testing::Values(TPollCase{"Shift", 0, false, VK_F12, VK_SHIFT},
                                         TPollCase{"F12", 2, false, VK_SHIFT, VK_F12},
                                         TPollCase{"RightClick", 3, false, VK_LBUTTON, VK_RBUTTON},
                                         // The secondary button is then the physical left one.
                                         TPollCase{"RightClickWithSwappedButtons", 3, true,
                                                   VK_RBUTTON, VK_LBUTTON}),
                         testing::PrintToStringParamName());

} // namespace
