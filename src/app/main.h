#pragma once
// The main window of pelk: its creation and shutdown, the tray icon and its
// mouse commands, the hand-over from a second start, dropped files and the
// system commands. The lists, the settings and the running check are the
// window-free TMainFormLogic, which the form owns.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/CheckSystem.h"
#include "app/TrayIcon.h"
#include "app/mainLogic.h"
#include "controls/myForm.h"
#include "controls/myMessagePanel.h"
#include "lib/myMonitor.h"
#include "lib/myWStrings.h"

// The main form's window class; a second start finds the first by it.
inline constexpr wchar_t kMainFormClassName[] = L"TRev_ERIREzeVuzirIr";
// The application title: captions of the program's message boxes.
inline constexpr wchar_t kApplicationTitle[] = L"pelk";
// The id of Timer1, the running check's timer.
inline constexpr UINT_PTR kTimer1Id = 1;

// What the form is made with.
struct TMainFormArgs {
    // pelk.ini beside the program.
    std::wstring SettingsFile = DefaultSettingsFile();
    // The command line's parameters, registered at creation; none when null.
    TMyWStrings* Params = nullptr;
};

// The state of an action that a menu shows or hides.
struct TMyActionState {
    bool Visible = true;
};

class TRev_ERIREzeVuzirIr : public TMyForm {
  public:
    explicit TRev_ERIREzeVuzirIr(TMainFormArgs Args = {});
    ~TRev_ERIREzeVuzirIr() override;

    // Creates the window, owned by the application window, and runs
    // FormCreate; the form is still hidden.
    bool Create(HWND Owner);
    void Show();

    TMainFormLogic& Logic() { return *FLogic; }

    // "終了(&X)": closes the form, which ends the program.
    void actFile_ExitExecute();
    // "表示(&V)": shows the form.
    void actList_DispExecute();
    // "閉じる(&C)": hides the form; the program keeps running.
    void actFile_CloseExecute();
    // Before mnuMain opens: "表示(&V)" only while the form is hidden.
    void mnuMainPopup();
    // What the hand-over from a second start brings: files to register.
    void MyMessagePanel1TextChange(TMyMessagePanel& Sender, const std::wstring& Text);

    TMyActionState actList_Disp;
    // Opens mnuMain at a screen point; the tray's right button asks for it.
    std::function<void(POINT ScreenPoint)> PopupMainMenu;
    TMyMessagePanel MyMessagePanel1;

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;
    void HandleException() noexcept override;

  private:
    // The bounds kept in the settings; pnlWindow stands at its design place
    // until the form's panels are laid out.
    class TBounds : public TMainFormBounds {
      public:
        explicit TBounds(HWND Form);
        TMyBoundsControl& FormBounds() override { return FForm; }
        TMyBoundsControl& WindowPanelBounds() override { return FWindowPanel; }

      private:
        class TPlace : public TMyBoundsControl {
          public:
            std::wstring GetName() const override { return kWindowPanelName; }
            RECT GetBoundsRect() const override { return Bounds; }
            void SetBoundsRect(const RECT& R) override { Bounds = R; }
            RECT Bounds = {};
        };
        TMyWindowBounds FForm;
        TPlace FWindowPanel;
    };

    void FormCreate();
    void FormDestroy();
    void TrayIconMessage(UINT MouseMessage);
    // WM_QUERYENDSESSION and WM_ENDSESSION.
    LRESULT QueryEndSession();
    void EndSession(bool Ending);

    TMainFormArgs FArgs;
    std::wstring FPickedPath;
    std::unique_ptr<TMyWin32CheckSystem> FCheckSystem;
    std::unique_ptr<TBounds> FBounds;
    std::unique_ptr<TMainFormLogic> FLogic;
    TMyTrayIcon FTrayIcon;
    // Sent to every top-level window when the notification area is made
    // anew (the shell restarted).
    UINT FTaskbarCreated = 0;
    // The shutdown sequence has run: nothing is stored any more.
    bool FShutDown = false;
};
