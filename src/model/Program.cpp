#include "model/Program.h"

#include <utility>

#include "lib/myHandle.h"

TMyProgram::TMyProgram(TMyCheckSystem& System, TMainFormBounds& Bounds, std::wstring SettingsFile,
                       TMyBackingList* AppListBacking, TMyBackingList* WindowListBacking)
    : FLists(System, AppListBacking, WindowListBacking), FCheck(System, FLists),
      FSettings(std::move(SettingsFile), Bounds, FLists, FCheck) {
    FLists.OnChanged = [this] { Changed(); };
    FCheck.OnChanged = [this] { Changed(); };
}

void TMyProgram::LoadAtCreation(TMyWStrings& Params) {
    // Command-line files come first, so a saved copy of one is the duplicate.
    const int before = FLists.AppList().Count();
    if (Params.Count() > 0) FLists.AddFiles(Params);
    const bool added = FLists.AppList().Count() > before;
    FSettings.Load();
    FLists.ShowMessages = true;
    FLoaded = true;
    if (added) FSettings.Save();
}

void TMyProgram::Changed() {
    // Before the load a save would write the command line's files over the
    // saved ones; after the shutdown's save, the lists are being emptied.
    if (FLoaded && !FShutDown) FSettings.Save();
}

void TMyProgram::Shutdown(const std::function<void()>& RemoveTrayIcon, bool SessionEnding) {
    if (FShutDown) return;
    FShutDown = true;
    FLists.ShowMessages = false;
    FLists.ClearWindowList();
    FCheck.Shutdown();
    if (RemoveTrayIcon) RemoveTrayIcon();
    if (SessionEnding) FSettings.TellUser = false;
    FSettings.Save();
    FLists.Clear();
}

void TMyProgram::SaveAtSessionEnd() {
    const bool tell = FSettings.TellUser;
    FSettings.TellUser = false;
    // The end may be cancelled: pelk then goes on whole.
    const TMyScopeExit restore([this, tell] { FSettings.TellUser = tell; });
    FSettings.Save();
}
