// The tip over a list item whose text the list cuts: real windows on the
// display, the real pointer moved over them.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "ControlsTestSupport.h"
#include "RealInput.h"
#include "TestHelpers.h"
#include "controls/myListBox.h"

namespace {

using test_support::operator<<;

// Item 0's text in several cases; wider than the list, so it is expected to need a tip.
const std::wstring kLongPath =
    L"C:\\Program Files\\Some Vendor\\A Rather Long Product Name\\bin\\x64\\the-program.exe";
// Item 1, the sentinel: mixed scripts in a path that always needs a tip.
const std::wstring kOtherLongPath =
    L"D:\\Tools\\Другая папка\\ещё одна папка\\и ещё одна\\日本語のフォルダ\\other.exe";

std::wstring WindowText(HWND Window) {
    wchar_t buffer[1024] = {};
    // Reads at most 1023 characters into the zeroed buffer.
    SendMessageW(Window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// Width of the text on one line, without ampersand handling, in the given style of the font,
// measured on a screen DC; used to size the list so that item 0 just fits.
int TextWidth(TMyFont& Font, const std::wstring& Text, TFontStyles Style) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font.Handle(Style));
    RECT r = {};
    DrawTextW(dc, Text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.right - r.left;
}

class ListBoxTipTest : public testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(Form.Create({.Bounds = {40, 40, 420, 260}}));
        // Item 1 always needs a tip: moving onto it shows that the list has
        // seen the pointer, whatever item 0 does.
        ASSERT_TRUE(List.Create(
            {.Parent = &Form,
             .Bounds = {10, 10, 240, 160},
             .Border = false,
             .OnItemLook = [this](TMyCustomListBox& Control, int Index, TMyItemLook& Look) {
                 // Each item draws its own string, and only item 0 can be changed by a case
                 // through Look0, without changing the string the list stores.
                 Look.Text = Control.WideItems().Get(Index);
                 if (Index == 0 && Look0) Look0(Look);
             }}));
        // Item 0 is replaced per case, item 1 is the sentinel, and item 2 is short enough never to
        // need a tip.
        Fill(List.WideItems(), {L"item zero", kOtherLongPath, L"short"});
    }
    // Parks the real pointer in the screen corner so that the next test does not start over a list
    // item.
    void TearDown() override { MouseTo(POINT{0, 0}); }

    void Show() {
        Form.Show();
        // Real pointer input goes to the foreground window; PumpUntil keeps pumping messages until
        // the form is visible or gives up.
        SetForegroundWindow(Form.Handle());
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Form.Handle()) != FALSE; }));
    }
    POINT ItemPoint(int Index) {
        const RECT r = List.ItemRect(Index);
        // Thirty pixels into the item and halfway down, converted to screen coordinates for
        // MouseTo.
        return List.ClientToScreen(POINT{r.left + 30, (r.top + r.bottom) / 2});
    }
    bool TipShows(const std::wstring& Text) {
        return PumpUntil([&] {
            HWND tip = List.TipWindow();
            // Waits for a tip that exists, is visible and shows exactly this text.
            return tip && IsWindowVisible(tip) && WindowText(tip) == Text;
        });
    }
    bool TipHidden() {
        return PumpUntil([&] {
            HWND tip = List.TipWindow();
            return !tip || !IsWindowVisible(tip);
        });
    }
    // The pointer on item 1 with its tip showing.
    void PointAtTheSentinel() {
        // A tip that is already showing makes a later hidden tip a real change rather than one
        // that never appeared.
        MouseTo(ItemPoint(1));
        ASSERT_TRUE(TipShows(kOtherLongPath));
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyListBox List;
    std::function<void(TMyItemLook&)> Look0;
};

struct TTipCase {
    const char* Name;
    std::wstring ItemText{};
    std::function<void(TMyItemLook&)> Look{}; // what item 0 shows instead of its text
    // The list's client width: the plain width of the text with its indent,
    // plus this, when set.
    bool SizeToPlainText = false;
    int Slack = 0;
    std::wstring Tip{}; // empty: no tip
};

class ListBoxTipCaseTest : public ListBoxTipTest, public testing::WithParamInterface<TTipCase> {};

TEST_P(ListBoxTipCaseTest, ATipShowsTheWholeTextOnlyWhereTheListCutsIt) {
    const TTipCase& c = GetParam();
    List.WideItems().Put(0, c.ItemText);
    Look0 = c.Look;
    if (c.SizeToPlainText) {
        const TMyItemLook look = List.ItemLook(0);
        // Slack 0 makes the client width exactly the indent plus the plain text width; Slack -1
        // leaves it one pixel short.
        const int width = look.Indent + TextWidth(List.Font(), look.Text, 0) + c.Slack;
        List.SetBounds(List.Left(), List.Top(), width, List.Height());
        // With Border false there is no frame, so the window width set here is also the client
        // width.
        ASSERT_EQ(List.ClientWidth(), width);
    }
    Show();
    // Going through the sentinel first proves the list has seen the pointer before item 0 is
    // judged.
    PointAtTheSentinel();
    MouseTo(ItemPoint(0));
    if (c.Tip.empty()) {
        EXPECT_TRUE(TipHidden());
        return;
    }
    ASSERT_TRUE(TipShows(c.Tip)) << WindowText(List.TipWindow());
    // In place: over the item, its text where the item's text starts.
    RECT tip = {};
    GetWindowRect(List.TipWindow(), &tip);
    const RECT item = List.ItemRect(0);
    const POINT textStart = List.ClientToScreen(
        POINT{item.left + List.ItemLook(0).Indent, (item.top + item.bottom) / 2});
    // The tip starts at most 12 pixels left of the item's text, spans the item's middle line, and
    // reaches past the list's right edge.
    EXPECT_LE(tip.left, textStart.x);
    EXPECT_GT(tip.left, textStart.x - 12) << "the tip's text lies over the item's";
    EXPECT_LT(tip.top, textStart.y);
    EXPECT_GT(tip.bottom, textStart.y);
    EXPECT_GT(tip.right, List.ClientToScreen(POINT{List.ClientWidth(), 0}).x);
}

