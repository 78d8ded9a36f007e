#pragma once
// What the running check asks of the system and of the main window: the
// window enumeration, the executable behind a window, the power requests,
// the check's timer and the repaint of the registered list.

#include <windows.h>

#include <string>

// Timer1 of the main form: one running check every 50 seconds.
inline constexpr UINT kTimer1Interval = 50000;

class TMyCheckSystem {
  public:
    TMyCheckSystem() = default;
    TMyCheckSystem(const TMyCheckSystem&) = delete;
    TMyCheckSystem& operator=(const TMyCheckSystem&) = delete;
    virtual ~TMyCheckSystem() = default;

    virtual void SetTimerEnabled(bool Enabled) = 0;
    // EnumWindows: Proc for every top-level window, visible or not, until it
    // returns FALSE.
    virtual void EnumTopLevelWindows(WNDENUMPROC Proc, LPARAM Param) = 0;
    // Full path of the executable of the window's process; empty when unknown.
    virtual std::wstring WindowExeName(HWND Window) = 0;
    virtual void SetExecutionState(EXECUTION_STATE Flags) = 0;
    virtual void MouseEvent(DWORD Flags, DWORD Dx, DWORD Dy, DWORD Data, ULONG_PTR ExtraInfo) = 0;
    virtual void RepaintAppList() = 0;
};

// The system's own calls. The timer is a window timer of TimerWindow; the
// registered list is drawn by AppListWindow.
class TMyWin32CheckSystem : public TMyCheckSystem {
  public:
    TMyWin32CheckSystem(HWND TimerWindow, UINT_PTR TimerId, HWND AppListWindow);

    void SetTimerEnabled(bool Enabled) override;
    void EnumTopLevelWindows(WNDENUMPROC Proc, LPARAM Param) override;
    std::wstring WindowExeName(HWND Window) override;
    void SetExecutionState(EXECUTION_STATE Flags) override;
    void MouseEvent(DWORD Flags, DWORD Dx, DWORD Dy, DWORD Data, ULONG_PTR ExtraInfo) override;
    void RepaintAppList() override;

  private:
    HWND FTimerWindow;
    UINT_PTR FTimerId;
    HWND FAppListWindow;
};
