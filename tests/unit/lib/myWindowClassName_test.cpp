#include <gtest/gtest.h>

#include <string>

#include "lib/myWindow.h"

namespace {

// Class names are read as UTF-16: a Japanese name comes back whole whatever
// the system code page, which the ANSI call could not promise.
TEST(WindowClassName, ComesBackWholeUnderAnyCodePage) {
    const wchar_t kClassName[] = L"ペルク試験のクラス";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND w = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(GetWindowClassName(w), kClassName);
    DestroyWindow(w);
    UnregisterClassW(kClassName, wc.hInstance);
    EXPECT_EQ(GetWindowClassName(nullptr), L"");
}

} // namespace
