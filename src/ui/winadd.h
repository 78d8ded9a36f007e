#pragma once
// The pick window: a small modal window that tells the user to point at a
// program's window and press the chosen key, and lets them choose the key.
// While it is up, its timer polls that key wherever the focus is; the main
// window follows the pointer meanwhile and registers what was under it.

#include <windows.h>

#include "controls/myActions.h"
#include "controls/myForm.h"
#include "controls/myStdCtrls.h"
#include "lib/mySystemCall.h"

// The virtual key that ends a pick, by the index of its item in
// rdoSelectKey: Shift, Space, F12, the secondary mouse button; Shift for
// any other index.
int SelectKeyToVKey(int Index);

// Where the pick window goes: centred across the main window, its top level
// with the top of the registered list's client area.
struct TPickPlacement {
    RECT MainWindow{};  // the main window's bounds on the screen
    int AppListTop = 0; // screen y of lstAppList's client-area origin
};

class TApp_ROREDedEvazeAddFromWindow : public TMyForm {
  public:
    ~TApp_ROREDedEvazeAddFromWindow() override;

    // Creates the window, hidden, owned by Owner (the main window) and placed
    // as Placement says; then ShowModal: mrYes (6) when the key was pressed.
    bool Create(TMyForm& Owner, const TPickPlacement& Placement);

    // Chooses the key by its index in rdoSelectKey.
    void SetSelectKey(int Index);

    void FormCreate(TMyControl& Sender);
    void rdoSelectKeyClick(TMyControl& Sender);
    void Timer1Timer(TMyTimer& Sender);
    void actFile_GetExecute(TMyAction& Sender);
    void actFile_CancelExecute(TMyAction& Sender);

    TMyActionList ActionList1;
    TMyAction actFile_Get;
    TMyAction actFile_Cancel;
    TMyMemo edtMemo;
    TMyRadioGroup rdoSelectKey;
    TMyButton btnCancel;
    TMyTimer Timer1;

    // The virtual key that ends the pick.
    int FSelectVKey = VK_SHIFT;

  private:
    TPickPlacement FPlacement;
};

// The pick window while one exists (the tray brings it to the front with
// the main window); null otherwise.
TApp_ROREDedEvazeAddFromWindow* AddFromWindowForm();

// The default beep that accepting a pick makes, replaceable so that a test
// can hear it.
extern TMySystemCall<BOOL(UINT Type)> MyMessageBeep;
