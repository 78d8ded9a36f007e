#include "app/main.h"

#include <string>
#include <utility>

#include "app/AppWindow.h"
#include "controls/myDragAndDrop.h"
#include "controls/myGraphics.h"
#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myFile.h"
#include "lib/myMessageBox.h"
#include "lib/myParam.h"
#include "lib/myTextEncoding.h"

namespace {

// Design sizes are at 96 DPI.
constexpr int kDesignDpi = 96;
constexpr int kFormLeft = 75;
constexpr int kFormTop = 75;
constexpr int kFormWidth = 505;
constexpr int kFormHeight = 394;
// pnlWindow: left of the form, below pnlInfo (74) and its line (1), above
// the line (1) and pnlCmd (32), 129 wide.
constexpr int kWindowPanelTop = 75;
constexpr int kWindowPanelWidth = 129;
constexpr int kWindowPanelBelow = 33;

int Scaled(int Value, int Dpi) {
    return MulDiv(Value, Dpi, kDesignDpi);
}

} // namespace

TRev_ERIREzeVuzirIr::TBounds::TBounds(HWND Form) : FForm(Form, kMainFormName) {
    RECT client = {};
    GetClientRect(Form, &client);
    const int dpi = WindowDpi(Form);
    FWindowPanel.Bounds = {0, Scaled(kWindowPanelTop, dpi), Scaled(kWindowPanelWidth, dpi),
                           client.bottom - Scaled(kWindowPanelBelow, dpi)};
}

TRev_ERIREzeVuzirIr::TRev_ERIREzeVuzirIr(TMainFormArgs Args) : FArgs(std::move(Args)) {}

TRev_ERIREzeVuzirIr::~TRev_ERIREzeVuzirIr() {
    // Restoring the application must not show a form that is gone.
    SetApplicationMainForm(nullptr);
}

bool TRev_ERIREzeVuzirIr::Create(HWND Owner) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    const int dpi = WindowDpi(nullptr);
    // Border icons: the system menu and minimise only.
    if (!CreateForm(kMainFormClassName, kApplicationTitle,
                    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0,
                    CW_USEDEFAULT, CW_USEDEFAULT, Scaled(kFormWidth, dpi), Scaled(kFormHeight, dpi),
                    icon))
        return false;
    // The owner makes the main form one of the application's windows, as the
    // message boxes expect; SetWindowLongPtr with GWLP_HWNDPARENT sets it.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
    SetApplicationMainForm(Handle());
    if (!MyMessagePanel1.Create(Handle())) return false;
    MyMessagePanel1.OnTextChange = [this](TMyMessagePanel& Sender, const std::wstring& Text) {
        MyMessagePanel1TextChange(Sender, Text);
    };

    FCheckSystem = std::make_unique<TMyWin32CheckSystem>(Handle(), kTimer1Id, Handle());
    FBounds = std::make_unique<TBounds>(Handle());
    FLogic = std::make_unique<TMainFormLogic>(*FCheckSystem, *FBounds, FArgs.SettingsFile);
    // Timer1 runs from the start: 50 seconds, the running check.
    FCheckSystem->SetTimerEnabled(true);
    FormCreate();
    return true;
}

void TRev_ERIREzeVuzirIr::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
}

void TRev_ERIREzeVuzirIr::FormCreate() {
    FPickedPath.clear();

    const int dpi = WindowDpi(Handle());
    // The saved placement, loaded below, may move it again.
    SetWindowPos(Handle(), nullptr, Scaled(kFormLeft, dpi), Scaled(kFormTop, dpi), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The application window is never restored or minimised by the user:
    // its commands go, and with them the first item.
    if (HWND application = ApplicationWindow()) {
        HMENU menu = GetSystemMenu(application, FALSE);
        DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, 0, MF_BYPOSITION);
        DrawMenuBar(application);
    }
    // The form cannot be maximised, so it has nothing to restore from.
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DrawMenuBar(Handle());

    FTrayIcon.Add(Handle(), LoadTrayIcon(kMainIconName));
    FLogic->OnHoldState = [this](const TMyHoldState& S) {
        FTrayIcon.ShowHoldState(S.Holding, S.Reason);
    };
    // Sent to top-level windows only, and let through to an elevated pelk.
    FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (FTaskbarCreated)
        ChangeWindowMessageFilterEx(Handle(), FTaskbarCreated, MSGFLT_ALLOW, nullptr);

    SetWindowTextW(Handle(),
                   (std::wstring(kApplicationTitle) + L" Ver:" + GetAppVersion()).c_str());

    // The command line's files first and silently, then the saved settings.
    TMyWStrings none;
    FLogic->LoadAtCreation(FArgs.Params ? *FArgs.Params : none);
    DragAcceptFiles(Handle(), TRUE);
    FLogic->Timer1Timer();
}

