#include "ui/TrayIcon.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "lib/myString.h"

TMySystemCall<BOOL(DWORD Message, PNOTIFYICONDATAW Data)> MyShellNotifyIcon{&Shell_NotifyIconW};

HICON LoadTrayIcon(const wchar_t* Name) {
    // The notification area shows small icons: one drawn at that size stays
    // sharp where a large one scaled down would blur.
    // https://learn.microsoft.com/windows/win32/api/winuser/nf-winuser-loadimagew
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), Name, IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

std::wstring TrayTipText(const std::wstring& Reason) {
    std::wstring tip = kTrayTip;
    if (!Reason.empty()) tip += L"\n" + Reason;
    // szTip: 128 characters with its terminator.
    return CutText(tip, std::size(NOTIFYICONDATAW{}.szTip) - 1);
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
    FIcon = Icon;
    FHoldIcon = LoadTrayIcon(kHoldIconName);
    const size_t length = std::min(wcslen(kTrayTip), std::size(FTrayIconData.szTip) - 1);
    std::copy_n(kTrayTip, length, FTrayIconData.szTip);
    MyShellNotifyIcon(NIM_ADD, &FTrayIconData);
    FShown = true;
}

void TMyTrayIcon::AddAgain() {
    if (!FShown) return;
    // A shell that kept the icon refuses to add it twice: then it is updated.
    if (!MyShellNotifyIcon(NIM_ADD, &FTrayIconData)) MyShellNotifyIcon(NIM_MODIFY, &FTrayIconData);
}

void TMyTrayIcon::ShowHoldState(bool Holding, const std::wstring& Reason) {
    if (!FShown) return;
    HICON icon = Holding && FHoldIcon ? FHoldIcon : FIcon;
    const std::wstring tip = TrayTipText(Holding ? Reason : std::wstring());
    if (icon == FTrayIconData.hIcon && tip == FTrayIconData.szTip) return;
    FTrayIconData.hIcon = icon;
    std::fill(std::begin(FTrayIconData.szTip), std::end(FTrayIconData.szTip), L'\0');
    std::copy(tip.begin(), tip.end(), FTrayIconData.szTip);
    // The record keeps NIF_MESSAGE: re-adding it after a shell restart needs it.
    MyShellNotifyIcon(NIM_MODIFY, &FTrayIconData);
}

void TMyTrayIcon::Remove() {
    if (!FShown) return;
    FShown = false;
    MyShellNotifyIcon(NIM_DELETE, &FTrayIconData);
}
