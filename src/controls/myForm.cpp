/*
 * Creates and runs the program's top-level forms. CreateForm makes the hidden window, reads its
 * DPI once the window exists and resizes it in scaled pixels; DoCreate then realigns and runs
 * OnCreate. ShowModal disables the thread's other visible, enabled windows, pumps messages until
 * ModalResult changes, then enables just those windows again. Timers add themselves to the form's
 * FTimers and use their own address as the timer id, which is how DispatchTimer finds them; a form
 * and its timers clear their links to each other when either is destroyed.
 */
#include "controls/myForm.h"

#include <algorithm>
#include <functional>

#include "controls/myActions.h"
#include "lib/myApp.h"

namespace {

// Windows that ShowModal disabled, so that only these are enabled again; Except is the modal form
// itself.
struct TDisabledWindows {
    HWND Except;
    std::vector<HWND> Windows;
};

// Skips hidden and already disabled windows, so that windows disabled for other reasons stay
// disabled afterwards; returns TRUE to keep the enumeration going.
BOOL CALLBACK DisableWindow(HWND Window, LPARAM Data) {
    auto* d = reinterpret_cast<TDisabledWindows*>(Data);
    if (Window != d->Except && IsWindowVisible(Window) && IsWindowEnabled(Window)) {
        EnableWindow(Window, FALSE);
        d->Windows.push_back(Window);
    }
    return TRUE;
}

} // namespace

// Clears each back pointer, so that a timer destroyed later skips KillTimer and the removal from
// this form's list.
TMyForm::~TMyForm() {
    for (TMyTimer* t : FTimers)
        t->FOwner = nullptr;
    for (TMyActionList* l : FActionLists)
        l->FOwner = nullptr;
}

