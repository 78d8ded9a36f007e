#pragma once
// The main form's work that needs no window on screen: the registered list
// and the running list, the add operations, the running check, the program's
// settings, and the steps of the form's creation and shutdown that touch
// them. The main form owns one, or derives from it, and gives it the system
// calls of the check and the bounds it saves.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "model/CheckSystem.h"
#include "model/FileInfo.h"
#include "model/PowerRequest.h"
#include "model/pelkNames.h"
#include "lib/myMonitor.h"
#include "lib/myWStrings.h"


// AddFile's answers besides the new item's index.
inline constexpr int kAddFolder = -1;
inline constexpr int kAddDuplicate = -2;
// The list could not take the item; it has told the user why.
inline constexpr int kAddFailed = -3;

// The bounds kept in the settings: the main form's (named kMainFormName) and
// those of the running programs' panel pnlWindow (named kWindowPanelName).
class TMainFormBounds {
  public:
    virtual ~TMainFormBounds() = default;
    virtual TMyBoundsControl& FormBounds() = 0;
    virtual TMyBoundsControl& WindowPanelBounds() = 0;
};

// The state of an action that checks itself when executed.
struct TMyCheckedAction {
    bool Checked = false;
};

// pelk.ini beside the executable.
std::wstring DefaultSettingsFile();
// The information panel's first line: "notepad.exe | C:\Windows".
std::wstring FileInfoLine(const std::wstring& Name, const std::wstring& Folder);

// Whether pelk holds the display and the system awake, and why.
struct TMyHoldState {
    bool Holding = false;
    // HoldReason's text while holding; empty while not.
    std::wstring Reason;
};

// The reason as the tray's tip shows it under "スクリーンセーバー抑止" (and
// the power report after "pelk: "): the file names of the running
// registered programs, the first kHoldReasonNames of them and then "…";
// "常に抑止" when none runs and Always is on; empty when nothing holds.
inline constexpr size_t kHoldReasonNames = 3;
// The tip holds 127 characters: the first line (11), a line break and this.
inline constexpr size_t kHoldReasonMaxLength = 115;
std::wstring HoldReason(const std::vector<std::wstring>& RunningNames, bool Always);

class TMainFormLogic {
  public:
    // Null backings give lists of their own; the list boxes' items later.
    TMainFormLogic(TMyCheckSystem& System, TMainFormBounds& Bounds, std::wstring SettingsFile,
                   TMyBackingList* AppListBacking = nullptr,
                   TMyBackingList* WindowListBacking = nullptr);
    TMainFormLogic(const TMainFormLogic&) = delete;
    TMainFormLogic& operator=(const TMainFormLogic&) = delete;
    virtual ~TMainFormLogic() = default;

    // lstAppList's items: the registered files, item text = Key.
    TMyFileInfoList& AppList() { return FAppList; }
    // lstWindow's items: the running programs as last listed, item text = Key.
    TMyFileInfoList& WindowList() { return FWindowList; }

    // Registers a file, a shortcut's target, with blanks around it trimmed:
    // the new index, kAddFolder, kAddDuplicate (the same path but for letter
    // case, SamePath) or kAddFailed.
    int AddFile(const std::wstring& Text);
    // AddFile, telling the user of a refusal while Tag is not 0.
    void AddFileWithMessage(const std::wstring& Text);
    // AddFile for each text, with one message for all refusals while Tag is not 0.
    void AddFiles(TMyWStrings& List);
    // Empties the running list, freeing its entries.
    void ClearWindowList();
    // Lists anew every program that owns a top-level window, hidden ones and
    // our own included, once each, at its first window; each process is read
    // once. Programs that cannot be read are left out.
    void actWindow_RefleshExecute();
    // Registers the running programs at these indexes of the running list,
    // with a message of its own for each one refused.
    void actWindow_AddExecute(const std::vector<int>& Selected);
    // One step of a pick: FPickedPath := the program under the pointer. The
    // answer is the panel's first line for it, " | " for none.
    std::wstring Timer_MouseTimer();
    // The end of a pick, once the pointer is no longer followed: the pick
    // window's modal result and its choice of key. IDYES registers
    // FPickedPath, when there is one; the key is kept either way.
    void EndPick(int ModalResult, int SelectKey);

    // The running check: marks the registered programs that own a top-level
    // window, then keeps the display and the system awake or lets them rest.
    void Timer1Timer();
    // WM_SYSCOMMAND: true when the command is answered here with 1 and must
    // not reach the default handling.
    bool WMSysCommand(WPARAM Command);
    // "常に抑止" was switched (actOption_Always.Checked is already the new
    // state): the hold state is told at once; the execution state follows at
    // the next check.
    void actOption_AlwaysExecute();
    // Whether pelk holds now, from the entries' Running flags as the last
    // check (or an add) left them and "常に抑止".
    TMyHoldState HoldState();

    void LoadSettings();
    void SaveSettings();

    // The creation steps that fill the lists: the command line's files, then
    // the saved settings, both silently; then messages are allowed.
    void LoadAtCreation(TMyWStrings& Params);
    // The shutdown steps: no more messages, the running list emptied, the
    // power requirement withdrawn and the power request closed, RemoveTrayIcon, the settings saved,
    // the lists emptied. Only the first call does anything: a second one (after WM_QUERYENDSESSION
    // the form is still destroyed) would save empty lists.
    void ShutdownSequence(const std::function<void()>& RemoveTrayIcon);

    // Messages from the add operations are shown only while Tag is not 0.
    int Tag = 0;
    // The key that confirms a pick from the screen.
    int FSelectKey = 0;
    // The program under the pointer at the last step of a pick.
    std::wstring FPickedPath;
    // "常に抑止": keep the display and the system awake whatever runs.
    TMyCheckedAction actOption_Always;
    // After each check and each switch of "常に抑止": the tray shows it.
    std::function<void(const TMyHoldState& State)> OnHoldState;

  private:
    // The power request and OnHoldState follow the hold state.
    void HoldStateChanged();

    TMyCheckSystem& FSystem;
    TMainFormBounds& FBounds;
    std::wstring FSettingsFile;
    TMyFileInfoList FAppList;
    TMyFileInfoList FWindowList;
    bool FShutDown = false;
    // Declared after FSystem, whose calls it makes until it is closed.
    TMyPowerRequest FPowerRequest{FSystem};
};
