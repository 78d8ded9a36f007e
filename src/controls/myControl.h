#pragma once
// The base of every window on the program's forms: the form itself, panels,
// labels, lists, buttons. One window procedure finds the object of a window
// and forwards to its virtual OnMessage; no exception gets past it into
// user32. Controls are windows of our own classes or system controls whose
// procedure we take over, so key, mouse and focus events look alike for all.
//
// A control is made from a struct of arguments whose fields start with the
// placement (Name, Parent, Align, Anchors, Bounds, Visible) and go on with
// what the kind has; pixel values in them are design values at 96 DPI,
// scaled by the form's DPI. Events are std::function members named as in a
// form's table (OnClick, OnMouseDown ...), bound to the form's handlers.
// Bounds, layout and scaling live in myControlLayout.cpp.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/myGraphics.h"
#include "lib/myMonitor.h"

class TMyControl;
class TMyForm;
class TMyPopupMenu;

// Alignment inside the parent. Controls of one alignment take their strip
// in creation order, so that a table lists them as the screen shows them:
// the first top control is the topmost and the first left control the
// leftmost; the first bottom control is the highest of the bottom ones and
// the first right control the leftmost of the right ones. Tops go first,
// then bottoms, lefts, rights, and the client control fills what is left.
enum TAlign : unsigned char { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Which edges of the parent a control that is not aligned keeps its
// distance to when the parent is resized. Left and right both: it stretches;
// neither: it keeps its place relative to the centre.
using TAnchors = unsigned;
constexpr TAnchors akLeft = 1;
constexpr TAnchors akTop = 2;
constexpr TAnchors akRight = 4;
constexpr TAnchors akBottom = 8;

// A label's frame (none or a single line), or a form's (fixed or sizeable).
enum TBorderStyle : unsigned char { bsNone, bsSingle, bsSizeable };

enum TMouseButton : unsigned char { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;
constexpr TShiftState ssDouble = 64;

// A control that drags automatically starts a drag when the left button is
// pressed on it and the mouse moves beyond the system's drag threshold.
enum TDragMode : unsigned char { dmManual, dmAutomatic };

// The Shift, Ctrl and Alt keys as the message being handled sees them.
TShiftState KeyboardShiftState();

// Left, top, width, height: design pixels in the parent's client area.
struct TMyBoundsArgs {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

using TMyNotifyEvent = std::function<void(TMyControl& Sender)>;
using TMyMouseEvent =
    std::function<void(TMyControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// Setting Key to 0 keeps the key from the control.
using TMyKeyEvent = std::function<void(TMyControl& Sender, WORD& Key, TShiftState Shift)>;
// Accept starts true; the drop is refused when it is false afterwards.
using TMyDragOverEvent =
    std::function<void(TMyControl& Sender, TMyControl& Source, int X, int Y, bool& Accept)>;
using TMyDragDropEvent = std::function<void(TMyControl& Sender, TMyControl& Source, int X, int Y)>;

// Binds a handler method of a form to an event: MyEvent(this, &TForm::FormCreate).
template <class TObject, class... TArgs>
auto MyEvent(TObject* Object, void (TObject::*Method)(TArgs...)) {
    return [Object, Method](TArgs... Args) { (Object->*Method)(static_cast<TArgs>(Args)...); };
}

class TMyControl : public TMyBoundsControl {
  public:
    TMyControl() = default;
    TMyControl(const TMyControl&) = delete;
    TMyControl& operator=(const TMyControl&) = delete;
    ~TMyControl() override;

    HWND Handle() const { return FHandle; }
    // The control of a window of this thread that is ours; null otherwise.
    static TMyControl* FromHandle(HWND Window);
    TMyControl* Parent() const { return FParent; }
    // The form the control is on; the form itself for a form.
    TMyForm* Form();
    // The children in creation order.
    const std::vector<TMyControl*>& Controls() const { return FControls; }
    // Destroys the window now (the object stays, without a window).
    void DestroyHandle();

    // Placement: the component name, and the bounds in screen coordinates
    // for a form, in the parent's client coordinates for a control.
    std::wstring GetName() const override { return FName; }
    RECT GetBoundsRect() const override;
    void SetBoundsRect(const RECT& R) override;
    // In pixels of the screen (not design values).
    void SetBounds(int Left, int Top, int Width, int Height);
    int Left() const { return GetBoundsRect().left; }
    int Top() const { return GetBoundsRect().top; }
    int Width() const;
    int Height() const;
    int ClientWidth() const;
    int ClientHeight() const;
    POINT ClientToScreen(POINT P) const;
    POINT ScreenToClient(POINT P) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    // The control's own flag: a visible control on a hidden form is visible.
    bool Visible() const;
    virtual void SetVisible(bool Value);
    bool Enabled() const;
    virtual void SetEnabled(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The form's font: every control of a form shows the form's font.
    TMyFont& Font();
    int Dpi();
    // A design value (96 DPI) at the form's DPI.
    int Scale(int DesignValue) { return ScaleValue(DesignValue, Dpi()); }

    bool Focused() const;
    void SetFocus();
    void Invalidate();
    // Paints the control now.
    void Repaint();
    // Lays out the children: the aligned ones, then the anchored ones.
    void Realign();

    // What a click of the user does (a button's modal result and action, or OnClick).
    virtual void Click();

    TMyNotifyEvent OnClick;
    TMyNotifyEvent OnDblClick;
    TMyNotifyEvent OnExit;
    TMyMouseEvent OnMouseDown;
    TMyKeyEvent OnKeyDown;
    TMyDragOverEvent OnDragOver;
    TMyDragDropEvent OnDragDrop;
    // Opens on a right click; controls without one pass the click to their parent.
    TMyPopupMenu* PopupMenu = nullptr;
    TDragMode DragMode = dmManual;

  protected:
    struct TPlacement {
        std::wstring Name;
        TMyControl* Parent = nullptr;
        TAlign Align = alNone;
        TAnchors Anchors = akLeft | akTop;
        TMyBoundsArgs Bounds;
        bool Visible = true;
    };
    template <class TArgs> static TPlacement PlacementOf(const TArgs& A) {
        return TPlacement{A.Name, A.Parent, A.Align, A.Anchors, A.Bounds, A.Visible};
    }

    // Registers one of our window classes once; its windows are dispatched
    // from their creation on (CreateHandle with such a class).
    static void RegisterOwnClass(const wchar_t* ClassName, HICON Icon = nullptr);
    static bool IsOwnClass(const wchar_t* ClassName);
    // Creates the child window: a class of ours, or a system class whose
    // procedure we take over. Bounds are scaled by the parent's DPI.
    bool CreateHandle(const TPlacement& Place, const wchar_t* ClassName, const std::wstring& Text,
                      DWORD Style, DWORD ExStyle);
    // A top-level window: screen position and size as given, owned by Owner.
    bool CreateTopLevel(const std::wstring& Name, const wchar_t* ClassName,
                        const std::wstring& Caption, DWORD Style, DWORD ExStyle, int X, int Y,
                        int Width, int Height, HWND Owner);
    // Destroys the window of a control whose object is going away. Its
    // events stay quiet from here on: the handlers' owner may be half gone
    // (a form's members go in reverse order), and losing the focus to the
    // destruction is no exit the user made.
    void DestroyHandleForGood();

    // Everything the window receives. Overrides call the base for what
    // they leave alone; the base ends in the window's own procedure.
    virtual LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
    // The window's own procedure: the system control's, or DefWindowProc.
    LRESULT DefaultHandler(UINT Msg, WPARAM WParam, LPARAM LParam);
    // A notification about this control sent to its parent (WM_COMMAND,
    // WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM): true when handled here.
    virtual bool OnNotify(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    // The brush and text colours a system control asks its parent for.
    virtual HBRUSH CtlColor(HDC Dc);
    // The form's DPI changed: scale what was derived from design values,
    // then the children's bounds.
    virtual void ChangeScale(int OldDpi, int NewDpi);
    // A key the focused control Focused does not take itself (Tab, Enter,
    // Esc, arrows), offered to the controls of the form: true when used.
    virtual bool DialogKey(TMyControl& Focused, WORD Key);
    // A left press that starts an automatic drag: true when the window must
    // not see it yet (a list keeps the selection that is to be dragged).
    virtual bool KeepsPressForDrag(WPARAM Flags, POINT P);
    // A tip the control shows for the mouse goes away: its form is being
    // hidden, and a tip of its own is not hidden with it.
    virtual void CancelHint() {}
    // Called when an exception reaches the window procedure; the form's by default.
    virtual void HandleException() noexcept;
    virtual TMyForm* AsForm() { return nullptr; }

    // Dispatches one message to the object (also the forms' procedure).
    LRESULT Dispatch(UINT Msg, WPARAM WParam, LPARAM LParam);
    static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

    std::wstring FName;

  private:
    friend class TMyForm;

    void Attach(HWND Window);
    void Detach();
    void ApplyBounds(int Left, int Top, int Width, int Height);
    void RecordAnchorOrigin();
    void LayoutAnchored(TMyControl& Child);
    void RealignTree();
    void ScaleTree(int OldDpi, int NewDpi);
    void CancelHintTree();
    bool ReflectNotification(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    LRESULT MouseDown(UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT KeyDown(UINT Msg, WPARAM WParam, LPARAM LParam);
    bool DragMouseMove(WPARAM WParam, POINT P);
    bool DragButtonUp(POINT P);
    void CancelDrag();
    bool DragAccepted(TMyControl& Target, POINT ScreenPoint);

    HWND FHandle = nullptr;
    WNDPROC FSystemProc = nullptr; // the procedure of a system control we took over
    bool FOwnClass = false;
    TMyControl* FParent = nullptr;
    std::vector<TMyControl*> FControls;
    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    // Bounds and parent client size when the bounds were last set by hand.
    struct {
        RECT Bounds{};
        SIZE ParentSize{};
    } FAnchorOrigin;
    TColor FColor = clBtnFace;
    TMyGdiObject FBrush;
    bool FClicked = false;
    bool FGoingAway = false;
    struct {
        bool Pending = false;
        bool Dragging = false;
        bool PressHeld = false; // the window has not seen the press yet
        WPARAM PressFlags = 0;
        POINT Start{}; // screen coordinates
    } FDrag;
};
