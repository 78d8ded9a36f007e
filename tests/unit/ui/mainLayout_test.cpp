// The main form as the user sees it: where every component is at the
// window's DPI, its font, its actions and its menus.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "MainFormTestSupport.h"

namespace {

// As pelk's manifest declares: the form sees the screen's real DPI.
bool MakeDpiAware() {
    using TSetContext = BOOL(WINAPI*)(HANDLE);
    auto set = reinterpret_cast<TSetContext>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, else _PER_MONITOR_AWARE.
    return set && (set(reinterpret_cast<HANDLE>(-4)) || set(reinterpret_cast<HANDLE>(-3)));
}
const bool kDpiAware = MakeDpiAware();

// The DPI the test's Wine prefix is set to: 96 unless the build says otherwise.
int ExpectedDpi() {
#ifdef PELK_TEST_DPI
    return PELK_TEST_DPI;
#else
    return 96;
#endif
}

struct TPlaced {
    const char* Name;
    TMyControl& Control;
    RECT Expected;
};

class MainLayoutTest : public MainFormTest {
  protected:
    void SetUp() override {
        // Make runs only after the base SetUp, so every test in this fixture starts with a form
        // that is already created.
        MainFormTest::SetUp();
        Make();
    }
    // Scales a 96-DPI design value to the expected DPI, rounded to nearest by MulDiv. For example,
    // at 120 DPI S(129) = MulDiv(129, 120, 96) = 161.25, which rounds to 161.
    int S(int Design) { return MulDiv(Design, ExpectedDpi(), 96); }

    // Where the table puts each component in the form's client area.
    std::vector<TPlaced> Expected() {
        // The rectangles come from the form's current client size and pnlWindow width. That lets
        // one table check the layout after a resize or after a restored panel width.
        TRev_ERIREzeVuzirIr& f = *Form;
        const int w = f.ClientWidth();
        const int h = f.ClientHeight();
        // Each part is scaled on its own, so S(74) + S(1) can differ from S(75). At 168 DPI, S(74)
        // + S(1) = 130 + 2 = 132, while S(75) = 131.
        const int top = S(74) + S(1);
        const int bottom = h - S(32) - S(1);
        // The left column's width is read back rather than derived from a design value, because it
        // is restored from saved bounds and can change.
        const int left = f.pnlWindow.Width();
        // Splitter1 is 3 design pixels wide, and pnlAppList begins right after it.
        const int split = left + S(3);
        // The children of pnlWindow and pnlAppList are in their panel's coordinates: they start at
        // x 0 and the lists end at bottom - top, the panel's height. chkAlways sits at design
        // place 8,7 with size 81x17, and place and size are scaled separately.
        return {
            {"pnlInfo", f.pnlInfo, {0, 0, w, S(74)}},
            {"Shape1", f.Shape1, {0, S(74), w, top}},
            {"pnlCmd", f.pnlCmd, {0, h - S(32), w, h}},
            {"Shape2", f.Shape2, {0, bottom, w, h - S(32)}},
            {"pnlWindow", f.pnlWindow, {0, top, left, bottom}},
            {"Splitter1", f.Splitter1, {left, top, split, bottom}},
            {"pnlAppList", f.pnlAppList, {split, top, w, bottom}},
            {"lblWindow", f.lblWindow, {0, 0, left, S(14)}},
            {"Shape4", f.Shape4, {0, S(14), left, S(14) + S(1)}},
            {"lstWindow", f.lstWindow, {0, S(14) + S(1), left, bottom - top}},
            {"lblAppList", f.lblAppList, {0, 0, w - split, S(14)}},
            {"Shape3", f.Shape3, {0, S(14), w - split, S(14) + S(1)}},
            {"lstAppList", f.lstAppList, {0, S(14) + S(1), w - split, bottom - top}},
            {"chkAlways", f.chkAlways, {S(8), S(7), S(8) + S(81), S(7) + S(17)}},
        };
    }
    void ExpectLaidOut() {
        // Every row is checked even after a mismatch. SCOPED_TRACE tags each failure with the
        // row's name.
        for (const TPlaced& p : Expected()) {
            SCOPED_TRACE(p.Name);
            EXPECT_EQ(p.Control.GetBoundsRect(), p.Expected);
        }
    }
};

TEST_F(MainLayoutTest, TheFormHasTheDesignSizeFontAndBorderAtTheWindowsDpi) {
    // This is an ASSERT because every later value is scaled by ExpectedDpi. At another DPI they
    // would all fail for this one cause.
    ASSERT_EQ(Form->Dpi(), ExpectedDpi());
    RECT r;
    GetWindowRect(Form->Handle(), &r);
    // GetWindowRect gives the outer window including its frame, so the design size 505x394 is the
    // whole window, not the client area.
    EXPECT_EQ(r.right - r.left, S(505));
    EXPECT_EQ(r.bottom - r.top, S(394));
    // Placed at 75, 75 when no placement is saved.
    EXPECT_EQ(r.left, S(75));
    EXPECT_EQ(r.top, S(75));
    // Expected() reads this width back instead of checking it, so the design value 129 is checked
    // here.
    EXPECT_EQ(Form->pnlWindow.Width(), S(129));

    LOGFONTW font = {};
    // GetObjectW fills the LOGFONTW from the font's GDI handle. A negative lfHeight is a character
    // height in pixels, here 12 design pixels scaled.
    GetObjectW(Form->Font().Handle(), sizeof(font), &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"ＭＳ Ｐゴシック");
    EXPECT_EQ(font.lfHeight, -S(12));
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);

