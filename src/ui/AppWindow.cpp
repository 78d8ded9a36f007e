#include "ui/AppWindow.h"

namespace {

constexpr wchar_t kApplicationClassName[] = L"TMyApplication";

HWND FMainForm = nullptr;
// Posted to itself when the application window has become active.
constexpr UINT kHandActivation = WM_APP + 0x23;

// The window that should be active instead of the hidden application
// window: the topmost of ours that the user works in (a message box, the
// pick window, the main form), visible and enabled; null for none.
HWND ActivationTarget(HWND Application) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == Application || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        if (GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) continue;
        // Tooltips and such never take the keys.
        if (GetWindowLongPtrW(w, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) continue;
        for (HWND owner = GetWindow(w, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
            if (owner == Application) return w;
    }
    return nullptr;
}

LRESULT CALLBACK ApplicationProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The hidden window becomes active when a box it owns closes, or when a
    // second start brings it to the front: it has no keys of its own, so it
    // hands the activation on (once the activation has settled), and the
    // form gives the focus back to the control that had it.
    if (Msg == WM_ACTIVATE && LOWORD(WParam) != WA_INACTIVE && !IsIconic(Window)) {
        PostMessageW(Window, kHandActivation, 0, 0);
        return 0;
    }
    if (Msg == kHandActivation) {
        if (GetActiveWindow() == Window && !IsIconic(Window))
            if (HWND target = ActivationTarget(Window)) SetActiveWindow(target);
        return 0;
    }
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
