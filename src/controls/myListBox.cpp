/*
 * Runs a list box over the system LISTBOX class. TMyListBoxItems holds the items in a vector while
 * no window exists and in the window itself once one does. MoveIntoWindow after creation and
 * MoveOutOfWindow on WM_DESTROY carry the texts and objects across, so each item operation checks
 * Window() and goes to one store or the other. Items are owner-drawn: DrawRequest sets up a canvas
 * for the duration of DrawItem. Mouse moves drive a tracking tooltip that shows an item's full
 * text over it when the text is wider than the visible item. The messages that move or change the
 * items cancel that tip.
 */
#include "controls/myListBox.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "controls/myClipboard.h"
#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myHandle.h"
#include "lib/myMonitor.h"
#include "lib/my_safedll.h"
#include "lib/myTextEncoding.h"

// ---------------------------------------------------------------------------
// The items as a backing list

HWND TMyListBoxItems::Window() const {
    // Non-null only while FInWindow is set, and then it is the owner's handle.
    return FInWindow ? FOwner.Handle() : nullptr;
}

int TMyListBoxItems::Count() const {
    if (HWND w = Window()) {
        const LRESULT n = SendMessageW(w, LB_GETCOUNT, 0, 0);
        // An LB_ERR result counts as an empty list.
        return n == LB_ERR ? 0 : static_cast<int>(n);
    }
    return static_cast<int>(FStore.size());
}

