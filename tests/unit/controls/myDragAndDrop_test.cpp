// Dropped files: the paths in drop order, where they fell, the control
// under that point, and the window taking drops again afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DropFiles.h"
#include "TestHelpers.h"
#include "controls/myDragAndDrop.h"

namespace {

// Plain default handling, so only the window tree and its styles matter to the tests.
LRESULT CALLBACK PlainProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcW(Window, Msg, WParam, LParam);
}

// A visible window at a known place with a bordered child, and inside that
// a grandchild; a hidden child lies over part of the first.
class DropTest : public testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelkDropTestWindow";
        RegisterClassW(&wc);
        // WS_EX_ACCEPTFILES is set from the start, so AcceptsDrops can show that it is turned off
        // while a drop is handled and back on afterwards.
        Window = CreateWindowExW(WS_EX_ACCEPTFILES, wc.lpszClassName, L"drop",
                                 WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(Window, nullptr);
        // The child's border puts its client area inside its frame, which the tests on points and
        // frames rely on.
        Child = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_BORDER | WS_VISIBLE, 50, 40,
                                120, 100, Window, nullptr, wc.hInstance, nullptr);
        Grandchild = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 10, 10, 30,
                                     30, Child, nullptr, wc.hInstance, nullptr);
        Hidden = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 0, 0, 300, 200, Window,
                                 nullptr, wc.hInstance, nullptr);
        // Raised above every sibling yet never shown, so FindControlAtPoint has to pass over
        // invisible windows.
        SetWindowPos(Hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    void TearDown() override { DestroyWindow(Window); }

    // A client point of Window in screen coordinates.
    POINT Screen(POINT Client) const {
        ClientToScreen(Window, &Client);
        return Client;
    }
    // Reads the style bit straight from the window.
    bool AcceptsDrops() const {
        return (GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    }

    HWND Window = nullptr;
    HWND Child = nullptr;
    HWND Grandchild = nullptr;
    HWND Hidden = nullptr;
};

// The paths cover spaces, CJK, Korean, a character outside the BMP and a UNC share. While drop
// lives the window takes no drops, and once it is destroyed at the end of the block it takes them
// again.
TEST_F(DropTest, FivePathsComeInDropOrderAndTheWindowTakesDropsAgainAfterwards) {
    const std::vector<std::wstring> paths = {L"C:\\a.exe", L"C:\\Program Files\\b c.exe",
                                             L"D:\\表示\\d.exe", L"E:\\한글 ü\\\U0001F600.exe",
                                             L"\\\\server\\share\\e.exe"};
    {
        TMyDropFiles drop(MakeDrop(paths, POINT{5, 6}, false), Window);
        EXPECT_EQ(Items(drop.Files), paths);
        EXPECT_EQ(drop.WindowHandle, Window);
        EXPECT_EQ(drop.Target, Window);
        EXPECT_EQ(drop.DropPoint.x, 5);
        EXPECT_EQ(drop.DropPoint.y, 6);
        EXPECT_TRUE(drop.InClientArea);
        EXPECT_FALSE(AcceptsDrops());
    }
    EXPECT_TRUE(AcceptsDrops());
}

// Point (65, 57) in Window's client area is 5 and 7 inside the grandchild, at the child's 50, 40
// plus the grandchild's 10, 10.
TEST_F(DropTest, ThePointIsGivenInTheClientCoordinatesOfTheControlUnderIt) {
    TMyDropFiles drop(MakeDrop({L"C:\\a.exe"}, POINT{50 + 10 + 5, 40 + 10 + 7}, true), Window);
    EXPECT_FALSE(drop.InClientArea);
    EXPECT_EQ(drop.Target, Grandchild);
    // The child's border lies between its edge and the grandchild.
    RECT inner = GetClientScreenRect(Child);
    POINT expected = Screen(POINT{65, 57});
    // The grandchild's origin is 10, 10 from the child's client area, not from its frame.
    // Subtracting it from the screen point gives the expected client point.
    expected.x -= inner.left + 10;
    expected.y -= inner.top + 10;
    EXPECT_EQ(drop.DropPoint.x, expected.x);
    EXPECT_EQ(drop.DropPoint.y, expected.y);
}

// Each point is in screen coordinates: inside the window but outside every child, in the child
// beside the grandchild, in the grandchild, on the child's frame, and outside the window at (5,
// 5). A point outside still gives Window.
TEST_F(DropTest, FindControlAtPointTakesTheInnermostVisibleWindowAndAFrameAsItsOwn) {
    const RECT child = GetControlScreenRect(Child);
    const RECT childClient = GetClientScreenRect(Child);
    ASSERT_LT(child.left, childClient.left) << "the child needs a frame";
    struct TCase {
        const char* Where;
        POINT Point;
        HWND Expected;
    };
    const TCase cases[] = {
        {"outside every child", Screen(POINT{250, 150}), Window},
        {"in the child, beside the grandchild", Screen(POINT{150, 120}), Child},
        {"in the grandchild", Screen(POINT{70, 60}), Grandchild},
        {"on the child's frame", POINT{child.left, child.top + 50}, Child},
        {"outside the window", POINT{5, 5}, Window},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        EXPECT_EQ(FindControlAtPoint(c.Point, Window), c.Expected);
    }
    const RECT window = GetControlScreenRect(Window);
    // The window's own top-left corner, on its border, belongs to Window.
    EXPECT_EQ(FindControlAtPoint(POINT{window.left, window.top}, Window), Window);
}

} // namespace
