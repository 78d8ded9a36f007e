/*
 * Ties each window to its C++ control through a window property and one shared window procedure. A
 * window of a class registered here attaches in WM_NCCREATE through its create parameter; a system
 * control is subclassed after it has been created. Every message goes through Dispatch, which
 * routes form timers, reflects child notifications back to the control that sent them, otherwise
 * calls OnMessage, and passes exceptions to the form. OnMessage turns mouse, key, focus and
 * context-menu messages into events, clicks, shortcut actions and dialog keys. Controls form a
 * parent/child tree with back pointers, which each destructor unlinks.
 */
#include "controls/myControl.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "controls/myActions.h"
#include "controls/myForm.h"

namespace {

// The window property that leads from a window to its control.
constexpr wchar_t kControlProp[] = L"pelk.TMyControl";
// Child windows need ids of their own for WM_MEASUREITEM.
int FNextControlId = 1000;
// Our window classes, registered once each.
std::vector<std::wstring> FOwnClasses;

// Mouse flags carry no Alt bit, so Alt is read from the keyboard. A negative GetKeyState value
// means the key is down.
TShiftState MouseShiftState(WPARAM Flags) {
    TShiftState s = 0;
    if (Flags & MK_SHIFT) s |= ssShift;
    if (Flags & MK_CONTROL) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (Flags & MK_LBUTTON) s |= ssLeft;
    if (Flags & MK_RBUTTON) s |= ssRight;
    if (Flags & MK_MBUTTON) s |= ssMiddle;
    return s;
}

// Which keys a control keeps for itself instead of letting the form use them.
UINT DialogCodeMask(WORD Key) {
    // A key outside this switch gets 0, which KeyDown reads as never a dialog key.
    switch (Key) {
    case VK_TAB:
        return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_ESCAPE:
        return DLGC_WANTALLKEYS;
    default:
        return 0;
    }
}

} // namespace

// GetKeyState reports the keys as they were when the current message was posted, not as they are
// at this moment.
TShiftState KeyboardShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// ---------------------------------------------------------------------------
// Windows and objects

