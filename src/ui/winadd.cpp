/*
 * Shows the window for picking a running program from the screen. It has a read-only instruction
 * text, a group that chooses which key picks, and a cancel button. A 30 ms timer polls the chosen
 * key; a press with the pointer off pelk's own windows beeps and closes the window with mrYes. The
 * caller reads that result and rdoSelectKey's index. From Create until its destructor, the window
 * is reachable through AddFromWindowForm. Create must come before SetSelectKey, which needs the
 * radio group to exist.
 */
#include "ui/winadd.h"

#include "model/pelkNames.h"
#include "ui/pelkFont.h"

#include "lib/myWindow.h"
#include "lib/myTexts.h"

namespace {

// The open pick window, so the main form can bring it forward or keep its key. It is set only once
// CreateForm succeeds and cleared only by its own destructor.
TApp_ROREDedEvazeAddFromWindow* FCurrent = nullptr;

} // namespace

// Maps the radio group's index to a virtual key: 1 is Space, 2 is F12 and 3 is the right button.
// Index 0, and any other value including -1, gives Shift.
int SelectKeyToVKey(int Index) {
    switch (Index) {
    case 1:
        return VK_SPACE;
    case 2:
        return VK_F12;
    case 3:
        return VK_RBUTTON;
    default:
        return VK_SHIFT;
    }
}

TApp_ROREDedEvazeAddFromWindow* AddFromWindowForm() {
    return FCurrent;
}

TMySystemCall<BOOL(UINT Type)> MyMessageBeep{&MessageBeep};

TApp_ROREDedEvazeAddFromWindow::~TApp_ROREDedEvazeAddFromWindow() {
    if (FCurrent == this) FCurrent = nullptr;
    DestroyHandle();
}

// FPlacement is stored first because FormCreate, run through DoCreate, reads it.
bool TApp_ROREDedEvazeAddFromWindow::Create(TMyForm& Owner, const TPickPlacement& Placement) {
    FPlacement = Placement;
    if (!CreateForm({.ClassName = kPickFormClassName,
                     .Name = L"App_ROREDedEvazeAddFromWindow",
                     .Caption = MyText(TMyText::PickCaption),
                     .Owner = &Owner,
                     .BorderStyle = bsSingle,
                     .BorderIcons = biSystemMenu,
                     .ClientWidth = 271,
                     .ClientHeight = 199,
                     .MinWidth = 180,
                     .MinHeight = 180,
                     .Color = clBtnFace,
                     .Font = FormFont(),
                     .OnCreate = MyEvent(this, &TApp_ROREDedEvazeAddFromWindow::FormCreate)}))
        return false;
    // Set before the components are made, so a failed CreateForm leaves no current pick.
    FCurrent = this;
    ActionList1.Create(*this);
    actFile_Get.Create(
        ActionList1,
        {.Name = L"actFile_Get",
         .Category = MyText(TMyText::CategoryFile),
         .Caption = MyText(TMyText::PickAdd),
         .OnExecute = MyEvent(this, &TApp_ROREDedEvazeAddFromWindow::actFile_GetExecute)});
    actFile_Cancel.Create(
        ActionList1,
        {.Name = L"actFile_Cancel",
         .Category = MyText(TMyText::CategoryFile),
         .Caption = MyText(TMyText::PickCancel),
         .OnExecute = MyEvent(this, &TApp_ROREDedEvazeAddFromWindow::actFile_CancelExecute)});
    edtMemo.Create({.Name = L"edtMemo",
                    .Parent = this,
                    .Anchors = akLeft | akTop | akRight | akBottom,
                    .Bounds = {8, 8, 201, 53},
                    .Text = MyText(TMyText::PickInstructions),
                    .ReadOnly = true,
                    .WordWrap = true,
                    .VertScrollBar = true,
                    .Border = false,
                    .TabStop = false,
                    .WantReturns = false,
                    .ParentColor = true});
    rdoSelectKey.Create(
        {.Name = L"rdoSelectKey",
         .Parent = this,
         .Anchors = akLeft | akTop | akRight,
         .Bounds = {8, 64, 201, 97},
         .Caption = MyText(TMyText::PickKeyTitle),
         .Items = {MyText(TMyText::PickKeyShift), MyText(TMyText::PickKeySpace),
                   MyText(TMyText::PickKeyF12), MyText(TMyText::PickKeyRightClick)},
         .ItemIndex = 0,
         .OnClick = MyEvent(this, &TApp_ROREDedEvazeAddFromWindow::rdoSelectKeyClick)});
    btnCancel.Create({.Name = L"btnCancel",
                      .Parent = this,
                      .Anchors = akTop,
                      .Bounds = {71, 173, 75, 21},
                      .Action = &actFile_Cancel,
                      .Default = true,
                      .Cancel = true,
                      .ModalResult = mrCancel});
    // Enabled from the start, so the pointer is watched as soon as the window exists.
    Timer1.Create(*this, {.Interval = 30,
                          .Enabled = true,
                          .OnTimer = MyEvent(this, &TApp_ROREDedEvazeAddFromWindow::Timer1Timer)});
    // FormCreate reads the controls' bounds, so it runs only after all of them are made.
    DoCreate();
    return true;
}

