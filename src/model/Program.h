#pragma once
// The program without its windows: the lists, the running check and the
// settings store, and the steps of the main form's creation and shutdown
// that touch them, in their order. The main form owns one and gives it the
// system calls of the check and the bounds it saves.

#include <functional>
#include <string>

#include "model/CheckSystem.h"
#include "model/ProgramLists.h"
#include "model/RunningCheck.h"
#include "model/SettingsStore.h"
#include "lib/myWStrings.h"

class TMyProgram {
  public:
    // Null backings give lists of their own; the list boxes' items later.
    TMyProgram(TMyCheckSystem& System, TMainFormBounds& Bounds, std::wstring SettingsFile,
               TMyBackingList* AppListBacking = nullptr,
               TMyBackingList* WindowListBacking = nullptr);
    TMyProgram(const TMyProgram&) = delete;
    TMyProgram& operator=(const TMyProgram&) = delete;

    TMyProgramLists& Lists() { return FLists; }
    TMyRunningCheck& Check() { return FCheck; }
    TMySettingsStore& Settings() { return FSettings; }

    // The creation steps that fill the lists: the command line's files, then
    // the saved settings, both silently; then messages are allowed, and the
    // command line's files, when any was registered, are saved.
    void LoadAtCreation(TMyWStrings& Params);
    // From then on until the shutdown every change of what the settings keep
    // (an entry registered or deleted, "常に抑止", the pick's key) is saved
    // at once: a killed pelk loses nothing of its run but the placement.

    // The shutdown steps: no more messages, the running list emptied, the
    // check shut down, RemoveTrayIcon, the settings saved, the lists emptied.
    // Only the first call does anything: a second one (after
    // WM_QUERYENDSESSION the form is still destroyed) would save empty lists.
    // While the session ends no failure of the save is told: no box may wait.
    void Shutdown(const std::function<void()>& RemoveTrayIcon, bool SessionEnding = false);
    // The settings saved as the shutdown would, without a word on a failure:
    // the session may end without another message to us.
    void SaveAtSessionEnd();

  private:
    void Changed();

    TMyProgramLists FLists;
    TMyRunningCheck FCheck;
    TMySettingsStore FSettings;
    bool FShutDown = false;
    // The settings have been loaded: changes are saved from now on.
    bool FLoaded = false;
};
