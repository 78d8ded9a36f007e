// The running check, the system commands that run it, and the hold state it
// tells.

#include "model/RunningCheck.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/myFile.h"
#include "lib/myHandle.h"
#include "lib/myString.h"
#include "lib/myTexts.h"

namespace {

// One check's view of the registered entries, handed to the enumeration.
struct TCheckPass {
    explicit TCheckPass(TMyCheckSystem& System) : Exes(System) {}

    TMyProcessExeNames Exes;
    // The entries by key, so that a check costs windows + processes +
    // entries, not windows times entries.
    std::unordered_multimap<std::wstring_view, T_FileInfo*> ByKey;
    std::exception_ptr Error;
};

BOOL CALLBACK CheckWindow(HWND Window, LPARAM Param) {
    auto& pass = *reinterpret_cast<TCheckPass*>(Param);
    try {
        bool first = false;
        const TMyProcessExe& exe = pass.Exes.Of(Window, &first);
        // Later windows of a process give the same path: it has been matched.
        // An unreadable path is empty and names no program: were it matched,
        // one elevated window would hold the screen for the rest of the run.
        if (first && !exe.Key.empty()) {
            const auto [from, to] = pass.ByKey.equal_range(exe.Key);
            for (auto it = from; it != to; ++it)
                it->second->Running = true;
        }
    } catch (...) {
        // Nothing may unwind through the system's enumeration: carried past it.
        pass.Error = std::current_exception();
        return FALSE;
    }
    return TRUE;
}

} // namespace

TMyRunningCheck::TMyRunningCheck(TMyCheckSystem& System, TMyProgramLists& Lists)
    : FSystem(System), FLists(Lists) {}

void TMyRunningCheck::RunCheck() {
    // A slow check must not have timer events pile up behind it; and the
    // timer runs again however the check ends: a check that failed once
    // must not stop all later ones.
    FSystem.SetTimerEnabled(false);
    const TMyScopeExit resume([this] {
        try {
            FSystem.SetTimerEnabled(true);
        } catch (...) {
        }
    });

    TMyFileInfoList& appList = FLists.AppList();
    std::vector<T_FileInfo*> entries;
    const int count = appList.Count();
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (T_FileInfo* entry = appList.Info(i)) entries.push_back(entry);
    for (T_FileInfo* entry : entries) {
        entry->Running = false;
        // The path as registered: the upper-cased key misses a file in a
        // case-sensitive folder, and costs a folder scan on some file systems.
        entry->Exists = IsFile(entry->Path);
    }
    if (!entries.empty()) {
        // Each process is read once in this check and in no other: ids are reused.
        TCheckPass pass(FSystem);
        pass.ByKey.reserve(entries.size());
        for (T_FileInfo* entry : entries)
            pass.ByKey.emplace(entry->Key, entry);
        FSystem.EnumTopLevelWindows(&CheckWindow, reinterpret_cast<LPARAM>(&pass));
        if (pass.Error) std::rethrow_exception(pass.Error);
    }

    const bool display =
        FAlways || std::any_of(entries.begin(), entries.end(), [](const T_FileInfo* Entry) {
            return Entry->Running && !Entry->SystemOnly;
        });
    const bool system = std::any_of(entries.begin(), entries.end(),
                                    [](const T_FileInfo* Entry) { return Entry->Running; });
    if (display) {
        // https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-setthreadexecutionstate
        // The display's idle timer once, the input idle time by a zero move
        // (what the screen saver waits on), and the system until told otherwise.
        FSystem.SetExecutionState(ES_DISPLAY_REQUIRED);
        FSystem.MouseEvent(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
        FSystem.SetExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    } else if (system) {
        // No input made up and the display not asked for: the screen saver
        // and the display's power-off come as the user set them.
        FSystem.SetExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    } else {
        FSystem.SetExecutionState(ES_CONTINUOUS);
    }
    // Bold for running, struck out for missing.
    FSystem.RepaintAppList();
    HoldStateChanged();
}

void TMyRunningCheck::SetAlways(bool Always) {
    const bool changed = FAlways != Always;
    FAlways = Always;
    HoldStateChanged();
    if (changed && OnChanged) OnChanged();
}

TMyHoldState TMyRunningCheck::HoldState() {
    TMyFileInfoList& appList = FLists.AppList();
    std::vector<std::wstring> running;
    bool display = FAlways;
    for (int i = 0; i < appList.Count(); ++i)
        if (const T_FileInfo* entry = appList.Info(i); entry && entry->Running) {
            running.push_back(entry->FileName);
            if (!entry->SystemOnly) display = true;
        }
    TMyHoldState state;
    state.Holding = !running.empty() || FAlways;
    state.SystemOnly = state.Holding && !display;
    state.Reason = HoldReason(running, FAlways, state.SystemOnly);
    return state;
}

void TMyRunningCheck::Shutdown() {
    if (FShutDown) return;
    FShutDown = true;
    // No requirement of ours may outlive the program.
    FSystem.SetExecutionState(ES_CONTINUOUS);
    FPowerRequest.Close();
}

void TMyRunningCheck::HoldStateChanged() {
    // The request closed at shutdown stays closed, whatever message comes late.
    if (FShutDown) return;
    const TMyHoldState state = HoldState();
    // The power report names pelk besides its process's path.
    FPowerRequest.Update(state.Holding, L"pelk: " + state.Reason, !state.SystemOnly);
    if (OnHoldState) OnHoldState(state);
}

std::wstring HoldReason(const std::vector<std::wstring>& RunningNames, bool Always,
                        bool SystemOnly) {
    if (RunningNames.empty()) return Always ? MyText(TMyText::AlwaysReason) : L"";
    std::wstring reason = SystemOnly && !Always ? MyText(TMyText::SystemOnlyReason) : L"";
    for (size_t i = 0; i < RunningNames.size() && i < kHoldReasonNames; ++i) {
        if (i > 0) reason += L", ";
        reason += RunningNames[i];
    }
    if (RunningNames.size() > kHoldReasonNames) reason += L", …";
    return CutText(reason, kHoldReasonMaxLength);
}

bool TMyRunningCheck::SystemCommand(WPARAM Command) {
    // The screen saver and the monitor's power-off never start through our
    // window while the display is held, nor while nothing is.
    if (Command != SC_MONITORPOWER && Command != SC_SCREENSAVE) return false;
    RunCheck();
    // The screen saver is the screen's too: with the display let go, both
    // go on to the system's own handling.
    return !HoldState().SystemOnly;
}
