/*
 * Tests TMyLabel on a test form. The caption and the window text are expected to be one value, the
 * painted pixels must match what DrawTextW draws for the same settings, and measurement with
 * DT_CALCRECT must add the margins and the frame. A disabled label is expected to be embossed,
 * mouse messages must become the label's events, and a change of size or font must invalidate the
 * whole client area. LabelTest creates the form in SetUp, and each test calls Make once to create
 * the label at kWidth x kHeight. DrawExpected and TextHeight select the label's own font, so the
 * reference drawing and the measurements use the same glyphs as the label.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestHelpers.h"
#include "controls/myLabel.h"

namespace {

using test_support::operator<<;

// Every label gets these bounds through Make, and the frame count, the centring offset and the
// comparison areas below are all worked out from them.
constexpr int kWidth = 120;
constexpr int kHeight = 24;
// A path long enough that the single-line cases must cut it or end it with an ellipsis; it mixes
// Latin and Cyrillic text.
const std::wstring kLong = L"C:\\Program Files\\Пример\\очень длинное имя файла.exe";

class LabelTest : public testing::Test {
  protected:
    // An assertion in SetUp stops the test, so Make never runs without a parent window.
    void SetUp() override { ASSERT_TRUE(Form.Create()); }

    // Overwrites Parent and Bounds whatever the case passed, so every case draws into the same 120
    // x 24 area; returns Create's result for ASSERT_TRUE.
    bool Make(TMyLabelArgs Args) {
        Args.Parent = &Form;
        Args.Bounds = {0, 0, kWidth, kHeight};
        return Label.Create(Args);
    }

    // The caption as DrawTextW puts it into R with Flags, on the label's colour.
    void DrawExpected(TRendering& Target, RECT R, UINT Flags) {
        // Fills the whole target with the button face colour first, because the label's background
        // is compared pixel by pixel along with its text.
        RECT all{0, 0, Target.Width(), Target.Height()};
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(Target.Dc(), &all, face);
        HDC dc = Target.Dc();
        // The old font goes back into the DC at the end, so the target keeps its own selection
        // after the reference drawing.
        HGDIOBJ old = SelectObject(dc, Label.Font().Handle());
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // With TRANSPARENT, DrawTextW leaves the button face fill alone instead of painting its
        // own text background over it.
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, Label.Caption().c_str(), -1, &R, Flags);
        SelectObject(dc, old);
        // Flushes batched GDI calls so the bitmap holds the reference text before SameAs reads it.
        GdiFlush();
    }

    // Measures the caption with the label's font inside its client rect; DT_CALCRECT draws
    // nothing, and because the rect starts at top 0, r.bottom is the text height.
    int TextHeight(UINT Flags) {
        HDC dc = GetDC(Label.Handle());
        HGDIOBJ old = SelectObject(dc, Label.Font().Handle());
        RECT r{0, 0, Label.ClientWidth(), Label.ClientHeight()};
        DrawTextW(dc, Label.Caption().c_str(), -1, &r, Flags | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(Label.Handle(), dc);
        return r.bottom;
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyLabel Label;
};

// Sets captions with ampersands, non-Latin text and an empty string, then reads each back both
// through Caption and through GetWindowTextW.
TEST_F(LabelTest, TheWideCaptionSetIsTheOneReadAndShown) {
    ASSERT_TRUE(Make({}));
    for (const std::wstring& caption :
         {kLong, std::wstring(L"a+b&c +-"), std::wstring(L"日本語"), std::wstring()}) {
        SCOPED_TRACE(Narrow(caption));
        Label.SetCaption(caption);
        EXPECT_EQ(Label.Caption(), caption);
        // Every caption here fits the zeroed 256-character buffer, so the comparison sees the
        // whole text.
        wchar_t text[256] = {};
        GetWindowTextW(Label.Handle(), text, 256);
        EXPECT_EQ(std::wstring(text), caption) << "other programs read it as the window text";
    }
    // Text set straight on the window from outside is expected to come back through Caption as
    // well.
    SetWindowTextW(Label.Handle(), L"из другой программы");
    EXPECT_EQ(Label.Caption(), L"из другой программы");
}

// One label setup together with the rectangle and the DrawTextW flags that the label's drawing is
// expected to match.
struct TInkCase {
    const char* Name;
    TMyLabelArgs Args;
    RECT Text; // where DrawTextW must have put the caption
    UINT Flags;
    // When true, Text is the rectangle before vertical centring, and the test moves it down by the
    // centring offset.
    bool Centred = false;
};

class LabelInkTest : public LabelTest, public testing::WithParamInterface<TInkCase> {};

TEST_P(LabelInkTest, PutsTheCaptionWhereItsSettingsSay) {
    const TInkCase& c = GetParam();
    ASSERT_TRUE(Make(c.Args));
    RECT text = c.Text;
    // Example: with a text height of 16 and margins of 0, offset = (24 - 16) / 2 = 4, so {2, 0,
    // 118, 24} becomes {2, 4, 118, 28}; an odd gap rounds down.
    if (c.Centred) {
        const int offset =
            (kHeight - (TextHeight(c.Flags) + c.Args.TopMargin + c.Args.BottomMargin)) / 2;
        OffsetRect(&text, 0, offset);
    }
    TRendering drawn(Label.Handle());
    TRendering expected(drawn.Width(), drawn.Height(), 0);
    DrawExpected(expected, text, c.Flags);
    // The one-pixel frame is left out of the comparison because DrawExpected draws only the
    // background and the text.
    const RECT inside = c.Args.Border == bsSingle ? RECT{1, 1, kWidth - 1, kHeight - 1}
                                                  : RECT{0, 0, kWidth, kHeight};
    EXPECT_TRUE(drawn.SameAs(expected, inside));
    // Two blank drawings would also be the same; requiring a non-empty ink box from Ink proves
    // that text was actually compared.
    const RECT ink = drawn.Ink(GetSysColor(COLOR_BTNFACE), inside);
    EXPECT_GT(ink.right, ink.left) << "some text shows";
    if (c.Args.Border == bsSingle) {
        // A one-pixel frame on all four edges.
        const RECT all{0, 0, kWidth, kHeight};
        // The pixels on the edge of 120 x 24: 2*120 + 2*24 - 4 = 284, with each corner counted
        // once. Subtracting the inside count leaves just that ring.
        const int frame = 2 * kWidth + 2 * kHeight - 4;
        EXPECT_EQ(drawn.CountColor(GetSysColor(COLOR_BTNSHADOW), all) -
                      drawn.CountColor(GetSysColor(COLOR_BTNSHADOW), inside),
                  frame);
    }
}

// DT_LEFT is the zero alignment, so this is DT_EXPANDTABS with left alignment; every case except
// RightAligned builds on it.
constexpr UINT kPlain = DT_EXPANDTABS | DT_LEFT;

// Margins shrink the expected rectangle, and bsSingle takes one more pixel on every side:
// LeftMargin 2 in a frame gives left 3 and top 1. ShowAccelChar false corresponds to DT_NOPREFIX.
INSTANTIATE_TEST_SUITE_P(
    Settings, LabelInkTest,
    testing::Values(
        TInkCase{"TopLeftWithoutMargins", {.Caption = L"Plain"}, {0, 0, kWidth, kHeight}, kPlain},
        TInkCase{"InsideTheMargins",
                 {.Caption = L"Margins",
                  .LeftMargin = 2,
                  .TopMargin = 3,
                  .RightMargin = 2,
                  .BottomMargin = 1},
                 {2, 3, kWidth - 2, kHeight - 1},
                 kPlain},
        TInkCase{"CutBeforeTheRightMarginWithoutEllipsis",
                 {.Caption = kLong, .SingleLine = true, .RightMargin = 2},
                 {0, 0, kWidth - 2, kHeight},
                 kPlain | DT_SINGLELINE},
        TInkCase{"EndEllipsis",
                 {.Caption = kLong, .SingleLine = true, .EndEllipsis = true, .RightMargin = 2},
                 {0, 0, kWidth - 2, kHeight},
                 kPlain | DT_SINGLELINE | DT_END_ELLIPSIS},
        TInkCase{"AmpersandAsItIs",
                 {.Caption = L"A&B && C", .ShowAccelChar = false},
                 {0, 0, kWidth, kHeight},
                 kPlain | DT_NOPREFIX},
        TInkCase{"CentredVertically",
                 {.Caption = L"Центр",
                  .Layout = tlCenter,
                  .ShowAccelChar = false,
                  .SingleLine = true,
                  .LeftMargin = 2,
                  .RightMargin = 2},
                 {2, 0, kWidth - 2, kHeight},
                 kPlain | DT_NOPREFIX | DT_SINGLELINE,
                 true},
        TInkCase{"RightAligned",
                 {.Caption = L"right", .Alignment = taRightJustify, .RightMargin = 2},
                 {0, 0, kWidth - 2, kHeight},
                 DT_EXPANDTABS | DT_RIGHT},
        TInkCase{"OnePixelFurtherInsideAFrame",
                 {.Caption = L"Frame", .Border = bsSingle, .LeftMargin = 2, .RightMargin = 2},
                 {3, 1, kWidth - 3, kHeight - 1},
                 kPlain}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// DoDrawText with DT_CALCRECT is expected to measure an empty caption as one full line of the
// font, not as zero height.
TEST_F(LabelTest, AnEmptyCaptionMeasuresOneLine) {
    ASSERT_TRUE(Make({.SingleLine = true}));
    HDC dc = GetDC(Label.Handle());
    auto measure = [&](const std::wstring& Caption) {
        Label.SetCaption(Caption);
        // A new canvas over the label's DC and font for each measurement; the DC itself is
        // released once, after the last call.
        TMyCanvas canvas(dc, Label.Font());
        RECT r{0, 0, kWidth, kHeight};
        Label.DoDrawText(canvas, r, DT_EXPANDTABS | DT_CALCRECT);
        return r;
    };
    const RECT empty = measure(L"");
    const RECT line = measure(L"Xg");
    EXPECT_GT(empty.bottom, 0);
    EXPECT_EQ(empty.bottom, line.bottom);
    EXPECT_EQ(empty.bottom, Label.Font().LineHeight());
    // Margins and the frame count in what is measured.
    Label.SetLeftMargin(2);
    Label.SetRightMargin(3);
    Label.SetTopMargin(1);
    Label.SetBorder(bsSingle);
    const RECT framed = measure(L"Xg");
    // Worked: left margin 2 + right margin 3 + one frame pixel on each side (2) are added to the
    // plain width.
    EXPECT_EQ(framed.right, line.right + 2 + 3 + 2);
    // Top margin 1 + frame 2; the bottom margin is still 0.
    EXPECT_EQ(framed.bottom, line.bottom + 1 + 2);
    ReleaseDC(Label.Handle(), dc);
}

// An embossed drawing shows both highlight and shadow pixels. The scoped block drops the first
// rendering before the style is turned off and the label is captured again.
TEST_F(LabelTest, ADisabledLabelIsEmbossedUnlessItsStyleIsOff) {
    ASSERT_TRUE(Make({.Caption = L"Disabled"}));
    const RECT all{0, 0, kWidth, kHeight};
    Label.SetEnabled(false);
    {
        TRendering drawn(Label.Handle());
        EXPECT_GT(drawn.CountColor(GetSysColor(COLOR_BTNHIGHLIGHT), all), 0);
        EXPECT_GT(drawn.CountColor(GetSysColor(COLOR_BTNSHADOW), all), 0);
    }
    Label.SetDisabledStyle(false);
    TRendering drawn(Label.Handle());
    EXPECT_EQ(drawn.CountColor(GetSysColor(COLOR_BTNHIGHLIGHT), all), 0);
}

// Each channel loses 32 and stops at 0: (100,20,40) becomes (68,0,8), and 32 becomes exactly 0
// while 33 becomes 1.
TEST(ShadowColorTest, IsThreeComponentsLessThirtyTwoAtLeastZero) {
    EXPECT_EQ(ShadowColor(RGB(100, 20, 40)), RGB(68, 0, 8));
    EXPECT_EQ(ShadowColor(RGB(0, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(ShadowColor(RGB(255, 32, 33)), RGB(223, 0, 1));
}

// OnMouseDown fires for each button press, including the double-click (with ssDouble added) and
// the right button (button 1). OnClick fires only for the first release: neither the release after
// the double-click nor the one outside adds a click.
TEST_F(LabelTest, MouseEventsOfTheLabel) {
    std::vector<std::string> events;
    ASSERT_TRUE(Make({.Caption = L"click",
                      .OnClick = [&](TMyControl&) { events.push_back("click"); },
                      .OnDblClick = [&](TMyControl&) { events.push_back("double"); },
                      .OnMouseDown =
                          [&](TMyControl&, TMouseButton Button, TShiftState Shift, int X, int Y) {
                              events.push_back("down " + std::to_string(Button) + " " +
                                               std::to_string(Shift) + " " + std::to_string(X) +
                                               "," + std::to_string(Y));
                          }}));
    HWND w = Label.Handle();
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(kWidth + 10, 6)); // let go outside: no click
    SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2));
    const std::string left = "down 0 " + std::to_string(ssLeft) + " 5,6";
    EXPECT_EQ(events,
              (std::vector<std::string>{left, "click", "double",
                                        "down 0 " + std::to_string(ssLeft | ssDouble) + " 5,6",
                                        left, "down 1 " + std::to_string(ssRight) + " 1,2"}));
    // The right button is never released, yet no window is expected to keep the mouse capture at
    // the end.
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace

namespace {

// A change of size or font leaves nothing of the old drawing: the whole
// label is to be painted again (a centred caption moves with every width).
struct TRepaintCase {
    const char* Name;
    // Applied to the label's window to change its size or its font.
    void (*Change)(HWND Label);
};

class LabelRepaintTest : public LabelTest, public testing::WithParamInterface<TRepaintCase> {};

// The form is shown without activation and updated so that nothing is pending. After the change,
// the pending region must be the whole new client rectangle, not just the strip that was exposed.
TEST_P(LabelRepaintTest, PaintsTheWholeLabelAgain) {
    ASSERT_TRUE(Make({.Caption = L"実行中のプログラム", .Alignment = taCenter, .Layout = tlCenter}));
    ShowWindow(Form.Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(Form.Handle());
    RECT stale = {};
    // With anything left over from the first paint, the later check could pass without the change
    // invalidating anything.
    ASSERT_FALSE(GetUpdateRect(Label.Handle(), &stale, FALSE)) << "all painted before";
    GetParam().Change(Label.Handle());
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(Label.Handle(), &update, FALSE));
    RECT client = {};
    GetClientRect(Label.Handle(), &client);
    EXPECT_TRUE(EqualRect(&update, &client))
        << update.left << "," << update.top << "," << update.right << "," << update.bottom;
    ShowWindow(Form.Handle(), SW_HIDE);
}

// Changes only the size; SWP_NOMOVE, SWP_NOZORDER and SWP_NOACTIVATE keep the position, the
// z-order and the focus.
void Resize(HWND Label, int Width, int Height) {
    SetWindowPos(Label, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelRepaintTest,
    testing::Values(
        TRepaintCase{"Narrower", [](HWND L) { Resize(L, kWidth - 40, kHeight); }},
        TRepaintCase{"Wider", [](HWND L) { Resize(L, kWidth + 40, kHeight); }},
        TRepaintCase{"Lower", [](HWND L) { Resize(L, kWidth, kHeight - 8); }},
        TRepaintCase{"NewFont",
                     [](HWND L) {
                         // WM_SETFONT with lParam TRUE asks the label to redraw with the stock GUI
                         // font.
                         SendMessageW(L, WM_SETFONT,
                                      reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                                      TRUE);
                     }}),
    [](const testing::TestParamInfo<TRepaintCase>& Info) { return std::string(Info.param.Name); });

} // namespace