TMyControl::~TMyControl() {
    // Detaching first restores a system control's own procedure, or sends an own-class window's
    // messages to DefWindowProcW, so destruction never calls into this half-destroyed object.
    if (FHandle) {
        // The derived parts are gone: the window must not reach them while
        // it is destroyed.
        HWND window = FHandle;
        Detach();
        DestroyWindow(window);
    }
    // Children that are still alive lose their parent pointer, and this control leaves its
    // parent's list, so neither side is left holding a pointer to a freed object.
    for (TMyControl* child : FControls)
        child->FParent = nullptr;
    if (FParent) {
        auto& siblings = FParent->FControls;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TMyControl* TMyControl::FromHandle(HWND Window) {
    // A property of another thread's or process's window means nothing here.
    if (!Window || GetWindowThreadProcessId(Window, nullptr) != GetCurrentThreadId())
        return nullptr;
    // The property is set by Attach and removed by Detach, so a window that is not attached gives
    // null.
    return static_cast<TMyControl*>(GetPropW(Window, kControlProp));
}

TMyForm* TMyControl::Form() {
    // The walk starts with the control itself, so a form finds itself; it returns null when no
    // ancestor is a form.
    for (TMyControl* c = this; c; c = c->FParent)
        if (TMyForm* form = c->AsForm()) return form;
    return nullptr;
}

void TMyControl::DestroyHandle() {
    // FHandle is cleared later, when Dispatch detaches on WM_NCDESTROY.
    if (FHandle) DestroyWindow(FHandle);
}

void TMyControl::DestroyHandleForGood() {
    // FGoingAway keeps OnExit from firing for the focus loss that the destruction causes.
    FGoingAway = true;
    DestroyHandle();
}

void TMyControl::RegisterOwnClass(const wchar_t* ClassName, HICON Icon) {
    if (IsOwnClass(ClassName)) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // CS_DBLCLKS is needed for the double-click messages that MouseDown handles.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &TMyControl::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = Icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = ClassName;
    // A class that already exists is still recorded, so its windows are treated as own-class
    // windows and are not subclassed.
    if (RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        FOwnClasses.emplace_back(ClassName);
}

bool TMyControl::IsOwnClass(const wchar_t* ClassName) {
    // Names are compared by content, not by pointer.
    return std::find(FOwnClasses.begin(), FOwnClasses.end(), ClassName) != FOwnClasses.end();
}

bool TMyControl::CreateHandle(const TPlacement& Place, const wchar_t* ClassName,
                              const std::wstring& Text, DWORD Style, DWORD ExStyle) {
    // Fails for a control that already has a window and for a parent that has none.
    if (FHandle || !Place.Parent || !Place.Parent->FHandle) return false;
    FName = Place.Name;
    FAlign = Place.Align;
    FAnchors = Place.Anchors;
    FOwnClass = IsOwnClass(ClassName);
    // Bounds are scaled to the parent's DPI before the window is created.
    const int dpi = Place.Parent->Dpi();
    const TMyBoundsArgs& b = Place.Bounds;
    if (Place.Visible) Style |= WS_VISIBLE;
    HWND window =
        CreateWindowExW(ExStyle, ClassName, Text.c_str(), Style | WS_CHILD | WS_CLIPSIBLINGS,
                        ScaleValue(b.Left, dpi), ScaleValue(b.Top, dpi), ScaleValue(b.Width, dpi),
                        ScaleValue(b.Height, dpi), Place.Parent->FHandle,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(FNextControlId++)),
                        GetModuleHandleW(nullptr), this);
    if (!window) return false;
    // A system control is attached only after creation, so the messages it handles while being
    // created never reach the control. FSystemProc keeps the old procedure for DefaultHandler.
    if (!FOwnClass) {
        Attach(window);
        FSystemProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TMyControl::WindowProc)));
    }
    FParent = Place.Parent;
    FParent->FControls.push_back(this);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    // The anchor origin is recorded from the position the control was created at, before the
    // parent realigns its children.
    RecordAnchorOrigin();
    FParent->Realign();
    return true;
}

bool TMyControl::CreateTopLevel(const std::wstring& Name, const wchar_t* ClassName,
                                const std::wstring& Caption, DWORD Style, DWORD ExStyle, int X,
                                int Y, int Width, int Height, HWND Owner) {
    if (FHandle) return false;
    FName = Name;
    FOwnClass = true;
    return CreateWindowExW(ExStyle, ClassName, Caption.c_str(), Style, X, Y, Width, Height, Owner,
                           nullptr, GetModuleHandleW(nullptr), this) != nullptr;
}

void TMyControl::Attach(HWND Window) {
    FHandle = Window;
    SetPropW(Window, kControlProp, this);
}

void TMyControl::Detach() {
    if (!FHandle) return;
    RemovePropW(FHandle, kControlProp);
    if (FSystemProc)
        SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSystemProc));
    FHandle = nullptr;
}

LRESULT CALLBACK TMyControl::WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMyControl* control = FromHandle(Wnd);
    // Messages that arrive before WM_NCCREATE, and any message for a window that is not attached,
    // go to DefWindowProcW.
    if (!control && Msg == WM_NCCREATE) {
        control =
            static_cast<TMyControl*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        if (control) control->Attach(Wnd);
    }
    if (!control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    return control->Dispatch(Msg, WParam, LParam);
}

LRESULT TMyControl::Dispatch(UINT Msg, WPARAM WParam, LPARAM LParam) {
    LRESULT result = 0;
    try {
        TMyForm* form = AsForm();
        // A timer that the form recognises is consumed here and never reaches OnMessage.
        if (Msg == WM_TIMER && form && form->DispatchTimer(WParam)) return 0;
        if (!ReflectNotification(Msg, WParam, LParam, result))
            result = OnMessage(Msg, WParam, LParam);
    } catch (...) {
        // Exceptions never cross back into Windows. The result stays 0, and outside a form the
        // exception is simply dropped.
        HandleException();
    }
    // WM_NCDESTROY is a window's last message; detaching here, even after a throw, clears FHandle
    // once the window is gone.
    if (Msg == WM_NCDESTROY) Detach();
    return result;
}

