#pragma once
// Stand-ins for what the main window gives the program's model: the system
// calls of the running check (recorded in order, with fake windows whose
// executable paths the test chooses), the bounds of the form and of its
// panel, and one monitor of a known size.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "model/Program.h"
#include "lib/myMonitor.h"

void PrintTo(const RECT& R, std::ostream* Out);
bool operator==(const RECT& A, const RECT& B);

// A fake top-level window: the id of its process, and that process's
// executable path (empty for one that cannot be read). Windows with the same
// process give the same path.
struct TFakeWindow {
    DWORD Process;
    std::wstring Path;
};

// Every call of the check, in order, as text: "Timer(0)", "Enum", "Pid(2)"
// (the second fake window asked for its process), "Exe(7)" (process 7's
// executable read), "State(80000001)", "Mouse(1,0,0,0,0)", "Repaint".
// The power request's calls go to PowerCalls: "Create(1)" (the first request
// made; its reason in Reasons), "Set(1,Display)", "Set(1,System)",
// "Clear(1,Display)", "Close(1)"; "Create(-)" when it is refused.
class TCheckRecorder : public TMyCheckSystem {
  public:
    // In the order of the enumeration.
    std::vector<TFakeWindow> Windows;
    std::vector<std::string> Calls;
    // How often each process's executable was read.
    std::map<DWORD, int> Reads;
    // Called before a process's executable is read, when set.
    std::function<void(DWORD Process)> OnExe;
    std::vector<std::string> PowerCalls;
    std::vector<std::wstring> Reasons;
    // A system without the power-request calls: every request is refused.
    bool RefuseRequests = false;
    // Requests made and not yet closed.
    int OpenRequests = 0;

    // One process for each window, numbered from 1, with these paths.
    void SetWindowPaths(const std::vector<std::wstring>& Paths);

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
    int FRequests = 0;
};

// The calls that keep the display and the system awake; the one that withdraws.
std::vector<std::string> InhibitCalls();
std::vector<std::string> WithdrawCalls();

// A control that is only a named rectangle.
class TRectHolder : public TMyBoundsControl {
  public:
    TRectHolder(std::wstring Name, RECT Bounds) : Bounds(Bounds), FName(std::move(Name)) {}
    std::wstring GetName() const override { return FName; }
    RECT GetBoundsRect() const override { return Bounds; }
    void SetBoundsRect(const RECT& R) override { Bounds = R; }

    RECT Bounds;

  private:
    std::wstring FName;
};

// The main form as made, moved to left 75, top 75; pnlWindow 129 wide.
inline constexpr RECT kStartForm = {75, 75, 75 + 505, 75 + 394};
inline constexpr RECT kStartPanel = {0, 75, 129, 75 + 300};

class TBoundsHolder : public TMainFormBounds {
  public:
    TRectHolder Form{kMainFormName, kStartForm};
    TRectHolder Panel{kWindowPanelName, kStartPanel};
    TMyBoundsControl& FormBounds() override { return Form; }
    TMyBoundsControl& WindowPanelBounds() override { return Panel; }
};

// One monitor of 1920 x 1080 whose work area ends 40 pixels above its bottom.
class TOneMonitor : public TMyMonitorSystem {
  public:
    TOneMonitor() : FPrevious(SetMonitorSystem(this)) {}
    ~TOneMonitor() override { SetMonitorSystem(FPrevious); }
    HMONITOR MonitorFromRect(const RECT&, DWORD) override { return Handle(); }
    HMONITOR MonitorFromPoint(POINT, DWORD) override { return Handle(); }
    BOOL MonitorInfo(HMONITOR, MONITORINFO& Info) override;
    BOOL EnumMonitors(MONITORENUMPROC Proc, LPARAM Data) override;

  private:
    static HMONITOR Handle() { return reinterpret_cast<HMONITOR>(1); }
    TMyMonitorSystem* FPrevious;
};

// COM on the test's thread (shortcuts are resolved through it), a folder
// with pelk.ini's place in it, and the program's model with its stand-ins.
class TProgramFixture {
  public:
    TProgramFixture();
    TProgramFixture(const TProgramFixture&) = delete;
    TProgramFixture& operator=(const TProgramFixture&) = delete;
    ~TProgramFixture();

    std::wstring IniPath() const { return Dir.File(L"pelk.ini"); }
    // A new model over the same settings file and stand-ins.
    void Recreate();
    TMyProgramLists& Lists() { return Program->Lists(); }
    TMyRunningCheck& Check() { return Program->Check(); }
    TMySettingsStore& Settings() { return Program->Settings(); }
    // The registered entries' paths, in list order.
    std::vector<std::wstring> Paths();
    // A real shortcut to Target made through the shell link object.
    static bool MakeLink(const std::wstring& LinkPath, const std::wstring& Target);

    HRESULT Com;
    TTempDir Dir;
    TCheckRecorder System;
    TBoundsHolder Bounds;
    TOneMonitor Monitor;
    std::unique_ptr<TMyProgram> Program;
};
