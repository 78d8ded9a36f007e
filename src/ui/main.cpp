// The main form as its table: every component with its placement,
// properties and events, in the order the form lays them out; then its
// creation and shutdown sequences.

#include "ui/main.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ui/AppWindow.h"
#include "ui/pelkFont.h"
#include "lib/myApp.h"
#include "lib/myFile.h"
#include "lib/myTexts.h"

namespace {

// Where FormCreate puts the form before the saved placement (design pixels).
constexpr int kFormLeft = 75;
constexpr int kFormTop = 75;
// What the registered list keeps of the form's width, whatever width of the
// running list was saved or dragged (design pixels).
constexpr int kMinAppListWidth = 100;

// The information panel's rows: title, value label, top, height.
struct TInfoRow {
    // A pointer to the member label, so that CreateComponents makes every row's title and value
    // label in one loop.
    TMyLabel TRev_ERIREzeVuzirIr::*Title;
    TMyLabel TRev_ERIREzeVuzirIr::*Value;
    const wchar_t* TitleName;
    const wchar_t* ValueName;
    // The title label's text; the value label is created without a caption.
    TMyText Caption;
    // The rows stack without gaps: each Top is the previous Top plus Height (0, 16, 30, 44, 58).
    // The last row ends at 58 + 14 = 72, inside pnlInfo's height of 74.
    int Top;
    int Height;
};

// The order here is the order the rows are created, top to bottom.
constexpr TInfoRow kInfoRows[] = {
    {&TRev_ERIREzeVuzirIr::lblTtl_FileName, &TRev_ERIREzeVuzirIr::lblFileName, L"lblTtl_FileName",
     L"lblFileName", TMyText::FileNameTitle, 0, 16},
    {&TRev_ERIREzeVuzirIr::lblTtl_FileVersion, &TRev_ERIREzeVuzirIr::lblFileVersion,
     L"lblTtl_FileVersion", L"lblFileVersion", TMyText::VersionTitle, 16, 14},
    {&TRev_ERIREzeVuzirIr::lblTtl_Company, &TRev_ERIREzeVuzirIr::lblCompany, L"lblTtl_Company",
     L"lblCompany", TMyText::CompanyTitle, 30, 14},
    {&TRev_ERIREzeVuzirIr::lblTtl_ProductName, &TRev_ERIREzeVuzirIr::lblProductName,
     L"lblTtl_ProductName", L"lblProductName", TMyText::ProductTitle, 44, 14},
    {&TRev_ERIREzeVuzirIr::lblTtl_Description, &TRev_ERIREzeVuzirIr::lblDescription,
     L"lblTtl_Description", L"lblDescription", TMyText::DescriptionTitle, 58, 14},
};

using TForm = TRev_ERIREzeVuzirIr;

// The actions of ActionList1. A handler either runs without arguments (Run)
// or asks which action called it (RunWith).
struct TActionRow {
    // Each row sets exactly one of Run and RunWith; CreateComponents takes Run when it is set and
    // RunWith otherwise.
    TMyAction TForm::*Action;
    const wchar_t* Name;
    // Category, Caption and Hint are text ids; MyText turns them into the displayed words when the
    // action is made.
    TMyText Category;
    TMyText Caption;
    TShortCut ShortCut;
    TMyText Hint;
    // Only actOption_Always toggles its own checked state; chkAlways and the pop-up item follow
    // it.
    bool AutoCheck;
    void (TForm::*Run)();
    // actFile_Property and actFile_Explore share actFile_PropertyExecute through this member, and
    // the handler tells them apart by the action it is given.
    void (TForm::*RunWith)(TMyAction&);
};

// A row whose action has no hint.
constexpr TMyText kNoHint = TMyText::Count;

// Each entry names the form's action member, so that a menu item or check box built later can
// point at the created action.
constexpr TActionRow kActionRows[] = {
    {&TForm::actFile_Exit, L"actFile_Exit", TMyText::CategoryFile, TMyText::Exit, scAlt | VK_F4,
     kNoHint, false, &TForm::actFile_ExitExecute, nullptr},
    {&TForm::actList_Disp, L"actList_Disp", TMyText::CategoryList, TMyText::Show, scCtrl | 'W',
     kNoHint, false, &TForm::actList_DispExecute, nullptr},
    {&TForm::actList_Del, L"actList_Del", TMyText::CategoryList, TMyText::Delete, VK_DELETE,
     kNoHint, false, &TForm::actList_DelExecute, nullptr},
    {&TForm::actList_AddOpen, L"actList_AddOpen", TMyText::CategoryList, TMyText::AddFromDialog,
     scCtrl | 'O', kNoHint, false, &TForm::actList_AddOpenExecute, nullptr},
    {&TForm::actFile_Close, L"actFile_Close", TMyText::CategoryFile, TMyText::Close, scNone,
     TMyText::CloseHint, false, &TForm::actFile_CloseExecute, nullptr},
    {&TForm::actList_AddMouse, L"actList_AddMouse", TMyText::CategoryList, TMyText::AddUnderMouse,
     scCtrl | 'M', kNoHint, false, &TForm::actList_AddMouseExecute, nullptr},
    {&TForm::actWindow_Add, L"actWindow_Add", TMyText::CategoryWindowList, TMyText::AddToRegistered,
     scNone, kNoHint, false, &TForm::actWindow_AddExecute, nullptr},
    {&TForm::actWindow_Reflesh, L"actWindow_Reflesh", TMyText::CategoryWindowList, TMyText::Refresh,
     VK_F5, kNoHint, false, &TForm::actWindow_RefleshExecute, nullptr},
    {&TForm::actOption_Always, L"actOption_Always", TMyText::CategoryOption, TMyText::Always,
     scNone, TMyText::AlwaysHint, true, &TForm::actOption_AlwaysExecute, nullptr},
    {&TForm::actFile_Property, L"actFile_Property", TMyText::CategoryFile, TMyText::Properties,
     scNone, kNoHint, false, nullptr, &TForm::actFile_PropertyExecute},
    {&TForm::actFile_Explore, L"actFile_Explore", TMyText::CategoryFile, TMyText::Explore, scNone,
     kNoHint, false, nullptr, &TForm::actFile_PropertyExecute},
    {&TForm::actFile_Execute, L"actFile_Execute", TMyText::CategoryFile, TMyText::Run, scNone,
     kNoHint, false, &TForm::actFile_ExecuteExecute, nullptr},
    {&TForm::actOption_Startup, L"actOption_Startup", TMyText::CategoryOption,
     TMyText::StartWithWindows, scNone, kNoHint, false, &TForm::actOption_StartupExecute, nullptr},
    {&TForm::actList_SystemOnly, L"actList_SystemOnly", TMyText::CategoryList,
     TMyText::LetScreenSleep, scNone, kNoHint, false, &TForm::actList_SystemOnlyExecute, nullptr},
};

// The items of the three pop-up menus, each menu's in order. An item
// without an action is a separator line.
struct TMenuRow {
    // Menu and Item are both members of the form: the item is created inside the menu this row
    // names.
    TMyPopupMenu TForm::*Menu;
    TMyMenuItem TForm::*Item;
    const wchar_t* Name;
    // Null for a separator; CreateComponents then gives the item the caption "-" instead of an
    // action.
    TMyAction TForm::*Action;
};

// actFile_Explore and actFile_Property each appear in two menus, so one action drives an item in
// mnuAppList and another in mnuWindow.
constexpr TMenuRow kMenuRows[] = {
    {&TForm::mnuMain, &TForm::mniPMain_Show, L"mniPMain_Show", &TForm::actList_Disp},
    {&TForm::mnuMain, &TForm::mniPMain_OptAlways, L"mniPMain_OptAlways", &TForm::actOption_Always},
    {&TForm::mnuMain, &TForm::mniPMain_Startup, L"mniPMain_Startup", &TForm::actOption_Startup},
    {&TForm::mnuMain, &TForm::mniPMain_Line1, L"mniPMain_Line1", nullptr},
    {&TForm::mnuMain, &TForm::mniPMain_Exit, L"mniPMain_Exit", &TForm::actFile_Exit},

    {&TForm::mnuAppList, &TForm::mniPAdd_Open, L"mniPAdd_Open", &TForm::actList_AddOpen},
    {&TForm::mnuAppList, &TForm::mniPAdd_Mouse, L"mniPAdd_Mouse", &TForm::actList_AddMouse},
    {&TForm::mnuAppList, &TForm::mniPList_DelLine, L"mniPList_DelLine", nullptr},
    {&TForm::mnuAppList, &TForm::mniPList_Del, L"mniPList_Del", &TForm::actList_Del},
    {&TForm::mnuAppList, &TForm::mniPList_SystemOnly, L"mniPList_SystemOnly",
     &TForm::actList_SystemOnly},
    {&TForm::mnuAppList, &TForm::mniPList_AddLine, L"mniPList_AddLine", nullptr},
    {&TForm::mnuAppList, &TForm::mniPList_Execute, L"mniPList_Execute", &TForm::actFile_Execute},
    {&TForm::mnuAppList, &TForm::mniPList_Explore, L"mniPList_Explore", &TForm::actFile_Explore},
    {&TForm::mnuAppList, &TForm::mniPList_PropertyLine, L"mniPList_PropertyLine", nullptr},
    {&TForm::mnuAppList, &TForm::mniPList_Property, L"mniPList_Property", &TForm::actFile_Property},

    {&TForm::mnuWindow, &TForm::mniPWindow_Refresh, L"mniPWindow_Refresh",
     &TForm::actWindow_Reflesh},
    {&TForm::mnuWindow, &TForm::mniPWIndow_LineReflesh, L"mniPWIndow_LineReflesh", nullptr},
    {&TForm::mnuWindow, &TForm::mniPWindow_Add, L"mniPWindow_Add", &TForm::actWindow_Add},
    {&TForm::mnuWindow, &TForm::mniPWindow_Explore, L"mniPWindow_Explore", &TForm::actFile_Explore},
    {&TForm::mnuWindow, &TForm::mniPWindow_LineProperty, L"mniPWindow_LineProperty", nullptr},
    {&TForm::mnuWindow, &TForm::mniPWindow_Property, L"mniPWindow_Property",
     &TForm::actFile_Property},
};

// Runs a handler without arguments for an action.
template <class TForm> auto Run(TForm* Form, void (TForm::*Method)()) {
    // The action the event passes in is ignored; Form must outlive the action, since the lambda
    // keeps only the raw pointer.
    return [Form, Method](TMyAction&) { (Form->*Method)(); };
}

} // namespace

