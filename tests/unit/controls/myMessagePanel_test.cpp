// The hidden panel through which another process hands text over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/myMessagePanel.h"
#include "lib/myTextEncoding.h"

namespace {

// A window procedure with only default handling, so the form adds no behaviour of its own.
LRESULT CALLBACK PlainProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcW(Window, Msg, WParam, LParam);
}

class MessagePanel : public testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelkPanelTestForm";
        // The result is ignored. A later test's registration fails, but the class from the first
        // one remains and CreateWindowExW still finds it.
        RegisterClassW(&wc);
        Form = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        ASSERT_NE(Form, nullptr);
        ASSERT_TRUE(Panel.Create(Form));
        // Records every text the panel passes on, and checks that the sender is this panel.
        Panel.OnTextChange = [this](TMyMessagePanel& Sender, const std::wstring& Text) {
            EXPECT_EQ(&Sender, &Panel);
            Received.push_back(Text);
        };
    }
    void TearDown() override { DestroyWindow(Form); }

    HWND Form = nullptr;
    TMyMessagePanel Panel;
    std::vector<std::wstring> Received;
};

TEST_F(MessagePanel, IsAHiddenChildOutOfSightFoundByItsClassName) {
    EXPECT_EQ(GetParent(Panel.Handle()), Form);
    EXPECT_FALSE(IsWindowVisible(Panel.Handle()));
    RECT r = {};
    GetWindowRect(Panel.Handle(), &r);
    // The panel has zero width and height, as well as being hidden.
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    char name[257] = {};
    GetClassNameA(Panel.Handle(), name, 256);
    EXPECT_STREQ(name, "TMyMessagePanel");
}

TEST_F(MessagePanel, DecodesUtf7SentAsAnsiTextAndTakesOtherTextAsItStands) {
    const std::wstring text = L"\"C:\\表示\\한글 ü.exe\" a+b-c";
    // The text is sent through the ANSI message in UTF-7. It comes back whole, including the "+"
    // and "-" of "a+b-c", which UTF-7 also uses.
    SendMessageA(Panel.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideToUtf7(text).c_str()));
    // A sender that did not encode its text.
    SetWindowTextW(Panel.Handle(), L"C:\\表示.exe");
    // The wide text set without encoding is passed on unchanged, after the decoded one.
    EXPECT_EQ(Received, (std::vector<std::wstring>{text, L"C:\\表示.exe"}));

    // Without a handler the text is kept, and nothing else happens.
    Panel.OnTextChange = nullptr;
    // Setting the text still succeeds with no handler, and nothing is recorded.
    EXPECT_TRUE(SetWindowTextW(Panel.Handle(), L"x"));
    EXPECT_EQ(Received.size(), 2u);
}

} // namespace
