#include "app/TrayIcon.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace {
TShellNotifyIconProc FShellNotifyIcon = &Shell_NotifyIconW;
}

TShellNotifyIconProc SetShellNotifyIconProc(TShellNotifyIconProc Proc) {
    TShellNotifyIconProc previous = FShellNotifyIcon;
    FShellNotifyIcon = Proc ? Proc : &Shell_NotifyIconW;
    return previous;
}

void TMyTrayIcon::Add(HWND Window, HICON Icon) {
    // The wide record at the size of this build's structure: the tip then
    // reads right under every code page, and a 64-bit shell takes nothing
    // smaller than the size it knows.
    // https://learn.microsoft.com/windows/win32/api/shellapi/ns-shellapi-notifyicondataw
    FTrayIconData = {};
    FTrayIconData.cbSize = sizeof(NOTIFYICONDATAW);
    FTrayIconData.hWnd = Window;
    FTrayIconData.uID = kTrayIconId;
    FTrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    FTrayIconData.uCallbackMessage = kTrayCallbackMessage;
    FTrayIconData.hIcon = Icon;
    const size_t length = std::min(wcslen(kTrayTip), std::size(FTrayIconData.szTip) - 1);
    std::copy_n(kTrayTip, length, FTrayIconData.szTip);
    FShellNotifyIcon(NIM_ADD, &FTrayIconData);
    FShown = true;
}

void TMyTrayIcon::AddAgain() {
    if (!FShown) return;
    // A shell that kept the icon refuses to add it twice: then it is updated.
    if (!FShellNotifyIcon(NIM_ADD, &FTrayIconData)) FShellNotifyIcon(NIM_MODIFY, &FTrayIconData);
}

void TMyTrayIcon::Remove() {
    if (!FShown) return;
    FShown = false;
    FShellNotifyIcon(NIM_DELETE, &FTrayIconData);
}