// Only keeps the arguments; no window or component exists until Create.
TRev_ERIREzeVuzirIr::TRev_ERIREzeVuzirIr(TMainFormArgs Args) : FArgs(std::move(Args)) {}

// DestroyHandle comes first so that FormDestroy still finds the program, the timers and the tray
// icon.
TRev_ERIREzeVuzirIr::~TRev_ERIREzeVuzirIr() {
    // The shutdown sequence runs while the controls and the lists still exist.
    DestroyHandle();
    // Restoring the application must not show a form that is gone.
    SetApplicationMainForm(nullptr);
}

// Returns false only when the form's own window cannot be made; nothing else has been created
// then.
bool TRev_ERIREzeVuzirIr::Create(HWND Owner) {
    // The form's icon from the module's resources, at the size LoadIconW gives; the tray icon is
    // loaded separately at the small icon size.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    if (!CreateForm({.ClassName = kMainFormClassName,
                     .Name = kMainFormName,
                     .Caption = kApplicationTitle,
                     .BorderIcons = biSystemMenu | biMinimize,
                     .Bounds = {251, 243, 505, 394},
                     .MinWidth = 320,
                     .MinHeight = 240,
                     .Font = FormFont(),
                     .Icon = icon,
                     .PopupMenu = &mnuMain}))
        return false;
    // The owner makes the main form one of the application's windows, as the
    // message boxes expect.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
    // Set before the components, so the application already knows its main form when they are
    // made.
    SetApplicationMainForm(Handle());
    // Must run before the objects below: they take the list box handle and pnlWindow, which exist
    // only after this call.
    CreateComponents();

    // Built on the form's handle, Timer1's id and the registered list's handle, so it needs
    // lstAppList to be created already.
    FCheckSystem = std::make_unique<TMyWin32CheckSystem>(Handle(), kTimer1Id, lstAppList.Handle());
    // FCheckSystem and FBounds are made before FProgram, because it keeps references to both.
    FBounds = std::make_unique<TBounds>(Handle(), pnlWindow);
    // The lists' items are the list boxes' items.
    FProgram = std::make_unique<TMyProgram>(*FCheckSystem, *FBounds, FArgs.SettingsFile,
                                            &lstAppList.Items(), &lstWindow.Items());
    // Timer1 runs from the start: 50 seconds, the running check.
    FCheckSystem->SetTimerEnabled(true);
    // Hooked up only after FProgram exists, because FormCreate uses it at once.
    OnCreate = [this](TMyControl&) { FormCreate(); };
    DoCreate();
    return true;
}

