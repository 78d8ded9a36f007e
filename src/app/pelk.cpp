// The entry of pelk: the hidden application window that owns every other
// window of the program, the main form and the message loop.

#include <windows.h>
#include <objbase.h>

#include "app/main.h"
#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myParam.h"
#include "lib/my_safedll.h"

namespace {

constexpr wchar_t kApplicationClassName[] = L"TMyApplication";

// The application window never shows; it owns the main form and the message
// boxes and keeps the program off the task bar as a button of its own.
HWND CreateApplicationWindow(HINSTANCE Instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = Instance;
    wc.hIcon = LoadIconW(Instance, L"MAINICON");
    wc.lpszClassName = kApplicationClassName;
    RegisterClassExW(&wc);
    HWND wnd = CreateWindowExW(0, kApplicationClassName, kApplicationTitle,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                               nullptr, nullptr, Instance, nullptr);
    if (wnd) {
        LONG exStyle = GetWindowLongA(wnd, GWL_EXSTYLE);
        SetWindowLongA(wnd, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
    }
    return wnd;
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        try {
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            return static_cast<int>(msg.wParam);
        } catch (const EAbort&) {
            // A silent abort ends only the operation that raised it.
        }
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // Before anything can load a library by its name.
    HardenLibrarySearch();
    // COM on the user-interface thread, once, for the shell link object and
    // the language detection.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The command line is parsed once, at start.
    MyParam();

    int exitCode = 1;
    HWND application = CreateApplicationWindow(instance);
    SetApplicationWindow(application);
    {
        TRev_ERIREzeVuzirIr mainForm;
        if (mainForm.Create(application)) {
            mainForm.Show();
            exitCode = RunMessageLoop();
        }
    }
    SetApplicationWindow(nullptr);
    if (application) DestroyWindow(application);
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
