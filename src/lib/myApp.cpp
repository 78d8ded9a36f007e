#include "lib/myApp.h"

namespace {
HWND FApplicationWindow = nullptr;
}

HWND ApplicationWindow() { return FApplicationWindow; }

void SetApplicationWindow(HWND Window) { FApplicationWindow = Window; }

HWND ActiveFormWindow() { return GetActiveWindow(); }

void ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
