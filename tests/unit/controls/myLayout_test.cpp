/*
 * Builds a form the way the program's forms are written: one creation record per panel, shape,
 * splitter, label, list, check box, button and action, given in table order. It then checks the
 * layout against it. TableFormTest::Expected works out each aligned control's rectangle from the
 * current client size and pnlWindow's width, and ExpectLaidOut compares them. Each test therefore
 * changes something (size, splitter, visibility, minimum size, DPI) and then checks the whole
 * table again. Design values go through Form.Scale, and the tests also cover the order of OnCreate
 * and OnDestroy, the owner window, and a check box linked to an action.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/myActions.h"
#include "controls/myLabel.h"
#include "controls/myListBox.h"
#include "controls/myStdCtrls.h"

namespace {

// A small form written the way the program's forms are: one creation
// record per component, in the order of the form's table.
class TTableForm : public TMyForm {
  public:
    // Runs in the derived destructor while the member controls still exist, so FormDestroy can
    // still query lstAppList; members are destroyed only after this body.
    ~TTableForm() override { DestroyHandle(); }

    // Returns false only when the form window fails; the children's Create results are not
    // checked. DoCreate comes last so that OnCreate sees every child.
    bool Create() {
        if (!CreateForm({.ClassName = L"TLayoutTestForm",
                         .Name = L"TableForm",
                         .Caption = L"table",
                         .BorderIcons = biSystemMenu | biMinimize,
                         .Bounds = {40, 40, 505, 394},
                         .MinWidth = 320,
                         .MinHeight = 240,
                         .OnCreate = MyEvent(this, &TTableForm::FormCreate),
                         .OnDestroy = MyEvent(this, &TTableForm::FormDestroy)}))
            return false;
        // AutoCheck makes each execution of the action toggle its Checked state, which chkAlways
        // follows.
        ActionList1.Create(*this);
        actOption_Always.Create(ActionList1, {.Name = L"actOption_Always",
                                              .Category = L"オプション",
                                              .Caption = L"常に抑止",
                                              .AutoCheck = true});
        pnlInfo.Create(
            {.Name = L"pnlInfo", .Parent = this, .Align = alTop, .Bounds = {.Height = 74}});
        // Anchored on the left, top and right rather than aligned, so Expected leaves it out;
        // FollowsTheFormsSize checks it separately.
        lblFileName.Create({.Name = L"lblFileName",
                            .Parent = &pnlInfo,
                            .Anchors = akLeft | akTop | akRight,
                            .Bounds = {50, 0, 448, 16},
                            .Layout = tlCenter,
                            .SingleLine = true});
        // One-pixel separator that Expected places directly under pnlInfo.
        Shape1.Create({.Name = L"Shape1", .Parent = this, .Align = alTop, .Bounds = {.Height = 1}});
        pnlWindow.Create(
            {.Name = L"pnlWindow", .Parent = this, .Align = alLeft, .Bounds = {.Width = 129}});
        lblWindow.Create({.Name = L"lblWindow",
                          .Parent = &pnlWindow,
                          .Align = alTop,
                          .Bounds = {.Height = 14},
                          .Caption = L"実行中のプログラム",
                          .Alignment = taCenter});
        Shape4.Create(
            {.Name = L"Shape4", .Parent = &pnlWindow, .Align = alTop, .Bounds = {.Height = 1}});
        lstWindow.Create({.Name = L"lstWindow",
                          .Parent = &pnlWindow,
                          .Align = alClient,
                          .MultiSelect = true,
                          .Border = false,
                          .DragMode = dmAutomatic});
        // Created after pnlWindow with the same alLeft alignment, so it sits against pnlWindow's
        // right edge; OnMoved counts each completed drag.
        Splitter1.Create({.Name = L"Splitter1",
                          .Parent = this,
                          .Align = alLeft,
                          .Bounds = {.Width = 3},
                          .OnMoved = [this](TMyControl&) { ++SplitterMoves; }});
        // alClient takes whatever is left to the right of the splitter between the top and bottom
        // strips.
        pnlAppList.Create({.Name = L"pnlAppList", .Parent = this, .Align = alClient});
        lblAppList.Create({.Name = L"lblAppList",
                           .Parent = &pnlAppList,
                           .Align = alTop,
                           .Bounds = {.Height = 14},
                           .Caption = L"登録ファイル",
                           .Alignment = taCenter});
        Shape3.Create(
            {.Name = L"Shape3", .Parent = &pnlAppList, .Align = alTop, .Bounds = {.Height = 1}});
        lstAppList.Create({.Name = L"lstAppList",
                           .Parent = &pnlAppList,
                           .Align = alClient,
                           .MultiSelect = true,
                           .Border = false});
        // Created before pnlCmd, yet Expected places pnlCmd on the bottom edge and Shape2 just
        // above it.
        Shape2.Create(
            {.Name = L"Shape2", .Parent = this, .Align = alBottom, .Bounds = {.Height = 1}});
        pnlCmd.Create(
            {.Name = L"pnlCmd", .Parent = this, .Align = alBottom, .Bounds = {.Height = 32}});
        // No caption of its own: CheckBoxFollowsItsAction expects it to show the action's caption.
        chkAlways.Create({.Name = L"chkAlways",
                          .Parent = &pnlCmd,
                          .Bounds = {8, 7, 81, 17},
                          .Action = &actOption_Always});
        // Anchored right and bottom within pnlCmd, which keeps a fixed height, so a wider form
        // moves it only sideways.
        btnCorner.Create({.Name = L"btnCorner",
                          .Parent = &pnlCmd,
                          .Anchors = akRight | akBottom,
                          .Bounds = {400, 5, 75, 21},
                          .Caption = L"OK"});
        DoCreate();
        return true;
    }

    void FormCreate(TMyControl&) {
        // True only if the lists and the button already had window handles when OnCreate ran.
        CreatedWithLists = lstWindow.Handle() && lstAppList.Handle() && btnCorner.Handle();
    }
    void FormDestroy(TMyControl&) { DestroyedWithLists = IsWindow(lstAppList.Handle()) != FALSE; }

    TMyActionList ActionList1;
    TMyAction actOption_Always;
    TMyPanel pnlInfo;
    TMyLabel lblFileName;
    TMyShape Shape1;
    TMyPanel pnlWindow;
    TMyLabel lblWindow;
    TMyShape Shape4;
    TMyListBox lstWindow;
    TMySplitter Splitter1;
    TMyPanel pnlAppList;
    TMyLabel lblAppList;
    TMyShape Shape3;
    TMyListBox lstAppList;
    TMyShape Shape2;
    TMyPanel pnlCmd;
    TMyCheckBox chkAlways;
    TMyButton btnCorner;

    bool CreatedWithLists = false;
    bool DestroyedWithLists = false;
    int SplitterMoves = 0;
};

// A control with the rectangle expected in its parent's client coordinates.
struct TPlaced {
    const char* Name;
    TMyControl& Control;
    RECT Expected;
};

class TableFormTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Form.Create()); }

    // A design-time pixel value scaled to the form's current DPI.
    int S(int Design) { return Form.Scale(Design); }

    // Where the table puts each component in a client area of W x H.
    std::vector<TPlaced> Expected() {
        const int w = Form.ClientWidth();
        const int h = Form.ClientHeight();
        // The first row below pnlInfo and Shape1. If S were the identity, top = 75, bottom = h -
        // 33 and split = left + 3.
        const int top = S(74) + S(1);
        const int bottom = h - S(32) - S(1);
        // Taken from the panel itself, since the splitter, saved bounds and DPI changes all alter
        // it.
        const int left = Form.pnlWindow.Width();
        const int split = left + S(3);
        return {
            {"pnlInfo", Form.pnlInfo, {0, 0, w, S(74)}},
            {"Shape1", Form.Shape1, {0, S(74), w, top}},
            {"pnlCmd", Form.pnlCmd, {0, h - S(32), w, h}},
            {"Shape2", Form.Shape2, {0, bottom, w, h - S(32)}},
            {"pnlWindow", Form.pnlWindow, {0, top, left, bottom}},
            {"Splitter1", Form.Splitter1, {left, top, split, bottom}},
            {"pnlAppList", Form.pnlAppList, {split, top, w, bottom}},
            {"lblWindow", Form.lblWindow, {0, 0, left, S(14)}},
            {"Shape4", Form.Shape4, {0, S(14), left, S(14) + S(1)}},
            {"lstWindow", Form.lstWindow, {0, S(14) + S(1), left, bottom - top}},
            {"lblAppList", Form.lblAppList, {0, 0, w - split, S(14)}},
            {"lstAppList", Form.lstAppList, {0, S(14) + S(1), w - split, bottom - top}},
        };
    }

    void ExpectLaidOut() {
        for (const TPlaced& p : Expected()) {
            SCOPED_TRACE(p.Name);
            EXPECT_EQ(p.Control.GetBoundsRect(), p.Expected);
        }
    }

    // Drags the splitter by Dx pixels as the mouse does: every message in
    // the splitter's own coordinates at the time it arrives.
    void DragSplitter(int Dx) {
        HWND splitter = Form.Splitter1.Handle();
        // Starts one pixel in and ten down inside the splitter.
        const POINT start = Form.Splitter1.ClientToScreen({1, 10});
        auto at = [&](POINT Screen) {
            ScreenToClient(splitter, &Screen);
            return MAKELPARAM(Screen.x, Screen.y);
        };
        // Each position is converted when its argument is evaluated, so the button-up, computed
        // after the move has been handled, is relative to wherever the splitter has moved, as real
        // input would be.
        SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, at(start));
        const POINT end{start.x + Dx, start.y};
        SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, at(end));
        SendMessageW(splitter, WM_LBUTTONUP, 0, at(end));
    }

    TApplicationWindow Application;
    TTableForm Form;
};

TEST_F(TableFormTest, LaysOutTheTableInCreationOrder) {
    EXPECT_EQ(Form.pnlWindow.Width(), S(129));
    ExpectLaidOut();
    EXPECT_EQ(Form.GetName(), L"TableForm");
    EXPECT_EQ(Form.pnlWindow.GetName(), L"pnlWindow");
    EXPECT_EQ(GetWindow(Form.Handle(), GW_OWNER), Application.Handle());
}

// The form grows by 100 x 50; the left strip keeps its width, lblFileName stretches by 100 and
// btnCorner moves 100 to the right.
TEST_F(TableFormTest, FollowsTheFormsSize) {
    const RECT label = Form.lblFileName.GetBoundsRect();
    const RECT corner = Form.btnCorner.GetBoundsRect();
    const RECT before = Form.GetBoundsRect();
    Form.SetBounds(before.left, before.top, before.right - before.left + 100,
                   before.bottom - before.top + 50);
    EXPECT_EQ(Form.pnlWindow.Width(), S(129)) << "a left strip keeps its width";
    ExpectLaidOut();
    // Anchored to both sides it stretches; to the right, it moves along.
    EXPECT_EQ(Form.lblFileName.GetBoundsRect(),
              (RECT{label.left, label.top, label.right + 100, label.bottom}));
    EXPECT_EQ(Form.btnCorner.GetBoundsRect(),
              (RECT{corner.left + 100, corner.top, corner.right + 100, corner.bottom}));
}

// Each drag starts from S(129): +40 and -60 are applied as they are, -500 stops at the minimum
// S(30), and +2000 stops where S(30) is left beyond the splitter's S(3). Every drag fires OnMoved
// once, including the clamped ones.
TEST_F(TableFormTest, SplitterResizesThePanelOnItsLeftWithinTheMinimumSizes) {
    const int w = Form.ClientWidth();
    struct TCase {
        const char* Name;
        int Dx;
        int Width;
    } cases[] = {
        {"wider", 40, S(129) + 40},
        {"narrower", -60, S(129) - 60},
        {"not below the splitter's minimum", -500, S(30)},
        {"leaving the minimum to the rest", 2000, w - S(3) - S(30)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The height of 10 is overridden by alignment, as the ExpectLaidOut that follows shows.
        Form.pnlWindow.SetBounds(0, 0, S(129), 10);
        const int moves = Form.SplitterMoves;
        DragSplitter(c.Dx);
        EXPECT_EQ(Form.pnlWindow.Width(), c.Width);
        EXPECT_EQ(Form.SplitterMoves, moves + 1);
        ExpectLaidOut();
    }
}

TEST_F(TableFormTest, PlacementBoundsKeepTheStripsWidthOnly) {
    // What the settings give back for pnlWindow: its bounds as saved.
    Form.pnlWindow.SetBoundsRect(RECT{5, 7, 205, 60});
    EXPECT_EQ(Form.pnlWindow.Width(), 200);
    ExpectLaidOut();
}

TEST_F(TableFormTest, HiddenStripsGiveUpTheirSpace) {
    // With pnlCmd hidden, Shape2 drops to the bottom edge and the middle row gains the 32 pixels;
    // showing it again must restore the table.
    Form.pnlCmd.SetVisible(false);
    const int h = Form.ClientHeight();
    EXPECT_EQ(Form.Shape2.GetBoundsRect().bottom, h);
    EXPECT_EQ(Form.pnlWindow.GetBoundsRect().bottom, h - S(1));
    Form.pnlCmd.SetVisible(true);
    ExpectLaidOut();
}

TEST_F(TableFormTest, KeepsItsMinimumSize) {
    const RECT r = Form.GetBoundsRect();
    // A request for 100 x 90 is expected to come out as the scaled minimum, and WM_GETMINMAXINFO
    // must report the same limits.
    Form.SetBounds(r.left, r.top, 100, 90);
    EXPECT_EQ(Form.Width(), S(320));
    EXPECT_EQ(Form.Height(), S(240));
    ExpectLaidOut();
    MINMAXINFO info = {};
    SendMessageW(Form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, S(320));
    EXPECT_EQ(info.ptMinTrackSize.y, S(240));
}

TEST_F(TableFormTest, ScalesWithTheWindowsDpi) {
    const int oldDpi = Form.Dpi();
    // For example, 96 becomes 144; the suggested rectangle keeps the top-left corner and scales
    // the size by MulDiv, which rounds.
    const int newDpi = oldDpi * 3 / 2;
    const int width = Form.pnlWindow.Width();
    const RECT r = Form.GetBoundsRect();
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, newDpi, oldDpi),
                   r.top + MulDiv(r.bottom - r.top, newDpi, oldDpi)};
    SendMessageW(Form.Handle(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
                 reinterpret_cast<LPARAM>(&suggested));

    EXPECT_EQ(Form.Dpi(), newDpi);
    EXPECT_EQ(Form.GetBoundsRect(), suggested);
    EXPECT_EQ(Form.pnlWindow.Width(), MulDiv(width, newDpi, oldDpi));
    ExpectLaidOut();
    LOGFONTW font = {};
    GetObjectW(Form.Font().Handle(), sizeof(font), &font);
    // Scaled from the design values, not from the previous DPI, so repeated changes cannot
    // accumulate rounding.
    EXPECT_EQ(font.lfHeight, MulDiv(-12, newDpi, kDesignDpi));
    EXPECT_EQ(SendMessageW(Form.lstAppList.Handle(), LB_GETITEMHEIGHT, 0, 0),
              MulDiv(16, newDpi, kDesignDpi));
    // The check box must be given the form's new font handle.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Form.chkAlways.Handle(), WM_GETFONT, 0, 0)),
              Form.Font().Handle());
    MINMAXINFO info = {};
    SendMessageW(Form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, MulDiv(320, newDpi, kDesignDpi));
}

TEST_F(TableFormTest, OnCreateComesAfterTheComponentsAndOnDestroyBeforeThem) {
    EXPECT_TRUE(Form.CreatedWithLists);
    // After DestroyHandle, OnDestroy must have seen lstAppList still alive, and the list must have
    // no handle left.
    Form.DestroyHandle();
    EXPECT_TRUE(Form.DestroyedWithLists);
    EXPECT_EQ(Form.lstAppList.Handle(), nullptr);
}

TEST_F(TableFormTest, CheckBoxFollowsItsAction) {
    HWND box = Form.chkAlways.Handle();
    auto text = [&] {
        wchar_t buffer[64] = {};
        GetWindowTextW(box, buffer, 64);
        return std::wstring(buffer);
    };
    EXPECT_EQ(text(), L"常に抑止");
    EXPECT_FALSE(Form.chkAlways.Checked());
    // BM_CLICK executes the action; setting the action's Checked and Enabled afterwards must
    // update the box as well.
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(Form.actOption_Always.Checked()) << "the click executes the auto-check action";
    EXPECT_TRUE(Form.chkAlways.Checked());
    Form.actOption_Always.SetChecked(false);
    EXPECT_FALSE(Form.chkAlways.Checked());
    Form.actOption_Always.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(box));
}

} // namespace
