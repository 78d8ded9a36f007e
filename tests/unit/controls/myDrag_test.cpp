/*
 * Parameterised tests of automatic dragging between list boxes on a shown, active form. lstWindow
 * and lstOther drag on their own, and lstAppList accepts a drag in OnDragOver only from lstWindow
 * and records each drop. Drag sends the mouse and Esc messages straight to the source list, with
 * points in that list's client coordinates. Each case sets a selection, drags, and checks the
 * drops, the selection carried, and that the mouse capture was released.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestHelpers.h"
#include "controls/myListBox.h"

namespace {

using test_support::operator<<;

// toAppList ends at (20, 30) in lstAppList's client area, toBareForm at form point (170, 260), and
// noMove never moves the mouse.
enum TTarget { toAppList, toBareForm, noMove };

struct TDragCase {
    const char* Name;
    bool FromWindowList; // else from the list the target refuses
    std::vector<int> Selected;
    int Pressed;
    TTarget Target;
    bool Escape;
    int Drops;
    // The source list's selection count after the drag, which is also what a drop must see.
    int SelectedAfter;
};

// The running list drags automatically onto the registered list, which
// takes drags from it alone.
class DragTest : public testing::TestWithParam<TDragCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Form.Create({.Bounds = {40, 40, 520, 320}}));
        auto make = [this](TMyListBox& List, const wchar_t* Name, int Left, TMyListBoxArgs Args) {
            Args.Name = Name;
            Args.Parent = &Form;
            // Every list is 150 by 200: lstWindow at 0, lstAppList at 180 and lstOther at 360, so
            // form point (170, 260) lies below and between them.
            Args.Bounds = {Left, 0, 150, 200};
            Args.MultiSelect = true;
            ASSERT_TRUE(List.Create(Args));
            Fill(List.WideItems(), {L"zero", L"one", L"two", L"three", L"four"});
        };
        make(lstWindow, L"lstWindow", 0, {.DragMode = dmAutomatic});
        make(lstOther, L"lstOther", 360, {.DragMode = dmAutomatic});
        make(lstAppList, L"lstAppList", 180,
             {.OnDragOver =
                  [this](TMyControl&, TMyControl& Source, int X, int Y, bool& Accept) {
                      ++Asked;
                      LastOver = POINT{X, Y};
                      // Only lstWindow is accepted, so a drag from lstOther never drops.
                      Accept = &Source == &lstWindow;
                  },
              .OnDragDrop =
                  [this](TMyControl& Sender, TMyControl& Source, int X, int Y) {
                      Drops.push_back(Sender.GetName() + L" from " + Source.GetName() + L" at " +
                                      std::to_wstring(X) + L"," + std::to_wstring(Y));
                      // Read inside the drop to see the selection as it was when the drop arrived.
                      SelectedAtDrop = lstWindow.SelCount();
                  }});
        Form.Show();
        SetForegroundWindow(Form.Handle());
        // Waits up to PumpUntil's default limit for the form to become active, and fails SetUp
        // otherwise.
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Form.Handle(); }));
    }

    // The mouse as the source list sees it: pressed on an item, moved (or
    // not), released.
    void Drag(TMyListBox& From, int Item, TTarget Target, bool Escape) {
        HWND w = From.Handle();
        const RECT item = From.ItemRect(Item);
        const POINT start{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        POINT end = start;
        // The target point goes through screen coordinates into the source list's client space,
        // because the messages carry source coordinates.
        if (Target == toAppList) end = From.ScreenToClient(lstAppList.ClientToScreen({20, 30}));
        if (Target == toBareForm) end = From.ScreenToClient(Form.ClientToScreen({170, 260}));
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
        if (Target != noMove) {
            // A one-pixel move comes first, then a move to the end point, all with the button
            // held.
            SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 1, start.y + 1));
            SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
        }
        // Esc arrives while the button is still down, before the release.
        if (Escape) SendMessageW(w, WM_KEYDOWN, VK_ESCAPE, 1);
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyListBox lstWindow, lstAppList, lstOther;
    std::vector<std::wstring> Drops;
    int Asked = 0;
    POINT LastOver{};
    int SelectedAtDrop = -1;
};

// Whatever the case, the pressed item ends up selected and no window keeps the mouse capture.
TEST_P(DragTest, DropsOnlyWhereTheTargetAccepts) {
    const TDragCase& c = GetParam();
    TMyListBox& from = c.FromWindowList ? lstWindow : lstOther;
    for (int i : c.Selected)
        from.SetSelected(i, true);
    Drag(from, c.Pressed, c.Target, c.Escape);
    ASSERT_EQ(static_cast<int>(Drops.size()), c.Drops);
    if (c.Drops > 0) {
        EXPECT_EQ(Drops[0], L"lstAppList from lstWindow at 20,30");
        EXPECT_EQ(SelectedAtDrop, c.SelectedAfter) << "what the drop carries";
    }
    if (c.Target == toAppList) {
        EXPECT_GT(Asked, 0) << "the target is asked while the mouse is over it";
        EXPECT_EQ(LastOver.x, 20);
    }
    EXPECT_EQ(from.SelCount(), c.SelectedAfter);
    EXPECT_TRUE(from.Selected(c.Pressed));
    EXPECT_EQ(GetCapture(), nullptr);
}

// Trace: in "ThePressedSelectionIsDraggedAsItIs", items 0 and 3 are selected and 3 is pressed, so
// both are dragged and the drop sees 2. In "ThePressWithoutAMoveIsAClick", the same press without
// a move leaves only item 3 selected and nothing drops.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    testing::Values(
        TDragCase{"AnUnselectedItemIsSelectedAndDragged", true, {}, 1, toAppList, false, 1, 1},
        TDragCase{"ThePressedSelectionIsDraggedAsItIs", true, {0, 3}, 3, toAppList, false, 1, 2},
        TDragCase{"ThePressWithoutAMoveIsAClick", true, {0, 3}, 3, noMove, false, 0, 1},
        TDragCase{"OnlyTheAcceptedSourceDrops", false, {}, 2, toAppList, false, 0, 1},
        TDragCase{"NoControlThatTakesDropsNoDrop", true, {}, 2, toBareForm, false, 0, 1},
        TDragCase{"EscCancels", true, {}, 2, toAppList, true, 0, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