void TRev_ERIREzeVuzirIr::FormDestroy() {
    FShutDown = true;
    if (FLogic) FLogic->ShutdownSequence([this] { FTrayIcon.Remove(); });
}

void TRev_ERIREzeVuzirIr::actFile_ExitExecute() {
    // Through the message loop: the command may come from inside a menu of
    // this very window.
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TRev_ERIREzeVuzirIr::actList_DispExecute() {
    ShowWindow(Handle(), SW_SHOW);
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TRev_ERIREzeVuzirIr::actFile_CloseExecute() {
    ShowWindow(Handle(), SW_HIDE);
}

void TRev_ERIREzeVuzirIr::mnuMainPopup() {
    actList_Disp.Visible = !IsWindowVisible(Handle());
}

void TRev_ERIREzeVuzirIr::MyMessagePanel1TextChange(TMyMessagePanel&, const std::wstring& Text) {
    if (Text.empty()) return;
    TMyWStrings files;
    SplitParams(Text, files);
    // Tokens that look like options are tried as files like any other.
    if (files.Count() > 0) FLogic->AddFiles(files);
}

void TRev_ERIREzeVuzirIr::TrayIconMessage(UINT MouseMessage) {
    switch (MouseMessage) {
    case WM_LBUTTONUP: {
        SetForegroundWindow(Handle());
        // A hidden form that is not minimised stays hidden: a single click
        // is easily made by mistake.
        HWND application = ApplicationWindow();
        if (IsIconic(Handle()) || IsZoomed(Handle()))
            SendMessageW(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        else if (application && IsIconic(application))
            SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    }
    case WM_LBUTTONDBLCLK:
        actList_DispExecute();
        SetForegroundWindow(Handle());
        break;
    case WM_RBUTTONUP: {
        // Without the foreground the menu would not close on a click elsewhere.
        SetForegroundWindow(Handle());
        POINT point = {};
        GetCursorPos(&point);
        if (PopupMainMenu) PopupMainMenu(point);
        break;
    }
    }
}

LRESULT TRev_ERIREzeVuzirIr::QueryEndSession() {
    // The session may end without another word to us: the settings are
    // stored now, as the shutdown sequence would store them. If the end is
    // cancelled pelk goes on whole, icon and lists included.
    if (FLogic && !FShutDown) FLogic->SaveSettings();
    return TRUE;
}

void TRev_ERIREzeVuzirIr::EndSession(bool Ending) {
    if (!Ending) return;
    FormDestroy();
    // The sequence has run; destroying the form only ends the message loop.
    DestroyWindow(Handle());
}

LRESULT TRev_ERIREzeVuzirIr::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == FTaskbarCreated && FTaskbarCreated) {
        FTrayIcon.AddAgain();
        return 0;
    }
    switch (Msg) {
    case kTrayCallbackMessage:
        if (WParam == kTrayIconId) TrayIconMessage(LOWORD(LParam));
        return 0;
    case WM_TIMER:
        if (WParam == kTimer1Id && FLogic) {
            FLogic->Timer1Timer();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The four low bits of a system command are the system's own.
        if (FLogic && FLogic->WMSysCommand(WParam & 0xFFF0)) return 1;
        // Minimising the main form minimises the program: the form goes
        // with its application window, and restoring that brings it back.
        if ((WParam & 0xFFF0) == SC_MINIMIZE && ApplicationWindow()) {
            MinimizeApplication(ApplicationWindow(), false);
            return 0;
        }
        break;
    case WM_DROPFILES: {
        TMyDropFiles drop(reinterpret_cast<HDROP>(WParam), Handle());
        FLogic->AddFiles(drop.Files);
        return 0;
    }
    case WM_DISPLAYCHANGE:
        // The monitors as they are now.
        MyScreen = TMyScreen();
        return 0;
    case WM_QUERYENDSESSION:
        return QueryEndSession();
    case WM_ENDSESSION:
        EndSession(WParam != FALSE);
        return 0;
    case WM_CLOSE:
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY: {
        // The program ends with its main form, however the shutdown goes.
        struct TQuit {
            ~TQuit() { PostQuitMessage(0); }
        } quit;
        FormDestroy();
        return 0;
    }
    }
    return TMyForm::OnMessage(Msg, WParam, LParam);
}

void TRev_ERIREzeVuzirIr::HandleException() noexcept {
    try {
        throw;
    } catch (const EAbort&) {
        // A silent abort ends only the operation that raised it.
    } catch (const std::exception& e) {
        try {
            MyShowMessage(AnsiToWide(e.what()), kApplicationTitle);
        } catch (...) {
        }
    } catch (...) {
    }
}