void TApp_ROREDedEvazeAddFromWindow::FormCreate(TMyControl&) {
    const RECT memo = edtMemo.GetBoundsRect();
    // This keeps the same scaled margin on the right as on the left. For example, a client width
    // of 271 at 100% gives a memo width of 271 - 16 = 255.
    edtMemo.SetBounds(memo.left, memo.top, ClientWidth() - Scale(16), memo.bottom - memo.top);
    const RECT group = rdoSelectKey.GetBoundsRect();
    rdoSelectKey.SetBounds(group.left, group.top, edtMemo.Width(), group.bottom - group.top);
    rdoSelectKeyClick(rdoSelectKey);
    const RECT button = btnCancel.GetBoundsRect();
    // This centres the button; with a client width of 271 and a button width of 75, its left edge
    // is (271 - 75) / 2 = 98.
    btnCancel.SetBounds((ClientWidth() - btnCancel.Width()) / 2, button.top, btnCancel.Width(),
                        btnCancel.Height());
    // Centred across the main window, level with the registered list.
    const RECT main = FPlacement.MainWindow;
    // For a main window spanning 100 to 700 and a pick window 300 wide, left = 100 + (600 - 300) /
    // 2 = 250.
    const int left = main.left + ((main.right - main.left) - Width()) / 2;
    SetBounds(left, FPlacement.AppListTop, Width(), Height());
}

// Clicking through rdoSelectKeyClick updates FSelectVKey and discards any press already recorded
// for the new key.
void TApp_ROREDedEvazeAddFromWindow::SetSelectKey(int Index) {
    rdoSelectKey.SetItemIndex(Index);
    rdoSelectKeyClick(rdoSelectKey);
}

void TApp_ROREDedEvazeAddFromWindow::rdoSelectKeyClick(TMyControl&) {
    FSelectVKey = SelectKeyToVKey(rdoSelectKey.ItemIndex());
    // A press from before the choice (the Space that chose "スペースキー",
    // a Shift long ago) is no pick.
    WasKeyPressed(FSelectVKey);
}

void TApp_ROREDedEvazeAddFromWindow::Timer1Timer(TMyTimer&) {
    // Asked of the keyboard itself: the focus may be anywhere, the pointer
    // over the program to be picked. A tap between two polls counts too.
    if (!WasKeyPressed(FSelectVKey)) return;
    // Over pelk's own windows the key picks nothing and the pick goes on.
    if (IsOwnWindow(GetWindowFromPoint(GetCursorPoint()))) return;
    // This stops the polling first, so no second pick fires while the window closes.
    Timer1.SetEnabled(false);
    actFile_GetExecute(actFile_Get);
}

void TApp_ROREDedEvazeAddFromWindow::actFile_GetExecute(TMyAction&) {
    MyMessageBeep(0);
    // ShowModal returns mrYes to the caller, which then takes the program under the pointer.
    ModalResult = mrYes;
}

void TApp_ROREDedEvazeAddFromWindow::actFile_CancelExecute(TMyAction&) {
    ModalResult = mrCancel;
}