void TMyListBoxItems::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::wstring TMyListBoxItems::GetWide(int Index) const {
    // An index out of range gives an empty string instead of throwing, unlike Get.
    if (Index < 0 || Index >= Count()) return {};
    HWND w = Window();
    if (!w) return FStore[Index].Text;
    const LRESULT length = SendMessageW(w, LB_GETTEXTLEN, Index, 0);
    if (length == LB_ERR || length <= 0) return {};
    // One extra character holds the terminator that LB_GETTEXT writes, and the string is then cut
    // to the length the call returned.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(w, LB_GETTEXT, Index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

std::string TMyListBoxItems::Get(int Index) const {
    CheckIndex(Index);
    return WideToStored(GetWide(Index));
}

TMyObject* TMyListBoxItems::GetObject(int Index) const {
    CheckIndex(Index);
    if (HWND w = Window()) {
        const LRESULT data = SendMessageW(w, LB_GETITEMDATA, Index, 0);
        return data == LB_ERR ? nullptr : reinterpret_cast<TMyObject*>(data);
    }
    return FStore[Index].Object;
}

void TMyListBoxItems::PutObject(int Index, TMyObject* Obj) {
    CheckIndex(Index);
    if (HWND w = Window())
        SendMessageW(w, LB_SETITEMDATA, Index, reinterpret_cast<LPARAM>(Obj));
    else
        FStore[Index].Object = Obj;
}

TMyListBoxItems::TItem TMyListBoxItems::Take(int Index) {
    // The text and object are read first, because Delete removes the item.
    TItem item{GetWide(Index), GetObject(Index)};
    Delete(Index);
    return item;
}

void TMyListBoxItems::InsertItem(int Index, const TItem& Item) {
    HWND w = Window();
    if (!w) {
        FStore.insert(FStore.begin() + Index, Item);
        return;
    }
    // An index equal to the count appends, by passing -1. LB_ERRSPACE becomes bad_alloc, and any
    // other negative result becomes an EListError. The item data is then set at the index the box
    // reports.
    const LRESULT at = SendMessageW(w, LB_INSERTSTRING, Index == Count() ? -1 : Index,
                                    reinterpret_cast<LPARAM>(Item.Text.c_str()));
    if (at == LB_ERRSPACE) throw std::bad_alloc();
    if (at < 0) throw EListError("List box refused the item (" + std::to_string(Index) + ")");
    SendMessageW(w, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(Item.Object));
}

void TMyListBoxItems::Put(int Index, const std::string& S) {
    CheckIndex(Index);
    HWND w = Window();
    if (!w) {
        FStore[Index].Text = StoredToWide(S);
        return;
    }
    // The list box cannot change a text in place: the item is made anew,
    // with its object and its selection.
    const bool selected = SendMessageW(w, LB_GETSEL, Index, 0) > 0;
    TItem item = Take(Index);
    item.Text = StoredToWide(S);
    InsertItem(Index, item);
    // wParam TRUE selects and lParam names the item, which is reinserted at its old index.
    if (selected) SendMessageW(w, LB_SETSEL, TRUE, Index);
}

int TMyListBoxItems::Capacity() const {
    // The reported size never falls below the number of items.
    return std::max(FCapacity, Count());
}

void TMyListBoxItems::SetCapacity(int N) {
    // The size only grows. In the window, LB_INITSTORAGE reserves room for the items beyond the
    // current count: 10 items and N = 100 reserve 90.
    if (N <= Capacity()) return;
    FCapacity = N;
    if (HWND w = Window())
        SendMessageW(w, LB_INITSTORAGE, static_cast<WPARAM>(N - Count()), 0);
    else
        FStore.reserve(static_cast<size_t>(N));
}

void TMyListBoxItems::Clear() {
    if (HWND w = Window())
        SendMessageW(w, LB_RESETCONTENT, 0, 0);
    else
        FStore.clear();
}

void TMyListBoxItems::Delete(int Index) {
    CheckIndex(Index);
    if (HWND w = Window())
        SendMessageW(w, LB_DELETESTRING, Index, 0);
    else
        FStore.erase(FStore.begin() + Index);
}

void TMyListBoxItems::InsertObject(int Index, const std::string& S, TMyObject* Obj) {
    // Unlike CheckIndex, this lets Index equal Count, which appends.
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    InsertItem(Index, TItem{StoredToWide(S), Obj});
}

void TMyListBoxItems::Exchange(int I, int J) {
    CheckIndex(I);
    CheckIndex(J);
    if (I == J) return;
    // The higher item is taken first, so the lower index still names its item. With I = 1 and J =
    // 4, both are taken, then inserting at 1 and then at 4 puts each item where the other was.
    const int low = std::min(I, J);
    const int high = std::max(I, J);
    TItem second = Take(high);
    TItem first = Take(low);
    InsertItem(low, second);
    InsertItem(high, first);
}

void TMyListBoxItems::Move(int Cur, int New) {
    if (Cur == New) return;
    CheckIndex(Cur);
    CheckIndex(New);
    // New was checked against the count before the take. The list is then one shorter, so a New at
    // the old last index appends.
    InsertItem(New, Take(Cur));
}

void TMyListBoxItems::BeginUpdate() {
    // Only the outermost BeginUpdate stops redrawing. The test comes before the base raises the
    // count.
    if (UpdateCount() == 0)
        if (HWND w = Window()) SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    TMyBackingList::BeginUpdate();
}

void TMyListBoxItems::EndUpdate() {
    TMyBackingList::EndUpdate();
    // The test comes after the base lowers the count, so only the outermost EndUpdate turns
    // redrawing back on. It invalidates the whole box, because changes made with redraw off were
    // not painted.
    if (UpdateCount() == 0)
        if (HWND w = Window()) {
            SendMessageW(w, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(w, nullptr, TRUE);
        }
}

void TMyListBoxItems::MoveIntoWindow() {
    // Set first so that each InsertItem goes to the window; the swap leaves FStore empty. This
    // needs the owner's handle to exist already.
    FInWindow = true;
    std::vector<TItem> items;
    items.swap(FStore);
    for (const TItem& item : items)
        InsertItem(Count(), item);
}

void TMyListBoxItems::MoveOutOfWindow() {
    if (!Window()) return;
    std::vector<TItem> items;
    const int n = Count();
    for (int i = 0; i < n; ++i)
        items.push_back(TItem{GetWide(i), GetObject(i)});
    FInWindow = false;
    FStore.swap(items);
}

// ---------------------------------------------------------------------------
// The control

TMyCustomListBox::~TMyCustomListBox() {
    // While this object is whole, so that the items leave the window.
    DestroyHandleForGood();
}

bool TMyCustomListBox::Create(const TMyListBoxArgs& Args) {
    FStyle = Args.Style;
    FMultiSelect = Args.MultiSelect;
    FItemHeight = Args.ItemHeight;
    SetColor(Args.Color);
    DragMode = Args.DragMode;
    PopupMenu = Args.PopupMenu;
    OnClick = Args.OnClick;
    OnDblClick = Args.OnDblClick;
    OnDrawItem = Args.OnDrawItem;
    OnData = Args.OnData;
    OnItemLook = Args.OnItemLook;
    OnExit = Args.OnExit;
    OnKeyDown = Args.OnKeyDown;
    OnMouseDown = Args.OnMouseDown;
    OnDragOver = Args.OnDragOver;
    OnDragDrop = Args.OnDragDrop;
    // The list box is never sorted itself: the wide list keeps the order,
    // so that item i of the window is item i of the list.
    DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
    switch (FStyle) {
    case lbStandard:
        style |= LBS_HASSTRINGS;
        break;
    case lbOwnerDrawFixed:
        style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        break;
    case lbOwnerDrawVariable:
        style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
        break;
    case lbVirtual:
    case lbVirtualOwnerDraw:
        // LBS_NODATA takes fixed owner-draw without LBS_HASSTRINGS. The virtual styles therefore
        // store no texts, and ItemText asks OnData for them.
        style |= LBS_OWNERDRAWFIXED | LBS_NODATA;
        break;
    }
    // ExtendedSelect chooses Shift and Ctrl range selection; otherwise each click toggles an item.
    if (FMultiSelect) style |= Args.ExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    DWORD exStyle = Args.Border ? WS_EX_CLIENTEDGE : 0;
    if (Args.RightToLeft) exStyle |= WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    if (!CreateHandle(PlacementOf(Args), L"LISTBOX", L"", style, exStyle)) return false;
    // The height is a design value, scaled to the window's DPI when sent. lbStandard keeps the
    // system's height.
    if (FStyle != lbStandard) SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(FItemHeight));
    // Items added before the window existed move into it now.
    FItems.MoveIntoWindow();
    SetSorted(Args.Sorted);
    return true;
}

void TMyCustomListBox::SetSorted(bool Value) {
    FWideItems.SetSorted(Value);
}

void TMyCustomListBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    if (Handle() && FStyle != lbStandard) {
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(Value));
        Invalidate();
    }
}

