/*
 * Makes the plain controls from their argument structs and handles their window messages: the
 * panel, shape and splitter register a class of their own, while the check box, radio buttons,
 * radio group and button are system BUTTON windows and the memo a system EDIT. On a press, a
 * splitter finds the visible control beside it with the same alignment, captures the mouse and
 * resizes that control on each move, counting from the size it had at the press. Button and check
 * box clicks arrive as BN_CLICKED through OnNotify and go to Click. When a button or check box is
 * bound to an action, it registers as the action's client and takes its caption and state through
 * ActionChanged. Radio buttons report to their group, which keeps the checked index and the
 * group's single tab stop.
 */
#include "controls/myStdCtrls.h"

#include <windowsx.h>

#include <algorithm>

#include "controls/myForm.h"

namespace {

constexpr wchar_t kPanelClass[] = L"TMyPanel";
constexpr wchar_t kShapeClass[] = L"TMyShape";
constexpr wchar_t kSplitterClass[] = L"TMySplitter";

} // namespace

bool TMyPanel::Create(const TMyPanelArgs& Args) {
    RegisterOwnClass(kPanelClass);
    SetColor(Args.Color);
    PopupMenu = Args.PopupMenu;
    OnClick = Args.OnClick;
    OnDblClick = Args.OnDblClick;
    OnMouseDown = Args.OnMouseDown;
    // WS_EX_CONTROLPARENT lets dialog Tab navigation go into the panel's children.
    return CreateHandle(PlacementOf(Args), kPanelClass, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

bool TMyShape::Create(const TMyShapeArgs& Args) {
    RegisterOwnClass(kShapeClass);
    SetColor(Args.Color);
    return CreateHandle(PlacementOf(Args), kShapeClass, L"", 0, 0);
}

// ---------------------------------------------------------------------------
// Splitter

bool TMySplitter::Create(const TMySplitterArgs& Args) {
    RegisterOwnClass(kSplitterClass);
    SetColor(Args.Color);
    MinSize = Args.MinSize;
    OnMoved = Args.OnMoved;
    return CreateHandle(PlacementOf(Args), kSplitterClass, L"", 0, 0);
}

// Picks the first visible control, in the parent's order, that has the splitter's alignment and
// touches it. For example, a left splitter whose left edge is at 200 picks an alLeft control whose
// right edge is 200.
TMyControl* TMySplitter::ResizedControl() {
    if (!Parent()) return nullptr;
    const RECT me = GetBoundsRect();
    for (TMyControl* c : Parent()->Controls()) {
        if (c == this || c->Align() != Align() || !c->Visible()) continue;
        const RECT r = c->GetBoundsRect();
        if ((Align() == alLeft && r.right == me.left) ||
            (Align() == alRight && r.left == me.right) ||
            (Align() == alTop && r.bottom == me.top) || (Align() == alBottom && r.top == me.bottom))
            return c;
    }
    return nullptr;
}

// The size counts from FStartSize at the press, not from the last move. For example, a left
// splitter pressed at screen x 300 over a control 200 wide, with the mouse now at 340, gives delta
// 40 and size 240.
void TMySplitter::ResizeTo(POINT ScreenPoint) {
    if (!FControl || !Parent()) return;
    int delta = Horizontal() ? ScreenPoint.x - FDownPoint.x : ScreenPoint.y - FDownPoint.y;
    // Right and bottom strips grow when the mouse moves toward the parent's opposite edge, so a
    // rightward move on a right splitter shrinks its control.
    if (Align() == alRight || Align() == alBottom) delta = -delta;
    // Room for the control: the parent less every other strip of this
    // orientation, less what the space left over must keep.
    const int minSize = Scale(MinSize);
    int room = (Horizontal() ? Parent()->ClientWidth() : Parent()->ClientHeight()) - minSize;
    // The splitter itself is not skipped, so its own width is taken off too. For example, a parent
    // 800 wide, minSize 30, the splitter 4 wide and another left strip 100 wide leave a room of
    // 666.
    for (TMyControl* c : Parent()->Controls()) {
        if (c == FControl || !c->Visible()) continue;
        const bool sameAxis = Horizontal() ? (c->Align() == alLeft || c->Align() == alRight)
                                           : (c->Align() == alTop || c->Align() == alBottom);
        if (sameAxis) room -= Horizontal() ? c->Width() : c->Height();
    }
    // The max keeps the upper bound no lower than minSize, as std::clamp needs. When the other
    // strips leave less than minSize, the size becomes minSize.
    const int size = std::clamp(FStartSize + delta, minSize, std::max(room, minSize));
    const RECT r = FControl->GetBoundsRect();
    if (Horizontal())
        FControl->SetBounds(r.left, r.top, size, r.bottom - r.top);
    else
        FControl->SetBounds(r.left, r.top, r.right - r.left, size);
}

LRESULT TMySplitter::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_SETCURSOR:
        // Only over the client area; TRUE keeps the default cursor from being set afterwards.
        if (LOWORD(LParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, Horizontal() ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        // A press with no control beside it starts no drag and takes no capture.
        FControl = ResizedControl();
        if (FControl) {
            FDownPoint = ClientToScreen(POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)});
            FStartSize = Horizontal() ? FControl->Width() : FControl->Height();
            SetCapture(Handle());
        }
        return 0;
    case WM_MOUSEMOVE:
        // Plain hovering without a drag resizes nothing.
        if (FControl && GetCapture() == Handle())
            ResizeTo(ClientToScreen(POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}));
        return 0;
    case WM_LBUTTONUP:
        if (FControl && GetCapture() == Handle()) {
            ResizeTo(ClientToScreen(POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}));
            // FControl is cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds it
            // already cleared. OnMoved runs only here, at a normal release.
            FControl = nullptr;
            ReleaseCapture();
            if (OnMoved) OnMoved(*this);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag ends the drag; the control keeps the size of the last move
        // and OnMoved does not run.
        FControl = nullptr;
        break;
    }
    return TMyControl::OnMessage(Msg, WParam, LParam);
}

