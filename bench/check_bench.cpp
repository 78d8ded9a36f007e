// The running check against the bare per-window loop that opens the process
// of every top-level window: helper processes own the windows, 100 files are
// registered (a few of them running), and both are timed a few hundred times,
// interleaved. Two shapes of desktop (few processes with many windows each,
// many processes with few), then how the check grows with the windows. Timed
// with them, the least any check must do: every window's process id and one
// read of each process, without the entries.

#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "BenchBounds.h"
#include "model/CheckSystem.h"
#include "model/Program.h"
#include "lib/myWindow.h"

namespace {

constexpr int kEntries = 100;
constexpr int kRunningAtMost = kEntries / 10;
constexpr int kMissingOnDisk = 80; // of the entries not running; the others exist
constexpr int kRounds = 201;
constexpr double kGoal = 0.25;

// The baseline: per window, open its process, read its path, close it.
BOOL CALLBACK BareWindow(HWND Window, LPARAM Param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (process) {
        wchar_t path[MAX_PATH + 1];
        GetModuleFileNameExW(process, nullptr, path, MAX_PATH);
        CloseHandle(process);
    }
    ++*reinterpret_cast<int*>(Param);
    return TRUE;
}

// The floor: the windows' processes, each read once, nothing compared.
BOOL CALLBACK FloorWindow(HWND Window, LPARAM Param) {
    reinterpret_cast<TMyProcessExeNames*>(Param)->Of(Window);
    return TRUE;
}

int CountWindows() {
    int windows = 0;
    EnumWindows(&BareWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

struct TPaths {
    std::vector<std::wstring> Items;
};

BOOL CALLBACK CollectPath(HWND Window, LPARAM Param) {
    auto& paths = reinterpret_cast<TPaths*>(Param)->Items;
    const std::wstring path = GetWindowExeName(Window);
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
        paths.push_back(path);
    return TRUE;
}

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void DrainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Helper processes that own Windows hidden top-level windows each, ended
// with the object.
class THelpers {
  public:
    THelpers(int Processes, int Windows) {
        for (int i = 0; i < Processes; ++i)
            FItems.push_back(std::make_unique<THelperProcess>(
                std::wstring(helper::kHiddenWindowsSwitch) + L" " + std::to_wstring(Windows)));
    }
    // A helper's last window is made last: once it is there, all of them are.
    bool Ready() const {
        for (const auto& h : FItems)
            if (!h->WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption))
                return false;
        return true;
    }

  private:
    std::vector<std::unique_ptr<THelperProcess>> FItems;
};

struct TResult {
    int Processes = 0;
    int Windows = 0; // top-level windows of the whole desktop
    int Found = 0;   // entries the check found running
    double CheckMs = 0;
    double BareMs = 0;
    double FloorMs = 0;
    double Ratio() const { return CheckMs / BareMs; }
};

TResult Measure(TMyProgram& Program, TMyProcessQuery& Query, int Processes, int WindowsEach) {
    TResult result;
    result.Processes = Processes;
    THelpers helpers(Processes, WindowsEach);
    if (!helpers.Ready()) {
        std::fprintf(stderr, "the helper windows did not appear\n");
        return result;
    }
    result.Windows = CountWindows();
    enum { kCheck, kBare, kFloor, kKinds };
    std::vector<double> times[kKinds];
    for (int round = 0; round < kRounds; ++round) {
        // Turning which goes first evens out what one leaves the next.
        for (int step = 0; step < kKinds; ++step) {
            const int kind = (round + step) % kKinds;
            const double start = Now();
            if (kind == kCheck) {
                Program.Check().RunCheck();
            } else if (kind == kBare) {
                int seen = 0;
                EnumWindows(&BareWindow, reinterpret_cast<LPARAM>(&seen));
            } else {
                TMyProcessExeNames exes(Query);
                EnumWindows(&FloorWindow, reinterpret_cast<LPARAM>(&exes));
            }
            times[kind].push_back(Now() - start);
            DrainMessages();
        }
    }
    TMyFileInfoList& list = Program.Lists().AppList();
    for (int i = 0; i < list.Count(); ++i)
        result.Found += list.Info(i)->Running ? 1 : 0;
    result.CheckMs = Median(times[kCheck]);
    result.BareMs = Median(times[kBare]);
    result.FloorMs = Median(times[kFloor]);
    return result;
}

void PrintShape(const char* Name, const TResult& R) {
    std::printf("%s\n", Name);
    std::printf("  top-level windows:             %d (helpers: %d processes)\n", R.Windows,
                R.Processes);
    std::printf("  entries found running:         %d\n", R.Found);
    std::printf("  bare per-window loop, median:  %8.3f ms\n", R.BareMs);
    std::printf("  running check, median:         %8.3f ms\n", R.CheckMs);
    std::printf("  floor, median:                 %8.3f ms  (process ids, one read each)\n",
                R.FloorMs);
    std::printf("  ratio check / bare:            %8.3f  (goal <= %.2f: %s)\n", R.Ratio(), kGoal,
                R.Ratio() <= kGoal ? "met" : "NOT met");
}

} // namespace

int wmain() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
    HWND form = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring scratch =
        std::wstring(temp) + L"pelk-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(scratch.c_str(), nullptr);