void TMyCustomListBox::SetItemCount(int Value) {
    // Ignored when there is no handle or the style is not virtual.
    if (Handle() && IsVirtual()) SendMessageW(Handle(), LB_SETCOUNT, Value, 0);
}

int TMyCustomListBox::ItemIndex() const {
    // No handle or an empty list gives -1. Multi-select reads the caret item, and single-select
    // reads the current selection.
    if (!Handle() || SendMessageW(Handle(), LB_GETCOUNT, 0, 0) <= 0) return -1;
    return static_cast<int>(
        SendMessageW(Handle(), FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TMyCustomListBox::SetItemIndex(int Value) {
    if (!Handle()) return;
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETCARETINDEX, Value, FALSE);
    else
        SendMessageW(Handle(), LB_SETCURSEL, Value, 0);
}

int TMyCustomListBox::SelCount() const {
    if (!Handle()) return 0;
    // With single selection, the count is 1 when an item is selected and 0 otherwise. A negative
    // LB_GETSELCOUNT (LB_ERR) reads as 0.
    if (!FMultiSelect) return SendMessageW(Handle(), LB_GETCURSEL, 0, 0) >= 0 ? 1 : 0;
    const LRESULT n = SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

bool TMyCustomListBox::Selected(int Index) const {
    return Handle() && SendMessageW(Handle(), LB_GETSEL, Index, 0) > 0;
}

void TMyCustomListBox::SetSelected(int Index, bool Value) {
    if (!Handle()) return;
    // Single selection clears only its own item: clearing an index that is not selected leaves the
    // current selection alone.
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETSEL, Value, Index);
    else if (Value)
        SendMessageW(Handle(), LB_SETCURSEL, Index, 0);
    else if (Selected(Index))
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void TMyCustomListBox::ClearSelection() {
    if (!Handle()) return;
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
    else
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void TMyCustomListBox::DeleteSelected() {
    // Runs from the end down, so each delete shifts only items already visited. With items 1 and 3
    // selected, 3 goes first, then 1.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (Selected(i)) FWideItems.Delete(i);
}

int TMyCustomListBox::ItemAtPos(POINT P) const {
    if (!Handle()) return -1;
    const LRESULT r = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(P.x, P.y));
    // LB_ITEMFROMPOINT gives the nearest item in the low word, and a nonzero high word when the
    // point lies outside the client area.
    if (HIWORD(r) != 0) return -1; // outside the items
    const int index = LOWORD(r);
    // The index is also checked against the count, and -1 is returned otherwise.
    return index < SendMessageW(Handle(), LB_GETCOUNT, 0, 0) ? index : -1;
}

RECT TMyCustomListBox::ItemRect(int Index) const {
    RECT r = {};
    if (Handle()) SendMessageW(Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
    return r;
}

bool TMyCustomListBox::KeepsPressForDrag(WPARAM Flags, POINT P) {
    // Pressing an item of the selection drags the selection as it is.
    if (!FMultiSelect || (Flags & (MK_SHIFT | MK_CONTROL))) return false;
    const int index = ItemAtPos(P);
    return index >= 0 && Selected(index);
}

std::wstring TMyCustomListBox::ItemText(int Index) {
    // Virtual lists have no stored texts, so OnData supplies each one.
    if (IsVirtual() && OnData) {
        std::wstring data;
        OnData(*this, Index, data);
        return data;
    }
    return FItems.GetWide(Index);
}

void TMyCustomListBox::DrawItem(int Index, const RECT& Rect, UINT State) {
    const bool ownerDraw =
        FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw;
    if (ownerDraw && OnDrawItem) {
        OnDrawItem(*this, Index, Rect, State);
        return;
    }
    // DrawRequest chose the brush colour, which is highlight when the item is selected. FCanvas is
    // set only during DrawRequest, so DrawItem must run from there.
    FCanvas->FillRect(Rect);
    RECT text = Rect;
    UINT flags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    if (GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_RIGHT) {
        // Right-to-left: the text keeps to the right edge, 2 pixels in.
        text.right -= 2;
        flags |= DT_RIGHT | DT_RTLREADING;
    } else {
        text.left += 2;
    }
    const std::wstring s = ItemText(Index);
    FCanvas->DrawString(s.c_str(), -1, text, flags);
}

void TMyCustomListBox::DrawRequest(const DRAWITEMSTRUCT& Item) {
    TMyCanvas canvas(Item.hDC, Font());
    // FCanvas is reset on every exit, thrown or not, so it never points at this stack canvas
    // afterwards.
    TMyScopeExit drawing([this] { FCanvas = nullptr; });
    FCanvas = &canvas;
    canvas.Brush.Color = Color();
    canvas.Font.Color = Font().Color;
    // itemID is -1 as an unsigned value for an empty list, and the cast makes it negative.
    const int index = static_cast<int>(Item.itemID);
    RECT rect = Item.rcItem;
    if (index >= 0 && (Item.itemState & ODS_SELECTED)) {
        canvas.Brush.Color = clHighlight;
        canvas.Font.Color = clHighlightText;
    }
    // An empty list with the focus asks for its focus rectangle alone.
    if (index < 0)
        canvas.FillRect(rect);
    else
        DrawItem(index, rect, Item.itemState);
    // Drawn last, on top of the item or the fill.
    if (Item.itemState & ODS_FOCUS) canvas.DrawFocusRect(rect);
}

bool TMyCustomListBox::OnNotify(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
    switch (Msg) {
    case WM_COMMAND:
        if (HIWORD(WParam) == LBN_SELCHANGE) {
            Click();
        } else if (HIWORD(WParam) == LBN_DBLCLK) {
            if (OnDblClick) OnDblClick(*this);
        } else {
            // Other notification codes are reported as not handled.
            return false;
        }
        Result = 0;
        return true;
    case WM_DRAWITEM:
        DrawRequest(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
        Result = TRUE;
        return true;
    case WM_MEASUREITEM:
        // Every item gets the same scaled height, including in variable owner-draw.
        reinterpret_cast<MEASUREITEMSTRUCT*>(LParam)->itemHeight =
            static_cast<UINT>(Scale(FItemHeight));
        Result = TRUE;
        return true;
    }
    return false;
}

LRESULT TMyCustomListBox::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_MOUSEMOVE:
        TrackTip(POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}, WParam);
        break;
    case WM_MOUSELEAVE:
        // A TME_LEAVE request ends with its WM_MOUSELEAVE, so clearing the flag lets the next move
        // ask again.
        FWatchingLeave = false;
        CancelHint();
        break;
    // Whatever moves, changes or hides the items, or starts an action of
    // the user, leaves the tip showing a text that may no longer be there.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_SIZE:
    case WM_CANCELMODE:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCOUNT:
    case LB_SETITEMHEIGHT:
    case LB_SETTOPINDEX:
        CancelHint();
        break;
    case WM_SHOWWINDOW:
    case WM_ENABLE:
        // WParam FALSE means the list is being hidden or disabled.
        if (!WParam) CancelHint();
        break;
    case WM_DESTROY:
        // Runs before the base handling, while the window still holds its items.
        DestroyTip();
        FItems.MoveOutOfWindow();
        break;
    }
    return TMyControl::OnMessage(Msg, WParam, LParam);
}

// ---------------------------------------------------------------------------
// The tip over an item that does not fit
//
// A tracking tooltip that the list moves and shows itself: the tip follows
// the item under the mouse at once and needs no hover timer of the tooltip
// control. It lies over the item, the text where the item's text is, so the
// cut text reads on beyond the list's edge; the mouse passes through it to
// the list.

TMyItemLook TMyCustomListBox::ItemLook(int Index) {
    TMyItemLook look;
    const bool ownerDraw =
        FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw;
    // Owner-drawn lists describe their item through OnItemLook. For the other styles only the text
    // is set, and the rest of look keeps its defaults.
    if (ownerDraw && OnItemLook)
        OnItemLook(*this, Index, look);
    else
        look.Text = ItemText(Index);
    return look;
}

bool TMyCustomListBox::MakeTip() {
    if (FTip) return true;
    // Owned by the form, so that it stays above it.
    HWND owner = GetAncestor(Handle(), GA_ROOT);
    // Kept as a lambda so that creation can be tried again after the classes are registered.
    auto make = [owner] {
        return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    };
    // Under the program's manifest the system registers the class on first
    // use; without one the library must register it. comctl32 is not a
    // KnownDLL, so it comes from the system folder only.
    FTip = make();
    if (!FTip) {
        using TInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        if (auto init = SystemProc<TInit>(L"comctl32.dll", "InitCommonControlsEx")) {
            const INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_WIN95_CLASSES};
            init(&classes);
            FTip = make();
        }
    }
    if (!FTip) return false;
    // https://learn.microsoft.com/windows/win32/controls/implement-tracking-tooltips
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // TTF_TRACK with TTF_ABSOLUTE places the tip exactly at the TTM_TRACKPOSITION point.
    // TTF_TRANSPARENT passes mouse messages through to the list. Tool id 1 is the one that
    // CancelHint and TrackTip name.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.hwnd = Handle();
    tool.uId = 1;
    // A placeholder; TrackTip sets the real text before each show.
    tool.lpszText = const_cast<wchar_t*>(L"");
    if (!SendMessageW(FTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        DestroyTip();
        return false;
    }
    return true;
}

void TMyCustomListBox::DestroyTip() {
    FTipIndex = -1;
    FTipShown = false;
    // The form may have taken it down already, as its owner.
    if (FTip && IsWindow(FTip)) DestroyWindow(FTip);
    FTip = nullptr;
}

void TMyCustomListBox::CancelHint() {
    FTipIndex = -1;
    // The system repeats the last mouse move when windows change under the
    // pointer: the tip waits for the mouse to move for real.
    FTipQuiet = true;
    // Nothing more to do unless the tip is showing.
    if (!FTipShown || !FTip) return;
    FTipShown = false;
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle();
    tool.uId = 1;
    SendMessageW(FTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void TMyCustomListBox::TrackTip(POINT P, WPARAM Keys) {
    if (!FWatchingLeave) {
        // Armed once, then armed again after each WM_MOUSELEAVE.
        TRACKMOUSEEVENT leave = {sizeof(leave), TME_LEAVE, Handle(), 0};
        FWatchingLeave = TrackMouseEvent(&leave) != FALSE;
    }
    // While quiet, a move to the point last seen is the system's repeat and is dropped. Any other
    // point ends the quiet.
    if (FTipQuiet && P.x == FTipPoint.x && P.y == FTipPoint.y) return;
    FTipQuiet = false;
    FTipPoint = P;
    // A press under way selects or drags; a tip would only be in the way.
    const int index = (Keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) ? -1 : ItemAtPos(P);
    // For the same item as before, the tip stays as it is, shown or not. FTipIndex is set before
    // the fit test below, so an item whose text fits is not measured again on every move.
    if (index == FTipIndex) return;
    CancelHint();
    // CancelHint set the quiet flag, but the move being handled is a real one.
    FTipQuiet = false;
    FTipIndex = index;
    if (index < 0) return;

    const TMyItemLook look = ItemLook(index);
    if (look.Text.empty()) return;
    HFONT font = Font().Handle(look.Style);
    SIZE extent = {};
    {
        TMyScreenDC screen;
        if (!screen.Handle()) return;
        HGDIOBJ old = SelectObject(screen.Handle(), font);
        RECT measured = {0, 0, 0, 0};
        // Measured on a screen DC with the item's own font style, as a single line with no
        // prefixes.
        DrawTextW(screen.Handle(), look.Text.c_str(), static_cast<int>(look.Text.size()), &measured,
                  DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
        SelectObject(screen.Handle(), old);
        extent = {measured.right - measured.left, measured.bottom - measured.top};
    }
    const RECT item = ItemRect(index);
    RECT client = {};
    GetClientRect(Handle(), &client);
    // Room is the visible width right of the indent. An item from 0 to 200 with client right 180
    // and indent 4 gives 176, so a 190-pixel text gets a tip and a 170-pixel text does not.
    const LONG room = std::min(item.right, client.right) - item.left - look.Indent;
    if (extent.cx <= room) return;
    if (!MakeTip()) return;

    // The text's own rectangle on the screen, where the item draws it.
    const bool rightToLeft = (GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_RIGHT) != 0;
    RECT text;
    // Right-to-left text ends Indent pixels from the item's right edge. In both directions the
    // text is centred vertically in the item.
    text.left = rightToLeft ? item.right - look.Indent - extent.cx : item.left + look.Indent;
    text.top = item.top + (item.bottom - item.top - extent.cy) / 2;
    text.right = text.left + extent.cx;
    text.bottom = text.top + extent.cy;
    // The rectangle's two corners go to screen coordinates.
    MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&text), 2);

    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle();
    tool.uId = 1;
    tool.lpszText = const_cast<wchar_t*>(look.Text.c_str());
    SendMessageW(FTip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Kept on the item's monitor: a text wider than it breaks into lines.
    RECT screenItem = item;
    MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&screenItem), 2);
    const RECT area = WorkAreaOfRect(screenItem);
    RECT frame = {0, 0, 0, 0};
    // TRUE grows a text rectangle to the window rectangle around it. On an empty rectangle that
    // gives the frame's size, so widest is the text width the work area allows.
    SendMessageW(FTip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&frame));
    const LONG widest = RectWidth(area) - (frame.right - frame.left);
    if (widest > 0) SendMessageW(FTip, TTM_SETMAXTIPWIDTH, 0, widest);
    // The text is set after the maximum width, so the wrapping applies to it.
    SendMessageW(FTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // The text rectangle becomes the tip's window rectangle, so the tip's text lands over the
    // item's text.
    SendMessageW(FTip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    LONG left = text.left;
    const LONG width = text.right - text.left;
    // The tip is kept inside the work area, and the left edge wins when the tip is wider. An area
    // from 0 to 1920 with left 1800 and width 200 moves the tip to 1720.
    if (left + width > area.right) left = area.right - width;
    if (left < area.left) left = area.left;
    SendMessageW(FTip, TTM_TRACKPOSITION, 0, MAKELPARAM(left, text.top));
    SendMessageW(FTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    FTipShown = true;
}

void TMyCustomListBox::ChangeScale(int OldDpi, int NewDpi) {
    TMyControl::ChangeScale(OldDpi, NewDpi);
    // The item height is a design value, so it is sent again at the new DPI.
    if (Handle() && FStyle != lbStandard)
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(FItemHeight));
}

void TMyCustomListBox::GetSelectedText(std::wstring& Text) {
    TMyWStrings selected;
    const int wanted = SelCount();
    const int n = GetCount();
    // Stops as soon as it has found as many selected items as SelCount reported.
    for (int i = 0, found = 0; i < n && found < wanted; ++i)
        if (Selected(i)) {
            selected.Add(FWideItems.Get(i));
            ++found;
        }
    Text = selected.GetText();
}

void TMyCustomListBox::CopyToClipboard() {
    std::wstring text;
    GetSelectedText(text);
    SetClipboardWideText(text);
}

void TMyCustomListBox::CutToClipboard() {
    // Copied before deleting, since GetSelectedText reads the selected items.
    CopyToClipboard();
    DeleteSelected();
}

void TMyCustomListBox::PasteFromClipboard() {
    // The first selected index, or 0 when nothing is selected. Deleting the selection leaves the
    // items before it in place, so the pasted lines go where the selection began: with 2, 3 and 5
    // selected, the paste goes in at 2.
    int first = 0;
    for (int i = 0, n = GetCount(); i < n; ++i)
        if (Selected(i)) {
            first = i;
            break;
        }
    DeleteSelected();
    TMyWStrings lines;
    lines.SetText(GetClipboardWideText());
    FWideItems.InsertStrings(first, lines);
}

TListBoxStyle TMyListBox::AllowedStyle(TListBoxStyle Style) {
    // lbStandard becomes fixed owner-draw, so its items are drawn by DrawItem and take
    // FItemHeight. The other styles pass through unchanged.
    return Style == lbStandard ? lbOwnerDrawFixed : Style;
}

bool TMyListBox::Create(const TMyListBoxArgs& Args) {
    // Copied so the style can change without touching the caller's arguments.
    TMyListBoxArgs args = Args;
    args.Style = AllowedStyle(Args.Style);
    return TMyCustomListBox::Create(args);
}
