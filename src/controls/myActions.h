#pragma once
// Actions and the pop-up menus built from them. An action carries a
// command's caption, shortcut, state and handler; the check boxes, buttons
// and menu items that show it follow its state, and its shortcut works
// while its form is the active window.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "controls/myControl.h"

class TMyAction;
class TMyForm;
class TMyMenuItem;

// A virtual key with scShift, scCtrl and scAlt added.
using TShortCut = WORD;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut MakeShortCut(WORD Key, TShiftState Shift);
// "Ctrl+O", "Del", "F5", "Alt+F4"; empty for scNone.
std::wstring ShortCutToText(TShortCut ShortCut);

using TMyActionEvent = std::function<void(TMyAction& Sender)>;

struct TMyActionArgs {
    std::wstring Name{};
    std::wstring Category{};
    std::wstring Caption{};
    TShortCut ShortCut = scNone;
    std::wstring Hint{};
    bool Checked = false;
    bool AutoCheck = false; // executing it toggles Checked first
    bool Visible = true;
    bool Enabled = true;
    TMyActionEvent OnExecute{};
};

// What shows an action and must follow its changes.
class TMyActionClient {
  public:
    virtual void ActionChanged() = 0;

  protected:
    ~TMyActionClient() = default;
};

// The actions of a form; their shortcuts are looked up here.
class TMyActionList {
  public:
    TMyActionList() = default;
    TMyActionList(const TMyActionList&) = delete;
    TMyActionList& operator=(const TMyActionList&) = delete;
    ~TMyActionList();

    void Create(TMyForm& Owner);
    const std::vector<TMyAction*>& Actions() const { return FActions; }

  private:
    friend class TMyAction;
    friend class TMyForm;
    TMyForm* FOwner = nullptr;
    std::vector<TMyAction*> FActions;
};

class TMyAction {
  public:
    TMyAction() = default;
    TMyAction(const TMyAction&) = delete;
    TMyAction& operator=(const TMyAction&) = delete;
    ~TMyAction();

    void Create(TMyActionList& List, const TMyActionArgs& Args);

    const std::wstring& Name() const { return FArgs.Name; }
    const std::wstring& Category() const { return FArgs.Category; }
    const std::wstring& Caption() const { return FArgs.Caption; }
    void SetCaption(const std::wstring& Value);
    const std::wstring& Hint() const { return FArgs.Hint; }
    TShortCut ShortCut() const { return FArgs.ShortCut; }
    bool AutoCheck() const { return FArgs.AutoCheck; }
    bool Checked() const { return FArgs.Checked; }
    void SetChecked(bool Value);
    bool Visible() const { return FArgs.Visible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FArgs.Enabled; }
    void SetEnabled(bool Value);

    // When enabled: toggles Checked for an auto-check action, then runs
    // OnExecute with the action as sender. False when disabled.
    bool Execute();

    void AddClient(TMyActionClient* Client);
    void RemoveClient(TMyActionClient* Client);

    TMyActionEvent OnExecute;

  private:
    friend class TMyActionList;
    void Changed();

    TMyActionList* FList = nullptr;
    TMyActionArgs FArgs;
    std::vector<TMyActionClient*> FClients;
};

struct TMyMenuDeleter {
    void operator()(HMENU Menu) const {
        if (Menu) DestroyMenu(Menu);
    }
};
using TMyMenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, TMyMenuDeleter>;

using TMyMenuItemEvent = std::function<void(TMyMenuItem& Sender)>;

struct TMyMenuItemArgs {
    std::wstring Name{};
    // An item that shows an action takes the action's caption, shortcut,
    // visibility, enabled and checked state, and executes it.
    TMyAction* Action = nullptr;
    std::wstring Caption{}; // "-": a separator line
    TShortCut ShortCut = scNone;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    TMyMenuItemEvent OnClick{};
};

class TMyPopupMenu;

class TMyMenuItem {
  public:
    TMyMenuItem() = default;
    TMyMenuItem(const TMyMenuItem&) = delete;
    TMyMenuItem& operator=(const TMyMenuItem&) = delete;
    ~TMyMenuItem();

    void Create(TMyPopupMenu& Menu, const TMyMenuItemArgs& Args);

    const std::wstring& Name() const { return FArgs.Name; }
    TMyAction* Action() const { return FArgs.Action; }
    bool IsLine() const { return !FArgs.Action && FArgs.Caption == L"-"; }
    std::wstring Caption() const;
    TShortCut ShortCut() const;
    bool Visible() const;
    void SetVisible(bool Value);
    bool Enabled() const;
    void SetEnabled(bool Value);
    bool Checked() const;
    void SetChecked(bool Value);

    // What choosing the item does: the action's Execute, else OnClick.
    void Click();

    TMyMenuItemEvent OnClick;

  private:
    friend class TMyPopupMenu;
    TMyPopupMenu* FMenu = nullptr;
    TMyMenuItemArgs FArgs;
};

using TMyPopupMenuEvent = std::function<void(TMyPopupMenu& Sender)>;

struct TMyPopupMenuArgs {
    std::wstring Name{};
    TMyPopupMenuEvent OnPopup{}; // runs before the menu is built and opened
};

class TMyPopupMenu {
  public:
    TMyPopupMenu() = default;
    TMyPopupMenu(const TMyPopupMenu&) = delete;
    TMyPopupMenu& operator=(const TMyPopupMenu&) = delete;
    ~TMyPopupMenu();

    void Create(TMyForm& Owner, const TMyPopupMenuArgs& Args);
    const std::wstring& Name() const { return FName; }
    const std::vector<TMyMenuItem*>& Items() const { return FItems; }

    // Runs OnPopup, then opens the menu at the screen point with the form
    // as its window; the chosen item runs after the menu has closed.
    void Popup(int X, int Y);
    // Runs OnPopup and builds the menu that Popup opens: the visible items
    // in order, command id = item index + 1.
    TMyMenuHandle BuildMenu();
    // The item of a command id of BuildMenu's menu; null for none.
    TMyMenuItem* ItemOfCommand(UINT Id) const;

    TMyPopupMenuEvent OnPopup;

  private:
    friend class TMyMenuItem;
    TMyForm* FOwner = nullptr;
    std::wstring FName;
    std::vector<TMyMenuItem*> FItems;
};
