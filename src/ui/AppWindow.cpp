#include "ui/AppWindow.h"

namespace {

constexpr wchar_t kApplicationClassName[] = L"TMyApplication";

HWND FMainForm = nullptr;

LRESULT CALLBACK ApplicationProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The four low bits of a system command are the system's own.
    if (Msg != WM_SYSCOMMAND || (WParam & 0xFFF0) != SC_RESTORE || !IsIconic(Window))
        return DefWindowProcW(Window, Msg, WParam, LParam);
    LRESULT result = DefWindowProcW(Window, Msg, WParam, LParam);
    // Restoring made the window visible; it has nothing to show. The main
    // form was hidden when the application was minimised, or never shown (a
    // program started minimised).
    ShowWindow(Window, SW_HIDE);
    if (FMainForm && IsWindow(FMainForm)) {
        ShowWindow(FMainForm, SW_SHOW);
        SetForegroundWindow(FMainForm);
    }
    return result;
}

} // namespace

HWND CreateApplicationWindow(HINSTANCE Instance, const std::wstring& Title) {
    WNDCLASSEXW wc = {};
    if (!GetClassInfoExW(Instance, kApplicationClassName, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &ApplicationProc;
        wc.hInstance = Instance;
        wc.hIcon = LoadIconW(Instance, L"MAINICON");
        wc.lpszClassName = kApplicationClassName;
        if (!RegisterClassExW(&wc)) return nullptr;
    }
    HWND window = CreateWindowExW(0, kApplicationClassName, Title.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                  nullptr, nullptr, Instance, nullptr);
    if (!window) return nullptr;
    // No task-bar button of its own: pelk is reached through its tray icon.
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    SetWindowLongA(window, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
    return window;
}

void SetApplicationMainForm(HWND Form) {
    FMainForm = Form;
}

void MinimizeApplication(HWND Application, bool NoActivate) {
    // Windows hides the forms of a minimised owner by itself, not every
    // system does: the main form goes explicitly, and restoring shows it.
    if (FMainForm && IsWindow(FMainForm)) ShowWindow(FMainForm, SW_HIDE);
    ShowWindow(Application, NoActivate ? SW_SHOWMINNOACTIVE : SW_MINIMIZE);
}

bool IsMinimizedShowCommand(int ShowCommand) {
    return ShowCommand == SW_SHOWMINNOACTIVE || ShowCommand == SW_SHOWMINIMIZED ||
           ShowCommand == SW_MINIMIZE;
}
