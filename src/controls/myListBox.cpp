#include "controls/myListBox.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "controls/myClipboard.h"
#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myHandle.h"
#include "lib/myTextEncoding.h"

// ---------------------------------------------------------------------------
// The items as a backing list

HWND TMyListBoxItems::Window() const {
    return FInWindow ? FOwner.Handle() : nullptr;
}

int TMyListBoxItems::Count() const {
    if (HWND w = Window()) {
        const LRESULT n = SendMessageW(w, LB_GETCOUNT, 0, 0);
        return n == LB_ERR ? 0 : static_cast<int>(n);
    }
    return static_cast<int>(FStore.size());
}

void TMyListBoxItems::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::wstring TMyListBoxItems::GetWide(int Index) const {
    if (Index < 0 || Index >= Count()) return {};
    HWND w = Window();
    if (!w) return FStore[Index].Text;
    const LRESULT length = SendMessageW(w, LB_GETTEXTLEN, Index, 0);
    if (length == LB_ERR || length <= 0) return {};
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
    if (selected) SendMessageW(w, LB_SETSEL, TRUE, Index);
}

int TMyListBoxItems::Capacity() const {
    return std::max(FCapacity, Count());
}

void TMyListBoxItems::SetCapacity(int N) {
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
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    InsertItem(Index, TItem{StoredToWide(S), Obj});
}

void TMyListBoxItems::Exchange(int I, int J) {
    CheckIndex(I);
    CheckIndex(J);
    if (I == J) return;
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
    InsertItem(New, Take(Cur));
}

void TMyListBoxItems::BeginUpdate() {
    if (UpdateCount() == 0)
        if (HWND w = Window()) SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    TMyBackingList::BeginUpdate();
}

void TMyListBoxItems::EndUpdate() {
    TMyBackingList::EndUpdate();
    if (UpdateCount() == 0)
        if (HWND w = Window()) {
            SendMessageW(w, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(w, nullptr, TRUE);
        }
}

void TMyListBoxItems::MoveIntoWindow() {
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
        style |= LBS_OWNERDRAWFIXED | LBS_NODATA;
        break;
    }
    if (FMultiSelect) style |= Args.ExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    DWORD exStyle = Args.Border ? WS_EX_CLIENTEDGE : 0;
    if (Args.RightToLeft) exStyle |= WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    if (!CreateHandle(PlacementOf(Args), L"LISTBOX", L"", style, exStyle)) return false;
    if (FStyle != lbStandard) SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(FItemHeight));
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
    if (Handle() && IsVirtual()) SendMessageW(Handle(), LB_SETCOUNT, Value, 0);
}

int TMyCustomListBox::ItemIndex() const {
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
    if (!FMultiSelect) return SendMessageW(Handle(), LB_GETCURSEL, 0, 0) >= 0 ? 1 : 0;
    const LRESULT n = SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

bool TMyCustomListBox::Selected(int Index) const {
    return Handle() && SendMessageW(Handle(), LB_GETSEL, Index, 0) > 0;
}

void TMyCustomListBox::SetSelected(int Index, bool Value) {
    if (!Handle()) return;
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
    for (int i = GetCount() - 1; i >= 0; --i)
        if (Selected(i)) FWideItems.Delete(i);
}

int TMyCustomListBox::ItemAtPos(POINT P) const {
    if (!Handle()) return -1;
    const LRESULT r = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(P.x, P.y));
    if (HIWORD(r) != 0) return -1; // outside the items
    const int index = LOWORD(r);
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
    TMyScopeExit drawing([this] { FCanvas = nullptr; });
    FCanvas = &canvas;
    canvas.Brush.Color = Color();
    canvas.Font.Color = Font().Color;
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
            return false;
        }
        Result = 0;
        return true;
    case WM_DRAWITEM:
        DrawRequest(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
        Result = TRUE;
        return true;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(LParam)->itemHeight =
            static_cast<UINT>(Scale(FItemHeight));
        Result = TRUE;
        return true;
    }
    return false;
}

LRESULT TMyCustomListBox::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_DESTROY) FItems.MoveOutOfWindow();
    return TMyControl::OnMessage(Msg, WParam, LParam);
}

void TMyCustomListBox::ChangeScale(int OldDpi, int NewDpi) {
    TMyControl::ChangeScale(OldDpi, NewDpi);
    if (Handle() && FStyle != lbStandard)
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(FItemHeight));
}

void TMyCustomListBox::GetSelectedText(std::wstring& Text) {
    TMyWStrings selected;
    const int wanted = SelCount();
    const int n = GetCount();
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
    CopyToClipboard();
    DeleteSelected();
}

void TMyCustomListBox::PasteFromClipboard() {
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
    return Style == lbStandard ? lbOwnerDrawFixed : Style;
}

bool TMyListBox::Create(const TMyListBoxArgs& Args) {
    TMyListBoxArgs args = Args;
    args.Style = AllowedStyle(Args.Style);
    return TMyCustomListBox::Create(args);
}
