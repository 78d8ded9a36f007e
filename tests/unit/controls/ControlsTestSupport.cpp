/*
 * Renders windows or reference text into a 32-bit top-down DIB section selected into a memory
 * device context, then reads its pixels back directly. A rendering starts filled with one colour.
 * A window paints into it through WM_PRINTCLIENT, or DrawReference draws text the way a control
 * should, and the readers compare, count or bound the colours. PumpUntil runs the message loop for
 * tests that wait on window state. TApplicationWindow stands up a hidden application window for
 * its lifetime.
 */
#include "ControlsTestSupport.h"

#include <algorithm>

#include "lib/myApp.h"

// This lets GoogleTest compare RECTs and print them when a comparison fails.
bool operator==(const RECT& A, const RECT& B) {
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

void PrintTo(const RECT& R, std::ostream* Out) {
    *Out << "(" << R.left << ", " << R.top << ", " << R.right << ", " << R.bottom << ")";
}

namespace {

// A DIB pixel has red in bits 16 to 23 and blue in the low byte, the reverse of COLORREF. RGB(1,
// 2, 3) becomes 0x010203.
uint32_t ToPixel(COLORREF C) {
    return (static_cast<uint32_t>(GetRValue(C)) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

} // namespace

TRendering::TRendering(int Width, int Height, COLORREF Fill)
    : FWidth(std::max(Width, 1)), FHeight(std::max(Height, 1)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = FWidth;
    // A negative height makes row 0 the top, so pixel (X, Y) is at Y * FWidth + X.
    info.bmiHeader.biHeight = -FHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FDc = CreateCompatibleDC(nullptr);
    FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<uint32_t*>(bits);
    FOld = SelectObject(FDc, FBitmap);
    std::fill(FBits, FBits + static_cast<size_t>(FWidth) * FHeight, ToPixel(Fill));
}

TRendering::TRendering(HWND Window, COLORREF Fill)
    : TRendering(
          [&] {
              RECT r = {};
              GetClientRect(Window, &r);
              return r.right;
          }(),
          [&] {
              RECT r = {};
              GetClientRect(Window, &r);
              return r.bottom;
          }(),
          Fill) {
    // The window erases its background and paints into FDc. GdiFlush makes GDI's batched drawing
    // reach the bits before they are read.
    SendMessageW(Window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDc),
                 PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
}

TRendering::~TRendering() {
    SelectObject(FDc, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDc);
}

COLORREF TRendering::Pixel(int X, int Y) const {
    // Outside points give CLR_INVALID, which matches no RGB colour. CountColor skips them, and
    // SameAs treats points outside both renderings as equal.
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
    GdiFlush();
    const uint32_t p = FBits[static_cast<size_t>(Y) * FWidth + X];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Finds the smallest rectangle covering every pixel in Within, clipped to the bitmap, that differs
// from Background. Ink at (3,5) and (7,2) gives {3, 2, 8, 6}, and no ink gives {0, 0, 0, 0}.
RECT TRendering::Ink(COLORREF Background, const RECT& Within) const {
    RECT ink = {};
    bool found = false;
    for (int y = std::max<LONG>(Within.top, 0); y < std::min<LONG>(Within.bottom, FHeight); ++y)
        for (int x = std::max<LONG>(Within.left, 0); x < std::min<LONG>(Within.right, FWidth);
             ++x) {
            if (Pixel(x, y) == Background) continue;
            if (!found) {
                ink = RECT{x, y, x + 1, y + 1};
                found = true;
            }
            ink.left = std::min<LONG>(ink.left, x);
            ink.top = std::min<LONG>(ink.top, y);
            ink.right = std::max<LONG>(ink.right, x + 1);
            ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    return ink;
}

bool TRendering::SameAs(const TRendering& Other, const RECT& R) const {
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Pixel(x, y) != Other.Pixel(x, y)) return false;
    return true;
}

int TRendering::CountColor(COLORREF Color, const RECT& R) const {
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Pixel(x, y) == Color) ++n;
    return n;
}

// The deadline is fixed once at the start. Pending messages are handled before each Done check, so
// Done sees their effects. Done runs at least once even with a timeout of 0, and each wait for new
// input lasts at most 10 ms.
bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs) {
    const ULONGLONG end = GetTickCount64() + TimeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (Done()) return true;
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A zero-size tool-window popup that is never shown serves as the application window. The
// destructor clears that setting before destroying the window.
TApplicationWindow::TApplicationWindow() {
    FHandle = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"pelk", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, nullptr, nullptr);
    SetApplicationWindow(FHandle);
}

TApplicationWindow::~TApplicationWindow() {
    SetApplicationWindow(nullptr);
    DestroyWindow(FHandle);
}

// The class name and 40,40,400,300 bounds are filled in only where the caller gave neither bounds
// width nor client width.
bool TTestForm::Create(TMyFormArgs Args) {
    if (!Args.ClassName) Args.ClassName = L"TControlsTestForm";
    if (Args.Bounds.Width == 0 && Args.ClientWidth == 0) Args.Bounds = {40, 40, 400, 300};
    return CreateForm(Args);
}

// Text is drawn opaquely on Background with Font, and the DC's previous font is put back. GdiFlush
// lets Pixel read the result at once.
void DrawReference(TRendering& Target, TMyFont& Font, const std::wstring& Text, RECT R, UINT Flags,
                   COLORREF Background, COLORREF TextColor) {
    HDC dc = Target.Dc();
    HGDIOBJ old = SelectObject(dc, Font.Handle());
    SetTextColor(dc, TextColor);
    SetBkColor(dc, Background);
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, Text.c_str(), -1, &R, Flags);
    SelectObject(dc, old);
    GdiFlush();
}
