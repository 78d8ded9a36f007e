// The running programs' list and the pick of a program from the screen. The
// window-free work is TMainFormLogic's (mainWindowList.cpp); here it meets
// the lists' selections, the information panel and the pick window.

#include "ui/main.h"

#include <vector>

#include "ui/winadd.h"
#include "lib/myHandle.h"

void TRev_ERIREzeVuzirIr::actWindow_RefleshExecute() {
    FLogic->actWindow_RefleshExecute();
}

void TRev_ERIREzeVuzirIr::actWindow_AddExecute() {
    std::vector<int> selected;
    for (int i = 0; i < lstWindow.GetCount(); ++i)
        if (lstWindow.Selected(i)) selected.push_back(i);
    FLogic->actWindow_AddExecute(selected);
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
    pick.SetSelectKey(FLogic->FSelectKey);
    const int result = pick.ShowModal();
    Timer_Mouse.SetEnabled(false);
    FLogic->EndPick(result, pick.rdoSelectKey.ItemIndex());
}

void TRev_ERIREzeVuzirIr::Timer_MouseTimer() {
    lblFileName.SetCaption(FLogic->Timer_MouseTimer());
    ShowFileInfo(FLogic->FPickedPath);
}
