#include "controls/myMessagePanel.h"

#include <algorithm>
#include <vector>

#include "lib/myTextEncoding.h"

TMyMessagePanel::~TMyMessagePanel() {
    if (FHandle) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

bool TMyMessagePanel::Create(HWND Parent) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    if (!GetClassInfoExW(instance, kMessagePanelClassName, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &TMyMessagePanel::WindowProc;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kMessagePanelClassName;
        if (!RegisterClassExW(&wc)) return false;
    }
    // Never visible: it exists only to be found and sent text.
    return CreateWindowExW(0, kMessagePanelClassName, L"", WS_CHILD, -1, -1, 0, 0, Parent, nullptr,
                           instance, this) != nullptr;
}

LRESULT CALLBACK TMyMessagePanel::WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        auto* panel =
            static_cast<TMyMessagePanel*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        panel->FHandle = Wnd;
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panel));
    }
    auto* panel = reinterpret_cast<TMyMessagePanel*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    if (!panel) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    LRESULT result = 0;
    try {
        result = panel->OnMessage(Msg, WParam, LParam);
    } catch (...) {
        // The handler has said what it had to; nothing may unwind into user32,
        // and the sender, in another process, cannot be told.
    }
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        panel->FHandle = nullptr;
    }
    return result;
}

LRESULT TMyMessagePanel::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    LRESULT result = DefWindowProcW(FHandle, Msg, WParam, LParam);
    if (Msg == WM_SETTEXT && OnTextChange) OnTextChange(*this, DecodedText());
    return result;
}

std::wstring TMyMessagePanel::DecodedText() const {
    const int length = GetWindowTextLengthW(FHandle);
    std::vector<wchar_t> buffer(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    const int copied = GetWindowTextW(FHandle, buffer.data(), static_cast<int>(buffer.size()));
    const std::wstring text(buffer.data(), static_cast<size_t>(std::max(copied, 0)));
    // UTF-7 is plain ASCII; text that is not was set as it stands (by a
    // sender that did not encode it) and is taken as it is.
    std::string bytes;
    for (wchar_t c : text) {
        if (c >= 0x80) return text;
        bytes += static_cast<char>(c);
    }
    return Utf7ToWide(bytes);
}
