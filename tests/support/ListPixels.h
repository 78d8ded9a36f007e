#pragma once
// A list item's pixels as the list draws them, and as they should look:
// the background, and the text drawn with a given font 2 (scaled) pixels in
// from the left, on one line, vertically centred, "&" shown as it is.

#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// Copies Part of what Paint draws into a bitmap of Width x Height.
template <class TPaint>
std::vector<COLORREF> PaintedPixels(int Width, int Height, const RECT& Part, TPaint Paint) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Width, Height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Paint(dc);
    std::vector<COLORREF> pixels;
    for (int y = Part.top; y < Part.bottom; ++y)
        for (int x = Part.left; x < Part.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Part of a window's client area as its own painting makes it: WM_PRINTCLIENT
// in this process; for another process's window (whose painting cannot reach
// a device context of ours), what it has drawn in its visible area.
inline std::vector<COLORREF> WindowPixels(HWND Window, const RECT& Part) {
    RECT client;
    GetClientRect(Window, &client);
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    const bool own = pid == GetCurrentProcessId();
    return PaintedPixels(client.right, client.bottom, Part, [&](HDC Dc) {
        if (own)
            SendMessageW(Window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Dc),
                         PRF_CLIENT | PRF_ERASEBKGND);
        else {
            RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            POINT origin{0, 0};
            ClientToScreen(Window, &origin);
            HDC screen = GetDC(nullptr);
            BitBlt(Dc, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
            ReleaseDC(nullptr, screen);
        }
    });
}

// Part (in the item's own coordinates) of an item of Width x Height as it
// should be drawn.
inline std::vector<COLORREF> ItemPixels(HFONT Font, int Width, int Height, const RECT& Part,
                                        const std::wstring& Text, COLORREF Back, COLORREF Fore,
                                        int Inset) {
    return PaintedPixels(Width, Height, Part, [&](HDC Dc) {
        RECT r{0, 0, Width, Height};
        SetDCBrushColor(Dc, Back);
        FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        SelectObject(Dc, Font);
        SetBkMode(Dc, TRANSPARENT);
        SetTextColor(Dc, Fore);
        r.left += Inset;
        DrawTextW(Dc, Text.c_str(), -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    });
}

} // namespace test_support