LRESULT TMyControl::DefaultHandler(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // After Detach there is no window left to forward to.
    if (!FHandle) return 0;
    if (FSystemProc) return CallWindowProcW(FSystemProc, FHandle, Msg, WParam, LParam);
    return DefWindowProcW(FHandle, Msg, WParam, LParam);
}

void TMyControl::HandleException() noexcept {
    if (TMyForm* form = Form()) static_cast<TMyControl*>(form)->HandleException();
}

bool TMyControl::ReflectNotification(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
    HWND from = nullptr;
    // Finds the child window that sent the message. WM_MEASUREITEM carries only the control id,
    // which is why every child gets its own id; menu items are never reflected.
    switch (Msg) {
    case WM_COMMAND:
        from = reinterpret_cast<HWND>(LParam);
        break;
    case WM_NOTIFY:
        from = reinterpret_cast<NMHDR*>(LParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(LParam);
        if (item->CtlType != ODT_MENU) from = item->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
        if (item->CtlType != ODT_MENU) from = GetDlgItem(FHandle, static_cast<int>(item->CtlID));
        break;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        if (TMyControl* child = FromHandle(reinterpret_cast<HWND>(LParam))) {
            Result = reinterpret_cast<LRESULT>(child->CtlColor(reinterpret_cast<HDC>(WParam)));
            // A null brush counts as unhandled, so the parent's OnMessage still sees the message.
            return Result != 0;
        }
        return false;
    default:
        return false;
    }
    TMyControl* child = FromHandle(from);
    // A control never reflects to itself. A sender that is not a control of this thread leaves the
    // message unhandled.
    return child && child != this && child->OnNotify(Msg, WParam, LParam, Result);
}

bool TMyControl::OnNotify(UINT, WPARAM, LPARAM, LRESULT&) {
    // Declining here sends the message on to the parent's OnMessage.
    return false;
}

HBRUSH TMyControl::CtlColor(HDC Dc) {
    const COLORREF color = ColorToRGB(FColor);
    // The brush is created on first use and then kept in FBrush.
    if (!FBrush) FBrush.reset(CreateSolidBrush(color));
    SetBkColor(Dc, color);
    SetTextColor(Dc, ColorToRGB(Font().Color));
    return static_cast<HBRUSH>(FBrush.get());
}

// ---------------------------------------------------------------------------
// Messages every control handles alike

LRESULT TMyControl::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        return MouseDown(Msg, WParam, LParam);
    case WM_MOUSEMOVE:
        if (DragMouseMove(WParam, POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)})) return 0;
        break;
    case WM_LBUTTONUP: {
        const POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
        if (DragButtonUp(p)) return 0;
        // The press took the mouse, a double click's second press as well:
        // the release gives it back either way.
        const bool clicked = FOwnClass && FClicked;
        FClicked = false;
        if (FOwnClass && GetCapture() == FHandle) ReleaseCapture();
        if (clicked) {
            RECT client;
            GetClientRect(FHandle, &client);
            if (PtInRect(&client, p)) Click();
            return 0;
        }
        break;
    }
    case WM_CAPTURECHANGED:
        FClicked = false;
        // Losing the capture drops a pending click. A running drag is cancelled only if the
        // capture went to another window.
        if (FDrag.Dragging && reinterpret_cast<HWND>(LParam) != FHandle) CancelDrag();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return KeyDown(Msg, WParam, LParam);
    case WM_KILLFOCUS: {
        const LRESULT r = DefaultHandler(Msg, WParam, LParam);
        // OnExit runs after the default handling has finished the focus change.
        if (OnExit && !FGoingAway) OnExit(*this);
        return r;
    }
    case WM_CONTEXTMENU:
        if (PopupMenu) {
            POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
            // A context menu opened from the keyboard reports -1,-1, so the menu opens at the
            // control's top-left corner.
            if (p.x == -1 && p.y == -1) p = ClientToScreen(POINT{0, 0}); // from the keyboard
            PopupMenu->Popup(p.x, p.y);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (FOwnClass) {
            RECT r;
            GetClientRect(FHandle, &r);
            SetDCBrushColor(reinterpret_cast<HDC>(WParam), ColorToRGB(FColor));
            FillRect(reinterpret_cast<HDC>(WParam), &r,
                     static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            // Returning 1 tells Windows the background has been erased.
            return 1;
        }
        break;
    case WM_SIZE: {
        // The default handling runs first, so the children are realigned for the new size.
        const LRESULT r = DefaultHandler(Msg, WParam, LParam);
        Realign();
        return r;
    }
    }
    return DefaultHandler(Msg, WParam, LParam);
}

