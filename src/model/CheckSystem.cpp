#include "model/CheckSystem.h"

#include <utility>

#include "lib/myString.h"
#include "lib/myWindow.h"

TMyWin32CheckSystem::TMyWin32CheckSystem(HWND TimerWindow, UINT_PTR TimerId, HWND AppListWindow)
    : FTimerWindow(TimerWindow), FTimerId(TimerId), FAppListWindow(AppListWindow) {}

void TMyWin32CheckSystem::SetTimerEnabled(bool Enabled) {
    // Setting the timer again restarts its full period, as re-enabling should.
    if (Enabled)
        SetTimer(FTimerWindow, FTimerId, kTimer1Interval, nullptr);
    else
        KillTimer(FTimerWindow, FTimerId);
}

void TMyWin32CheckSystem::EnumTopLevelWindows(WNDENUMPROC Proc, LPARAM Param) {
    EnumWindows(Proc, Param);
}

DWORD TMyWin32CheckSystem::WindowProcessId(HWND Window) {
    return GetWindowProcessId(Window);
}

std::wstring TMyWin32CheckSystem::ProcessExeName(DWORD ProcessId) {
    return GetProcessExeName(ProcessId);
}

void TMyWin32CheckSystem::SetExecutionState(EXECUTION_STATE Flags) {
    // https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-setthreadexecutionstate
    SetThreadExecutionState(Flags);
}

void TMyWin32CheckSystem::MouseEvent(DWORD Flags, DWORD Dx, DWORD Dy, DWORD Data,
                                     ULONG_PTR ExtraInfo) {
    // A relative move of zero is user input that leaves the pointer where it is.
    mouse_event(Flags, Dx, Dy, Data, ExtraInfo);
}

void TMyWin32CheckSystem::RepaintAppList() {
    InvalidateRect(FAppListWindow, nullptr, TRUE);
}

HANDLE TMyWin32CheckSystem::CreatePowerRequest(const std::wstring& Reason) {
    return FPower.CreatePowerRequest(Reason);
}

bool TMyWin32CheckSystem::SetPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) {
    return FPower.SetPowerRequest(Request, Type);
}

bool TMyWin32CheckSystem::ClearPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) {
    return FPower.ClearPowerRequest(Request, Type);
}

void TMyWin32CheckSystem::ClosePowerRequest(HANDLE Request) {
    FPower.ClosePowerRequest(Request);
}

const TMyProcessExe& TMyProcessExeNames::Of(HWND Window, bool* First) {
    const DWORD pid = FQuery.WindowProcessId(Window);
    if (auto known = FProcesses.find(pid); known != FProcesses.end()) {
        if (First) *First = false;
        return known->second;
    }
    // Read before anything is kept: a read that fails with an error leaves
    // the process unknown, not known as empty.
    TMyProcessExe exe;
    exe.ProcessId = pid;
    exe.Path = FQuery.ProcessExeName(pid);
    exe.Key = UpperCaseText(exe.Path);
    if (First) *First = true;
    return FProcesses.emplace(pid, std::move(exe)).first->second;
}
