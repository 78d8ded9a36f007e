#pragma once
// The program's top-level windows: a form is a control of its own class,
// owned by the hidden application window (or by another form), with its
// font, minimum size, Tag, timers and action lists; it can be shown modally.
//
// A form is written as a table of creation records:
//
//     bool TMyPickForm::Create(TMyForm& Owner) {
//         if (!CreateForm({.ClassName = L"TMyPickForm", .Owner = &Owner,
//                          .BorderStyle = bsSingle, .ClientWidth = 271, .ClientHeight = 199,
//                          .OnCreate = MyEvent(this, &TMyPickForm::FormCreate)}))
//             return false;
//         pnlTop.Create({.Name = L"pnlTop", .Parent = this, .Align = alTop,
//                        .Bounds = {.Height = 40}});
//         btnCancel.Create({.Name = L"btnCancel", .Parent = this,
//                           .Bounds = {71, 173, 75, 21}, .Cancel = true,
//                           .ModalResult = mrCancel});
//         Timer1.Create(*this, {.Interval = 30,
//                               .OnTimer = MyEvent(this, &TMyPickForm::Timer1Timer)});
//         DoCreate();
//         return true;
//     }
//
// CreateForm makes the window (hidden), each record makes one control in
// the order the form lays them out, and DoCreate lays the form out and runs
// OnCreate. A derived form's destructor calls DestroyHandle() first, so that
// OnDestroy runs while its controls still exist.

#include <windows.h>

#include <string>
#include <vector>

#include "controls/myControl.h"

class TMyAction;
class TMyActionList;
class TMyTimer;

using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1;
constexpr TBorderIcons biMinimize = 2;
constexpr TBorderIcons biMaximize = 4;

// Modal results: the command ids of the system's message boxes.
constexpr int mrNone = 0;
constexpr int mrOk = IDOK;
constexpr int mrCancel = IDCANCEL;
constexpr int mrYes = IDYES;
constexpr int mrNo = IDNO;

struct TMyFormArgs {
    const wchar_t* ClassName = nullptr; // registered for this form
    std::wstring Name{};                // the component name that placement keys use
    std::wstring Caption{};
    TMyForm* Owner = nullptr;              // null: the application window
    TBorderStyle BorderStyle = bsSizeable; // bsSingle: a fixed frame
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    // Left and top on the screen; width and height in design pixels.
    TMyBoundsArgs Bounds{};
    // When not 0: the client area's size (design pixels), in place of Bounds'.
    int ClientWidth = 0;
    int ClientHeight = 0;
    // The smallest outer size the form may have (design pixels).
    int MinWidth = 0;
    int MinHeight = 0;
    TColor Color = clBtnFace;
    TMyFontArgs Font{};
    HICON Icon = nullptr;
    TMyPopupMenu* PopupMenu = nullptr;
    TMyNotifyEvent OnCreate{};
    TMyNotifyEvent OnDestroy{};
};

class TMyForm : public TMyControl {
  public:
    TMyForm() = default;
    ~TMyForm() override;

    void Show();
    void Hide();
    // Shows the form and runs a message loop until ModalResult is set (or
    // the form is closed: mrCancel); the other windows of the program are
    // disabled meanwhile. Returns the modal result.
    int ShowModal();
    bool Modal() const { return FModal; }
    // Asks the form to close, as its close box does.
    void Close();
    // Client area in pixels of the screen.
    void SetClientSize(int Width, int Height);

    // The action that Key with Shift is the shortcut of: enabled, in one of
    // the form's action lists; null when none.
    TMyAction* FindShortCut(WORD Key, TShiftState Shift);

    // Setting it while the form is modal ends the modal loop.
    int ModalResult = mrNone;
    int Tag = 0;
    TMyNotifyEvent OnCreate;
    TMyNotifyEvent OnDestroy;

  protected:
    bool CreateForm(const TMyFormArgs& Args);
    // Registers the class on first use and creates the window at the given
    // pixels, without an owner.
    bool CreateForm(const wchar_t* ClassName, const std::wstring& Caption, DWORD Style,
                    DWORD ExStyle, int X, int Y, int Width, int Height, HICON Icon);
    // After the components: lays the form out, then runs OnCreate.
    void DoCreate();

    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;
    // Called when an exception reaches a window procedure of the form.
    void HandleException() noexcept override;
    bool DialogKey(TMyControl& Focused, WORD Key) override;
    TMyForm* AsForm() override { return this; }

  private:
    friend class TMyControl;
    friend class TMyTimer;
    friend class TMyActionList;

    void InitDpi(const TMyFontArgs& Font);
    bool DispatchTimer(WPARAM Id);
    void ChangeDpi(int NewDpi, const RECT* Suggested);
    void FocusActiveControl(bool OrTheForm);

    TMyFont FFont;
    int FDpi = kDesignDpi;
    int FLayoutLock = 0;
    int FMinWidth = 0; // design pixels
    int FMinHeight = 0;
    bool FModal = false;
    bool FDestroyed = false;
    HWND FActiveControl = nullptr;
    std::vector<TMyTimer*> FTimers;
    std::vector<TMyActionList*> FActionLists;
};

struct TMyTimerArgs {
    UINT Interval = 1000; // milliseconds
    bool Enabled = true;
    std::function<void(TMyTimer& Sender)> OnTimer{};
};

// A timer of a form: OnTimer runs on the form's thread, also while a modal
// loop or a message box runs.
class TMyTimer {
  public:
    TMyTimer() = default;
    TMyTimer(const TMyTimer&) = delete;
    TMyTimer& operator=(const TMyTimer&) = delete;
    ~TMyTimer();

    void Create(TMyForm& Owner, const TMyTimerArgs& Args);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT Interval() const { return FInterval; }
    void SetInterval(UINT Value);

    std::function<void(TMyTimer& Sender)> OnTimer;

  private:
    friend class TMyForm;
    void Update();

    TMyForm* FOwner = nullptr;
    UINT FInterval = 1000;
    bool FEnabled = false;
};