// ---------------------------------------------------------------------------
// Check box

TMyCheckBox::~TMyCheckBox() {
    // Unregisters, so the action no longer calls ActionChanged on a destroyed box.
    if (FAction) FAction->RemoveClient(this);
}

bool TMyCheckBox::Create(const TMyCheckBoxArgs& Args) {
    OnClick = Args.OnClick;
    // BS_CHECKBOX does not toggle itself on a click; Click does the toggling.
    if (!CreateHandle(PlacementOf(Args), L"BUTTON", Args.Caption, BS_CHECKBOX | WS_TABSTOP, 0))
        return false;
    // Needs the window, so it runs after CreateHandle. A bound action then overrides Args.Checked
    // through ActionChanged.
    SetChecked(Args.Checked);
    FAction = Args.Action;
    if (FAction) {
        FAction->AddClient(this);
        ActionChanged();
    }
    return true;
}

bool TMyCheckBox::Checked() const {
    // Without a window the box reads as unchecked.
    return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TMyCheckBox::SetChecked(bool Value) {
    if (Handle()) SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TMyCheckBox::Click() {
    // A bound box never toggles itself; it only shows the state the action reports back.
    if (FAction) {
        // The action's new state comes back through ActionChanged.
        FAction->Execute();
        return;
    }
    SetChecked(!Checked());
    TMyControl::Click();
}

bool TMyCheckBox::OnNotify(UINT Msg, WPARAM WParam, LPARAM, LRESULT& Result) {
    // Anything else returns false so the message is handled further on.
    if (Msg != WM_COMMAND || HIWORD(WParam) != BN_CLICKED) return false;
    Click();
    Result = 0;
    return true;
}

void TMyCheckBox::ActionChanged() {
    if (!FAction || !Handle()) return;
    SetWindowTextW(Handle(), FAction->Caption().c_str());
    SetChecked(FAction->Checked());
    SetEnabled(FAction->Enabled());
    SetVisible(FAction->Visible());
}

// ---------------------------------------------------------------------------
// Radio group

bool TMyRadioButton::Create(TMyRadioGroup& Group, int Index, const std::wstring& Caption) {
    FGroup = &Group;
    FIndex = Index;
    TPlacement place;
    place.Parent = &Group;
    SetColor(Group.Color());
    // WS_GROUP on the first button starts the group. The buttons get their bounds later from the
    // group's Arrange.
    return CreateHandle(place, L"BUTTON", Caption, BS_RADIOBUTTON | (Index == 0 ? WS_GROUP : 0), 0);
}

bool TMyRadioButton::OnNotify(UINT Msg, WPARAM WParam, LPARAM, LRESULT& Result) {
    if (Msg != WM_COMMAND || HIWORD(WParam) != BN_CLICKED) return false;
    // BS_RADIOBUTTON checks nothing by itself; the group sets every button's check.
    FGroup->ButtonClicked(FIndex);
    Result = 0;
    return true;
}

bool TMyRadioButton::DialogKey(TMyControl& Focused, WORD Key) {
    if (&Focused != this) return false;
    int step = 0;
    if (Key == VK_UP || Key == VK_LEFT) step = -1;
    if (Key == VK_DOWN || Key == VK_RIGHT) step = 1;
    if (step == 0) return false;
    const int n = FGroup->Count();
    // Wraps at both ends: with 3 buttons, Up on button 0 gives (0 - 1 + 3) % 3 = 2. The group has
    // at least this button, so n is never 0.
    const int next = (FIndex + step + n) % n;
    FGroup->Button(next).SetFocus();
    // An arrow key picks the item as a click does, so the group's OnClick runs.
    FGroup->ButtonClicked(next);
    return true;
}

bool TMyRadioGroup::Create(const TMyRadioGroupArgs& Args) {
    OnClick = Args.OnClick;
    if (!CreateHandle(PlacementOf(Args), L"BUTTON", Args.Caption, BS_GROUPBOX | WS_CLIPCHILDREN,
                      WS_EX_CONTROLPARENT))
        return false;
    // The buttons are made after the frame's window exists, since it is their parent.
    for (size_t i = 0; i < Args.Items.size(); ++i) {
        FButtons.push_back(std::make_unique<TMyRadioButton>());
        FButtons.back()->Create(*this, static_cast<int>(i), Args.Items[i]);
    }
    Arrange();
    SetItemIndex(Args.ItemIndex);
    return true;
}

void TMyRadioGroup::SetItemIndex(int Value) {
    // With 3 items, 7 becomes 2 and -5 becomes -1. With no items the range is -1..-1, so the index
    // is always -1.
    Value = std::clamp(Value, -1, Count() - 1);
    FItemIndex = Value;
    for (int i = 0; i < Count(); ++i) {
        HWND button = FButtons[i]->Handle();
        SendMessageW(button, BM_SETCHECK, i == Value ? BST_CHECKED : BST_UNCHECKED, 0);
        // Tab reaches the group at its checked button (the first when none is).
        const bool stop = i == Value || (Value < 0 && i == 0);
        LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
        style = stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        // Only the tab stop bit changes, so exactly one button of a non-empty group is a tab stop.
        SetWindowLongPtrW(button, GWL_STYLE, style);
    }
}

void TMyRadioGroup::ButtonClicked(int Index) {
    // Only user picks come here, so OnClick follows; SetItemIndex on its own runs no click.
    SetItemIndex(Index);
    Click();
}

void TMyRadioGroup::Arrange() {
    // One column: the items share the height below the caption equally.
    const int n = Count();
    if (n == 0) return;
    const int line = Font().LineHeight();
    const int free = ClientHeight() - line - 5;
    const int height = std::max(free / n, 0);
    // Any remainder of the division is split above and below. For example, client height 100 and
    // line height 15 give free 80; with 3 items, height is 26 and top is 15 + 1 + (80 % 3) / 2 =
    // 17, so the rows start at 17, 43 and 69.
    const int top = line + 1 + (free % n) / 2;
    const int width = std::max(ClientWidth() - 10, 0);
    for (int i = 0; i < n; ++i)
        FButtons[i]->SetBounds(8, top + i * height, width, height);
}

LRESULT TMyRadioGroup::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_SIZE: {
        // The base handles the size first, so Arrange reads the new client size.
        const LRESULT r = TMyControl::OnMessage(Msg, WParam, LParam);
        Arrange();
        return r;
    }
    case WM_ERASEBKGND: {
        // The frame draws no background of its own.
        RECT r;
        GetClientRect(Handle(), &r);
        // Fills with the brush CtlColor returns for this DC, so the frame matches its buttons'
        // background.
        FillRect(reinterpret_cast<HDC>(WParam), &r, CtlColor(reinterpret_cast<HDC>(WParam)));
        return 1;
    }
    }
    return TMyControl::OnMessage(Msg, WParam, LParam);
}