    MINMAXINFO info = {};
    // The message is sent directly so that the form's handler fills in the minimum track size,
    // which is read from info.
    SendMessageW(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, S(320));
    EXPECT_EQ(info.ptMinTrackSize.y, S(240));
    // Both lists use an item height of 16 design pixels at the form's DPI.
    EXPECT_EQ(SendMessageW(Form->lstAppList.Handle(), LB_GETITEMHEIGHT, 0, 0), S(16));
    EXPECT_EQ(SendMessageW(Form->lstWindow.Handle(), LB_GETITEMHEIGHT, 0, 0), S(16));
}

TEST_F(MainLayoutTest, EveryComponentIsWhereTheTablePutsIt) {
    ExpectLaidOut();
    struct TRow {
        TMyLabel& Title;
        TMyLabel& Value;
        const wchar_t* Caption;
        int Top;
        int Height;
    } rows[] = {
        {Form->lblTtl_FileName, Form->lblFileName, L"ﾌｧｲﾙ名", 0, 16},
        {Form->lblTtl_FileVersion, Form->lblFileVersion, L"ﾊﾞｰｼﾞｮﾝ", 16, 14},
        {Form->lblTtl_Company, Form->lblCompany, L"会社名", 30, 14},
        {Form->lblTtl_ProductName, Form->lblProductName, L"製品名", 44, 14},
        {Form->lblTtl_Description, Form->lblDescription, L"説明", 58, 14},
    };
    // Title labels span x 0 to 50 and value labels start at 50 and are 448 wide. Rows stack by
    // Top, each being the previous Top plus its Height. For example, at 96 DPI the second row
    // spans y 16 to 30.
    for (const TRow& row : rows) {
        SCOPED_TRACE(Narrow(row.Title.GetName()));
        EXPECT_EQ(row.Title.Caption(), row.Caption);
        EXPECT_EQ(row.Title.GetBoundsRect(),
                  (RECT{0, S(row.Top), S(50), S(row.Top) + S(row.Height)}));
        EXPECT_EQ(row.Value.GetBoundsRect(),
                  (RECT{S(50), S(row.Top), S(50) + S(448), S(row.Top) + S(row.Height)}));
        // The label margins are a plain 2, not S(2): they are not scaled with the DPI.
        for (TMyLabel* label : {&row.Title, &row.Value}) {
            EXPECT_TRUE(label->SingleLine());
            EXPECT_EQ(label->LeftMargin(), 2);
            EXPECT_EQ(label->RightMargin(), 2);
        }
    }
    EXPECT_EQ(Form->lblWindow.Caption(), L"実行中のプログラム");
    EXPECT_EQ(Form->lblAppList.Caption(), L"登録ファイル");
    // This passes either when the panel has no window or when its window is not visible.
    EXPECT_FALSE(Form->MyMessagePanel1.Handle() && IsWindowVisible(Form->MyMessagePanel1.Handle()));
    EXPECT_EQ(Form->Timer_Mouse.Interval(), 40u);
    EXPECT_FALSE(Form->Timer_Mouse.Enabled());
    EXPECT_EQ(Form->dlgOpenFile.Title, L"スクリーンセーバーを抑止するアプリケーションを選択");
    EXPECT_EQ(Form->dlgOpenFile.Options,
              static_cast<TOpenOptions>(ofAllowMultiSelect | ofHideReadOnly | ofEnableSizing));
}

TEST_F(MainLayoutTest, ValueLabelsStretchAndTheStripsFollowTheForm) {
    // Both rectangles are taken before the resize so the later values can be compared against
    // them.
    const RECT label = Form->lblDescription.GetBoundsRect();
    const RECT before = Form->GetBoundsRect();
    // The form keeps its position and grows by 100 in width and 60 in height.
    Form->SetBounds(before.left, before.top, before.right - before.left + 100,
                    before.bottom - before.top + 60);
    // The left column keeps its width on a resize, so only the right column and the horizontal
    // strips take the added space.
    EXPECT_EQ(Form->pnlWindow.Width(), S(129));
    ExpectLaidOut();
    // The value label keeps its left edge and grows by exactly the added 100, while its title
    // label's right edge stays at S(50).
    EXPECT_EQ(Form->lblDescription.GetBoundsRect(),
              (RECT{label.left, label.top, label.right + 100, label.bottom}));
    EXPECT_EQ(Form->lblTtl_Description.GetBoundsRect().right, S(50));
}