    TMyWin32CheckSystem system(form, 1, form);
    TBenchBounds bounds;
    std::vector<std::wstring> created;
    int running = 0;
    bool ok = true;
    {
        TMyProgram program(system, bounds, scratch + L"\\pelk.ini");
        TMyProgramLists& lists = program.Lists();
        // Running: the helper and every program that owns a window now, in
        // another letter case than the system reports.
        TPaths paths;
        paths.Items.push_back(HelperPath());
        EnumWindows(&CollectPath, reinterpret_cast<LPARAM>(&paths));
        for (std::wstring path : paths.Items) {
            if (lists.AppList().Count() >= kRunningAtMost) break;
            CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
            lists.AddFile(path);
        }
        running = lists.AppList().Count();
        for (int i = 0; lists.AppList().Count() < kEntries; ++i) {
            const std::wstring file = scratch + L"\\program " + std::to_wstring(i) + L".exe";
            if (i >= kMissingOnDisk) {
                HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
                if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                created.push_back(file);
            }
            lists.AddFile(file);
        }
        std::printf("registered entries: %d (%d of them running programs)\n",
                    lists.AppList().Count(), running);
        std::printf("rounds: %d of each, interleaved\n\n", kRounds);
        std::fflush(stdout);

        const TResult few = Measure(program, system, 3, 100);
        const TResult many = Measure(program, system, 30, 10);
        PrintShape("300 windows in 3 helper processes", few);
        PrintShape("300 windows in 30 helper processes", many);
        std::fflush(stdout);

        const TResult small = Measure(program, system, 3, 33);
        const TResult large = Measure(program, system, 3, 300);
        std::printf("\ngrowth, helper windows in 3 processes\n");
        std::printf("  %-9s %-9s %-12s %-12s %-12s %s\n", "helpers", "windows", "check (ms)",
                    "floor (ms)", "bare (ms)", "ratio");
        for (const auto& [label, r] :
             {std::pair{"3 x 33", small}, std::pair{"3 x 100", few}, std::pair{"3 x 300", large}})
            std::printf("  %-9s %-9d %-12.3f %-12.3f %-12.3f %.3f\n", label, r.Windows, r.CheckMs,
                        r.FloorMs, r.BareMs, r.Ratio());
        std::printf("  from ~100 to ~300 windows: check %.2fx, floor %.2fx, bare %.2fx\n",
                    few.CheckMs / small.CheckMs, few.FloorMs / small.FloorMs,
                    few.BareMs / small.BareMs);
        std::printf("  from ~300 to ~900 windows: check %.2fx, floor %.2fx, bare %.2fx\n",
                    large.CheckMs / few.CheckMs, large.FloorMs / few.FloorMs,
                    large.BareMs / few.BareMs);
        for (const TResult& r : {few, many, small, large})
            ok = ok && r.Windows > 0 && r.Found > 0;
    }
    for (const std::wstring& file : created)
        DeleteFileW(file.c_str());
    DeleteFileW((scratch + L"\\pelk.ini").c_str());
    RemoveDirectoryW(scratch.c_str());
    KillTimer(form, 1);
    DestroyWindow(form);
    CoUninitialize();
    if (!ok) std::fprintf(stderr, "a run had no helper windows or found nothing running\n");
    return ok ? 0 : 1;
}
