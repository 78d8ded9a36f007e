#include "app/main.h"

#include "lib/myApp.h"

bool TRev_ERIREzeVuzirIr::Create(HWND Owner) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    if (!CreateForm(kMainFormClassName, kApplicationTitle, WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT,
                    CW_USEDEFAULT, 480, 400, icon))
        return false;
    // The owner makes the main form one of the application's windows, as the
    // message boxes expect; SetWindowLongPtr with GWLP_HWNDPARENT sets it.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
    return true;
}

void TRev_ERIREzeVuzirIr::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
}

LRESULT TRev_ERIREzeVuzirIr::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_CLOSE:
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return TMyForm::OnMessage(Msg, WParam, LParam);
}