// The list was sized to plain text with Slack 0, so the bold case is expected to need a tip only
// because the measurement uses the drawn style.
INSTANTIATE_TEST_SUITE_P(
    Items, ListBoxTipCaseTest,
    testing::Values(TTipCase{.Name = "LongPathShowsWhole", .ItemText = kLongPath, .Tip = kLongPath},
                    TTipCase{.Name = "ShortNameShowsNone", .ItemText = L"a.exe"},
                    // The registered list keeps keys in its items and draws the paths.
                    TTipCase{.Name = "TheDrawnTextNotTheItemText",
                             .ItemText = L"KEY",
                             .Look = [](TMyItemLook& Look) { Look.Text = kLongPath; },
                             .Tip = kLongPath},
                    TTipCase{.Name = "ALongItemTextDrawnShortShowsNone",
                             .ItemText = kLongPath,
                             .Look = [](TMyItemLook& Look) { Look.Text = L"the-program.exe"; }},
                    TTipCase{.Name = "TextThatJustFitsShowsNone",
                             .ItemText = L"C:\\Tools\\just-fits.exe",
                             .SizeToPlainText = true},
                    TTipCase{.Name = "TextOnePixelTooWideShowsWhole",
                             .ItemText = L"C:\\Tools\\just-fits.exe",
                             .SizeToPlainText = true,
                             .Slack = -1,
                             .Tip = L"C:\\Tools\\just-fits.exe"},
                    // Bold is wider than the plain text the list was sized to.
                    TTipCase{.Name = "BoldTextNoLongerFits",
                             .ItemText = L"C:\\Tools\\just-fits.exe",
                             .Look = [](TMyItemLook& Look) { Look.Style = fsBold; },
                             .SizeToPlainText = true,
                             .Tip = L"C:\\Tools\\just-fits.exe"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ListBoxTipTest, MovingToAnotherItemShowsItsText) {
    List.WideItems().Put(0, kLongPath);
    Show();
    MouseTo(ItemPoint(0));
    ASSERT_TRUE(TipShows(kLongPath));
    RECT first = {};
    GetWindowRect(List.TipWindow(), &first);
    PointAtTheSentinel();
    RECT second = {};
    GetWindowRect(List.TipWindow(), &second);
    // The tip must move down by exactly the distance between the two items.
    EXPECT_EQ(second.top - first.top, List.ItemRect(1).top - List.ItemRect(0).top);
    // A short item takes the tip away.
    MouseTo(ItemPoint(2));
    EXPECT_TRUE(TipHidden());
}

struct THideCase {
    const char* Name;
    std::function<void(ListBoxTipTest&, TMyListBox&)> Act;
};

class ListBoxTipHideTest : public ListBoxTipTest, public testing::WithParamInterface<THideCase> {};

// Each action starts from a showing tip over item 1 and must hide it.
TEST_P(ListBoxTipHideTest, TheTipGoes) {
    Show();
    PointAtTheSentinel();
    GetParam().Act(*this, List);
    EXPECT_TRUE(TipHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Events, ListBoxTipHideTest,
    testing::Values(
        THideCase{"ThePointerLeavesTheList",
                  [](ListBoxTipTest&, TMyListBox& List) {
                      MouseTo(List.ClientToScreen(POINT{List.ClientWidth() + 40, 5}));
                  }},
        THideCase{"AKeyIsPressed",
                  [](ListBoxTipTest&, TMyListBox& List) {
                      // lParam 1 is a repeat count of one.
                      SendMessageW(List.Handle(), WM_KEYDOWN, VK_DOWN, 1);
                  }},
        THideCase{"AButtonIsPressed",
                  [](ListBoxTipTest&, TMyListBox& List) {
                      const RECT r = List.ItemRect(1);
                      const LPARAM at = MAKELPARAM(r.left + 30, r.top + 2);
                      // A right click inside item 1, with both down and up sent.
                      SendMessageW(List.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
                      SendMessageW(List.Handle(), WM_RBUTTONUP, 0, at);
                  }},
        THideCase{"TheListScrolls",
                  [](ListBoxTipTest&, TMyListBox& List) {
                      SendMessageW(List.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
                  }},
        THideCase{"TheItemsChange",
                  [](ListBoxTipTest&, TMyListBox& List) { List.WideItems().Delete(2); }},
        THideCase{"TheFormIsHidden", [](ListBoxTipTest& Test, TMyListBox&) { Test.Form.Hide(); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ListBoxTipTest, TheTipGoesWithTheList) {
    Show();
    PointAtTheSentinel();
    HWND tip = List.TipWindow();
    // Destroying the list's window must also destroy the tip window and clear the list's reference
    // to it.
    List.DestroyHandle();
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(List.TipWindow(), nullptr);
}

} // namespace
