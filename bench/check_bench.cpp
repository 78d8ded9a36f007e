// The running check against the bare enumeration it is built on: helper
// processes own about 300 top-level windows, 100 files are registered (a few
// of them running), and both are timed a few hundred times, interleaved.

#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "app/CheckSystem.h"
#include "app/mainLogic.h"
#include "lib/myWindow.h"

namespace {

constexpr int kHelpers = 3;
constexpr int kWindowsPerHelper = 100;
constexpr int kEntries = 100;
constexpr int kMissingOnDisk = 80; // the rest of the entries exist but do not run
constexpr int kRounds = 300;

class TRect : public TMyBoundsControl {
  public:
    explicit TRect(std::wstring Name) : FName(std::move(Name)) {}
    std::wstring GetName() const override { return FName; }
    RECT GetBoundsRect() const override { return FBounds; }
    void SetBoundsRect(const RECT& R) override { FBounds = R; }

  private:
    std::wstring FName;
    RECT FBounds{0, 0, 100, 100};
};

class TBounds : public TMainFormBounds {
  public:
    TMyBoundsControl& FormBounds() override { return FForm; }
    TMyBoundsControl& WindowPanelBounds() override { return FPanel; }

  private:
    TRect FForm{kMainFormName};
    TRect FPanel{kWindowPanelName};
};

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

} // namespace

int wmain() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
    std::vector<std::unique_ptr<THelperProcess>> helpers;
    for (int i = 0; i < kHelpers; ++i)
        helpers.push_back(
            std::make_unique<THelperProcess>(std::wstring(helper::kHiddenWindowsSwitch) + L" " +
                                             std::to_wstring(kWindowsPerHelper)));
    // A helper's last window is made last: once it is there, all of them are.
    for (const auto& h : helpers) {
        if (!h->WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption)) {
            std::fprintf(stderr, "the helper windows did not appear\n");
            return 1;
        }
    }

    HWND form = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring scratch =
        std::wstring(temp) + L"pelk-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(scratch.c_str(), nullptr);

    TMyWin32CheckSystem system(form, 1, form);
    TBounds bounds;
    int running = 0;
    {
        TMainFormLogic logic(system, bounds, scratch + L"\\pelk.ini");
        // Running: every program that owns a window now (the helper among
        // them), in another letter case than the system reports.
        TPaths paths;
        EnumWindows(&CollectPath, reinterpret_cast<LPARAM>(&paths));
        for (std::wstring path : paths.Items) {
            if (logic.AppList().Count() >= kEntries / 10) break;
            CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
            logic.AddFile(path);
        }
        running = logic.AppList().Count();
        std::vector<std::wstring> created;
        for (int i = 0; logic.AppList().Count() < kEntries; ++i) {
            const std::wstring file = scratch + L"\\program " + std::to_wstring(i) + L".exe";
            if (i >= kMissingOnDisk) {
                HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
                if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                created.push_back(file);
            }
            logic.AddFile(file);
        }

        int windows = 0;
        EnumWindows(&BareWindow, reinterpret_cast<LPARAM>(&windows));
        std::vector<double> check;
        std::vector<double> bare;
        for (int round = 0; round < kRounds; ++round) {
            // Alternating which goes first evens out what one leaves the other.
            for (int half = 0; half < 2; ++half) {
                const bool checkNow = (round + half) % 2 == 0;
                const double start = Now();
                if (checkNow) {
                    logic.Timer1Timer();
                } else {
                    int seen = 0;
                    EnumWindows(&BareWindow, reinterpret_cast<LPARAM>(&seen));
                }
                (checkNow ? check : bare).push_back(Now() - start);
                DrainMessages();
            }
        }
        int marked = 0;
        for (int i = 0; i < logic.AppList().Count(); ++i)
            marked += logic.AppList().Info(i)->Running ? 1 : 0;

        const double checkMs = Median(check);
        const double bareMs = Median(bare);
        std::printf("top-level windows:            %d\n", windows);
        std::printf("registered entries:           %d (%d running, %d found running)\n",
                    logic.AppList().Count(), running, marked);
        std::printf("rounds:                       %d\n", kRounds);
        std::printf("bare enumeration, median:     %.3f ms\n", bareMs);
        std::printf("running check, median:        %.3f ms\n", checkMs);
        std::printf("ratio check / bare:           %.3f\n", checkMs / bareMs);
        for (const std::wstring& file : created)
            DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(scratch.c_str());
    KillTimer(form, 1);
    DestroyWindow(form);
    CoUninitialize();
    return 0;
}