// Actions first, then the menus whose items point at them, then the controls, whose menus and
// actions must already exist.
void TRev_ERIREzeVuzirIr::CreateComponents() {
    ActionList1.Create(*this);
    for (const TActionRow& row : kActionRows) {
        TMyActionEvent execute;
        // A plain handler is wrapped by Run, so both kinds become the same event type.
        if (row.Run)
            execute = Run(this, row.Run);
        else
            execute = MyEvent(this, row.RunWith);
        (this->*row.Action)
            .Create(ActionList1, {.Name = row.Name,
                                  .Category = MyText(row.Category),
                                  .Caption = MyText(row.Caption),
                                  .ShortCut = row.ShortCut,
                                  .Hint = row.Hint == kNoHint ? L"" : MyText(row.Hint),
                                  .AutoCheck = row.AutoCheck,
                                  .OnExecute = std::move(execute)});
    }

    // Each pop-up's OnPopup calls the form's handler for that menu each time it is about to open.
    mnuMain.Create(*this,
                   {.Name = L"mnuMain", .OnPopup = [this](TMyPopupMenu&) { mnuMainPopup(); }});
    mnuAppList.Create(
        *this, {.Name = L"mnuAppList", .OnPopup = [this](TMyPopupMenu&) { mnuAppListPopup(); }});
    mnuWindow.Create(
        *this, {.Name = L"mnuWindow", .OnPopup = [this](TMyPopupMenu&) { mnuWindowPopup(); }});
    for (const TMenuRow& row : kMenuRows) {
        // Menus must exist before this loop, since each item is created inside this->*row.Menu.
        if (row.Action)
            (this->*row.Item)
                .Create(this->*row.Menu, {.Name = row.Name, .Action = &(this->*row.Action)});
        else
            (this->*row.Item).Create(this->*row.Menu, {.Name = row.Name, .Caption = L"-"});
    }

    // One handler shared by pnlInfo, its labels and pnlCmd, so a press on any of them goes to
    // pnlCmdMouseDown.
    const TMyMouseEvent moveWindow = MyEvent(this, &TRev_ERIREzeVuzirIr::pnlCmdMouseDown);
    pnlInfo.Create({.Name = L"pnlInfo",
                    .Parent = this,
                    .Align = alTop,
                    .Bounds = {.Height = 74},
                    .OnMouseDown = moveWindow});
    // Titles take the left 50 pixels; values start at 50, are 448 wide (ending at 498) and are
    // anchored right, so they stretch with the form.
    for (const TInfoRow& row : kInfoRows) {
        (this->*row.Title)
            .Create({.Name = row.TitleName,
                     .Parent = &pnlInfo,
                     .Bounds = {0, row.Top, 50, row.Height},
                     .Caption = MyText(row.Caption),
                     .Layout = tlCenter,
                     .ShowAccelChar = false,
                     .SingleLine = true,
                     .LeftMargin = 2,
                     .RightMargin = 2,
                     .OnMouseDown = moveWindow});
        (this->*row.Value)
            .Create({.Name = row.ValueName,
                     .Parent = &pnlInfo,
                     .Anchors = akLeft | akTop | akRight,
                     .Bounds = {50, row.Top, 448, row.Height},
                     .Layout = tlCenter,
                     .ShowAccelChar = false,
                     .SingleLine = true,
                     .LeftMargin = 2,
                     .RightMargin = 2,
                     .OnMouseDown = moveWindow});
    }
    Shape1.Create({.Name = L"Shape1", .Parent = this, .Align = alTop, .Bounds = {.Height = 1}});
    // Starts 129 wide; LimitWindowPanel later narrows it when the form leaves too little room for
    // the registered list.
    pnlWindow.Create(
        {.Name = L"pnlWindow", .Parent = this, .Align = alLeft, .Bounds = {.Width = 129}});
    // A double click on the heading refreshes the running list, like actWindow_Reflesh.
    lblWindow.Create({.Name = L"lblWindow",
                      .Parent = &pnlWindow,
                      .Align = alTop,
                      .Bounds = {.Height = 14},
                      .Caption = MyText(TMyText::RunningPrograms),
                      .Alignment = taCenter,
                      .Layout = tlCenter,
                      .ShowAccelChar = false,
                      .OnDblClick = [this](TMyControl&) { actWindow_RefleshExecute(); }});
    Shape4.Create(
        {.Name = L"Shape4", .Parent = &pnlWindow, .Align = alTop, .Bounds = {.Height = 1}});
    // The only list with dmAutomatic: its items are dragged onto lstAppList, whose OnDragOver and
    // OnDragDrop accept them.
    lstWindow.Create({.Name = L"lstWindow",
                      .Parent = &pnlWindow,
                      .Align = alClient,
                      .MultiSelect = true,
                      .ItemHeight = 16,
                      .Border = false,
                      .DragMode = dmAutomatic,
                      .PopupMenu = &mnuWindow,
                      .OnClick = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListClick),
                      .OnDblClick = [this](TMyControl&) { actWindow_AddExecute(); },
                      .OnDrawItem = MyEvent(this, &TRev_ERIREzeVuzirIr::lstWindowDrawItem),
                      .OnItemLook = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListItemLook),
                      .OnExit = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListExit),
                      .OnKeyDown = MyEvent(this, &TRev_ERIREzeVuzirIr::lstWindowKeyDown)});
    // MinSize keeps kMinAppListWidth for the registered list when the splitter is dragged.
    Splitter1.Create({.Name = L"Splitter1",
                      .Parent = this,
                      .Align = alLeft,
                      .Bounds = {.Width = 3},
                      .MinSize = kMinAppListWidth});
    pnlAppList.Create({.Name = L"pnlAppList", .Parent = this, .Align = alClient});
    lblAppList.Create({.Name = L"lblAppList",
                       .Parent = &pnlAppList,
                       .Align = alTop,
                       .Bounds = {.Height = 14},
                       .Caption = MyText(TMyText::RegisteredFiles),
                       .Alignment = taCenter,
                       .Layout = tlCenter,
                       .ShowAccelChar = false});
    Shape3.Create(
        {.Name = L"Shape3", .Parent = &pnlAppList, .Align = alTop, .Bounds = {.Height = 1}});
    // A double click runs the selected file through actFile_Execute, while one in lstWindow
    // registers the program.
    lstAppList.Create({.Name = L"lstAppList",
                       .Parent = &pnlAppList,
                       .Align = alClient,
                       .MultiSelect = true,
                       .ItemHeight = 16,
                       .Border = false,
                       .PopupMenu = &mnuAppList,
                       .OnClick = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListClick),
                       .OnDblClick = [this](TMyControl&) { actFile_ExecuteExecute(); },
                       .OnDrawItem = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListDrawItem),
                       .OnItemLook = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListItemLook),
                       .OnExit = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListExit),
                       .OnKeyDown = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListKeyDown),
                       .OnDragOver = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListDragOver),
                       .OnDragDrop = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListDragDrop)});
    Shape2.Create({.Name = L"Shape2", .Parent = this, .Align = alBottom, .Bounds = {.Height = 1}});
    pnlCmd.Create({.Name = L"pnlCmd",
                   .Parent = this,
                   .Align = alBottom,
                   .Bounds = {.Height = 32},
                   .OnMouseDown = moveWindow});
    // The English caption is longer than the Japanese one it was laid out for.
    const int alwaysWidth = UserLanguage() == TMyLanguage::Japanese ? 81 : 160;
    // Tied to actOption_Always, so it checks and unchecks with that action.
    chkAlways.Create({.Name = L"chkAlways",
                      .Parent = &pnlCmd,
                      .Bounds = {8, 7, alwaysWidth, 17},
                      .Action = &actOption_Always});

    // OnTextChange is hooked only when the panel could be made; without it no text handed to the
    // panel reaches the form.
    if (MyMessagePanel1.Create(Handle()))
        MyMessagePanel1.OnTextChange =
            MyEvent(this, &TRev_ERIREzeVuzirIr::MyMessagePanel1TextChange);
    // 40 ms and off at start; FormDestroy switches it off again before shutdown.
    Timer_Mouse.Create(*this, {.Interval = 40, .Enabled = false, .OnTimer = [this](TMyTimer&) {
                                   Timer_MouseTimer();
                               }});
    dlgOpenFile.Create({.Name = L"dlgOpenFile",
                        .Owner = this,
                        .Title = MyText(TMyText::OpenDialogTitle),
                        .Options = ofAllowMultiSelect | ofHideReadOnly | ofEnableSizing});

    // Opens the main pop-up at a screen point given by the caller.
    PopupMainMenu = [this](POINT P) { mnuMain.Popup(P.x, P.y); };
}

