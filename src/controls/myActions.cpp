/*
 * Builds shortcut values and their menu text, and links actions to action lists and menu items to
 * pop-up menus through raw pointers in both directions, so that whichever side is destroyed first
 * unhooks itself from the other. State changes on an action reach its registered clients through
 * Changed. A menu item bound to an action reads and writes that action's state instead of its own.
 * A pop-up menu builds a new system menu each time it opens and runs the chosen item only after
 * that menu is gone.
 */
#include "controls/myActions.h"

#include <algorithm>

#include "controls/myForm.h"
#include "lib/myInteger.h"

namespace {

// Removes every copy of Item, so a pointer that was added twice leaves no dangling entry.
template <class T> void EraseFrom(std::vector<T*>& List, T* Item) {
    List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

std::wstring KeyName(WORD Key) {
    // Virtual-key codes for digits and capital letters equal their characters, so the key is its
    // own name.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
        return std::wstring(1, static_cast<wchar_t>(Key));
    // VK_F5 gives 5 - 1 + 1 = 5, so the text is "F5".
    if (Key >= VK_F1 && Key <= VK_F24) return L"F" + DecimalText(Key - VK_F1 + 1);
    switch (Key) {
    case VK_BACK:
        return L"BkSp";
    case VK_TAB:
        return L"Tab";
    case VK_RETURN:
        return L"Enter";
    case VK_ESCAPE:
        return L"Esc";
    case VK_SPACE:
        return L"Space";
    case VK_PRIOR:
        return L"PgUp";
    case VK_NEXT:
        return L"PgDn";
    case VK_END:
        return L"End";
    case VK_HOME:
        return L"Home";
    case VK_LEFT:
        return L"Left";
    case VK_UP:
        return L"Up";
    case VK_RIGHT:
        return L"Right";
    case VK_DOWN:
        return L"Down";
    case VK_INSERT:
        return L"Ins";
    case VK_DELETE:
        return L"Del";
    }
    // Anything else by the keyboard's own name of it.
    wchar_t name[64] = {};
    // GetKeyNameTextW expects the scan code in bits 16 to 23 of its argument, hence the shift. The
    // buffer starts zeroed, so the result is empty if nothing is written.
    const LONG scan = static_cast<LONG>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC)) << 16;
    GetKeyNameTextW(scan, name, 64);
    return name;
}

} // namespace

TShortCut MakeShortCut(WORD Key, TShiftState Shift) {
    // Only the low byte of the key is kept, so the modifier bits above it cannot collide with it.
    // Ctrl+O is 0x4F | 0x4000 = 0x404F.
    TShortCut s = Key & 0xFF;
    if (Shift & ssShift) s |= scShift;
    if (Shift & ssCtrl) s |= scCtrl;
    if (Shift & ssAlt) s |= scAlt;
    return s;
}

std::wstring ShortCutToText(TShortCut ShortCut) {
    const WORD key = ShortCut & 0xFF;
    // A value with modifier bits but no key gives empty text. Modifiers always come in the order
    // Shift, Ctrl, Alt, so 0x404F reads "Ctrl+O".
    if (key == 0) return {};
    std::wstring text;
    if (ShortCut & scShift) text += L"Shift+";
    if (ShortCut & scCtrl) text += L"Ctrl+";
    if (ShortCut & scAlt) text += L"Alt+";
    return text + KeyName(key);
}

// ---------------------------------------------------------------------------
// Actions

TMyActionList::~TMyActionList() {
    // Each action's back pointer is cleared so that an action destroyed later does not reach into
    // this list. Only pointers are cleared here, so FActions does not change during the loop.
    for (TMyAction* a : FActions)
        a->FList = nullptr;
    if (FOwner) EraseFrom(FOwner->FActionLists, this);
}

void TMyActionList::Create(TMyForm& Owner) {
    if (FOwner) return;
    FOwner = &Owner;
    Owner.FActionLists.push_back(this);
}

TMyAction::~TMyAction() {
    // After its list has gone, FList is null and there is nothing to unhook.
    if (FList) EraseFrom(FList->FActions, this);
}

// Only the first Create links the action. OnExecute is copied into the public member so it can be
// replaced later, and Changed tells any client that registered before Create.
void TMyAction::Create(TMyActionList& List, const TMyActionArgs& Args) {
    if (FList) return;
    FList = &List;
    List.FActions.push_back(this);
    FArgs = Args;
    OnExecute = Args.OnExecute;
    Changed();
}

// Unlike the other setters, this one notifies clients even when the caption is unchanged.
void TMyAction::SetCaption(const std::wstring& Value) {
    FArgs.Caption = Value;
    Changed();
}

void TMyAction::SetChecked(bool Value) {
    if (Value == FArgs.Checked) return;
    FArgs.Checked = Value;
    Changed();
}

void TMyAction::SetVisible(bool Value) {
    if (Value == FArgs.Visible) return;
    FArgs.Visible = Value;
    Changed();
}

void TMyAction::SetEnabled(bool Value) {
    if (Value == FArgs.Enabled) return;
    FArgs.Enabled = Value;
    Changed();
}

bool TMyAction::Execute() {
    if (!FArgs.Enabled) return false;
    // The toggle goes through SetChecked, so clients show the new check state before the handler
    // runs.
    if (FArgs.AutoCheck) SetChecked(!FArgs.Checked);
    if (OnExecute) OnExecute(*this);
    return true;
}

