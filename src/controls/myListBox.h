#pragma once
// TMyListBox: an owner-drawn list of wide texts, each item with one
// attached object. The window is the system's wide list box: the texts are
// kept there as they are, the objects as item data. To the wide string
// lists the items are a backing list in the escaped 8-bit form (Items()),
// so the control's own WideItems and any other TMyWStrings laid over
// Items() (a list that owns the attached objects) see the same items.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/myControl.h"
#include "lib/myWStrings.h"

class TMyCustomListBox;

// lbStandard: the system draws the texts; the owner-draw styles ask
// DrawItem; the virtual styles hold no items, only a count, and ask OnData
// for the texts.
enum TListBoxStyle : unsigned char {
    lbStandard,
    lbOwnerDrawFixed,
    lbOwnerDrawVariable,
    lbVirtual,
    lbVirtualOwnerDraw
};

// State: the owner-draw item state bits (ODS_SELECTED, ODS_FOCUS ...).
using TMyDrawItemEvent =
    std::function<void(TMyCustomListBox& Control, int Index, RECT Rect, UINT State)>;
using TLBGetWideDataEvent =
    std::function<void(TMyCustomListBox& Control, int Index, std::wstring& Data)>;

// What an item shows: its text, the style of the list's font it is drawn
// in and how far in from the item's edge the text starts (client pixels).
struct TMyItemLook {
    std::wstring Text;
    TFontStyles Style = 0;
    int Indent = 2;
};
using TLBItemLookEvent =
    std::function<void(TMyCustomListBox& Control, int Index, TMyItemLook& Look)>;

// The list box's items as a backing list. Without a window (before it is
// made, after it is gone) the items live in the object, so that an owner
// can still free the objects attached to them.
class TMyListBoxItems : public TMyBackingList {
  public:
    explicit TMyListBoxItems(TMyCustomListBox& Owner) : FOwner(Owner) {}

    int Count() const override;
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    TMyObject* GetObject(int Index) const override;
    void PutObject(int Index, TMyObject* Obj) override;
    int Capacity() const override;
    void SetCapacity(int N) override;
    void Clear() override;
    void Delete(int Index) override;
    void InsertObject(int Index, const std::string& S, TMyObject* Obj) override;
    void Exchange(int I, int J) override;
    void Move(int Cur, int New) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    // The wide text of an item as the window holds it; empty outside the list.
    std::wstring GetWide(int Index) const;

  private:
    friend class TMyCustomListBox;
    struct TItem {
        std::wstring Text;
        TMyObject* Object = nullptr;
    };
    HWND Window() const;
    void CheckIndex(int Index) const;
    TItem Take(int Index);
    void InsertItem(int Index, const TItem& Item);
    // The window is made: it takes the items; the window goes: they come back.
    void MoveIntoWindow();
    void MoveOutOfWindow();

    TMyCustomListBox& FOwner;
    std::vector<TItem> FStore; // the items while there is no window
    bool FInWindow = false;
    int FCapacity = 0;
};

struct TMyListBoxArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    TListBoxStyle Style = lbOwnerDrawFixed;
    bool MultiSelect = false;
    bool ExtendedSelect = true; // with MultiSelect: Shift and Ctrl extend, a click selects one
    int ItemHeight = 16;        // design pixels
    bool Sorted = false;
    bool Border = true;
    bool RightToLeft = false;
    TColor Color = clWindow;
    TDragMode DragMode = dmManual;
    TMyPopupMenu* PopupMenu = nullptr;
    TMyNotifyEvent OnClick{}; // the selection changed by the user
    TMyNotifyEvent OnDblClick{};
    TMyDrawItemEvent OnDrawItem{};
    TLBGetWideDataEvent OnData{};
    // For an owner-drawn list: what its items show, so that the tip over an
    // item cut at the right edge shows the same text in the same font.
    TLBItemLookEvent OnItemLook{};
    TMyNotifyEvent OnExit{};
    TMyKeyEvent OnKeyDown{};
    TMyMouseEvent OnMouseDown{};
    TMyDragOverEvent OnDragOver{};
    TMyDragDropEvent OnDragDrop{};
};

