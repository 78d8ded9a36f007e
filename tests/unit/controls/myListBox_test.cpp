/*
 * Tests the list box control through its public interface and checks the results against what the
 * native list box holds and draws. The fixture creates a test form in SetUp, and each test calls
 * Make to create the list on that form, so the control has a parent before any item is added. Item
 * tests compare the control's texts and objects with what LB_GETTEXT and LB_GETITEMDATA read from
 * the window. Drawing tests capture the control into a bitmap and compare each item's rectangle
 * with a reference drawn by the same GDI calls. kTexts holds wide texts that the list must keep
 * exactly as given.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestHelpers.h"
#include "controls/myListBox.h"
#include "lib/myTextEncoding.h"

namespace {

using test_support::operator<<;

// Texts outside the system code page, the escape character itself, an
// escape-like text and an accelerator character.
const std::vector<std::wstring> kTexts = {
    L"C:\\Пример\\файл.exe", L"$ and $0024", L"A&B c&&d", L"日本語のファイル名", L"ÀÉÎõü ß",
};

// Reads an item's text straight from the window, bypassing the control's own item list. The zeroed
// 256-character buffer fits every text in kTexts, and it still reads as an empty string if the
// call fails.
std::wstring NativeText(HWND List, int Index) {
    wchar_t buffer[256] = {};
    SendMessageW(List, LB_GETTEXT, Index, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

class ListBoxTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Form.Create()); }

    // Fills in the parent, and a 300 by 200 box when the caller gave no width, so each test names
    // only the options it checks. Returns whether the window was created.
    bool Make(TMyListBoxArgs Args = {}) {
        Args.Parent = &Form;
        if (Args.Bounds.Width == 0) Args.Bounds = {0, 0, 300, 200};
        return List.Create(Args);
    }

    TApplicationWindow Application;
    // Declared before List, so List is destroyed first and never outlives its parent form.
    TTestForm Form;
    TMyListBox List;
};

TEST_F(ListBoxTest, WideTextsAndTheirObjectsComeBackUnchanged) {
    ASSERT_TRUE(Make({.MultiSelect = true}));
    // Each TCounted adds one to this counter while it lives.
    int alive = 0;
    std::vector<TCounted> objects;
    // Reserved up front so emplace_back never reallocates, which keeps valid the pointers already
    // handed to AddObject.
    objects.reserve(kTexts.size());
    for (const auto& text : kTexts) {
        objects.emplace_back(alive);
        List.WideItems().AddObject(text, &objects.back());
    }
    ASSERT_EQ(List.GetCount(), static_cast<int>(kTexts.size()));
    for (int i = 0; i < List.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(List.WideItems().Get(i), kTexts[i]);
        EXPECT_EQ(List.WideItems().GetObject(i), &objects[i]);
        // The window holds the wide text itself, not an escaped form.
        EXPECT_EQ(NativeText(List.Handle(), i), kTexts[i]);
        // The item data is the object pointer itself.
        EXPECT_EQ(SendMessageW(List.Handle(), LB_GETITEMDATA, i, 0),
                  reinterpret_cast<LRESULT>(&objects[i]));
    }
}

// The owner wraps the control's narrow Items and owns the objects. Deleting or clearing through it
// frees the objects and also removes the rows from the window.
TEST_F(ListBoxTest, AListThatOwnsTheObjectsSharesTheItems) {
    ASSERT_TRUE(Make());
    int alive = 0;
    {
        TMyWStrings owner(&List.Items());
        owner.OwnsObjects = true;
        for (const auto& text : kTexts)
            owner.AddObject(text, new TCounted(alive));
        EXPECT_EQ(Items(List.WideItems()), kTexts);
        owner.Delete(0);
        // Delete(0) destroys one of the five TCounted, so alive drops from 5 to 4 and the window
        // keeps four rows.
        EXPECT_EQ(alive, static_cast<int>(kTexts.size()) - 1);
        EXPECT_EQ(List.GetCount(), alive);
        EXPECT_EQ(List.WideItems().Get(0), kTexts[1]);
        owner.Clear();
    }
    // Clear and then the end of the block left no object alive and no row in the window.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(List.GetCount(), 0);
}

TEST_F(ListBoxTest, ItemsOutliveTheWindowSoTheirOwnerCanFreeThem) {
    ASSERT_TRUE(Make());
    int alive = 0;
    TMyWStrings owner(&List.Items());
    owner.OwnsObjects = true;
    for (const auto& text : kTexts)
        owner.AddObject(text, new TCounted(alive));
    // This destroys the native windows, yet the owner still reads every text and can still free
    // the objects afterwards.
    Form.DestroyHandle();
    EXPECT_EQ(List.Handle(), nullptr);
    EXPECT_EQ(Items(owner), kTexts);
    owner.Clear();
    EXPECT_EQ(alive, 0);
}

TEST_F(ListBoxTest, ChangingItemsKeepsTheirObjectsAndSelection) {
    ASSERT_TRUE(Make({.MultiSelect = true}));
    int alive = 0;
    TCounted a(alive), b(alive), c(alive);
    TMyWStrings& items = List.WideItems();
    items.AddObject(L"a", &a);
    items.AddObject(L"b", &b);
    items.AddObject(L"c", &c);
    List.SetSelected(1, true);

    // Put replaces only the text: the object b and the selection of row 1 stay.
    items.Put(1, L"Б$");
    EXPECT_EQ(items.Get(1), L"Б$");
    EXPECT_EQ(items.GetObject(1), &b);
    EXPECT_TRUE(List.Selected(1)) << "Put keeps the selection";

    // Exchange swaps texts and objects together.
    items.Exchange(0, 2);
    EXPECT_EQ(Items(items), (std::vector<std::wstring>{L"c", L"Б$", L"a"}));
    EXPECT_EQ(items.GetObject(0), &c);
    EXPECT_EQ(items.GetObject(2), &a);

    // Move takes "c" out of row 0 and inserts it at row 2, so [c, Б$, a] becomes [Б$, a, c] and
    // its object moves with it.
    items.Move(0, 2);
    EXPECT_EQ(Items(items), (std::vector<std::wstring>{L"Б$", L"a", L"c"}));
    EXPECT_EQ(items.GetObject(2), &c);
}

TEST_F(ListBoxTest, SortedListsKeepTheWindowInTheListsOrder) {
    ASSERT_TRUE(Make());
    Fill(List.WideItems(), {L"file10", L"file9", L"File1"});
    // Turning sorting on re-sorts the items already filled in; the later Add goes straight to its
    // sorted place.
    List.SetSorted(true);
    List.WideItems().Add(L"file2");
    // The list's own order (the locale's, ignoring case).
    const std::vector<std::wstring> expected = {L"File1", L"file10", L"file2", L"file9"};
    EXPECT_EQ(Items(List.WideItems()), expected);
    // The window's rows must match the list's order index by index. The expected order compares
    // case-insensitively but not numerically, so "file10" comes before "file2".
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NativeText(List.Handle(), i), expected[i]);
}

TEST_F(ListBoxTest, SelectionTextAndDeletionGoByIndex) {
    ASSERT_TRUE(Make({.MultiSelect = true}));
    for (int i = 0; i < 10; ++i)
        List.WideItems().Add(L"item" + std::to_wstring(i));
    std::wstring text = L"left over";
    // With nothing selected, the old content of text is replaced by an empty string rather than
    // left in place.
    List.GetSelectedText(text);
    EXPECT_EQ(text, L"") << "nothing selected";
    // Rows are selected in the order 7, 2, 4, but the text comes back in index order, with each
    // line ended by CRLF.
    for (int i : {7, 2, 4})
        List.SetSelected(i, true);
    EXPECT_EQ(List.SelCount(), 3);
    List.GetSelectedText(text);
    EXPECT_EQ(text, L"item2\r\nitem4\r\nitem7\r\n");
    // Removing rows 2, 4 and 7 leaves seven rows, so row 2 now holds item3, and no selection
    // remains.
    List.DeleteSelected();
    EXPECT_EQ(List.GetCount(), 7);
    EXPECT_EQ(List.WideItems().Get(2), L"item3");
    EXPECT_EQ(List.SelCount(), 0);
}

TEST_F(ListBoxTest, SingleSelectionCountsItsOneItem) {
    ASSERT_TRUE(Make());
    Fill(List.WideItems(), {L"a", L"b", L"c"});
    EXPECT_EQ(List.SelCount(), 0);
    // In a single-selection list, setting the item index is the selection.
    List.SetItemIndex(1);
    EXPECT_EQ(List.SelCount(), 1);
    std::wstring text;
    List.GetSelectedText(text);
    EXPECT_EQ(text, L"b\r\n");
}

TEST_F(ListBoxTest, AnEmptyListHasNoItemIndex) {
    ASSERT_TRUE(Make({.MultiSelect = true}));
    EXPECT_EQ(List.ItemIndex(), -1);
    List.WideItems().Add(L"x");
    // After one item is added, the caret sits on row 0 even though nothing is selected.
    EXPECT_EQ(List.ItemIndex(), 0) << "the caret item";
}

// Asked is the style passed to Make, Kept is what Style() reports afterwards, and StyleBits is the
// expected set of owner-draw and data bits in the window style.
struct TStyleCase {
    const char* Name;
    TListBoxStyle Asked;
    TListBoxStyle Kept;
    DWORD StyleBits;
};

class ListBoxStyleTest : public ListBoxTest, public testing::WithParamInterface<TStyleCase> {};

// A standard list is turned into a fixed owner-draw one. A virtual list gets LBS_NODATA without
// LBS_HASSTRINGS, so the window holds no texts.
TEST_P(ListBoxStyleTest, AlwaysDrawsItsItemsItself) {
    const TStyleCase& c = GetParam();
    ASSERT_TRUE(Make({.Style = c.Asked, .ItemHeight = 16}));
    EXPECT_EQ(List.Style(), c.Kept);
    const DWORD kinds = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_NODATA | LBS_HASSTRINGS;
    EXPECT_EQ(GetWindowLongPtrW(List.Handle(), GWL_STYLE) & kinds, c.StyleBits);
    // A variable-height list has no single item height, so only the other styles check that 16 was
    // scaled to the form.
    if (c.Kept != lbOwnerDrawVariable) {
        EXPECT_EQ(SendMessageW(List.Handle(), LB_GETITEMHEIGHT, 0, 0), Form.Scale(16));
    }
}

// The last argument names each instance after its case, rather than after an index.
INSTANTIATE_TEST_SUITE_P(
    Styles, ListBoxStyleTest,
    testing::Values(TStyleCase{"StandardBecomesOwnerDrawFixed", lbStandard, lbOwnerDrawFixed,
                               LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
                    TStyleCase{"OwnerDrawFixedStays", lbOwnerDrawFixed, lbOwnerDrawFixed,
                               LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
                    TStyleCase{"OwnerDrawVariableStays", lbOwnerDrawVariable, lbOwnerDrawVariable,
                               LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS},
                    TStyleCase{"VirtualHoldsNoTexts", lbVirtual, lbVirtual,
                               LBS_OWNERDRAWFIXED | LBS_NODATA}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Drawing

class ListBoxDrawingTest : public ListBoxTest {
  protected:
    // The item as the default drawing should make it: filled, the text 2
    // pixels in, one line, vertically centred, "&" as it is.
    void DrawExpected(TRendering& Target, int Index, const std::wstring& Text, bool Selected) {
        // Fills the item with the highlight or window colour, then draws the text with
        // DT_NOPREFIX, so "&" is shown as written instead of marking an accelerator.
        const RECT item = List.ItemRect(Index);
        const COLORREF back = GetSysColor(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(Target.Dc(), &item, brush);
        // Deleting the brush after each fill keeps repeated calls from piling up GDI objects.
        DeleteObject(brush);
        RECT text = item;
        text.left += 2;
        DrawReference(Target, List.Font(), Text, text, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER,
                      back, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
};

TEST_F(ListBoxDrawingTest, DrawsEachItemsWideTextExactly) {
    ASSERT_TRUE(Make({.MultiSelect = true, .Border = false}));
    Fill(List.WideItems(), kTexts);
    List.SetSelected(2, true);
    TRendering drawn(List.Handle());
    // The magenta start shows up as a mismatch wherever DrawExpected leaves part of an item
    // rectangle unpainted.
    TRendering expected(drawn.Width(), drawn.Height(), RGB(255, 0, 255));
    for (int i = 0; i < static_cast<int>(kTexts.size()); ++i) {
        SCOPED_TRACE(Narrow(kTexts[i]));
        DrawExpected(expected, i, kTexts[i], i == 2);
        const RECT item = List.ItemRect(i);
        EXPECT_TRUE(drawn.SameAs(expected, item));
        // The pixel at the item's top-right corner is taken as its background. Ink found against
        // it rules out a match where both sides drew an empty item.
        EXPECT_NE(drawn.Ink(drawn.Pixel(item.right - 1, item.top), item).right, 0)
            << "the item shows some text";
    }
    // The comparison sees the difference a lost character makes.
    TRendering lossy(drawn.Width(), drawn.Height(), RGB(255, 0, 255));
    // A reference built from the text after a round trip through the ANSI code page must not match
    // the drawn item.
    DrawExpected(lossy, 4, AnsiToWide(WideToAnsi(kTexts[4])), false);
    EXPECT_FALSE(drawn.SameAs(lossy, List.ItemRect(4)));
    // And the one an accelerator would make.
    TRendering prefixed(drawn.Width(), drawn.Height(), RGB(255, 0, 255));
    // This draws the same fill, then draws the text again without DT_NOPREFIX. If "&" were taken
    // as a prefix, the pixels would change, and the comparison has to see that change.
    DrawExpected(prefixed, 2, L"A&B c&&d", true);
    RECT text = List.ItemRect(2);
    text.left += 2;
    DrawReference(prefixed, List.Font(), L"A&B c&&d", text, DT_SINGLELINE | DT_VCENTER,
                  GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_FALSE(drawn.SameAs(prefixed, List.ItemRect(2)));
}

TEST_F(ListBoxDrawingTest, RightToLeftListsKeepTheTextToTheRight) {
    ASSERT_TRUE(Make({.Border = false, .RightToLeft = true}));
    List.WideItems().Add(L"right");
    TRendering drawn(List.Handle());
    TRendering expected(drawn.Width(), drawn.Height(), RGB(255, 0, 255));
    const RECT item = List.ItemRect(0);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(expected.Dc(), &item, brush);
    DeleteObject(brush);
    RECT text = item;
    // In a right-to-left list the text sits 2 pixels in from the right edge, read right to left.
    text.right -= 2;
    DrawReference(expected, List.Font(), L"right", text,
                  DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_RTLREADING,
                  GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(drawn.SameAs(expected, item));
    // The text's ink starts past the middle of the item, which shows it is aligned to the right.
    EXPECT_GT(drawn.Ink(GetSysColor(COLOR_WINDOW), item).left, item.right / 2);
}

TEST_F(ListBoxDrawingTest, OnDrawItemGetsTheItemItsStateAndAPreparedCanvas) {
    struct TCall {
        int Index;
        RECT Rect;
        UINT State;
        TColor Brush;
        TColor Text;
    };
    std::vector<TCall> calls;
    ASSERT_TRUE(
        Make({.MultiSelect = true,
              .OnDrawItem = [&](TMyCustomListBox& Control, int Index, RECT Rect, UINT State) {
                  TMyCanvas& canvas = Control.Canvas();
                  calls.push_back({Index, Rect, State, canvas.Brush.Color, canvas.Font.Color});
                  // The handler paints the row itself, so the default text drawing plays no part
                  // here.
                  canvas.FillRect(Rect);
              }}));
    Fill(List.WideItems(), {L"a", L"b"});
    List.SetSelected(1, true);
    TRendering drawn(List.Handle());
    // Capturing the window makes it paint, so by now the handler has run once for each of the two
    // items. The canvas colours it saw follow each item's selected state.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Index, 0);
    EXPECT_EQ(calls[0].Rect, List.ItemRect(0));
    EXPECT_FALSE(calls[0].State & ODS_SELECTED);
    EXPECT_EQ(calls[0].Brush, clWindow);
    EXPECT_EQ(calls[1].Index, 1);
    EXPECT_TRUE(calls[1].State & ODS_SELECTED);
    EXPECT_EQ(calls[1].Brush, clHighlight);
    EXPECT_EQ(calls[1].Text, clHighlightText);
}

TEST_F(ListBoxDrawingTest, VirtualListsTakeTheirTextsFromOnData) {
    ASSERT_TRUE(Make({.Style = lbVirtual,
                      .Border = false,
                      .OnData = [](TMyCustomListBox&, int Index, std::wstring& Data) {
                          Data = L"строка " + std::to_wstring(Index);
                      }}));
    // A virtual list is given a count, not texts. OnData supplies each text only when the item is
    // drawn.
    List.SetItemCount(3);
    EXPECT_EQ(List.GetCount(), 3);
    TRendering drawn(List.Handle());
    TRendering expected(drawn.Width(), drawn.Height(), RGB(255, 0, 255));
    // Row 1 must look exactly like a default item that shows the text OnData built for index 1.
    DrawExpected(expected, 1, L"строка 1", false);
    EXPECT_TRUE(drawn.SameAs(expected, List.ItemRect(1)));
}

} // namespace
