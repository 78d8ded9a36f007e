#include "ModelTestSupport.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>

#include "ShortcutFiles.h"

// Lets gtest print a RECT as "(left, top, right, bottom)" in failure messages.
void PrintTo(const RECT& R, std::ostream* Out) {
    *Out << "(" << R.left << ", " << R.top << ", " << R.right << ", " << R.bottom << ")";
}

bool operator==(const RECT& A, const RECT& B) {
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

namespace {

// Upper-case hex without a prefix: ES_CONTINUOUS | ES_SYSTEM_REQUIRED prints as "80000001".
std::string Hex(unsigned long Value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", Value);
    return text;
}

} // namespace

// Gives each path its own process, numbered by position: {"a", "b"} becomes processes 1 and 2.
void TCheckRecorder::SetWindowPaths(const std::vector<std::wstring>& Paths) {
    Windows.clear();
    for (const std::wstring& path : Paths)
        Windows.push_back({static_cast<DWORD>(Windows.size() + 1), path});
}

// Handle 2 reads Windows[1]; at() throws for a handle the enumeration never gave out.
DWORD TCheckRecorder::WindowProcessId(HWND Window) {
    const auto index = static_cast<size_t>(reinterpret_cast<uintptr_t>(Window));
    Calls.push_back("Pid(" + std::to_string(index) + ")");
    return Windows.at(index - 1).Process;
}

std::wstring TCheckRecorder::ProcessExeName(DWORD ProcessId) {
    Calls.push_back("Exe(" + std::to_string(ProcessId) + ")");
    ++Reads[ProcessId];
    // Runs before the lookup, so a test can change Windows in the middle of a check.
    if (OnExe) OnExe(ProcessId);
    for (const TFakeWindow& window : Windows)
        if (window.Process == ProcessId) return window.Path;
    // An unknown process gives an empty path, as an unreadable one does.
    return {};
}

void TCheckRecorder::SetTimerEnabled(bool Enabled) {
    Calls.push_back(Enabled ? "Timer(1)" : "Timer(0)");
}

// Stops when Proc returns FALSE.
void TCheckRecorder::EnumTopLevelWindows(WNDENUMPROC Proc, LPARAM Param) {
    Calls.push_back("Enum");
    for (size_t i = 0; i < Windows.size(); ++i)
        if (!Proc(reinterpret_cast<HWND>(i + 1), Param)) break;
}

void TCheckRecorder::SetExecutionState(EXECUTION_STATE Flags) {
    Calls.push_back("State(" + Hex(Flags) + ")");
}

void TCheckRecorder::MouseEvent(DWORD Flags, DWORD Dx, DWORD Dy, DWORD Data, ULONG_PTR ExtraInfo) {
    Calls.push_back("Mouse(" + std::to_string(Flags) + "," + std::to_string(Dx) + "," +
                    std::to_string(Dy) + "," + std::to_string(Data) + "," +
                    std::to_string(ExtraInfo) + ")");
}

void TCheckRecorder::RepaintAppList() {
    Calls.push_back("Repaint");
}

namespace {

std::string RequestText(HANDLE Request, POWER_REQUEST_TYPE Type) {
    const char* type = Type == PowerRequestDisplayRequired  ? "Display"
                       : Type == PowerRequestSystemRequired ? "System"
                                                            : "Other";
    return std::to_string(reinterpret_cast<uintptr_t>(Request)) + "," + type;
}

} // namespace

// A refused request returns null without taking a number. Otherwise handles run 1, 2, 3… and are
// never reused.
HANDLE TCheckRecorder::CreatePowerRequest(const std::wstring& Reason) {
    if (RefuseRequests) {
        PowerCalls.push_back("Create(-)");
        return nullptr;
    }
    Reasons.push_back(Reason);
    ++OpenRequests;
    PowerCalls.push_back("Create(" + std::to_string(++FRequests) + ")");
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(FRequests));
}

bool TCheckRecorder::SetPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) {
    PowerCalls.push_back("Set(" + RequestText(Request, Type) + ")");
    return true;
}

bool TCheckRecorder::ClearPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) {
    PowerCalls.push_back("Clear(" + RequestText(Request, Type) + ")");
    return true;
}

void TCheckRecorder::ClosePowerRequest(HANDLE Request) {
    // The tests expect this to come back to 0 once every request is closed.
    --OpenRequests;
    PowerCalls.push_back("Close(" + std::to_string(reinterpret_cast<uintptr_t>(Request)) + ")");
}

std::vector<std::string> InhibitCalls() {
    // Display required (2), a mouse event with flags 1 and no movement, then continuous with
    // system required.
    return {"State(2)", "Mouse(1,0,0,0,0)", "State(80000001)"};
}

std::vector<std::string> WithdrawCalls() {
    // ES_CONTINUOUS alone, which withdraws the earlier request.
    return {"State(80000000)"};
}

BOOL TOneMonitor::MonitorInfo(HMONITOR, MONITORINFO& Info) {
    Info.rcMonitor = RECT{0, 0, 1920, 1080};
    // The work area ends 40 pixels above the monitor's bottom, 1040 against 1080.
    Info.rcWork = RECT{0, 0, 1920, 1040};
    Info.dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

BOOL TOneMonitor::EnumMonitors(MONITORENUMPROC Proc, LPARAM Data) {
    RECT monitor{0, 0, 1920, 1080};
    // Reports the single monitor once, ignoring Proc's answer.
    Proc(Handle(), nullptr, &monitor, Data);
    return TRUE;
}

// The result is kept so that the destructor uninitializes COM only if this call succeeded.
TProgramFixture::TProgramFixture() : Com(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
    Recreate();
}

TProgramFixture::~TProgramFixture() {
    // The model goes before COM is torn down.
    Program.reset();
    if (SUCCEEDED(Com)) CoUninitialize();
}

void TProgramFixture::Recreate() {
    Program.reset();
    Program = std::make_unique<TMyProgram>(System, Bounds, IniPath());
}

std::vector<std::wstring> TProgramFixture::Paths() {
    std::vector<std::wstring> paths;
    TMyFileInfoList& list = Lists().AppList();
    for (int i = 0; i < list.Count(); ++i)
        paths.push_back(list.Info(i) ? list.Info(i)->Path : L"<no entry>");
    return paths;
}

bool TProgramFixture::MakeLink(const std::wstring& LinkPath, const std::wstring& Target) {
    return ::MakeLink(LinkPath, Target);
}