void TMyControl::CancelHintTree() {
    CancelHint();
    for (TMyControl* c : FControls)
        c->CancelHintTree();
}

void TMyControl::Click() {
    if (OnClick) OnClick(*this);
}

LRESULT TMyControl::MouseDown(UINT Msg, WPARAM WParam, LPARAM LParam) {
    const POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
    const bool dbl = Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK;
    const TMouseButton button = (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK)   ? mbLeft
                                : (Msg == WM_RBUTTONDOWN || Msg == WM_RBUTTONDBLCLK) ? mbRight
                                                                                     : mbMiddle;
    if (FDrag.Dragging) {
        // Another button ends the drag without a drop.
        CancelDrag();
        return 0;
    }
    bool passOn = true;
    // Only a single left press arms an automatic drag. If KeepsPressForDrag claims the press, it
    // is withheld from the window until it is clear whether a drag follows.
    if (button == mbLeft && !dbl && DragMode == dmAutomatic) {
        passOn = !KeepsPressForDrag(WParam, p);
        FDrag.Pending = true;
        FDrag.Dragging = false;
        FDrag.PressHeld = !passOn;
        FDrag.PressFlags = WParam;
        FDrag.Start = ClientToScreen(p);
    }
    const LRESULT r = passOn ? DefaultHandler(Msg, WParam, LParam) : 0;
    // A withheld press gets neither the default handling nor any events.
    if (!passOn) return r;
    if (FOwnClass && button == mbLeft) {
        // Mouse-up outside the control must reach it too, so that it is no click.
        SetCapture(FHandle);
        // The press of a double click sets no pending click, so its release runs OnDblClick's
        // result alone and no second Click.
        FClicked = !dbl;
    }
    if (dbl && FOwnClass && button == mbLeft && OnDblClick) OnDblClick(*this);
    if (OnMouseDown)
        OnMouseDown(*this, button, MouseShiftState(WParam) | (dbl ? ssDouble : 0), p.x, p.y);
    return r;
}

LRESULT TMyControl::KeyDown(UINT Msg, WPARAM WParam, LPARAM LParam) {
    WORD key = static_cast<WORD>(WParam);
    // Escape during a drag cancels it and is not passed on.
    if (FDrag.Dragging && key == VK_ESCAPE) {
        CancelDrag();
        return 0;
    }
    const TShiftState shift = KeyboardShiftState();
    TMyForm* form = Form();
    auto dropChar = [this] {
        // The character TranslateMessage made of the key is not typed.
        MSG m;
        PeekMessageW(&m, FHandle, WM_CHAR, WM_CHAR, PM_REMOVE);
        PeekMessageW(&m, FHandle, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE);
    };
    if (form) {
        // Shortcuts come before dialog keys, and dialog keys before OnKeyDown. A key that any of
        // these handles never reaches the window.
        if (TMyAction* action = form->FindShortCut(key, shift)) {
            dropChar();
            action->Execute();
            return 0;
        }
        const UINT mask = DialogCodeMask(key);
        // Tab is a dialog key only when the control's WM_GETDLGCODE answer lacks DLGC_WANTTAB and
        // neither Ctrl nor Alt is down; the form then decides whether to use it.
        if (mask && !(shift & (ssCtrl | ssAlt)) && !(OnMessage(WM_GETDLGCODE, key, 0) & mask) &&
            form->DialogKey(*this, key)) {
            dropChar();
            return 0;
        }
    }
    if (OnKeyDown) {
        OnKeyDown(*this, key, shift);
        // A handler that sets key to 0 consumes the key. Any other value it leaves is what the
        // default handler receives.
        if (key == 0) {
            dropChar();
            return 0;
        }
    }
    return DefaultHandler(Msg, key, LParam);
}

