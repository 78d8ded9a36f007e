#pragma once
// The plain controls the forms are made of: panel, line shape, splitter,
// check box, radio group, push button and a multi-line text. Each is made
// from its arguments struct (see myControl.h for the placement fields).

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/myActions.h"
#include "controls/myControl.h"

// A plain container without a bevel.
struct TMyPanelArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    TColor Color = clBtnFace;
    TMyPopupMenu* PopupMenu = nullptr;
    TMyNotifyEvent OnClick{};
    TMyNotifyEvent OnDblClick{};
    TMyMouseEvent OnMouseDown{};
};

class TMyPanel : public TMyControl {
  public:
    bool Create(const TMyPanelArgs& Args);
};

// A filled rectangle; one pixel high, a line.
struct TMyShapeArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    TColor Color = clBtnShadow;
};

class TMyShape : public TMyControl {
  public:
    bool Create(const TMyShapeArgs& Args);
};

// Dragging it resizes the control aligned the same way beside it (the one
// on its left for a left splitter); that control and the space left over
// both keep MinSize.
struct TMySplitterArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alLeft;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    int MinSize = 30; // design pixels
    TColor Color = clBtnFace;
    TMyNotifyEvent OnMoved{};
};

class TMySplitter : public TMyControl {
  public:
    bool Create(const TMySplitterArgs& Args);
    // The control the splitter resizes; null when none is beside it.
    TMyControl* ResizedControl();

    int MinSize = 30;
    TMyNotifyEvent OnMoved;

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;

  private:
    bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
    void ResizeTo(POINT ScreenPoint);

    TMyControl* FControl = nullptr;
    POINT FDownPoint{};
    int FStartSize = 0;
};

// A check box; bound to an action, it shows the action's caption and
// checked state, and a click executes the action.
struct TMyCheckBoxArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    TMyAction* Action = nullptr;
    std::wstring Caption{};
    bool Checked = false;
    TMyNotifyEvent OnClick{};
};

class TMyCheckBox : public TMyControl, private TMyActionClient {
  public:
    ~TMyCheckBox() override;
    bool Create(const TMyCheckBoxArgs& Args);
    bool Checked() const;
    void SetChecked(bool Value);
    TMyAction* Action() const { return FAction; }
    void Click() override;

  protected:
    bool OnNotify(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

  private:
    void ActionChanged() override;
    TMyAction* FAction = nullptr;
};

class TMyRadioGroup;

// One item of a radio group.
class TMyRadioButton : public TMyControl {
  public:
    bool Create(TMyRadioGroup& Group, int Index, const std::wstring& Caption);

  protected:
    bool OnNotify(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
    bool DialogKey(TMyControl& Focused, WORD Key) override;

  private:
    TMyRadioGroup* FGroup = nullptr;
    int FIndex = 0;
};

// A captioned frame with one radio button per item in one column; OnClick
// runs when the user picks an item (not when ItemIndex is set).
struct TMyRadioGroupArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    std::wstring Caption{};
    std::vector<std::wstring> Items{};
    int ItemIndex = -1;
    TMyNotifyEvent OnClick{};
};

class TMyRadioGroup : public TMyControl {
  public:
    bool Create(const TMyRadioGroupArgs& Args);
    int ItemIndex() const { return FItemIndex; }
    // -1 for none; values beyond the items are clamped.
    void SetItemIndex(int Value);
    int Count() const { return static_cast<int>(FButtons.size()); }
    TMyRadioButton& Button(int Index) { return *FButtons[Index]; }

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;

  private:
    friend class TMyRadioButton;
    void ButtonClicked(int Index);
    void Arrange();

    std::vector<std::unique_ptr<TMyRadioButton>> FButtons;
    int FItemIndex = -1;
};

// A push button. Clicking it sets the form's ModalResult to its own (when
// not 0), then runs OnClick, or else its action. Enter presses the default
// button (or the focused button), Esc the cancel button.
struct TMyButtonArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    TMyAction* Action = nullptr;
    std::wstring Caption{};
    bool Default = false;
    bool Cancel = false;
    int ModalResult = 0;
    TMyNotifyEvent OnClick{};
};

class TMyButton : public TMyControl, private TMyActionClient {
  public:
    ~TMyButton() override;
    bool Create(const TMyButtonArgs& Args);
    TMyAction* Action() const { return FAction; }
    void Click() override;

    bool Default = false;
    bool Cancel = false;
    int ModalResult = 0;

  protected:
    bool OnNotify(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
    bool DialogKey(TMyControl& Focused, WORD Key) override;

  private:
    void ActionChanged() override;
    TMyAction* FAction = nullptr;
};

// Multi-line plain text; with WordWrap the lines wrap at the control's width.
struct TMyMemoArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    std::wstring Text{};
    bool ReadOnly = false;
    bool WordWrap = true;
    bool VertScrollBar = false;
    bool Border = true;
    bool TabStop = true;
    bool WantReturns = true; // false: Enter goes to the form (its default button)
    bool ParentColor = false;
    TColor Color = clWindow;
};

class TMyMemo : public TMyControl {
  public:
    bool Create(const TMyMemoArgs& Args);
    std::wstring Text() const;
    void SetText(const std::wstring& Value);

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;

  private:
    bool FWantReturns = true;
};