// ---------------------------------------------------------------------------
// Button

TMyButton::~TMyButton() {
    // Unregisters from the action, as the check box does.
    if (FAction) FAction->RemoveClient(this);
}

bool TMyButton::Create(const TMyButtonArgs& Args) {
    Default = Args.Default;
    Cancel = Args.Cancel;
    ModalResult = Args.ModalResult;
    OnClick = Args.OnClick;
    // BS_DEFPUSHBUTTON gives the default button its heavier frame.
    const DWORD style = (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
    if (!CreateHandle(PlacementOf(Args), L"BUTTON", Args.Caption, style, 0)) return false;
    FAction = Args.Action;
    if (FAction) {
        FAction->AddClient(this);
        ActionChanged();
    }
    return true;
}

void TMyButton::Click() {
    // Set before OnClick runs, so OnClick sees the modal result and may change it. The action runs
    // only when there is no OnClick.
    if (ModalResult != 0)
        if (TMyForm* form = Form()) form->ModalResult = ModalResult;
    if (OnClick)
        OnClick(*this);
    else if (FAction)
        FAction->Execute();
}

bool TMyButton::OnNotify(UINT Msg, WPARAM WParam, LPARAM, LRESULT& Result) {
    if (Msg != WM_COMMAND || HIWORD(WParam) != BN_CLICKED) return false;
    Click();
    Result = 0;
    return true;
}

bool TMyButton::DialogKey(TMyControl& Focused, WORD Key) {
    // A hidden or disabled button takes no Enter or Esc, leaving the key to other buttons.
    if (!Visible() || !Enabled()) return false;
    if ((Key == VK_RETURN && (Default || &Focused == this)) || (Key == VK_ESCAPE && Cancel)) {
        Click();
        return true;
    }
    return false;
}

void TMyButton::ActionChanged() {
    // Unlike the check box, a button shows no checked state from its action.
    if (!FAction || !Handle()) return;
    SetWindowTextW(Handle(), FAction->Caption().c_str());
    SetEnabled(FAction->Enabled());
    SetVisible(FAction->Visible());
}

// ---------------------------------------------------------------------------
// Memo

bool TMyMemo::Create(const TMyMemoArgs& Args) {
    FWantReturns = Args.WantReturns;
    // ParentColor copies the parent's colour once, at creation.
    SetColor(Args.ParentColor && Args.Parent ? Args.Parent->Color() : Args.Color);
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL;
    if (Args.ReadOnly) style |= ES_READONLY;
    // Without WordWrap, lines stay whole and scroll sideways.
    if (!Args.WordWrap) style |= ES_AUTOHSCROLL | WS_HSCROLL;
    if (Args.VertScrollBar) style |= WS_VSCROLL;
    if (Args.TabStop) style |= WS_TABSTOP;
    return CreateHandle(PlacementOf(Args), L"EDIT", Args.Text, style,
                        Args.Border ? WS_EX_CLIENTEDGE : 0);
}

std::wstring TMyMemo::Text() const {
    if (!Handle()) return {};
    // One extra element leaves room for the terminator; the resize keeps only what GetWindowTextW
    // copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TMyMemo::SetText(const std::wstring& Value) {
    if (Handle()) SetWindowTextW(Handle(), Value.c_str());
}

LRESULT TMyMemo::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_GETDLGCODE) {
        // Clearing DLGC_WANTTAB lets Tab move the focus instead of entering a tab character.
        LRESULT code = TMyControl::OnMessage(Msg, WParam, LParam) & ~DLGC_WANTTAB;
        // Without WantReturns, Enter is left to the dialog keys, where the form's default button
        // takes it.
        if (!FWantReturns) code &= ~DLGC_WANTALLKEYS;
        return code;
    }
    return TMyControl::OnMessage(Msg, WParam, LParam);
}
