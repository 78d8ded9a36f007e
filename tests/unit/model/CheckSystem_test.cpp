// The running check through the system's own calls, against a helper
// process whose only windows are hidden.

#include <gtest/gtest.h>

#include <objbase.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "HelperProcess.h"

namespace {

// The system's calls, with the power requests also written down (their
// effect cannot be seen from here), and the reads of executables counted.
class TRecordingWin32System : public TMyWin32CheckSystem {
  public:
    using TMyWin32CheckSystem::TMyWin32CheckSystem;

    std::wstring ProcessExeName(DWORD ProcessId) override {
        ++Reads[ProcessId];
        return TMyWin32CheckSystem::ProcessExeName(ProcessId);
    }
    void SetExecutionState(EXECUTION_STATE Flags) override {
        Calls.push_back(Flags);
        TMyWin32CheckSystem::SetExecutionState(Flags);
    }

    std::vector<EXECUTION_STATE> Calls;
    std::map<DWORD, int> Reads;
};

constexpr int kHelperWindows = 5;

bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

constexpr UINT_PTR kTimerId = 1;

// True once no top-level window of the process is left: the system takes
// an ended process's windows down one by one, and the check must see none.
bool WaitUntilWindowsGone(DWORD ProcessId) {
    auto any = [ProcessId] {
        struct TSearch {
            DWORD ProcessId;
            bool Found;
        } search{ProcessId, false};
        EnumWindows(
            [](HWND Window, LPARAM Data) -> BOOL {
                auto* s = reinterpret_cast<TSearch*>(Data);
                DWORD owner = 0;
                GetWindowThreadProcessId(Window, &owner);
                s->Found = s->Found || owner == s->ProcessId;
                return !s->Found;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.Found;
    };
    for (int i = 0; i < 200 && any(); ++i)
        Sleep(50);
    return !any();
}

TEST(CheckSystem, FindsAProgramWithOnlyHiddenWindowsReadingItOnceUntilItEnds) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(SUCCEEDED(com));
    HWND form = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(form);
    TRecordingWin32System system(form, kTimerId, form);
    TBoundsHolder bounds;
    TTempDir dir;
    {
        TMyProgram program(system, bounds, dir.File(L"pelk.ini"));
        TMyProgramLists& lists = program.Lists();
        auto helper = std::make_unique<THelperProcess>(std::wstring(helper::kHiddenWindowsSwitch) +
                                                       L" " + std::to_wstring(kHelperWindows));
        ASSERT_TRUE(helper->Started());
        HWND hidden = helper->WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption);
        ASSERT_TRUE(hidden);
        ASSERT_FALSE(IsWindowVisible(hidden));
        EXPECT_EQ(system.WindowProcessId(hidden), helper->ProcessId());
        EXPECT_TRUE(SamePath(system.ProcessExeName(helper->ProcessId()), HelperPath()));
        system.Reads.clear();

        std::wstring lower = HelperPath();
        CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
        ASSERT_EQ(lists.AddFile(lower), 0);
        ASSERT_EQ(lists.AddFile(dir.File(L"never started.exe")), 1);

        program.Check().RunCheck();
        EXPECT_TRUE(lists.AppList().Info(0)->Running);
        EXPECT_TRUE(lists.AppList().Info(0)->Exists);
        EXPECT_FALSE(lists.AppList().Info(1)->Running);
        EXPECT_EQ(system.Calls, (std::vector<EXECUTION_STATE>{ES_DISPLAY_REQUIRED,
                                                              ES_CONTINUOUS | ES_SYSTEM_REQUIRED}));
        // All the helper's windows, and every other process, read once.
        EXPECT_EQ(system.Reads[helper->ProcessId()], 1);
        for (const auto& [process, reads] : system.Reads)
            EXPECT_EQ(reads, 1) << "process " << process;
        // The check's timer was set again: there is one to kill.
        EXPECT_TRUE(KillTimer(form, kTimerId));

        const DWORD helperId = helper->ProcessId();
        helper.reset();
        ASSERT_TRUE(WaitUntilWindowsGone(helperId));
        system.Calls.clear();
        program.Check().RunCheck();
        EXPECT_FALSE(lists.AppList().Info(0)->Running);
        EXPECT_EQ(system.Calls, std::vector<EXECUTION_STATE>{ES_CONTINUOUS});
        EXPECT_TRUE(KillTimer(form, kTimerId));
    }
    DestroyWindow(form);
    CoUninitialize();
}

} // namespace
