#include "ui/PrevInstance.h"

#include "controls/myMessagePanel.h"
#include "lib/myMessageBox.h"
#include "lib/myParam.h"
#include "lib/myTextEncoding.h"
#include "lib/myWindow.h"
#include "lib/myTexts.h"

namespace {

constexpr wchar_t kGrabHandleClassName[] = L"TGrabHandle";

// The class name as the ANSI call gives it, so that the comparison is of
// the same bytes whoever registered the class.
std::string AnsiClassName(HWND Window) {
    char name[257] = {};
    GetClassNameA(Window, name, 256);
    return name;
}

const std::string& PanelClassNameA() {
    static const std::string name = WideToAnsi(kMessagePanelClassName);
    return name;
}

BOOL CALLBACK FindGrabHandle(HWND Child, LPARAM Param) {
    if (GetWindowClassName(Child) != kGrabHandleClassName) return TRUE;
    *reinterpret_cast<bool*>(Param) = true;
    return FALSE;
}

struct TMainWindowSearch {
    const std::wstring& ClassName;
    HWND Found;
};

BOOL CALLBACK FindMainWindow(HWND Window, LPARAM Param) {
    auto& search = *reinterpret_cast<TMainWindowSearch*>(Param);
    if (GetWindowClassName(Window) != search.ClassName) return TRUE;
    bool designed = false;
    EnumChildWindows(Window, &FindGrabHandle, reinterpret_cast<LPARAM>(&designed));
    if (designed) return TRUE;
    search.Found = Window;
    return FALSE;
}

BOOL CALLBACK FindPanel(HWND Child, LPARAM Param) {
    if (AnsiClassName(Child) != PanelClassNameA()) return TRUE;
    *reinterpret_cast<HWND*>(Param) = Child;
    return FALSE;
}

} // namespace

bool IsAlreadyRunning(const std::wstring& MutexName) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName.c_str());
    if (!mutex) return false;
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

HWND FindPrevMainWindow(const std::wstring& ClassName) {
    TMainWindowSearch search{ClassName, nullptr};
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND FindMessagePanel(HWND Window) {
    // A null parent would walk the top-level windows instead.
    if (!Window) return nullptr;
    HWND panel = nullptr;
    EnumChildWindows(Window, &FindPanel, reinterpret_cast<LPARAM>(&panel));
    return panel;
}

void SendPanelText(const std::wstring& Text, HWND Window) {
    if (!Window) return;
    HWND panel = AnsiClassName(Window) == PanelClassNameA() ? Window : FindMessagePanel(Window);
    if (!IsWindow(panel)) return;
    // UTF-7 is plain ASCII, so any file name passes unchanged through the
    // ANSI window text. No time limit: the receiver may show a message box
    // and wait for the user; only a receiver that stopped answering ends
    // the wait.
    const std::string text = WideToUtf7(Text);
    SendMessageTimeoutA(panel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, INFINITE, nullptr);
}

bool CheckPrevInstance(const std::wstring& MutexName, const std::wstring& ClassName,
                       const std::wstring& Title) {
    if (!IsAlreadyRunning(MutexName)) return false;
    HWND prev = FindPrevMainWindow(ClassName);
    HWND panel = FindMessagePanel(prev);
    // The first instance may bring its own boxes to the front while it deals
    // with what we hand it.
    DWORD prevProcess = 0;
    if (prev && GetWindowThreadProcessId(prev, &prevProcess)) AllowSetForegroundWindow(prevProcess);
    if (GetParamCount() > 0 && panel)
        SendPanelText(GetParamText(), panel);
    else
        MyShowMessage(MyText(TMyText::AlreadyRunning), Title);

    // The application window of the first instance, which owns its main form.
    HWND root = prev ? GetAncestor(GetWindow(prev, GW_OWNER), GA_ROOT) : nullptr;
    if (!root) return true;
    if (IsIconic(root)) RestoreWindow(root);
    SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(root, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
}