// UpdateWindow paints the form at once instead of waiting for the next paint message.
void TRev_ERIREzeVuzirIr::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
}

// Runs once, after Create has made every component and FProgram.
void TRev_ERIREzeVuzirIr::FormCreate() {
    // Starts with no path picked.
    FProgram->Lists().PickedPath.clear();

    // The saved placement, loaded below, may move it again.
    SetWindowPos(Handle(), nullptr, Scale(kFormLeft), Scale(kFormTop), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The application window is never restored or minimised by the user:
    // its commands go, and with them the first item.
    if (HWND application = ApplicationWindow()) {
        HMENU menu = GetSystemMenu(application, FALSE);
        DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
        // Run after the two deletions, so position 0 is whatever item is then first.
        DeleteMenu(menu, 0, MF_BYPOSITION);
        DrawMenuBar(application);
    }
    // The form cannot be maximised, so it has nothing to restore from.
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DrawMenuBar(Handle());

    // Added before OnHoldState is hooked up: ShowHoldState does nothing until Add has run, so a
    // hold state reported earlier would be lost.
    FTrayIcon.Add(Handle(), LoadTrayIcon(kMainIconName));
    FProgram->Check().OnHoldState = [this](const TMyHoldState& S) {
        FTrayIcon.ShowHoldState(S.Holding, S.Reason);
        // "常に抑止" may also come from a settings file read late.
        actOption_Always.SetChecked(FProgram->Check().Always());
    };
    // Sent to top-level windows only, and let through to an elevated pelk.
    FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // RegisterWindowMessageW gives zero on failure; then no filter is set.
    if (FTaskbarCreated)
        ChangeWindowMessageFilterEx(Handle(), FTaskbarCreated, MSGFLT_ALLOW, nullptr);

    SetWindowTextW(Handle(),
                   (std::wstring(kApplicationTitle) + L" Ver:" + GetAppVersion()).c_str());

    // The command line's files first and silently, then the saved settings.
    TMyWStrings none;
    // An empty list stands in when no command-line files were passed, so LoadAtCreation always
    // gets a list.
    FProgram->LoadAtCreation(FArgs.Params ? *FArgs.Params : none);
    // Read again because the settings just loaded may have switched "always" on.
    actOption_Always.SetChecked(FProgram->Check().Always());
    // Run after loading, since a saved panel width may leave the registered list too narrow.
    LimitWindowPanel();
    DragAcceptFiles(Handle(), TRUE);
    // Fills the running list and runs the first check now, instead of waiting 50 seconds for
    // Timer1's first tick.
    actWindow_RefleshExecute();
    Timer1Timer();
}

// SessionEnding is passed on to FProgram->Shutdown.
void TRev_ERIREzeVuzirIr::FormDestroy(bool SessionEnding) {
    KeepPickKey();
    // Set before shutdown starts, with Timer_Mouse stopped, so no pick by the mouse starts during
    // it.
    FShutDown = true;
    Timer_Mouse.SetEnabled(false);
    // FProgram is null when Create stopped before making it; the tray icon is then removed by
    // TMyTrayIcon's destructor.
    if (FProgram) FProgram->Shutdown([this] { FTrayIcon.Remove(); }, SessionEnding);
}

void TRev_ERIREzeVuzirIr::LimitWindowPanel() {
    // A minimised form has no width to measure by.
    if (!pnlWindow.Handle() || IsIconic(Handle())) return;
    RECT client = {};
    GetClientRect(Handle(), &client);
    if (client.right <= 0) return;
    // Example, when Scale leaves 100 as 100: a client width of 200 with a 3-pixel splitter gives
    // room 200 − 3 − 100 = 97. A 129-wide panel is then cut to 97; at width 500, room is 397 and
    // the panel stays as it is.
    const int room =
        std::max(0, int(client.right) - Splitter1.Width() - Scale(kMinAppListWidth));
    const RECT panel = pnlWindow.GetBoundsRect();
    // The panel is only ever narrowed here, never widened.
    if (panel.right - panel.left <= room) return;
    pnlWindow.SetBounds(panel.left, panel.top, room, panel.bottom - panel.top);
}

void TRev_ERIREzeVuzirIr::Timer1Timer() {
    // Each Timer1 tick runs one check; FormCreate also calls this once directly.
    FProgram->Check().RunCheck();
}
