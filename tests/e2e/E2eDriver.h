#pragma once
// Drives the real pelk.exe (and real message boxes) from outside: starts the
// program in a folder of its own, finds windows and boxes, reads and presses
// them, and reads files back. Every wait has a limit so a hang fails a test
// instead of the run.

#include <windows.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace e2e {

// Full path of the running program's folder (where pelk.exe is built).
std::wstring ExeFolder();

// A pelk.exe copied into a temporary folder of its own, so that pelk.ini
// lands there; the folder is removed when the object goes.
class TPelkRun {
  public:
    TPelkRun();
    TPelkRun(const TPelkRun&) = delete;
    TPelkRun& operator=(const TPelkRun&) = delete;
    ~TPelkRun();

    const std::wstring& Folder() const { return FDir.Path(); }
    std::wstring ExePath() const { return FDir.File(L"pelk.exe"); }
    std::wstring IniPath() const { return FDir.File(L"pelk.ini"); }
    std::wstring File(const std::wstring& Name) const { return FDir.File(Name); }

    // Starts the copy with the given argument text, and with the show
    // command a shortcut would give when ShowCommand is not -1, in
    // CurrentFolder (its own folder when empty); false when it cannot start.
    bool Start(const std::wstring& Arguments = L"", int ShowCommand = -1,
               const std::wstring& CurrentFolder = L"");
    HANDLE Process() const { return FProcess; }
    DWORD ProcessId() const { return FProcessId; }
    // The process's exit code, or STILL_ACTIVE when it has not ended in time.
    DWORD WaitForExit(DWORD TimeoutMs);

  private:
    TTempDir FDir;
    HANDLE FProcess = nullptr;
    DWORD FProcessId = 0;
};

// The first top-level window with this class (and caption, when given),
// optionally of one process; null when none appears in time.
HWND WaitForWindow(const std::wstring& ClassName, const std::wstring& Caption, DWORD TimeoutMs,
                   DWORD ProcessId = 0);
// Waits until Window is visible; false when it is not in time.
bool WaitForVisible(HWND Window, DWORD TimeoutMs);
// A message box (dialog class "#32770") with this caption, once it shows
// (with a limit of 0: at once, shown or not).
HWND WaitForMessageBox(const std::wstring& Caption, DWORD TimeoutMs, DWORD ProcessId = 0);
// The text a message box shows.
std::wstring MessageBoxText(HWND Box);
// The captions of its buttons, in child order.
std::vector<std::wstring> MessageBoxButtons(HWND Box);
// Presses the button with this command id (IDOK, IDYES, IDNO ...).
bool PressButton(HWND Box, int Id);
// Asks a window to close, as its close box would.
void CloseWindow(HWND Window);
// Waits until Condition holds; false when it does not in time.
template <class TCondition> bool WaitUntil(TCondition Condition, DWORD TimeoutMs) {
    const DWORD start = GetTickCount();
    while (!Condition()) {
        if (GetTickCount() - start >= TimeoutMs) return false;
        Sleep(20);
    }
    return true;
}

} // namespace e2e
