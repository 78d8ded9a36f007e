// The running programs' list and the pick of a program from the screen. The
// window-free work is TMyProgramLists' (model/RunningList.cpp); here it meets
// the lists' selections, the pointer, the information panel and the pick
// window.

#include "ui/main.h"

#include <vector>

#include "ui/winadd.h"
#include "lib/myWindow.h"
#include "lib/myHandle.h"

void TRev_ERIREzeVuzirIr::actWindow_RefleshExecute() {
    FProgram->Lists().RefreshWindowList();
}

void TRev_ERIREzeVuzirIr::actWindow_AddExecute() {
    std::vector<int> selected;
    for (int i = 0; i < lstWindow.GetCount(); ++i)
        if (lstWindow.Selected(i)) selected.push_back(i);
    FProgram->Lists().AddRunning(selected);
}

void TRev_ERIREzeVuzirIr::actList_AddMouseExecute() {
    lstWindow.ClearSelection();
    lstWindow.SetItemIndex(-1);
    lstAppList.ClearSelection();
    lstAppList.SetItemIndex(-1);
    ClearFileInfo();
    Timer_Mouse.SetEnabled(true);
    // However the pick ends, the pointer is no longer followed.
    TMyScopeExit stop([this] { Timer_Mouse.SetEnabled(false); });

    TPickPlacement placement;
    GetWindowRect(Handle(), &placement.MainWindow);
    placement.AppListTop = lstAppList.ClientToScreen(POINT{0, 0}).y;
    TApp_ROREDedEvazeAddFromWindow pick;
    if (!pick.Create(*this, placement)) return;
    pick.SetSelectKey(FProgram->Lists().SelectKey);
    const int result = pick.ShowModal();
    Timer_Mouse.SetEnabled(false);
    // pelk ended while the pick was open: the shutdown has kept the key.
    if (FShutDown) return;
    FProgram->Lists().EndPick(result, pick.rdoSelectKey.ItemIndex());
}

void TRev_ERIREzeVuzirIr::KeepPickKey() {
    TApp_ROREDedEvazeAddFromWindow* pick = AddFromWindowForm();
    // The choice outlives the window: ending pelk destroys the pick first.
    if (!FProgram || !pick) return;
    const int key = pick->rdoSelectKey.ItemIndex();
    if (key >= 0) FProgram->Lists().SelectKey = key;
}

void TRev_ERIREzeVuzirIr::Timer_MouseTimer() {
    TMyProgramLists& lists = FProgram->Lists();
    lblFileName.SetCaption(lists.PickAt(GetCursorPoint()));
    ShowFileInfo(lists.PickedPath);
}