TEST_F(MainLayoutTest, ADpiChangeScalesEverythingToTheSuggestedRectangle) {
    const int oldDpi = Form->Dpi();
    // Two monitors' worth of DPI would not fit the test's screen.
    const int newDpi = oldDpi * 4 / 3;
    const RECT check = Form->chkAlways.GetBoundsRect();
    const RECT r = Form->GetBoundsRect();
    // This is the rectangle sent with the message: the same top-left corner and the size scaled by
    // newDpi / oldDpi. The form is expected to take it exactly.
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, newDpi, oldDpi),
                   r.top + MulDiv(r.bottom - r.top, newDpi, oldDpi)};
    // The new DPI goes in both words of wParam, X and Y alike.
    SendMessageW(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Form->GetBoundsRect(), suggested);
    // The panel width is scaled from its current value. For example, going from 96 to 128 DPI, 129
    // becomes 172.
    EXPECT_EQ(Form->pnlWindow.Width(), MulDiv(S(129), newDpi, oldDpi));
    // Place and size each scale: the box keeps its size wherever it is.
    auto scaled = [&](LONG V) { return MulDiv(V, newDpi, oldDpi); };
    const LONG left = scaled(check.left), top = scaled(check.top);
    EXPECT_EQ(Form->chkAlways.GetBoundsRect(),
              (RECT{left, top, left + scaled(check.right - check.left),
                    top + scaled(check.bottom - check.top)}));
    LOGFONTW font = {};
    GetObjectW(Form->Font().Handle(), sizeof(font), &font);
    // Font height and item height are checked against their 96-DPI design values, not rescaled
    // from the old ones. At 128 DPI that is -16 and MulDiv(16, 128, 96) = 21.
    EXPECT_EQ(font.lfHeight, MulDiv(-12, newDpi, 96));
    EXPECT_EQ(SendMessageW(Form->lstAppList.Handle(), LB_GETITEMHEIGHT, 0, 0),
              MulDiv(16, newDpi, 96));
}

TEST_F(MainLayoutTest, TheMainMenuShowsShowOnlyWhileHiddenAndTheAlwaysState) {
    // The form is shown first, so the main menu starts without the show item.
    Form->Show();
    EXPECT_EQ(MenuTextsOf(Form->mnuMain),
              (std::vector<std::wstring>{L"常に抑止", L"Windows の起動時に開始", L"-",
                                         L"終了(&X)\tAlt+F4"}));
    // The check box executes the action: the menu and the check follow it.
    SendMessageW(Form->chkAlways.Handle(), BM_CLICK, 0, 0);
    // BM_CLICK goes through the check box's own click, which runs the option's action and turns on
    // the program's hold.
    EXPECT_TRUE(Form->Program().Check().Always());
    Form->actFile_CloseExecute();
    // After the close command the show item with Ctrl+W comes first. MenuTextsOf marks the checked
    // option with " [x]".
    EXPECT_EQ(MenuTextsOf(Form->mnuMain),
              (std::vector<std::wstring>{L"表示(&V)\tCtrl+W", L"常に抑止 [x]",
                                         L"Windows の起動時に開始", L"-", L"終了(&X)\tAlt+F4"}));
    EXPECT_EQ(Form->PopupMenu, &Form->mnuMain) << "also the form's own context menu";
}

TEST_F(MainLayoutTest, TheAlwaysOptionIsLoadedIntoTheCheckAndSavedFromIt) {
    // The form saves its settings when destroyed, as the end of this test relies on. It is
    // destroyed before the file is written so it cannot overwrite it.
    Form.reset();
    WriteBytes(IniPath(), "[Option]\r\nAlways=1\r\n");
    // The new form reads Always=1 when created, and both the action and the box show it.
    Make();
    EXPECT_TRUE(Form->actOption_Always.Checked());
    EXPECT_EQ(SendMessageW(Form->chkAlways.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(Form->chkAlways.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(Form->Program().Check().Always());
    // Destroying the form is what writes the settings. The default of true makes a missing key
    // fail the check.
    Form.reset();
    TMyIniFile ini(IniPath(), tkAuto);
    EXPECT_FALSE(ini.ReadBool(L"Option", L"Always", true));
}

TEST_F(MainLayoutTest, ThePanelsBoundsAreSavedAndRestored) {
    // The height of 10 is not kept: ExpectLaidOut still expects pnlWindow to span from top to
    // bottom, and only the width carries over.
    Form->pnlWindow.SetBounds(0, 0, S(200), 10);
    // The old form saves the bounds as it goes, and Make reads them back into a new one.
    Form.reset();
    Make();
    EXPECT_EQ(Form->pnlWindow.Width(), S(200));
    ExpectLaidOut();
}

} // namespace
