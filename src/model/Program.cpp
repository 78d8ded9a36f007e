#include "model/Program.h"

#include <utility>

TMyProgram::TMyProgram(TMyCheckSystem& System, TMainFormBounds& Bounds, std::wstring SettingsFile,
                       TMyBackingList* AppListBacking, TMyBackingList* WindowListBacking)
    : FLists(System, AppListBacking, WindowListBacking), FCheck(System, FLists),
      FSettings(std::move(SettingsFile), Bounds, FLists, FCheck) {}

void TMyProgram::LoadAtCreation(TMyWStrings& Params) {
    // Command-line files come first, so a saved copy of one is the duplicate.
    if (Params.Count() > 0) FLists.AddFiles(Params);
    FSettings.Load();
    FLists.ShowMessages = true;
}

void TMyProgram::Shutdown(const std::function<void()>& RemoveTrayIcon) {
    if (FShutDown) return;
    FShutDown = true;
    FLists.ShowMessages = false;
    FLists.ClearWindowList();
    FCheck.Shutdown();
    if (RemoveTrayIcon) RemoveTrayIcon();
    FSettings.Save();
    FLists.Clear();
}
