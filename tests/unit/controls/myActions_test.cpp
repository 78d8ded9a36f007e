/*
 * Tests of actions, shortcut text and the keys of dialog controls. One parameterised suite checks
 * ShortCutToText against the text menus show, and one test checks that Execute depends on the
 * enabled state and on AutoCheck. ActionFormTest wires four actions to a popup menu and a
 * multi-select list, and the menu's OnPopup shows, hides and enables actions from the list's
 * selection. Keys are sent straight to the list window as WM_KEYDOWN after the thread's Ctrl bit
 * is set, and the saved keyboard state is put back in TearDown. DialogKeyTest builds a form with a
 * memo, a radio group and two buttons to check Enter, Esc and the arrow keys.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestHelpers.h"
#include "controls/myActions.h"
#include "controls/myListBox.h"
#include "controls/myStdCtrls.h"

namespace {

using test_support::operator<<;

// One row of the table: Name becomes the test's name through the lambda at the end of
// INSTANTIATE_TEST_SUITE_P, and Text is the expected menu text.
struct TShortCutCase {
    const char* Name;
    TShortCut ShortCut;
    std::wstring Text;
};

class ShortCutTextTest : public testing::TestWithParam<TShortCutCase> {};

TEST_P(ShortCutTextTest, ReadsAsTheMenusShowIt) {
    EXPECT_EQ(ShortCutToText(GetParam().ShortCut), GetParam().Text);
}

// The modifiers read in the order Shift, Ctrl, Alt whatever order the bits are OR'd in, and scNone
// gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortCutTextTest,
    testing::Values(
        TShortCutCase{"CtrlLetter", static_cast<TShortCut>(scCtrl | 'O'), L"Ctrl+O"},
        TShortCutCase{"Delete", VK_DELETE, L"Del"}, TShortCutCase{"FunctionKey", VK_F5, L"F5"},
        TShortCutCase{"AltFunctionKey", static_cast<TShortCut>(scAlt | VK_F4), L"Alt+F4"},
        TShortCutCase{"AllModifiers", static_cast<TShortCut>(scShift | scCtrl | scAlt | VK_RETURN),
                      L"Shift+Ctrl+Alt+Enter"},
        TShortCutCase{"None", scNone, L""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Trace: Checked starts false; the first Execute flips it to true before OnExecute runs, so seen
// gets true; the second flips it back and seen gets false. A disabled Execute returns false and
// neither calls OnExecute nor flips Checked, so Checked ends false.
TEST(ActionTest, ExecutesWhenEnabledAndChecksItselfFirst) {
    TApplicationWindow application;
    TTestForm form;
    ASSERT_TRUE(form.Create());
    TMyActionList list;
    list.Create(form);
    TMyAction action;
    std::vector<bool> seen;
    action.Create(
        list, {.Name = L"actOption_Always", .AutoCheck = true, .OnExecute = [&](TMyAction& Sender) {
                   // Sender must be the action itself, not the list or the form.
                   EXPECT_EQ(&Sender, &action);
                   seen.push_back(Sender.Checked());
               }});
    EXPECT_TRUE(action.Execute());
    EXPECT_TRUE(action.Execute());
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(action.Checked());
}

// A form with actions and a list, as the program's main window has them.
class ActionFormTest : public testing::Test {
  protected:
    // Order matters: the menu items point at actions that must already exist, and the list names
    // the menu as its PopupMenu. The keyboard state is saved last, because PressKey changes the
    // thread's Ctrl bit and TearDown restores it.
    void SetUp() override {
        ASSERT_TRUE(Form.Create());
        ActionList1.Create(Form);
        // Every action shares this handler, so Executed records which actions ran and in what
        // order.
        auto count = [this](TMyAction& Sender) { Executed.push_back(Sender.Name()); };
        actList_AddOpen.Create(ActionList1, {.Name = L"actList_AddOpen",
                                             .Category = L"リスト",
                                             .Caption = L"ダイアログから追加(&O)",
                                             .ShortCut = static_cast<TShortCut>(scCtrl | 'O'),
                                             .OnExecute = count});
        actList_Del.Create(ActionList1, {.Name = L"actList_Del",
                                         .Category = L"リスト",
                                         .Caption = L"削除(&D)",
                                         .ShortCut = VK_DELETE,
                                         .OnExecute = count});
        actFile_Execute.Create(ActionList1, {.Name = L"actFile_Execute",
                                             .Category = L"ファイル",
                                             .Caption = L"実行(&E)",
                                             .OnExecute = count});
        actOption_Always.Create(ActionList1, {.Name = L"actOption_Always",
                                              .Caption = L"常に抑止",
                                              .AutoCheck = true,
                                              .OnExecute = count});
        // Popups records the selection count at each popup. With nothing selected, Del and its
        // separator are hidden and Execute is disabled. Execute is enabled only when something is
        // selected and ItemIndex is not 0.
        mnuAppList.Create(Form, {.Name = L"mnuAppList", .OnPopup = [this](TMyPopupMenu&) {
                                     Popups.push_back(lstAppList.SelCount());
                                     const bool any = lstAppList.SelCount() > 0;
                                     actList_Del.SetVisible(any);
                                     mniPList_DelLine.SetVisible(any);
                                     actFile_Execute.SetEnabled(any && lstAppList.ItemIndex() != 0);
                                 }});
        mniPAdd_Open.Create(mnuAppList, {.Name = L"mniPAdd_Open", .Action = &actList_AddOpen});
        // A caption of "-" makes a separator, which MenuLines shows as "-".
        mniPList_DelLine.Create(mnuAppList, {.Name = L"mniPList_DelLine", .Caption = L"-"});
        mniPList_Del.Create(mnuAppList, {.Name = L"mniPList_Del", .Action = &actList_Del});
        mniPList_Execute.Create(mnuAppList,
                                {.Name = L"mniPList_Execute", .Action = &actFile_Execute});
        mniPMain_OptAlways.Create(mnuAppList,
                                  {.Name = L"mniPMain_OptAlways", .Action = &actOption_Always});
        // OnKeyDown records each key before it can clear it. Clearing VK_DOWN when HoldDown is set
        // keeps the list from moving its caret.
        ASSERT_TRUE(lstAppList.Create({.Name = L"lstAppList",
                                       .Parent = &Form,
                                       .Bounds = {0, 0, 200, 150},
                                       .MultiSelect = true,
                                       .PopupMenu = &mnuAppList,
                                       .OnKeyDown = [this](TMyControl&, WORD& Key, TShiftState) {
                                           Keys.push_back(Key);
                                           if (Key == VK_DOWN && HoldDown) Key = 0;
                                       }}));
        Fill(lstAppList.WideItems(), {L"a", L"b", L"c"});
        // Saved after the controls exist so that TearDown can undo PressKey's changes to the Ctrl
        // bit.
        GetKeyboardState(FKeys);
    }
    void TearDown() override { SetKeyboardState(FKeys); }

    // The menu's lines as the user sees them: "-" for a separator, "[x]"
    // before a checked and "(grey)" before a disabled item.
    std::vector<std::wstring> MenuLines(HMENU Menu) {
        std::vector<std::wstring> lines;
        // Items are read by position. The zero-filled buffer means an item whose string cannot be
        // read gives only its markers, and a string longer than the buffer is cut off.
        for (int i = 0; i < GetMenuItemCount(Menu); ++i) {
            const UINT state = GetMenuState(Menu, i, MF_BYPOSITION);
            if (state & MF_SEPARATOR) {
                lines.push_back(L"-");
                continue;
            }
            wchar_t text[128] = {};
            GetMenuStringW(Menu, i, text, 128, MF_BYPOSITION);
            lines.push_back(std::wstring(state & MF_CHECKED ? L"[x]" : L"") +
                            (state & MF_GRAYED ? L"(grey)" : L"") + text);
        }
        return lines;
    }

    // A key pressed with Ctrl (or not), as the list receives it.
    void PressKey(WORD Key, bool Ctrl = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        // Only the Ctrl entry changes. 0x80 is the high bit, which marks a key as down, and
        // clearing it makes an earlier Ctrl press stop counting.
        keys[VK_CONTROL] = Ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        // Sent rather than posted, so the key is fully handled before the test looks at the
        // results. An lParam of 1 is a repeat count of one.
        SendMessageW(lstAppList.Handle(), WM_KEYDOWN, Key, 1);
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyActionList ActionList1;
    TMyAction actList_AddOpen, actList_Del, actFile_Execute, actOption_Always;
    TMyPopupMenu mnuAppList;
    TMyMenuItem mniPAdd_Open, mniPList_DelLine, mniPList_Del, mniPList_Execute, mniPMain_OptAlways;
    TMyListBox lstAppList;
    std::vector<std::wstring> Executed;
    std::vector<int> Popups;
    std::vector<WORD> Keys;
    bool HoldDown = false;

  private:
    BYTE FKeys[256] = {};
};

// First build, with nothing selected: OnPopup runs, records 0, hides Del and the separator, and
// greys Execute. Hidden items leave no line at all. After item 1 is selected and made the
// ItemIndex, all five lines appear, Execute is enabled because the index is 1 and not 0, and the
// checked action shows "[x]". The shortcut text follows a tab.
TEST_F(ActionFormTest, MenusShowTheActionsAsOnPopupLeftThem) {
    TMyMenuHandle menu = mnuAppList.BuildMenu();
    EXPECT_EQ(Popups, std::vector<int>{0}) << "OnPopup runs before the menu is built";
    EXPECT_EQ(MenuLines(menu.get()), (std::vector<std::wstring>{
                                         L"ダイアログから追加(&O)\tCtrl+O",
                                         L"(grey)実行(&E)",
                                         L"常に抑止",
                                     }));
    lstAppList.SetSelected(1, true);
    lstAppList.SetItemIndex(1);
    actOption_Always.SetChecked(true);
    menu = mnuAppList.BuildMenu();
    EXPECT_EQ(MenuLines(menu.get()), (std::vector<std::wstring>{
                                         L"ダイアログから追加(&O)\tCtrl+O",
                                         L"-",
                                         L"削除(&D)\tDel",
                                         L"実行(&E)",
                                         L"[x]常に抑止",
                                     }));
    // Choosing an item executes its action.
    const UINT id = GetMenuItemID(menu.get(), 2);
    // Position 2 is Del, after Open and the separator. Its command id must map back to a menu item
    // whose Click runs actList_Del.
    ASSERT_NE(mnuAppList.ItemOfCommand(id), nullptr);
    mnuAppList.ItemOfCommand(id)->Click();
    EXPECT_EQ(Executed, std::vector<std::wstring>{L"actList_Del"});
}

// Ctrl+O and Delete match enabled shortcuts, so their actions run and OnKeyDown never sees them.
// The pending WM_CHAR is removed so the list does not type it. Then 'O' without Ctrl, and Delete
// with its action disabled, both reach OnKeyDown, and Executed stays at two.
TEST_F(ActionFormTest, ShortcutsRunTheirActionsBeforeTheControlSeesTheKey) {
    // The character that TranslateMessage makes of Ctrl+O is waiting.
    PostMessageW(lstAppList.Handle(), WM_CHAR, 0x0F, 1);
    PressKey('O', true);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, lstAppList.Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE))
        << "the character of a shortcut is not typed";
    PressKey(VK_DELETE);
    EXPECT_EQ(Executed, (std::vector<std::wstring>{L"actList_AddOpen", L"actList_Del"}));
    EXPECT_TRUE(Keys.empty()) << "OnKeyDown never saw them";

    PressKey('O'); // no Ctrl: not the shortcut
    actList_Del.SetEnabled(false);
    PressKey(VK_DELETE); // a disabled action's key goes to the control
    EXPECT_EQ(Executed.size(), 2u);
    EXPECT_EQ(Keys, (std::vector<WORD>{'O', VK_DELETE}));
}

// The first VK_DOWN moves the list from 0 to 1. With HoldDown set, the second is cleared to 0
// after being recorded, so the index stays 1 while Keys still holds both presses.
TEST_F(ActionFormTest, OnKeyDownCanKeepAKeyFromTheControl) {
    lstAppList.SetItemIndex(0);
    PressKey(VK_DOWN);
    EXPECT_EQ(lstAppList.ItemIndex(), 1) << "the list moves its caret";
    HoldDown = true;
    PressKey(VK_DOWN);
    EXPECT_EQ(lstAppList.ItemIndex(), 1) << "a key set to 0 does not reach the list";
    EXPECT_EQ(Keys, (std::vector<WORD>{VK_DOWN, VK_DOWN}));
}

// Enter and Esc: the default and cancel buttons, as a dialog has them.
class DialogKeyTest : public testing::Test {
  protected:
    // The memo is read-only, has no tab stop and does not want returns, so Enter is not its own.
    // btnCancel is both Default and Cancel with ModalResult mrCancel, so Enter and Esc from other
    // controls should both reach it.
    void SetUp() override {
        ASSERT_TRUE(Form.Create());
        auto record = [this](TMyControl& Sender) { Clicks.push_back(Sender.GetName()); };
        ASSERT_TRUE(edtMemo.Create({.Name = L"edtMemo",
                                    .Parent = &Form,
                                    .Bounds = {8, 8, 200, 50},
                                    .Text = L"text",
                                    .ReadOnly = true,
                                    .TabStop = false,
                                    .WantReturns = false}));
        ASSERT_TRUE(
            rdoSelectKey.Create({.Name = L"rdoSelectKey",
                                 .Parent = &Form,
                                 .Bounds = {8, 64, 200, 97},
                                 .Caption = L"選択キー",
                                 .Items = {L"シフトキー", L"スペースキー", L"F12", L"右クリック"},
                                 .ItemIndex = 0,
                                 .OnClick = record}));
        ASSERT_TRUE(btnOther.Create({.Name = L"btnOther",
                                     .Parent = &Form,
                                     .Bounds = {8, 173, 75, 21},
                                     .Caption = L"other",
                                     .OnClick = record}));
        ASSERT_TRUE(btnCancel.Create({.Name = L"btnCancel",
                                      .Parent = &Form,
                                      .Bounds = {100, 173, 75, 21},
                                      .Caption = L"キャンセル",
                                      .Default = true,
                                      .Cancel = true,
                                      .ModalResult = mrCancel,
                                      .OnClick = record}));
    }

    // ModalResult is reset first, so each press shows only its own effect on the form.
    void Press(TMyControl& Target, WORD Key) {
        Form.ModalResult = mrNone;
        SendMessageW(Target.Handle(), WM_KEYDOWN, Key, 1);
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyMemo edtMemo;
    TMyRadioGroup rdoSelectKey;
    TMyButton btnOther;
    TMyButton btnCancel;
    std::vector<std::wstring> Clicks;
};

// Enter or Esc in a radio button, and Enter in the memo, click btnCancel and set mrCancel. Enter
// on btnOther clicks that button itself, and ModalResult stays mrNone because btnOther has no
// modal result.
TEST_F(DialogKeyTest, EnterAndEscPressTheDefaultAndCancelButton) {
    struct TCase {
        const char* Name;
        TMyControl& Target;
        WORD Key;
        std::wstring Clicked;
    } cases[] = {
        {"Enter in a radio button", rdoSelectKey.Button(0), VK_RETURN, L"btnCancel"},
        {"Esc in a radio button", rdoSelectKey.Button(0), VK_ESCAPE, L"btnCancel"},
        {"Enter in a memo that does not take it", edtMemo, VK_RETURN, L"btnCancel"},
        {"Enter on another button", btnOther, VK_RETURN, L"btnOther"},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Clicks.clear();
        Press(c.Target, c.Key);
        EXPECT_EQ(Clicks, std::vector<std::wstring>{c.Clicked});
        EXPECT_EQ(Form.ModalResult, c.Clicked == L"btnCancel" ? mrCancel : mrNone);
    }
}

// Trace: Down from item 0 selects 1, Up from 1 selects 0, and Up from 0 wraps round to 3. That
// makes three clicks, with only button 3 checked. SetItemIndex(2) raises no click, but BM_CLICK on
// button 1 selects item 1 and counts as a fourth click.
TEST_F(DialogKeyTest, ArrowsPickTheNextItemOfARadioGroup) {
    EXPECT_EQ(rdoSelectKey.ItemIndex(), 0);
    Press(rdoSelectKey.Button(0), VK_DOWN);
    EXPECT_EQ(rdoSelectKey.ItemIndex(), 1);
    Press(rdoSelectKey.Button(1), VK_UP);
    Press(rdoSelectKey.Button(0), VK_UP);
    EXPECT_EQ(rdoSelectKey.ItemIndex(), 3) << "from the first item up to the last";
    EXPECT_EQ(Clicks, (std::vector<std::wstring>(3, L"rdoSelectKey")));
    EXPECT_EQ(SendMessageW(rdoSelectKey.Button(3).Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(rdoSelectKey.Button(0).Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    rdoSelectKey.SetItemIndex(2);
    EXPECT_EQ(Clicks.size(), 3u) << "setting the index is no click";
    SendMessageW(rdoSelectKey.Button(1).Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(rdoSelectKey.ItemIndex(), 1);
    EXPECT_EQ(Clicks.size(), 4u);
}

} // namespace
