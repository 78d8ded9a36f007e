// The single-instance guard's parts: the mutex, the search for the first
// instance's main window and its message panel, and the hand-over of text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHelpers.h"
#include "ui/PrevInstance.h"
#include "controls/myMessagePanel.h"

namespace {

// A name no other test process uses at the same time.
std::wstring Unique(const std::wstring& Name) {
    // Appends the process id, so "pelk-test-mutex" in process 4200 becomes "pelk-test-mutex_4200".
    return Name + L"_" + std::to_wstring(GetCurrentProcessId());
}

// Hands every message to the default procedure, so the test windows have no behaviour of their
// own.
LRESULT CALLBACK PlainProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcW(Window, Msg, WParam, LParam);
}

// Windows of classes registered for the test, destroyed with the object.
class TWindows {
  public:
    TWindows(const TWindows&) = delete;
    TWindows& operator=(const TWindows&) = delete;
    TWindows() = default;
    // Destroys newest first, and only top-level windows, since destroying a window also destroys
    // its children.
    ~TWindows() {
        for (auto it = FTopLevel.rbegin(); it != FTopLevel.rend(); ++it)
            DestroyWindow(*it);
    }
    HWND Make(const std::wstring& ClassName, HWND Parent = nullptr) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = ClassName.c_str();
        // The result is not checked, so registering a class name a second time changes nothing and
        // Make can be called again with the same name.
        RegisterClassW(&wc);
        // The windows are never given WS_VISIBLE, so none of them is shown.
        HWND w = CreateWindowExW(0, ClassName.c_str(), L"", Parent ? WS_CHILD : WS_OVERLAPPED, 0, 0,
                                 10, 10, Parent, nullptr, wc.hInstance, nullptr);
        if (!Parent) FTopLevel.push_back(w);
        return w;
    }

  private:
    std::vector<HWND> FTopLevel;
};

// The test expects false only from the first call for a name in this process and true from every
// later one.
TEST(IsAlreadyRunning, IsFalseForTheFirstAndTrueForEveryLaterOne) {
    const std::wstring name = Unique(L"pelk-test-mutex");
    EXPECT_FALSE(IsAlreadyRunning(name));
    EXPECT_TRUE(IsAlreadyRunning(name));
    EXPECT_TRUE(IsAlreadyRunning(name));
}

TEST(FindPrevMainWindow, PassesOverAFormBeingDesignedAndLooksAtTheExactClassName) {
    const std::wstring mainClass = Unique(L"TRev_Test");
    TWindows windows;
    HWND real = windows.Make(mainClass);
    // Made later, so met first by the walk: a form of the same class with
    // a grab handle deep inside it.
    HWND designed = windows.Make(mainClass);
    // Puts the designed form at the top of the z-order without moving, sizing or activating it, so
    // the order of the walk is certain.
    SetWindowPos(designed, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND holder = windows.Make(Unique(L"TPanelTest"), designed);
    // This class name is not made unique, because the search is expected to recognise exactly this
    // class.
    windows.Make(L"TGrabHandle", holder);

    EXPECT_EQ(FindPrevMainWindow(mainClass), real);
    std::wstring otherCase = mainClass;
    // Only the case of the first letter differs, and the test expects no match, so the class name
    // must match exactly in case.
    otherCase[0] = L't';
    EXPECT_EQ(FindPrevMainWindow(otherCase), nullptr);
    EXPECT_EQ(FindPrevMainWindow(Unique(L"TNoSuchClass")), nullptr);
}

TEST(FindMessagePanel, FindsThePanelAnywhereInsideTheWindow) {
    TWindows windows;
    HWND form = windows.Make(Unique(L"TFormTest"));
    HWND holder = windows.Make(Unique(L"TPanelTest"), form);
    TMyMessagePanel panel;
    // The panel sits in holder, a grandchild of form, so the search must go below the direct
    // children.
    ASSERT_TRUE(panel.Create(holder));

    EXPECT_EQ(FindMessagePanel(form), panel.Handle());
    EXPECT_EQ(FindMessagePanel(holder), panel.Handle());
    EXPECT_EQ(FindMessagePanel(windows.Make(Unique(L"TEmptyTest"))), nullptr);
    // Not the top-level windows of the desktop.
    EXPECT_EQ(FindMessagePanel(nullptr), nullptr);
}

struct THandOverCase {
    const char* Name;
    std::wstring Text;
};
using test_support::operator<<;

class SendPanelText : public testing::TestWithParam<THandOverCase> {};

TEST_P(SendPanelText, TheTextArrivesUnchangedThroughThePanelOrTheWindowHoldingIt) {
    TWindows windows;
    HWND form = windows.Make(Unique(L"TFormTest"));
    TMyMessagePanel panel;
    ASSERT_TRUE(panel.Create(form));
    std::vector<std::wstring> received;
    panel.OnTextChange = [&](TMyMessagePanel& Sender, const std::wstring& Text) {
        EXPECT_EQ(&Sender, &panel);
        received.push_back(Text);
    };

    ::SendPanelText(GetParam().Text, panel.Handle());
    ::SendPanelText(GetParam().Text, form);
    // Each of the two sends must arrive exactly once, unchanged.
    EXPECT_EQ(received, (std::vector<std::wstring>{GetParam().Text, GetParam().Text}));
    ::SendPanelText(GetParam().Text, nullptr);
    // A send to a null window must deliver nothing, so the count stays at two.
    EXPECT_EQ(received.size(), 2u);
}

// The lambda turns each case's Name into the test's suffix, so a case shows up as, for example,
// Texts/SendPanelText.TheTextArrivesUnchangedThroughThePanelOrTheWindowHoldingIt/Japanese.
INSTANTIATE_TEST_SUITE_P(
    Texts, SendPanelText,
    testing::Values(THandOverCase{"Ascii", L"C:\\Tools\\app.exe /x:1"},
                    THandOverCase{"QuotedWithSpaces",
                                  L"\"C:\\Program Files\\a b.exe\" \"D:\\c d.exe\""},
                    THandOverCase{"Japanese", L"C:\\ツール\\表示.exe"},
                    THandOverCase{"OutsideEveryCodePage", L"C:\\한글\\ü €\\\U0001F600.exe"},
                    THandOverCase{"Utf7Specials", L"a+b-c+-d~e\\f"}, THandOverCase{"Empty", L""}),
    [](const testing::TestParamInfo<THandOverCase>& Info) { return std::string(Info.param.Name); });

} // namespace