class TMyCustomListBox : public TMyControl {
  public:
    TMyCustomListBox() : FItems(*this), FWideItems(&FItems) {}
    ~TMyCustomListBox() override;

    // Makes the list with the style as given.
    bool Create(const TMyListBoxArgs& Args);

    // Every reading and writing of items goes through it; the objects
    // attached to items are not freed by the list box.
    TMyWStrings& WideItems() { return FWideItems; }
    // The items as a backing list, for a wide list of other rules.
    TMyListBoxItems& Items() { return FItems; }
    int GetCount() { return FWideItems.Count(); }
    void Clear() { FWideItems.Clear(); }
    TListBoxStyle Style() const { return FStyle; }
    bool MultiSelect() const { return FMultiSelect; }
    bool Sorted() const { return FWideItems.GetSorted(); }
    // Sorts the items when switched on; the wide list keeps the order.
    void SetSorted(bool Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // The number of items of a virtual list.
    void SetItemCount(int Value);

    // The caret item of a multi-select list, the selected one otherwise;
    // -1 for an empty list.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    int SelCount() const;
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    void ClearSelection();
    void DeleteSelected();
    // The item at a client point; -1 for none.
    int ItemAtPos(POINT P) const;
    RECT ItemRect(int Index) const;

    // The drawing surface, set up for the item being drawn (only while
    // drawing: inside DrawItem and OnDrawItem).
    TMyCanvas& Canvas() { return *FCanvas; }
    // Draws item Index: OnDrawItem for the owner-draw styles when set,
    // else the item's text 2 pixels in, on one line, vertically centred.
    virtual void DrawItem(int Index, const RECT& Rect, UINT State);

    // The selected items' texts in index order, each with its line break.
    virtual void GetSelectedText(std::wstring& Text);
    virtual void CutToClipboard();
    virtual void CopyToClipboard();
    // Replaces the selected items with the clipboard's lines, put where the
    // first of them was (at the top when none is selected).
    virtual void PasteFromClipboard();

    // What item Index shows: OnItemLook's answer when set, else its text
    // as the default drawing puts it.
    TMyItemLook ItemLook(int Index);
    // The tip that shows the whole text of an item too long for the list,
    // while the mouse rests on it; null while none was needed yet.
    HWND TipWindow() const { return FTip; }

    TMyDrawItemEvent OnDrawItem;
    TLBGetWideDataEvent OnData;
    TLBItemLookEvent OnItemLook;

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;
    bool OnNotify(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
    void ChangeScale(int OldDpi, int NewDpi) override;
    bool KeepsPressForDrag(WPARAM Flags, POINT P) override;
    void CancelHint() override;

  private:
    bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }
    void DrawRequest(const DRAWITEMSTRUCT& Item);
    std::wstring ItemText(int Index);
    // The mouse is at P (client coordinates): the tip shows the item there
    // when its text is cut, and goes otherwise.
    void TrackTip(POINT P, WPARAM Keys);
    bool MakeTip();
    void DestroyTip();

    TMyListBoxItems FItems;
    TMyWStrings FWideItems;
    TListBoxStyle FStyle = lbOwnerDrawFixed;
    bool FMultiSelect = false;
    int FItemHeight = 16;
    TMyCanvas* FCanvas = nullptr;
    HWND FTip = nullptr; // a tracking tooltip owned by the form, ours to destroy
    int FTipIndex = -1;  // the item under the mouse it was last asked for
    bool FTipShown = false;
    POINT FTipPoint{};      // where the mouse was last seen
    bool FTipQuiet = false; // hidden until the mouse leaves FTipPoint
    bool FWatchingLeave = false;
};

class TMyListBox : public TMyCustomListBox {
  public:
    // A TMyListBox always draws its items itself: lbStandard becomes
    // lbOwnerDrawFixed, any other style is kept.
    static TListBoxStyle AllowedStyle(TListBoxStyle Style);
    bool Create(const TMyListBoxArgs& Args);
};
