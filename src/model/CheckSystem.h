#pragma once
// What the running check asks of the system and of the main window: the
// window enumeration, the process behind a window and its executable, the
// power requests, the check's timer and the repaint of the registered list;
// and the reading of executables once per process that a pass over the
// windows shares.

#include <windows.h>

#include <string>
#include <unordered_map>

#include "model/PowerRequest.h"

// Timer1 of the main form: one running check every 50 seconds.
inline constexpr UINT kTimer1Interval = 50000;

// Which program owns a window, in two questions: the window's process (a
// cheap one), and the executable of that process (an expensive one).
class TMyProcessQuery {
  public:
    TMyProcessQuery() = default;
    TMyProcessQuery(const TMyProcessQuery&) = delete;
    TMyProcessQuery& operator=(const TMyProcessQuery&) = delete;
    virtual ~TMyProcessQuery() = default;

    // GetWindowThreadProcessId: the id of the window's process; 0 when unknown.
    virtual DWORD WindowProcessId(HWND Window) = 0;
    // Full path of the process's executable; empty when it cannot be opened
    // or asked.
    virtual std::wstring ProcessExeName(DWORD ProcessId) = 0;
};

// The power request that names why pelk holds is made through the same
// object, so that the calls of a check are seen together.
class TMyCheckSystem : public TMyProcessQuery, public TMyPowerRequestCalls {
  public:
    virtual void SetTimerEnabled(bool Enabled) = 0;
    // EnumWindows: Proc for every top-level window, visible or not, until it
    // returns FALSE.
    virtual void EnumTopLevelWindows(WNDENUMPROC Proc, LPARAM Param) = 0;
    virtual void SetExecutionState(EXECUTION_STATE Flags) = 0;
    virtual void MouseEvent(DWORD Flags, DWORD Dx, DWORD Dy, DWORD Data, ULONG_PTR ExtraInfo) = 0;
    virtual void RepaintAppList() = 0;
};

// The system's own calls. The timer is a window timer of TimerWindow; the
// registered list is drawn by AppListWindow.
class TMyWin32CheckSystem : public TMyCheckSystem {
  public:
    TMyWin32CheckSystem(HWND TimerWindow, UINT_PTR TimerId, HWND AppListWindow);

    DWORD WindowProcessId(HWND Window) override;
    std::wstring ProcessExeName(DWORD ProcessId) override;
    void SetTimerEnabled(bool Enabled) override;
    void EnumTopLevelWindows(WNDENUMPROC Proc, LPARAM Param) override;
    void SetExecutionState(EXECUTION_STATE Flags) override;
    void MouseEvent(DWORD Flags, DWORD Dx, DWORD Dy, DWORD Data, ULONG_PTR ExtraInfo) override;
    void RepaintAppList() override;
    HANDLE CreatePowerRequest(const std::wstring& Reason) override;
    bool SetPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) override;
    bool ClearPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) override;
    void ClosePowerRequest(HANDLE Request) override;

  private:
    TMyWin32PowerRequestCalls FPower;
    HWND FTimerWindow;
    UINT_PTR FTimerId;
    HWND FAppListWindow;
};

// The executable of one process as a pass over the windows saw it.
struct TMyProcessExe {
    DWORD ProcessId = 0;
    // As the system gives it; empty when the process cannot be read.
    std::wstring Path;
    // Path upper-cased, as the entries' keys are made.
    std::wstring Key;
};

// The executables behind the windows of one pass over them (a running
// check, a rebuild of the running list): a desktop has hundreds of
// top-level windows but only tens of processes, so each process is read at
// its first window and every later window of it takes the same answer, an
// unreadable process included. Lives for one pass only: a process id is
// given again to a new process once the old one has ended.
class TMyProcessExeNames {
  public:
    explicit TMyProcessExeNames(TMyProcessQuery& Query) : FQuery(Query) {}
    TMyProcessExeNames(const TMyProcessExeNames&) = delete;
    TMyProcessExeNames& operator=(const TMyProcessExeNames&) = delete;

    // The executable of the window's process. First, when given, tells
    // whether this window is the first of its process in this pass (the one
    // that read it). The answer stays valid while this object lives.
    const TMyProcessExe& Of(HWND Window, bool* First = nullptr);

  private:
    TMyProcessQuery& FQuery;
    std::unordered_map<DWORD, TMyProcessExe> FProcesses;
};
