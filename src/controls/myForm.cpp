#include "controls/myForm.h"

TMyForm::~TMyForm() {
    if (FHandle) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

bool TMyForm::CreateForm(const wchar_t* ClassName, const std::wstring& Caption, DWORD Style,
                         DWORD ExStyle, int X, int Y, int Width, int Height, HICON Icon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    if (!GetClassInfoExW(instance, ClassName, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &TMyForm::WindowProc;
        wc.hInstance = instance;
        wc.hIcon = Icon;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = ClassName;
        if (!RegisterClassExW(&wc)) return false;
    }
    return CreateWindowExW(ExStyle, ClassName, Caption.c_str(), Style, X, Y, Width, Height,
                           nullptr, nullptr, instance, this) != nullptr;
}

LRESULT TMyForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcW(FHandle, Msg, WParam, LParam);
}

void TMyForm::HandleException() noexcept {}

LRESULT CALLBACK TMyForm::WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(LParam);
        auto* form = static_cast<TMyForm*>(cs->lpCreateParams);
        form->FHandle = Wnd;
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TMyForm*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    if (!form) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    LRESULT result = 0;
    try {
        result = form->OnMessage(Msg, WParam, LParam);
    } catch (...) {
        form->HandleException();
    }
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        form->FHandle = nullptr;
    }
    return result;
}
