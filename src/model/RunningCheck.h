#pragma once
// The running check: which registered programs own a top-level window now,
// and with it whether pelk keeps the display and the system awake, told to
// the system (the execution state and a power request that names why) and
// to whoever shows it (the tray).

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "model/CheckSystem.h"
#include "model/PowerRequest.h"
#include "model/ProgramLists.h"

// Whether pelk holds the display and the system awake, and why.
struct TMyHoldState {
    bool Holding = false;
    // Holding the system alone: only entries marked "画面はオフにしてよい"
    // run, and "常に抑止" is off.
    bool SystemOnly = false;
    // HoldReason's text while holding; empty while not.
    std::wstring Reason;
};

// The reason as the tray's tip shows it under "スクリーンセーバー抑止" (and
// the power report after "pelk: "): the file names of the running
// registered programs, the first kHoldReasonNames of them and then "…";
// "常に抑止" when none runs and Always is on; empty when nothing holds.
// While the system alone is held (SystemOnly), the names follow
// TMyText::SystemOnlyReason.
inline constexpr size_t kHoldReasonNames = 3;
// The tip holds 127 characters: the first line (11), a line break and this.
inline constexpr size_t kHoldReasonMaxLength = 115;
std::wstring HoldReason(const std::vector<std::wstring>& RunningNames, bool Always,
                        bool SystemOnly = false);

class TMyRunningCheck {
  public:
    // Checks the entries of Lists' registered list through System.
    TMyRunningCheck(TMyCheckSystem& System, TMyProgramLists& Lists);
    TMyRunningCheck(const TMyRunningCheck&) = delete;
    TMyRunningCheck& operator=(const TMyRunningCheck&) = delete;

    // Marks the registered programs that own a top-level window and the
    // files that are gone, then keeps the display and the system awake, the
    // system alone (only entries marked "画面はオフにしてよい" run), or
    // lets them rest; the timer is held off meanwhile.
    void RunCheck();
    // A system command to the main form: true when it is answered here (with
    // 1, after a check) and must not reach the default handling. The screen
    // saver's and the monitor's commands are answered unless the check finds
    // the system alone held: then the screen may go dark as the user set it.
    bool SystemCommand(WPARAM Command);

    // "常に抑止": keep the display and the system awake whatever runs.
    bool Always() const { return FAlways; }
    // Switched by the user: the hold state is told at once; the execution
    // state follows at the next check.
    void SetAlways(bool Always);
    // As saved, before the first check, which tells the hold state.
    void RestoreAlways(bool Always) { FAlways = Always; }

    // Whether pelk holds now, from the entries' Running flags as the last
    // check (or an add) left them and "常に抑止".
    TMyHoldState HoldState();
    // After each check and each switch of "常に抑止": the tray shows it.
    std::function<void(const TMyHoldState& State)> OnHoldState;
    // After the user switched "常に抑止", which the settings keep.
    std::function<void()> OnChanged;

    // At the program's end: the requirement withdrawn and the power request
    // closed, for good; later checks make no new request and tell nothing.
    void Shutdown();

  private:
    // The power request and OnHoldState follow the hold state.
    void HoldStateChanged();

    TMyCheckSystem& FSystem;
    TMyProgramLists& FLists;
    bool FAlways = false;
    bool FShutDown = false;
    // Declared after FSystem, whose calls it makes until it is closed.
    TMyPowerRequest FPowerRequest{FSystem};
};
