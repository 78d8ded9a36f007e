/*
 * Drives real forms from inside their own message loops: timers call a test's script on each tick,
 * and the script reads focus and window state, posts keys or runs actions. TPickForm builds a
 * small modal window from a table of settings. Its tests check the layout, the ways ShowModal can
 * end, and Tab and arrow navigation. FocusFormTest builds two owner-drawn lists, a label, two
 * pop-up menus and their actions, and records each list exit and each executed action by name.
 * Those tests read back drawn pixels, focus changes and menu choices.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestHelpers.h"
#include "controls/myActions.h"
#include "controls/myLabel.h"
#include "controls/myListBox.h"
#include "controls/myStdCtrls.h"

namespace {

using test_support::operator<<;

// A small modal window written as its table: a text, a radio group, one
// button that is both default and cancel button, and a polling timer.
class TPickForm : public TMyForm {
  public:
    // The body runs before any member is destroyed, so the window goes away while the timer and
    // child controls it holds still exist.
    ~TPickForm() override { DestroyHandle(); }

    // Answers false when the form window cannot be made. DoCreate runs last, after every control
    // exists, because FormCreate reads and moves edtMemo, rdoSelectKey and btnCancel.
    bool Create(TMyForm& Owner) {
        if (!CreateForm({.ClassName = L"TPickTestForm",
                         .Caption = L"マウス下のフォームから追加",
                         .Owner = &Owner,
                         .BorderStyle = bsSingle,
                         .BorderIcons = biSystemMenu,
                         .Bounds = {100, 100},
                         .ClientWidth = 271,
                         .ClientHeight = 199,
                         .MinWidth = 180,
                         .MinHeight = 180,
                         .OnCreate = MyEvent(this, &TPickForm::FormCreate)}))
            return false;
        // The list comes first, since both actions are created into it.
        ActionList1.Create(*this);
        actFile_Get.Create(ActionList1,
                           {.Name = L"actFile_Get",
                            .Category = L"ファイル",
                            .Caption = L"追加",
                            .OnExecute = MyEvent(this, &TPickForm::actFile_GetExecute)});
        actFile_Cancel.Create(ActionList1,
                              {.Name = L"actFile_Cancel",
                               .Category = L"ファイル",
                               .Caption = L"キャンセル",
                               .OnExecute = MyEvent(this, &TPickForm::actFile_CancelExecute)});
        edtMemo.Create(
            {.Name = L"edtMemo",
             .Parent = this,
             .Anchors = akLeft | akTop | akRight | akBottom,
             .Bounds = {8, 8, 201, 53},
             .Text =
                 L"追加したいプログラムの上にマウスカーソルをもっていき[選択キー]を押してください",
             .ReadOnly = true,
             .VertScrollBar = true,
             .Border = false,
             .TabStop = false,
             .WantReturns = false,
             .ParentColor = true});
        rdoSelectKey.Create({.Name = L"rdoSelectKey",
                             .Parent = this,
                             .Anchors = akLeft | akTop | akRight,
                             .Bounds = {8, 64, 201, 97},
                             .Caption = L"選択キー",
                             .Items = {L"シフトキー", L"スペースキー", L"F12", L"右クリック"},
                             .ItemIndex = 0,
                             .OnClick = MyEvent(this, &TPickForm::rdoSelectKeyClick)});
        // The button is both the default and the cancel button, so Enter and Esc both end the form
        // with mrCancel. Its action gives it the caption キャンセル.
        btnCancel.Create({.Name = L"btnCancel",
                          .Parent = this,
                          .Anchors = akTop,
                          .Bounds = {71, 173, 75, 21},
                          .Action = &actFile_Cancel,
                          .Default = true,
                          .Cancel = true,
                          .ModalResult = mrCancel});
        // Every 30 ms the timer runs the test's script inside the modal loop.
        Timer1.Create(*this, {.Interval = 30, .OnTimer = MyEvent(this, &TPickForm::Timer1Timer)});
        DoCreate();
        return true;
    }

    // Widens the memo to the client width less two scaled 8-pixel margins, makes the group as wide
    // as the memo, and centres the button. At 100% scaling the client is 271 wide, so the memo is
    // 255 and the button's left is (271 - 75) / 2 = 98.
    void FormCreate(TMyControl&) {
        const RECT memo = edtMemo.GetBoundsRect();
        edtMemo.SetBounds(memo.left, memo.top, ClientWidth() - Scale(16), memo.bottom - memo.top);
        const RECT group = rdoSelectKey.GetBoundsRect();
        rdoSelectKey.SetBounds(group.left, group.top, edtMemo.Width(), group.bottom - group.top);
        const RECT button = btnCancel.GetBoundsRect();
        btnCancel.SetBounds((ClientWidth() - btnCancel.Width()) / 2, button.top, btnCancel.Width(),
                            btnCancel.Height());
    }
    void rdoSelectKeyClick(TMyControl&) { ++KeyClicks; }
    // Ticks is incremented first, so the script's first call sees 1.
    void Timer1Timer(TMyTimer&) {
        if (Script) Script(++Ticks);
    }
    // Setting ModalResult is what ends ShowModal with that value.
    void actFile_GetExecute(TMyAction&) { ModalResult = mrYes; }
    void actFile_CancelExecute(TMyAction&) { ModalResult = mrCancel; }

    TMyActionList ActionList1;
    TMyAction actFile_Get;
    TMyAction actFile_Cancel;
    TMyMemo edtMemo;
    TMyRadioGroup rdoSelectKey;
    TMyButton btnCancel;
    TMyTimer Timer1;

    // Left empty by tests that only look at the layout; then ticks do nothing.
    std::function<void(int Tick)> Script;
    int Ticks = 0;
    int KeyClicks = 0;
};

class PickFormTest : public testing::Test {
  protected:
    // The owner must exist and be shown before Pick is created with it as owner. A failed ASSERT
    // here stops the test before it runs.
    void SetUp() override {
        ASSERT_TRUE(Owner.Create());
        Owner.Show();
        ASSERT_TRUE(Pick.Create(Owner));
    }

    TApplicationWindow Application;
    TTestForm Owner;
    TPickForm Pick;
};

// Sizes are compared after Scale, because the table gives them at 100%.
TEST_F(PickFormTest, IsLaidOutByItsTable) {
    EXPECT_EQ(Pick.ClientWidth(), Pick.Scale(271));
    EXPECT_EQ(Pick.ClientHeight(), Pick.Scale(199));
    EXPECT_EQ(Pick.edtMemo.Width(), Pick.ClientWidth() - Pick.Scale(16));
    EXPECT_EQ(Pick.rdoSelectKey.Width(), Pick.edtMemo.Width());
    EXPECT_EQ(Pick.btnCancel.Left(), (Pick.ClientWidth() - Pick.btnCancel.Width()) / 2);
    EXPECT_EQ(GetWindow(Pick.Handle(), GW_OWNER), Owner.Handle());
    const LONG_PTR style = GetWindowLongPtrW(Pick.Handle(), GWL_STYLE);
    // bsSingle gives a fixed frame, and biSystemMenu alone adds no minimize or maximize box.
    EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed frame";
    EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    wchar_t caption[64] = {};
    GetWindowTextW(Pick.btnCancel.Handle(), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"キャンセル") << "the button shows its action";
    EXPECT_EQ(Pick.rdoSelectKey.Count(), 4);
}

struct TModalCase {
    const char* Name;
    std::function<void(TPickForm& Pick)> Act; // what happens at the third tick
    int Result;
};

class PickModalTest : public PickFormTest, public testing::WithParamInterface<TModalCase> {};

// At tick 3 the script records, while the form is still modal, whether the owner is enabled and
// where the focus is, then ends the form. The checks after ShowModal show the owner enabled again
// and the form hidden and no longer modal.
TEST_P(PickModalTest, EndsWithItsModalResult) {
    bool ownerEnabled = true;
    HWND focus = nullptr;
    Pick.Script = [&](int Tick) {
        if (Tick != 3) return;
        ownerEnabled = IsWindowEnabled(Owner.Handle()) != FALSE;
        focus = GetFocus();
        GetParam().Act(Pick);
    };
    EXPECT_EQ(Pick.ShowModal(), GetParam().Result);
    EXPECT_GE(Pick.Ticks, 3);
    EXPECT_FALSE(ownerEnabled) << "the owner is disabled while the form is up";
    // The memo has TabStop false, so the focus starts on the radio group's first button.
    EXPECT_EQ(focus, Pick.rdoSelectKey.Button(0).Handle()) << "the first control that takes Tab";
    EXPECT_TRUE(IsWindowEnabled(Owner.Handle()));
    EXPECT_FALSE(IsWindowVisible(Pick.Handle()));
    EXPECT_FALSE(Pick.Modal());
}

// Posting sends the key through the message queue, as a typed key would go, not straight into the
// window procedure.
void PostKey(WORD Key) {
    PostMessageW(GetFocus(), WM_KEYDOWN, Key, 1);
}

// Enter ends with mrCancel, not mrYes, because btnCancel is the only default button.
INSTANTIATE_TEST_SUITE_P(
    Endings, PickModalTest,
    testing::Values(
        TModalCase{"TheTimersActionAccepts", [](TPickForm& P) { P.actFile_Get.Execute(); }, mrYes},
        TModalCase{"EnterPressesTheDefaultButton", [](TPickForm&) { PostKey(VK_RETURN); },
                   mrCancel},
        TModalCase{"EscPressesTheCancelButton", [](TPickForm&) { PostKey(VK_ESCAPE); }, mrCancel},
        TModalCase{"ClosingCancels", [](TPickForm& P) { P.Close(); }, mrCancel}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Traced: at tick 1 the focus is on button 0, and Down checks item 1 (one click) before Tab moves
// to btnCancel. At tick 2, Tab returns to the group's checked item 1. At tick 3, Tab goes back to
// btnCancel. At tick 4 the accept action ends the form, so exactly four focuses are recorded.
TEST_F(PickFormTest, TabGoesToTheControlsThatTakeItAndArrowsPickAnItem) {
    std::vector<HWND> focus;
    Pick.Script = [&](int Tick) {
        focus.push_back(GetFocus());
        if (Tick == 1) PostKey(VK_DOWN);
        if (Tick <= 3) PostKey(VK_TAB);
        if (Tick == 4) Pick.actFile_Get.Execute();
    };
    EXPECT_EQ(Pick.ShowModal(), mrYes);
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0], Pick.rdoSelectKey.Button(0).Handle());
    EXPECT_EQ(focus[1], Pick.btnCancel.Handle());
    EXPECT_EQ(focus[2], Pick.rdoSelectKey.Button(1).Handle()) << "the checked item takes Tab";
    EXPECT_EQ(focus[3], Pick.btnCancel.Handle());
    EXPECT_EQ(Pick.rdoSelectKey.ItemIndex(), 1);
    EXPECT_EQ(Pick.KeyClicks, 1);
}

// ---------------------------------------------------------------------------
// Focus and the lists' colours, and pop-up menus

// Two lists drawn as the program draws them: a selected item of the list
// without the focus on the button face; leaving a list repaints it.
class FocusFormTest : public testing::Test {
  protected:
    void SetUp() override {
        // The form's pop-up menu is only named here and built further down.
        ASSERT_TRUE(Form.Create({.PopupMenu = &mnuMain}));
        ActionList1.Create(Form);
        // Every action records its name when run, so tests can tell which menu line executed.
        auto record = [this](TMyAction& Sender) { Executed.push_back(Sender.Name()); };
        actList_Disp.Create(ActionList1,
                            {.Name = L"actList_Disp", .Caption = L"表示(&V)", .OnExecute = record});
        actFile_Exit.Create(ActionList1,
                            {.Name = L"actFile_Exit", .Caption = L"終了(&X)", .OnExecute = record});
        actWindow_Reflesh.Create(
            ActionList1,
            {.Name = L"actWindow_Reflesh", .Caption = L"更新(&F)", .OnExecute = record});
        // While the form is visible the show action is hidden, so mnuMain's first line becomes
        // 終了(&X).
        mnuMain.Create(Form, {.Name = L"mnuMain", .OnPopup = [this](TMyPopupMenu&) {
                                  actList_Disp.SetVisible(!IsWindowVisible(Form.Handle()));
                              }});
        mniPMain_Show.Create(mnuMain, {.Name = L"mniPMain_Show", .Action = &actList_Disp});
        mniPMain_Exit.Create(mnuMain, {.Name = L"mniPMain_Exit", .Action = &actFile_Exit});
        mnuWindow.Create(Form, {.Name = L"mnuWindow"});
        mniPWindow_Refresh.Create(mnuWindow,
                                  {.Name = L"mniPWindow_Refresh", .Action = &actWindow_Reflesh});
        // A selected item in a list without the focus is painted in button-face colours; otherwise
        // the canvas colours already set are used. Text starts 2 pixels in, and DT_NOPREFIX prints
        // & as itself.
        auto draw = [](TMyCustomListBox& Control, int Index, RECT Rect, UINT State) {
            TMyCanvas& canvas = Control.Canvas();
            if ((State & ODS_SELECTED) && GetFocus() != Control.Handle()) {
                canvas.Brush.Color = clBtnFace;
                canvas.Font.Color = clBtnText;
            }
            canvas.FillRect(Rect);
            Rect.left += 2;
            const std::wstring text = Control.WideItems().Get(Index);
            canvas.DrawString(text.c_str(), -1, Rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        };
        // The exit handler repaints the list it left, because its selected items' colour depends
        // on the focus.
        auto exit = [this](TMyControl& Sender) {
            Exits.push_back(Sender.GetName());
            Sender.Repaint();
        };
        // Both lists are the same except for position, and only lstWindow has a menu of its own
        // (mnuWindow).
        for (TMyListBox* list : {&lstWindow, &lstAppList}) {
            const bool first = list == &lstWindow;
            ASSERT_TRUE(list->Create({.Name = first ? L"lstWindow" : L"lstAppList",
                                      .Parent = &Form,
                                      .Bounds = {first ? 0 : 200, 0, 190, 150},
                                      .MultiSelect = true,
                                      .Border = false,
                                      .PopupMenu = first ? &mnuWindow : nullptr,
                                      .OnDrawItem = draw,
                                      .OnExit = exit}));
            Fill(list->WideItems(), {L"one", L"two", L"three"});
            // Item 0 is selected in both lists, so the colour tests can compare focused and
            // unfocused selections.
            list->SetSelected(0, true);
        }
        ASSERT_TRUE(lblInfo.Create({.Name = L"lblInfo",
                                    .Parent = &Form,
                                    .Bounds = {0, 160, 300, 20},
                                    .Caption = L"info"}));
        Form.Show();
        // Activation may not happen at once, so the setup pumps messages until the form is really
        // active before any focus test runs.
        SetForegroundWindow(Form.Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Form.Handle(); }));
    }

    // Samples 3 pixels in from the item's right edge at its vertical middle, clear of the text
    // drawn from the left edge and of the item's border row.
    COLORREF ItemColor(TMyListBox& List, int Index) {
        TRendering drawn(List.Handle());
        const RECT r = List.ItemRect(Index);
        return drawn.Pixel(r.right - 3, (r.top + r.bottom) / 2);
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyActionList ActionList1;
    TMyAction actList_Disp, actFile_Exit, actWindow_Reflesh;
    TMyPopupMenu mnuMain, mnuWindow;
    TMyMenuItem mniPMain_Show, mniPMain_Exit, mniPWindow_Refresh;
    TMyListBox lstWindow, lstAppList;
    TMyLabel lblInfo;
    std::vector<std::wstring> Exits;
    std::vector<std::wstring> Executed;
};

TEST_F(FocusFormTest, SelectedItemsShowWhichListHasTheFocus) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    lstWindow.SetFocus();
    EXPECT_EQ(ItemColor(lstWindow, 0), highlight);
    EXPECT_EQ(ItemColor(lstAppList, 0), face);
    // An unselected item keeps the window colour whichever list has the focus.
    EXPECT_EQ(ItemColor(lstAppList, 1), GetSysColor(COLOR_WINDOW));

    lstAppList.SetFocus();
    // Moving the focus between the two lists gives exactly one exit, from the list that lost it.
    EXPECT_EQ(Exits, std::vector<std::wstring>{L"lstWindow"});
    EXPECT_EQ(ItemColor(lstWindow, 0), face);
    EXPECT_EQ(ItemColor(lstAppList, 0), highlight);

    // Only the focused list draws the dotted focus frame round its caret item.
    auto frameColors = [](TMyListBox& List) {
        TRendering drawn(List.Handle());
        const RECT r = List.ItemRect(0);
        std::vector<COLORREF> colors;
        for (int x = r.left; x < r.right; ++x)
            colors.push_back(drawn.Pixel(x, r.top));
        return colors;
    };
    // The dotted frame breaks the highlight along the focused item's top row, so not every pixel
    // there is the highlight colour.
    const std::vector<COLORREF> focused = frameColors(lstAppList);
    EXPECT_NE(std::count(focused.begin(), focused.end(), highlight),
              static_cast<std::ptrdiff_t>(focused.size()));
    // The unfocused list draws no frame, so its item's top row is all button face.
    const std::vector<COLORREF> unfocused = frameColors(lstWindow);
    EXPECT_EQ(std::count(unfocused.begin(), unfocused.end(), face),
              static_cast<std::ptrdiff_t>(unfocused.size()));
}

// After another form is activated and this one comes back, the focus returns to the control that
// had it before.
TEST_F(FocusFormTest, TheFormComesBackToItsFocusedControl) {
    lstAppList.SetFocus();
    TTestForm other;
    ASSERT_TRUE(other.Create({.ClassName = L"TOtherTestForm", .Bounds = {500, 40, 200, 100}}));
    other.Show();
    SetForegroundWindow(other.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other.Handle(); }));
    SetForegroundWindow(Form.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Form.Handle(); }));
    EXPECT_EQ(GetFocus(), lstAppList.Handle());
}

// A form's members go in reverse order: a focused list must not call a
// handler whose state is already gone.
TEST_F(FocusFormTest, AFocusedListGoingAwayCallsNoHandler) {
    // The list lives only in the block below. Focus goes in, out (one exit) and back in, and the
    // list is then destroyed while focused, which must add no second exit.
    std::vector<std::wstring> exits;
    {
        TMyListBox list;
        ASSERT_TRUE(list.Create({.Name = L"lstGone",
                                 .Parent = &Form,
                                 .Bounds = {0, 200, 100, 60},
                                 .OnExit = [&](TMyControl& Sender) {
                                     exits.push_back(Sender.GetName());
                                 }}));
        list.SetFocus();
        ASSERT_EQ(GetFocus(), list.Handle());
        lstWindow.SetFocus();
        list.SetFocus();
    }
    EXPECT_EQ(exits, std::vector<std::wstring>{L"lstGone"}) << "only the exit the user made";
}

struct TMenuCase {
    const char* Name;
    // A pointer into the list picks lstWindow and its own menu; the label falls back to the form's
    // menu.
    bool OnTheList; // else on the label, which has no menu of its own
    std::wstring Executed;
};

class PopupMenuTest : public FocusFormTest, public testing::WithParamInterface<TMenuCase> {};

TEST_P(PopupMenuTest, ARightClickOpensTheNearestMenuAndItsChoiceRuns) {
    // The WM_CONTEXTMENU send below does not return until the menu closes, as the check right
    // after it relies on, so keys can only come from this timer.
    TMyTimer keys;
    int ticks = 0;
    keys.Create(Form, {.Interval = 50, .OnTimer = [&](TMyTimer&) {
                           // The menu's own loop reads the keys; Down picks the first line.
                           if (++ticks == 2) {
                               PostMessageW(Form.Handle(), WM_KEYDOWN, VK_DOWN, 1);
                               PostMessageW(Form.Handle(), WM_KEYDOWN, VK_RETURN, 1);
                           }
                           if (ticks == 100) EndMenu(); // never left open
                       }});
    TMyControl& target = GetParam().OnTheList ? static_cast<TMyControl&>(lstWindow) : lblInfo;
    // The point is converted to screen coordinates, since WM_CONTEXTMENU carries screen
    // coordinates in lParam and the clicked window in wParam.
    const POINT p = target.ClientToScreen({5, 5});
    SendMessageW(target.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target.Handle()),
                 MAKELPARAM(p.x, p.y));
    EXPECT_EQ(Executed, std::vector<std::wstring>{GetParam().Executed});
}

INSTANTIATE_TEST_SUITE_P(
    Menus, PopupMenuTest,
    testing::Values(TMenuCase{"TheListsOwnMenu", true, L"actWindow_Reflesh"},
                    // The visible form's menu leaves out "表示(&V)": its first line is "終了(&X)".
                    TMenuCase{"TheFormsMenuForAControlWithoutOne", false, L"actFile_Exit"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
