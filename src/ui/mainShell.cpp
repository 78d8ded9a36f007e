// The main form's shell: its window commands, the tray icon's mouse
// commands, the hand-over from a second start, dropped files, the system
// commands and the end of a Windows session.

#include "ui/main.h"

#include <string>

#include "ui/AppWindow.h"
#include "ui/winadd.h"
#include "controls/myDragAndDrop.h"
#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myFile.h"
#include "lib/myHandle.h"
#include "lib/myMessageBox.h"
#include "lib/myParam.h"
#include "lib/myStartup.h"
#include "lib/myTextEncoding.h"
#include "lib/myTexts.h"

namespace {


} // namespace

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
    actList_Disp.SetVisible(!IsWindowVisible(Handle()));
    // The shortcut is the setting: read from the folder each time, since the
    // user may remove it there.
    actOption_Startup.SetChecked(TMyStartupShortcut(GetAppExeName()).IsSet());
}

void TRev_ERIREzeVuzirIr::actOption_StartupExecute() {
    const TMyStartupShortcut startup(GetAppExeName());
    const bool on = !startup.IsSet();
    if (!startup.Set(on))
        MyShowMessage(on ? MyText(TMyText::StartupNotMade) : MyText(TMyText::StartupNotRemoved), kApplicationTitle);
    actOption_Startup.SetChecked(startup.IsSet());
}

void TRev_ERIREzeVuzirIr::pnlCmdMouseDown(TMyControl&, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft) return;
    // The system's move loop takes the mouse until the button is released.
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, kDragMoveCommand, 0);
}

void TRev_ERIREzeVuzirIr::MyMessagePanel1TextChange(TMyMessagePanel&, const std::wstring& Text) {
    if (Text.empty()) return;
    TMyWStrings files;
    SplitParams(Text, files);
    // Tokens that look like options are tried as files like any other.
    if (files.Count() > 0) FProgram->Lists().AddFiles(files);
}

void TRev_ERIREzeVuzirIr::TrayIconMessage(UINT MouseMessage) {
    switch (MouseMessage) {
    case WM_LBUTTONUP: {
        SetForegroundWindow(Handle());
        if (TApp_ROREDedEvazeAddFromWindow* pick = AddFromWindowForm())
            SetForegroundWindow(pick->Handle());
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
    if (FProgram && !FShutDown) {
        KeepPickKey();
        FProgram->SaveAtSessionEnd();
    }
    return TRUE;
}

void TRev_ERIREzeVuzirIr::EndSession(bool Ending) {
    if (!Ending) return;
    FormDestroy(true);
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
        if (WParam == kTimer1Id && FProgram) {
            Timer1Timer();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The four low bits of a system command are the system's own.
        if (FProgram && FProgram->Check().SystemCommand(WParam & 0xFFF0)) return 1;
        // Minimising the main form minimises the program: the form goes
        // with its application window, and restoring that brings it back.
        if ((WParam & 0xFFF0) == SC_MINIMIZE && ApplicationWindow()) {
            MinimizeApplication(ApplicationWindow(), false);
            return 0;
        }
        break;
    case WM_DROPFILES: {
        TMyDropFiles drop(reinterpret_cast<HDROP>(WParam), Handle());
        FProgram->Lists().AddFiles(drop.Files);
        return 0;
    }
    case WM_SIZE: {
        // The layout first; then the registered list keeps its least width.
        const LRESULT result = TMyForm::OnMessage(Msg, WParam, LParam);
        if (WParam != SIZE_MINIMIZED && FProgram) LimitWindowPanel();
        return result;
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
        TMyScopeExit quit([] { PostQuitMessage(0); });
        FormDestroy();
        break;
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