// Fails when the window already exists or no class name is given.
bool TMyForm::CreateForm(const TMyFormArgs& Args) {
    if (Handle() || !Args.ClassName) return false;
    RegisterOwnClass(Args.ClassName, Args.Icon);
    // bsNone gives a popup without caption, and only bsSizeable a thick frame; bsSingle with the
    // default icons gives WS_CLIPCHILDREN, WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX and
    // WS_MAXIMIZEBOX.
    DWORD style = WS_CLIPCHILDREN;
    if (Args.BorderStyle == bsNone)
        style |= WS_POPUP;
    else
        style |= WS_CAPTION | (Args.BorderStyle == bsSizeable ? WS_THICKFRAME : 0);
    if (Args.BorderIcons & biSystemMenu) style |= WS_SYSMENU;
    if (Args.BorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
    if (Args.BorderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
    HWND owner = Args.Owner ? Args.Owner->Handle() : ApplicationWindow();
    FColor = Args.Color;
    FMinWidth = Args.MinWidth;
    FMinHeight = Args.MinHeight;
    PopupMenu = Args.PopupMenu;
    OnCreate = Args.OnCreate;
    OnDestroy = Args.OnDestroy;
    // The window starts at the unscaled design size and is resized below, once its DPI is known.
    if (!CreateTopLevel(Args.Name, Args.ClassName, Args.Caption, style, WS_EX_CONTROLPARENT,
                        Args.Bounds.Left, Args.Bounds.Top, Args.Bounds.Width, Args.Bounds.Height,
                        owner))
        return false;
    // The DPI is the window's, known only once it is on a monitor.
    InitDpi(Args.Font);
    // A positive client width or height wins over the Bounds size.
    if (Args.ClientWidth > 0 || Args.ClientHeight > 0)
        SetClientSize(Scale(Args.ClientWidth), Scale(Args.ClientHeight));
    else
        SetWindowPos(Handle(), nullptr, 0, 0, Scale(Args.Bounds.Width), Scale(Args.Bounds.Height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool TMyForm::CreateForm(const wchar_t* ClassName, const std::wstring& Caption, DWORD Style,
                         DWORD ExStyle, int X, int Y, int Width, int Height, HICON Icon) {
    // Takes its pixels as given, with the default font.
    if (Handle() || !ClassName) return false;
    RegisterOwnClass(ClassName, Icon);
    if (!CreateTopLevel(L"", ClassName, Caption, Style, ExStyle, X, Y, Width, Height, nullptr))
        return false;
    InitDpi(TMyFontArgs{});
    return true;
}

void TMyForm::InitDpi(const TMyFontArgs& Font) {
    FDpi = WindowDpi(Handle());
    FFont.Assign(Font, FDpi);
}

void TMyForm::DoCreate() {
    Realign();
    if (OnCreate) OnCreate(*this);
}

void TMyForm::Show() {
    if (Handle()) ShowWindow(Handle(), IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
}

void TMyForm::Hide() {
    if (Handle()) ShowWindow(Handle(), SW_HIDE);
}

void TMyForm::Close() {
    if (Handle()) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TMyForm::SetClientSize(int Width, int Height) {
    if (!Handle()) return;
    RECT window, client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    // The frame is the difference between window and client size, since client.left and client.top
    // are 0: a window of 816x639 with a client of 800x600, asked for 640x480, becomes 656x519.
    SetWindowPos(Handle(), nullptr, 0, 0, Width + (window.right - window.left) - client.right,
                 Height + (window.bottom - window.top) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TMyForm::ShowModal() {
    HWND self = Handle();
    // A second call while the form is modal returns mrNone at once.
    if (!self || FModal) return mrNone;
    FModal = true;
    ModalResult = mrNone;
    // Saved so that it can be reactivated after the loop.
    HWND previous = GetActiveWindow();
    TDisabledWindows disabled{self, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    ShowWindow(self, SW_SHOW);
    SetActiveWindow(self);
    MSG msg;
    // Ends when anything sets ModalResult, such as a button or WM_CLOSE, or when the window is
    // destroyed.
    while (ModalResult == mrNone && IsWindow(self)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // An error from GetMessageW (-1) also ends the loop as mrCancel, without posting a quit
        // message.
        if (got <= 0) {
            // The program is ending: the loop that waits for WM_QUIT gets it too.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            ModalResult = mrCancel;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner is enabled again before the form goes, so that it, and not
    // another program, becomes the active window.
    for (HWND w : disabled.Windows)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    // The form is hidden, not destroyed, so it can be shown again.
    if (IsWindow(self)) ShowWindow(self, SW_HIDE);
    FModal = false;
    return ModalResult;
}

TMyAction* TMyForm::FindShortCut(WORD Key, TShiftState Shift) {
    // The first enabled match wins, in list order; a disabled action with the same shortcut lets a
    // later one answer.
    const TShortCut shortCut = MakeShortCut(Key, Shift);
    for (TMyActionList* list : FActionLists)
        for (TMyAction* action : list->Actions())
            if (action->ShortCut() == shortCut && action->Enabled()) return action;
    return nullptr;
}

bool TMyForm::DialogKey(TMyControl& Focused, WORD Key) {
    // Tab moves through the tab order, backwards with Shift held, and counts as handled only when
    // a target exists.
    if (Key == VK_TAB) {
        HWND next = GetNextDlgTabItem(Handle(), GetFocus(), GetKeyState(VK_SHIFT) < 0);
        if (next) ::SetFocus(next);
        return next != nullptr;
    }
    // The focused control gets the key first; after it, the search goes depth first through every
    // control, asking only visible, enabled ones.
    if (&Focused != this && Focused.DialogKey(Focused, Key)) return true;
    std::function<bool(TMyControl&)> offer = [&](TMyControl& Parent) {
        for (TMyControl* c : Parent.Controls())
            if ((c != &Focused && c->Visible() && c->Enabled() && c->DialogKey(Focused, Key)) ||
                offer(*c))
                return true;
        return false;
    };
    return offer(*this);
}

void TMyForm::FocusActiveControl(bool OrTheForm) {
    HWND self = Handle();
    HWND target = FActiveControl;
    // The remembered control is used only while it is still a visible, enabled child of the form;
    // otherwise the first tab item is taken, and dropped unless it has WS_TABSTOP.
    if (!target || !IsWindow(target) || !IsChild(self, target) || !IsWindowVisible(target) ||
        !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(self, nullptr, FALSE);
        if (target && !(GetWindowLongPtrW(target, GWL_STYLE) & WS_TABSTOP)) target = nullptr;
    }
    // A form without a control that takes the focus keeps it itself, so
    // that its keys still reach it.
    if (!target && OrTheForm) target = self;
    if (target && target != GetFocus()) ::SetFocus(target);
}

LRESULT TMyForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_ACTIVATE:
        // Deactivation remembers the focused child; activation of a form that is not minimized
        // puts the focus back.
        if (LOWORD(WParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus)) FActiveControl = focus;
        } else if (!HIWORD(WParam)) {
            FocusActiveControl(true);
        }
        return 0;
    case WM_SETFOCUS:
        FocusActiveControl(false);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(LParam);
        // The larger of the system's minimum and the scaled form minimum.
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, Scale(FMinWidth));
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, Scale(FMinHeight));
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // Any resizing keeps the minimum size, not only the user's.
        auto* pos = reinterpret_cast<WINDOWPOS*>(LParam);
        if (!(pos->flags & SWP_NOSIZE) && !IsIconic(Handle())) {
            pos->cx = std::max(pos->cx, Scale(FMinWidth));
            pos->cy = std::max(pos->cy, Scale(FMinHeight));
        }
        break;
    }
    case WM_SHOWWINDOW:
        // Tips are windows of their own, owned by the form: hiding the form
        // leaves them on the screen.
        if (!WParam) CancelHintTree();
        break;
    case WM_DPICHANGED:
        // LOWORD is the new DPI; LParam is the suggested window rectangle.
        ChangeDpi(LOWORD(WParam), reinterpret_cast<const RECT*>(LParam));
        return 0;
    case WM_CLOSE:
        // While modal, closing only sets mrCancel; the modal loop then hides the form.
        if (FModal) {
            ModalResult = mrCancel;
            return 0;
        }
        break;
    case WM_DESTROY:
        // OnDestroy runs at most once.
        if (!FDestroyed) {
            FDestroyed = true;
            if (OnDestroy) OnDestroy(*this);
        }
        break;
    }
    return TMyControl::OnMessage(Msg, WParam, LParam);
}

void TMyForm::HandleException() noexcept {}

void TMyForm::ChangeDpi(int NewDpi, const RECT* Suggested) {
    const int oldDpi = FDpi;
    // The lock is held around rescaling and the move to the suggested rectangle; the tree is
    // realigned once, after it drops.
    ++FLayoutLock;
    if (NewDpi > 0 && NewDpi != oldDpi) {
        FDpi = NewDpi;
        FFont.SetDpi(NewDpi);
        ScaleTree(oldDpi, NewDpi);
    }
    if (Suggested)
        SetWindowPos(Handle(), nullptr, Suggested->left, Suggested->top,
                     Suggested->right - Suggested->left, Suggested->bottom - Suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    --FLayoutLock;
    RealignTree();
}

// A matching id is handled even when the timer is disabled, so a WM_TIMER that arrives late does
// not run OnTimer.
bool TMyForm::DispatchTimer(WPARAM Id) {
    for (TMyTimer* t : FTimers)
        if (reinterpret_cast<WPARAM>(t) == Id) {
            if (t->FEnabled && t->OnTimer) t->OnTimer(*t);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Timers

TMyTimer::~TMyTimer() {
    // No owner: never created, or the form has gone first.
    if (!FOwner) return;
    if (FOwner->Handle()) KillTimer(FOwner->Handle(), reinterpret_cast<UINT_PTR>(this));
    auto& timers = FOwner->FTimers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TMyTimer::Create(TMyForm& Owner, const TMyTimerArgs& Args) {
    // A second Create is ignored.
    if (FOwner) return;
    FOwner = &Owner;
    Owner.FTimers.push_back(this);
    FInterval = Args.Interval;
    FEnabled = Args.Enabled;
    OnTimer = Args.OnTimer;
    Update();
}

void TMyTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    Update();
}

void TMyTimer::SetInterval(UINT Value) {
    FInterval = Value;
    Update();
}

void TMyTimer::Update() {
    // Without a window nothing is set; an interval of 0 leaves the timer stopped.
    if (!FOwner || !FOwner->Handle()) return;
    const auto id = reinterpret_cast<UINT_PTR>(this);
    KillTimer(FOwner->Handle(), id);
    // Setting the timer again starts its interval anew.
    if (FEnabled && FInterval > 0) SetTimer(FOwner->Handle(), id, FInterval, nullptr);
}
