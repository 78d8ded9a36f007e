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

std::wstring ModuleFileName(HMODULE Module) {
    // A long path may have 32767 characters. GetModuleFileNameW cuts a path
    // that does not fit; a buffer filled to its end is the only sign.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(Module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 0x10000) return {};
        path.resize(path.size() * 2);
    }
}
