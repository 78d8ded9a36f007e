#pragma once
// The main window of pelk: its components as one table (main.cpp), its
// creation and shutdown, the tray icon and its mouse commands, the hand-over
// from a second start, dropped files and the system commands
// (mainShell.cpp), the two lists and the file commands (mainListViews.cpp), and
// the running list and the pick from the screen (mainPick.cpp). The lists,
// the running check and the settings are the window-free TMyProgram, which
// the form owns and wires its events to; its lists are the list boxes' items.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CheckSystem.h"
#include "ui/TrayIcon.h"
#include "model/Program.h"
#include "model/pelkNames.h"
#include "controls/myActions.h"
#include "controls/myFileDialog.h"
#include "controls/myForm.h"
#include "controls/myLabel.h"
#include "controls/myListBox.h"
#include "controls/myMessagePanel.h"
#include "controls/myStdCtrls.h"
#include "lib/myMonitor.h"
#include "lib/myWStrings.h"

// The id of Timer1, the running check's timer.
inline constexpr UINT_PTR kTimer1Id = 1;
// WM_SYSCOMMAND's command that hands the mouse to the system's move loop.
inline constexpr WPARAM kDragMoveCommand = 0xF009;

// What the form is made with.
struct TMainFormArgs {
    // pelk.ini beside the program.
    std::wstring SettingsFile = DefaultSettingsFile();
    // The command line's parameters, registered at creation; none when null.
    TMyWStrings* Params = nullptr;
};

class TRev_ERIREzeVuzirIr : public TMyForm {
  public:
    explicit TRev_ERIREzeVuzirIr(TMainFormArgs Args = {});
    ~TRev_ERIREzeVuzirIr() override;

    // Creates the window, owned by the application window, and runs
    // FormCreate; the form is still hidden.
    bool Create(HWND Owner);
    void Show();

    // The lists, the check and the settings behind the form.
    TMyProgram& Program() { return *FProgram; }