void TMyAction::AddClient(TMyActionClient* Client) {
    // A duplicate client is ignored, so a single RemoveClient always detaches it.
    if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
        FClients.push_back(Client);
}

void TMyAction::RemoveClient(TMyActionClient* Client) {
    EraseFrom(FClients, Client);
}

void TMyAction::Changed() {
    // A client may go away while it is told: work on a copy.
    const std::vector<TMyActionClient*> clients = FClients;
    for (TMyActionClient* c : clients)
        c->ActionChanged();
}

// ---------------------------------------------------------------------------
// Pop-up menus

TMyMenuItem::~TMyMenuItem() {
    // When the menu has gone first, its destructor has already cleared FMenu.
    if (FMenu) EraseFrom(FMenu->FItems, this);
}

void TMyMenuItem::Create(TMyPopupMenu& Menu, const TMyMenuItemArgs& Args) {
    if (FMenu) return;
    FMenu = &Menu;
    Menu.FItems.push_back(this);
    FArgs = Args;
    OnClick = Args.OnClick;
}

std::wstring TMyMenuItem::Caption() const {
    return FArgs.Action ? FArgs.Action->Caption() : FArgs.Caption;
}

TShortCut TMyMenuItem::ShortCut() const {
    return FArgs.Action ? FArgs.Action->ShortCut() : FArgs.ShortCut;
}

bool TMyMenuItem::Visible() const {
    return FArgs.Action ? FArgs.Action->Visible() : FArgs.Visible;
}

// For a bound item this changes the action itself, and with it every other client of that action.
void TMyMenuItem::SetVisible(bool Value) {
    if (FArgs.Action)
        FArgs.Action->SetVisible(Value);
    else
        FArgs.Visible = Value;
}

bool TMyMenuItem::Enabled() const {
    return FArgs.Action ? FArgs.Action->Enabled() : FArgs.Enabled;
}

void TMyMenuItem::SetEnabled(bool Value) {
    if (FArgs.Action)
        FArgs.Action->SetEnabled(Value);
    else
        FArgs.Enabled = Value;
}

bool TMyMenuItem::Checked() const {
    return FArgs.Action ? FArgs.Action->Checked() : FArgs.Checked;
}

void TMyMenuItem::SetChecked(bool Value) {
    if (FArgs.Action)
        FArgs.Action->SetChecked(Value);
    else
        FArgs.Checked = Value;
}

// A bound item never runs its own OnClick. A disabled action does nothing.
void TMyMenuItem::Click() {
    if (FArgs.Action)
        FArgs.Action->Execute();
    else if (OnClick)
        OnClick(*this);
}

TMyPopupMenu::~TMyPopupMenu() {
    // Items left alive lose their menu pointer, so their destructors do not touch this menu.
    for (TMyMenuItem* item : FItems)
        item->FMenu = nullptr;
}

void TMyPopupMenu::Create(TMyForm& Owner, const TMyPopupMenuArgs& Args) {
    FOwner = &Owner;
    FName = Args.Name;
    OnPopup = Args.OnPopup;
}

TMyMenuHandle TMyPopupMenu::BuildMenu() {
    // OnPopup runs first so that it can change the items' visibility and state before they are
    // read.
    if (OnPopup) OnPopup(*this);
    TMyMenuHandle menu(CreatePopupMenu());
    // If the system menu cannot be created, the empty handle is returned and nothing is listed.
    if (!menu) return menu;
    // The id comes from the item's position among all items, hidden ones included. With a hidden A
    // followed by B, B gets id 2, and ItemOfCommand(2) finds it again.
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TMyMenuItem& item = *FItems[i];
        if (!item.Visible()) continue;
        if (item.IsLine()) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = item.Caption();
        const std::wstring shortCut = ShortCutToText(item.ShortCut());
        // The tab places the shortcut text in the menu's shortcut column, as in "Open\tCtrl+O".
        if (!shortCut.empty()) text += L"\t" + shortCut;
        UINT flags = MF_STRING;
        if (!item.Enabled()) flags |= MF_GRAYED;
        if (item.Checked()) flags |= MF_CHECKED;
        // Ids start at 1 because TrackPopupMenuEx with TPM_RETURNCMD returns 0 when nothing is
        // chosen.
        AppendMenuW(menu.get(), flags, i + 1, text.c_str());
    }
    return menu;
}

TMyMenuItem* TMyPopupMenu::ItemOfCommand(UINT Id) const {
    // Returns null for 0 and for any id beyond the last item.
    return Id >= 1 && Id <= FItems.size() ? FItems[Id - 1] : nullptr;
}

void TMyPopupMenu::Popup(int X, int Y) {
    TMyMenuHandle menu = BuildMenu();
    // OnPopup has already run in BuildMenu even when the form has no window and nothing opens.
    if (!menu || !FOwner || !FOwner->Handle()) return;
    HWND owner = FOwner->Handle();
    // Without the foreground the menu would not close when the user clicks
    // elsewhere; WM_NULL afterwards is the documented companion of it.
    SetForegroundWindow(owner);
    const UINT id = static_cast<UINT>(
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                         X, Y, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    // The menu is destroyed before the item runs, so its handler runs with no menu open.
    menu.reset();
    // If the menu was dismissed, the id is 0 and no item runs.
    if (TMyMenuItem* item = ItemOfCommand(id)) item->Click();
}