bool TMyControl::DialogKey(TMyControl&, WORD) {
    // A control makes no use of dialog keys unless a class overrides this.
    return false;
}

bool TMyControl::KeepsPressForDrag(WPARAM, POINT) {
    // The press is never withheld unless a class overrides this.
    return false;
}

// ---------------------------------------------------------------------------
// Dragging from one control to another

bool TMyControl::DragMouseMove(WPARAM WParam, POINT P) {
    if (!FDrag.Pending) return false;
    const POINT s = ClientToScreen(P);
    if (!FDrag.Dragging) {
        // The button was released without a button-up reaching this control, so the pending drag
        // is dropped.
        if (!(WParam & MK_LBUTTON)) {
            FDrag.Pending = false;
            return false;
        }
        // A move no larger than the system drag distance does not start a drag. With a distance of
        // 4, a move of 4 pixels stays a press and a move of 5 starts the drag. Such moves are
        // swallowed only while the press is withheld.
        if (std::abs(s.x - FDrag.Start.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(s.y - FDrag.Start.y) <= GetSystemMetrics(SM_CYDRAG))
            return FDrag.PressHeld;
        // A system control ends the selection it was tracking (and lets go
        // of the mouse), so the drag carries what is selected now.
        if (!FDrag.PressHeld && !FOwnClass) {
            const POINT start = ScreenToClient(FDrag.Start);
            DefaultHandler(WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
        }
        FDrag.Dragging = true;
        FDrag.PressHeld = false;
        // The capture makes the release reach this control wherever it happens.
        SetCapture(FHandle);
    }
    // Only a control of this thread can be a target; anything else shows the no-drop cursor.
    const TMyControl* target = FromHandle(WindowFromPoint(s));
    const bool accept = target && DragAccepted(*const_cast<TMyControl*>(target), s);
    SetCursor(LoadCursorW(nullptr, accept ? IDC_ARROW : IDC_NO));
    return true;
}

bool TMyControl::DragButtonUp(POINT P) {
    if (!FDrag.Pending) return false;
    const bool dragging = FDrag.Dragging;
    const bool held = FDrag.PressHeld;
    const WPARAM flags = FDrag.PressFlags;
    const POINT start = ScreenToClient(FDrag.Start);
    // The state is reset before any handler runs, so a handler sees no drag in progress.
    FDrag = {};
    if (!dragging) {
        // No drag came of it: the window gets the press it was kept from.
        if (held) DefaultHandler(WM_LBUTTONDOWN, flags, MAKELPARAM(start.x, start.y));
        return false;
    }
    if (GetCapture() == FHandle) ReleaseCapture();
    const POINT s = ClientToScreen(P);
    TMyControl* target = FromHandle(WindowFromPoint(s));
    // A drop needs both OnDragOver's consent and an OnDragDrop handler. The point is given in the
    // target's client coordinates.
    if (target && DragAccepted(*target, s) && target->OnDragDrop) {
        const POINT t = target->ScreenToClient(s);
        target->OnDragDrop(*target, *this, t.x, t.y);
    }
    return true;
}

void TMyControl::CancelDrag() {
    const bool dragging = FDrag.Dragging;
    FDrag = {};
    // The capture is taken only once dragging starts. A drag that is still pending is simply
    // forgotten, and a withheld press is not replayed.
    if (dragging && GetCapture() == FHandle) ReleaseCapture();
}

bool TMyControl::DragAccepted(TMyControl& Target, POINT ScreenPoint) {
    if (!Target.OnDragOver) return false;
    const POINT t = Target.ScreenToClient(ScreenPoint);
    // A handler that leaves accept unchanged accepts the drop; a target without OnDragOver refuses
    // it.
    bool accept = true;
    Target.OnDragOver(Target, *this, t.x, t.y, accept);
    return accept;
}