    // "終了(&X)": closes the form, which ends the program.
    void actFile_ExitExecute();
    // "表示(&V)": shows the form.
    void actList_DispExecute();
    // Timer1: the running check.
    void Timer1Timer();
    // "閉じる(&C)": hides the form; the program keeps running.
    void actFile_CloseExecute();
    // Before mnuMain opens: "表示(&V)" only while the form is hidden;
    // "Windows の起動時に開始" checked while the Startup folder holds a
    // shortcut to this program.
    void mnuMainPopup();
    // "Windows の起動時に開始": makes or removes that shortcut.
    void actOption_StartupExecute();
    // What the hand-over from a second start brings: files to register.
    void MyMessagePanel1TextChange(TMyMessagePanel& Sender, const std::wstring& Text);
    // A left press on the information panel, its labels or pnlCmd moves the window.
    void pnlCmdMouseDown(TMyControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The information panel: the version texts of a file, or nothing.
    void ShowFileInfo(const std::wstring& Path);
    void ClearFileInfo();

    // The two lists (mainListViews.cpp).
    void lstAppListDrawItem(TMyCustomListBox& Control, int Index, RECT Rect, UINT State);
    void lstWindowDrawItem(TMyCustomListBox& Control, int Index, RECT Rect, UINT State);
    // What an item of either list shows, for its drawing and its tip.
    void lstAppListItemLook(TMyCustomListBox& Control, int Index, TMyItemLook& Look);
    void lstAppListClick(TMyControl& Sender);
    void lstAppListExit(TMyControl& Sender);
    void lstAppListKeyDown(TMyControl& Sender, WORD& Key, TShiftState Shift);
    void lstWindowKeyDown(TMyControl& Sender, WORD& Key, TShiftState Shift);
    void lstAppListDragOver(TMyControl& Sender, TMyControl& Source, int X, int Y, bool& Accept);
    void lstAppListDragDrop(TMyControl& Sender, TMyControl& Source, int X, int Y);
    void mnuAppListPopup();
    void mnuWindowPopup();
    void actList_DelExecute();
    void actFile_ExecuteExecute();
    // Both "プロパティ(&R)" and "エクスプローラー(&X)": which one is the sender.
    void actFile_PropertyExecute(TMyAction& Sender);
    void actList_AddOpenExecute();
    void actOption_AlwaysExecute();
    // "画面はオフにしてよい": marks the selected registered entries, or
    // clears the mark when all of them have it; saved at once.
    void actList_SystemOnlyExecute();

    // The running list and the pick from the screen (mainPick.cpp).
    void actWindow_RefleshExecute();
    void actWindow_AddExecute();
    void actList_AddMouseExecute();
    void Timer_MouseTimer();
    // The key chosen in an open pick window, kept as the settings' before
    // they are stored: pelk may end while the pick is open.
    void KeepPickKey();

    // Opens mnuMain at a screen point; the tray's right button asks for it.
    std::function<void(POINT ScreenPoint)> PopupMainMenu;

    // The components, in the order of the form's table.
    TMyActionList ActionList1;
    TMyAction actFile_Exit;
    TMyAction actList_Disp;
    TMyAction actList_Del;
    TMyAction actList_AddOpen;
    TMyAction actFile_Close;
    TMyAction actList_AddMouse;
    TMyAction actWindow_Add;
    TMyAction actWindow_Reflesh;
    TMyAction actOption_Always;
    TMyAction actFile_Property;
    TMyAction actFile_Explore;
    TMyAction actFile_Execute;
    TMyAction actOption_Startup;
    TMyAction actList_SystemOnly;

    TMyPopupMenu mnuMain;
    TMyMenuItem mniPMain_Show;
    TMyMenuItem mniPMain_OptAlways;
    TMyMenuItem mniPMain_Startup;
    TMyMenuItem mniPMain_Line1;
    TMyMenuItem mniPMain_Exit;

    TMyPopupMenu mnuAppList;
    TMyMenuItem mniPAdd_Open;
    TMyMenuItem mniPAdd_Mouse;
    TMyMenuItem mniPList_DelLine;
    TMyMenuItem mniPList_Del;
    TMyMenuItem mniPList_SystemOnly;
    TMyMenuItem mniPList_AddLine;
    TMyMenuItem mniPList_Execute;
    TMyMenuItem mniPList_Explore;
    TMyMenuItem mniPList_PropertyLine;
    TMyMenuItem mniPList_Property;

    TMyPopupMenu mnuWindow;
    TMyMenuItem mniPWindow_Refresh;
    TMyMenuItem mniPWIndow_LineReflesh;
    TMyMenuItem mniPWindow_Add;
    TMyMenuItem mniPWindow_Explore;
    TMyMenuItem mniPWindow_LineProperty;
    TMyMenuItem mniPWindow_Property;

    TMyPanel pnlInfo;
    TMyLabel lblTtl_FileName;
    TMyLabel lblFileName;
    TMyLabel lblTtl_FileVersion;
    TMyLabel lblFileVersion;
    TMyLabel lblTtl_Company;
    TMyLabel lblCompany;
    TMyLabel lblTtl_ProductName;
    TMyLabel lblProductName;
    TMyLabel lblTtl_Description;
    TMyLabel lblDescription;
    TMyShape Shape1;
    TMyPanel pnlWindow;
    TMyLabel lblWindow;
    TMyShape Shape4;
    TMyListBox lstWindow;
    TMySplitter Splitter1;
    TMyPanel pnlAppList;
    TMyLabel lblAppList;
    TMyShape Shape3;
    TMyListBox lstAppList;
    TMyShape Shape2;
    TMyPanel pnlCmd;
    TMyCheckBox chkAlways;
    TMyMessagePanel MyMessagePanel1;
    TMyTimer Timer_Mouse;
    TMyOpenFileDialog dlgOpenFile;

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;
    void HandleException() noexcept override;

  private:
    // The bounds kept in the settings: the form's and pnlWindow's.
    class TBounds : public TMainFormBounds {
      public:
        TBounds(HWND Form, TMyControl& WindowPanel)
            : FForm(Form, kMainFormName), FPanel(WindowPanel) {}
        TMyBoundsControl& FormBounds() override { return FForm; }
        TMyBoundsControl& WindowPanelBounds() override { return FPanel; }

      private:
        TMyWindowBounds FForm;
        TMyControl& FPanel;
    };

    void CreateComponents();
    void FormCreate();
    // SessionEnding: no box may wait for the user.
    void FormDestroy(bool SessionEnding = false);
    // Narrows the running programs' panel so that the registered list keeps
    // its least width.
    void LimitWindowPanel();
    void TrayIconMessage(UINT MouseMessage);
    // WM_QUERYENDSESSION and WM_ENDSESSION.
    LRESULT QueryEndSession();
    void EndSession(bool Ending);
    // The indexes of the registered list's selected items.
    std::vector<int> SelectedIndexes();
    // The entry of item Index of one of the two lists; null for none.
    T_FileInfo* EntryOf(TMyCustomListBox& List, int Index);
    // Ctrl+C in a list: the selected items' full paths, one a line.
    void CopySelectedPaths(TMyCustomListBox& List);

    TMainFormArgs FArgs;
    std::unique_ptr<TMyWin32CheckSystem> FCheckSystem;
    std::unique_ptr<TBounds> FBounds;
    // After the list boxes: its lists free their entries before the items go.
    std::unique_ptr<TMyProgram> FProgram;
    TMyTrayIcon FTrayIcon;
    // Sent to every top-level window when the notification area is made
    // anew (the shell restarted).
    UINT FTaskbarCreated = 0;
    // The shutdown sequence has run: nothing is stored any more.
    bool FShutDown = false;
};
