#pragma once
// pelk's icon in the notification area: added when the main form is made,
// added again whenever the notification area is re-created (the shell
// restarted), removed at shutdown and by its owner's end at the latest.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "lib/mySystemCall.h"

// The icon's id, the message its mouse events come back as, and its tip.
inline constexpr UINT kTrayIconId = 13;
inline constexpr UINT kTrayCallbackMessage = WM_USER + 100; // 0x464
inline constexpr wchar_t kTrayTip[] = L"スクリーンセーバー抑止";
// The icons in pelk.exe's resources: pelk's own, and the one shown while
// pelk holds the display and the system awake.
inline constexpr wchar_t kMainIconName[] = L"MAINICON";
inline constexpr wchar_t kHoldIconName[] = L"HOLDICON";

// An icon of pelk.exe at the size the notification area shows (the small
// icon size of the system's DPI); shared, never destroyed. Null when missing.
HICON LoadTrayIcon(const wchar_t* Name);
// kTrayTip, and Reason on a second line when there is one, cut to what the
// tip holds.
std::wstring TrayTipText(const std::wstring& Reason);

class TMyTrayIcon {
  public:
    TMyTrayIcon() = default;
    TMyTrayIcon(const TMyTrayIcon&) = delete;
    TMyTrayIcon& operator=(const TMyTrayIcon&) = delete;
    // An icon left behind would stay in the notification area until the
    // mouse passes over it.
    ~TMyTrayIcon() { Remove(); }

    // Shows the icon; its mouse events go to Window as kTrayCallbackMessage.
    void Add(HWND Window, HICON Icon);
    // The notification area was re-created: the icon again, if it is shown.
    void AddAgain();
    // Whether pelk holds the display and the system awake, and why (the
    // tip's second line): the held icon (kHoldIconName) or Add's, and the
    // tip. The shell is told only of a change, and never before Add.
    void ShowHoldState(bool Holding, const std::wstring& Reason);
    // Takes the icon away; later calls do nothing.
    void Remove();
    bool Shown() const { return FShown; }

  private:
    // Kept from Add for every later call.
    NOTIFYICONDATAW FTrayIconData = {};
    bool FShown = false;
    HICON FIcon = nullptr;
    HICON FHoldIcon = nullptr;
};

// The shell's call behind the icon, replaceable so that a test can see
// every call and its record.
extern TMySystemCall<BOOL(DWORD Message, PNOTIFYICONDATAW Data)> MyShellNotifyIcon;
