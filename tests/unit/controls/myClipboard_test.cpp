/*
 * Tests of clipboard text and of a list box's copy, cut and paste, run against the system
 * clipboard. Put and Raw open the clipboard as the application window and write or read one format
 * directly, apart from the code under test. ExpectClosed checks after each call that the code
 * under test left the clipboard closed. The list holds ten items, "item0" to "item9", and allows
 * several to be selected.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestHelpers.h"
#include "controls/myClipboard.h"
#include "controls/myListBox.h"
#include "lib/myTextEncoding.h"

namespace {

// Japanese and Cyrillic need a code page or UTF-16, and the line break is CRLF.
const std::wstring kText = L"日本語 Пример $0041 & \"x\"\r\nsecond line";

// The real clipboard, read and written around the code under test.
class ClipboardTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Form.Create());
        ASSERT_TRUE(
            List.Create({.Parent = &Form, .Bounds = {0, 0, 200, 200}, .MultiSelect = true}));
        for (int i = 0; i < 10; ++i)
            List.WideItems().Add(L"item" + std::to_wstring(i));
    }

    // Puts one block of Bytes in Format, as another program could.
    void Put(UINT Format, const void* Bytes, size_t Size) {
        ASSERT_TRUE(OpenClipboard(Application.Handle()));
        // Emptying first leaves Format as the only format on the clipboard.
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, Size);
        std::memcpy(GlobalLock(block), Bytes, Size);
        GlobalUnlock(block);
        SetClipboardData(Format, block);
        CloseClipboard();
    }

    // The bytes of Format up to its terminating zero (Unit bytes wide).
    std::string Raw(UINT Format, size_t Unit) {
        std::string bytes;
        // "<busy>" matches no expected text, so a clipboard held by someone else fails the test
        // instead of reading stale data.
        if (!OpenClipboard(Application.Handle())) return "<busy>";
        if (HANDLE data = GetClipboardData(Format)) {
            const char* p = static_cast<const char*>(GlobalLock(data));
            // Reads in steps of Unit and stops at the first all-zero unit or at the block's end.
            // Example: Unit 2 and the wide "ab" followed by a zero give 4 bytes.
            for (size_t i = 0; i + Unit <= GlobalSize(data); i += Unit) {
                if (std::string(p + i, Unit) == std::string(Unit, '\0')) break;
                bytes.append(p + i, Unit);
            }
            GlobalUnlock(data);
        }
        CloseClipboard();
        return bytes;
    }

    // Nobody holds the clipboard open.
    void ExpectClosed() {
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
        ASSERT_TRUE(OpenClipboard(Application.Handle()));
        CloseClipboard();
    }

    TApplicationWindow Application;
    TTestForm Form;
    TMyListBox List;
};

// CF_UNICODETEXT must hold kText's UTF-16 bytes and CF_TEXT the same text in the system code page,
// both up to their zero.
TEST_F(ClipboardTest, WideTextGoesOnInBothFormatsAndComesBack) {
    SetClipboardWideText(kText);
    ExpectClosed();
    EXPECT_EQ(Raw(CF_UNICODETEXT, 2),
              std::string(reinterpret_cast<const char*>(kText.data()), kText.size() * 2));
    EXPECT_EQ(Raw(CF_TEXT, 1), WideToAnsi(kText)) << "the system code page";
    EXPECT_EQ(GetClipboardWideText(), kText);
    ExpectClosed();
}

TEST_F(ClipboardTest, AnsiTextIsWidenedWithTheSystemCodePage) {
    const std::string ansi = WideToAnsi(L"日本語 abc");
    Put(CF_TEXT, ansi.c_str(), ansi.size() + 1);
    EXPECT_EQ(GetClipboardWideText(), L"日本語 abc");
    ExpectClosed();
}

// An empty string must not replace "keep".
TEST_F(ClipboardTest, AnEmptyTextLeavesTheClipboardAlone) {
    SetClipboardWideText(L"keep");
    SetClipboardWideText(L"");
    EXPECT_EQ(GetClipboardWideText(), L"keep");
}

// The block is exactly 8 bytes with no terminating zero. If the system rounded it up, the bytes
// past "abcd" lie inside the block, so the case cannot be checked and is skipped. Otherwise the
// result may be at most "abcd", or a prefix of it.
TEST_F(ClipboardTest, TextWithoutItsZeroIsReadToTheBlocksEndOnly) {
    const wchar_t unterminated[] = {L'a', L'b', L'c', L'd'};
    Put(CF_UNICODETEXT, unterminated, sizeof(unterminated));
    ASSERT_TRUE(OpenClipboard(Application.Handle()));
    const SIZE_T size = GlobalSize(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    if (size != sizeof(unterminated)) GTEST_SKIP() << "the system rounded the block up";
    // Whatever the system makes of the missing zero, nothing beyond the block is read.
    const std::wstring text = GetClipboardWideText();
    EXPECT_LE(text.size(), 4u);
    EXPECT_EQ(text, std::wstring(L"abcd").substr(0, text.size()));
}

// Trace: with nothing selected, copying keeps "before". Cutting items 2, 4 and 7 puts each on a
// line ended by CRLF and leaves 7 items. Pasting with nothing selected puts the three back at the
// top. Pasting two lines over selected items 5 and 6 (item3 and item5) replaces them.
TEST_F(ClipboardTest, ListsCopyCutAndPasteTheirSelection) {
    SetClipboardWideText(L"before");
    List.CopyToClipboard();
    EXPECT_EQ(GetClipboardWideText(), L"before") << "copying nothing changes nothing";

    for (int i : {2, 4, 7})
        List.SetSelected(i, true);
    List.CutToClipboard();
    ExpectClosed();
    EXPECT_EQ(GetClipboardWideText(), L"item2\r\nitem4\r\nitem7\r\n");
    EXPECT_EQ(List.GetCount(), 7);

    List.PasteFromClipboard(); // nothing selected: at the top
    EXPECT_EQ(Items(List.WideItems()),
              (std::vector<std::wstring>{L"item2", L"item4", L"item7", L"item0", L"item1", L"item3",
                                         L"item5", L"item6", L"item8", L"item9"}));

    SetClipboardWideText(L"Пример\r\n$");
    List.SetSelected(5, true);
    List.SetSelected(6, true);
    List.PasteFromClipboard(); // in place of the selection
    EXPECT_EQ(Items(List.WideItems()),
              (std::vector<std::wstring>{L"item2", L"item4", L"item7", L"item0", L"item1",
                                         L"Пример", L"$", L"item6", L"item8", L"item9"}));
    ExpectClosed();
}

} // namespace
