// The main form as its table: every component with its placement,
// properties and events, in the order the form lays them out; then its
// creation and shutdown sequences.

#include "ui/main.h"

#include <string>
#include <utility>

#include "ui/AppWindow.h"
#include "lib/myApp.h"
#include "lib/myFile.h"

namespace {

// Where FormCreate puts the form before the saved placement (design pixels).
constexpr int kFormLeft = 75;
constexpr int kFormTop = 75;

// The information panel's rows: title, value label, top, height.
struct TInfoRow {
    TMyLabel TRev_ERIREzeVuzirIr::*Title;
    TMyLabel TRev_ERIREzeVuzirIr::*Value;
    const wchar_t* TitleName;
    const wchar_t* ValueName;
    const wchar_t* Caption;
    int Top;
    int Height;
};

constexpr TInfoRow kInfoRows[] = {
    {&TRev_ERIREzeVuzirIr::lblTtl_FileName, &TRev_ERIREzeVuzirIr::lblFileName, L"lblTtl_FileName",
     L"lblFileName", L"ﾌｧｲﾙ名", 0, 16},
    {&TRev_ERIREzeVuzirIr::lblTtl_FileVersion, &TRev_ERIREzeVuzirIr::lblFileVersion,
     L"lblTtl_FileVersion", L"lblFileVersion", L"ﾊﾞｰｼﾞｮﾝ", 16, 14},
    {&TRev_ERIREzeVuzirIr::lblTtl_Company, &TRev_ERIREzeVuzirIr::lblCompany, L"lblTtl_Company",
     L"lblCompany", L"会社名", 30, 14},
    {&TRev_ERIREzeVuzirIr::lblTtl_ProductName, &TRev_ERIREzeVuzirIr::lblProductName,
     L"lblTtl_ProductName", L"lblProductName", L"製品名", 44, 14},
    {&TRev_ERIREzeVuzirIr::lblTtl_Description, &TRev_ERIREzeVuzirIr::lblDescription,
     L"lblTtl_Description", L"lblDescription", L"説明", 58, 14},
};

// Runs a handler without arguments for an action.
template <class TForm> auto Run(TForm* Form, void (TForm::*Method)()) {
    return [Form, Method](TMyAction&) { (Form->*Method)(); };
}

} // namespace

TRev_ERIREzeVuzirIr::TRev_ERIREzeVuzirIr(TMainFormArgs Args) : FArgs(std::move(Args)) {}

TRev_ERIREzeVuzirIr::~TRev_ERIREzeVuzirIr() {
    // The shutdown sequence runs while the controls and the lists still exist.
    DestroyHandle();
    // Restoring the application must not show a form that is gone.
    SetApplicationMainForm(nullptr);
}

bool TRev_ERIREzeVuzirIr::Create(HWND Owner) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    if (!CreateForm(
            {.ClassName = kMainFormClassName,
             .Name = kMainFormName,
             .Caption = kApplicationTitle,
             .BorderIcons = biSystemMenu | biMinimize,
             .Bounds = {251, 243, 505, 394},
             .MinWidth = 320,
             .MinHeight = 240,
             .Font = {.Name = L"ＭＳ Ｐゴシック", .Height = -12, .Charset = SHIFTJIS_CHARSET},
             .Icon = icon,
             .PopupMenu = &mnuMain}))
        return false;
    // The owner makes the main form one of the application's windows, as the
    // message boxes expect.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
    SetApplicationMainForm(Handle());
    CreateComponents();

    FCheckSystem = std::make_unique<TMyWin32CheckSystem>(Handle(), kTimer1Id, lstAppList.Handle());
    FBounds = std::make_unique<TBounds>(Handle(), pnlWindow);
    // The lists' items are the list boxes' items.
    FProgram = std::make_unique<TMyProgram>(*FCheckSystem, *FBounds, FArgs.SettingsFile,
                                            &lstAppList.Items(), &lstWindow.Items());
    // Timer1 runs from the start: 50 seconds, the running check.
    FCheckSystem->SetTimerEnabled(true);
    OnCreate = [this](TMyControl&) { FormCreate(); };
    DoCreate();
    return true;
}

void TRev_ERIREzeVuzirIr::CreateComponents() {
    ActionList1.Create(*this);
    actFile_Exit.Create(ActionList1,
                        {.Name = L"actFile_Exit",
                         .Category = L"ファイル",
                         .Caption = L"終了(&X)",
                         .ShortCut = scAlt | VK_F4,
                         .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actFile_ExitExecute)});
    actList_Disp.Create(ActionList1,
                        {.Name = L"actList_Disp",
                         .Category = L"リスト",
                         .Caption = L"表示(&V)",
                         .ShortCut = scCtrl | 'W',
                         .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actList_DispExecute)});
    actList_Del.Create(ActionList1,
                       {.Name = L"actList_Del",
                        .Category = L"リスト",
                        .Caption = L"削除(&D)",
                        .ShortCut = VK_DELETE,
                        .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actList_DelExecute)});
    actList_AddOpen.Create(ActionList1,
                           {.Name = L"actList_AddOpen",
                            .Category = L"リスト",
                            .Caption = L"ダイアログから追加(&O)",
                            .ShortCut = scCtrl | 'O',
                            .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actList_AddOpenExecute)});
    actFile_Close.Create(ActionList1,
                         {.Name = L"actFile_Close",
                          .Category = L"ファイル",
                          .Caption = L"閉じる(&C)",
                          .Hint = L"フォームを閉じます。終了はしません。",
                          .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actFile_CloseExecute)});
    actList_AddMouse.Create(
        ActionList1, {.Name = L"actList_AddMouse",
                      .Category = L"リスト",
                      .Caption = L"マウス下のプログラムを追加",
                      .ShortCut = scCtrl | 'M',
                      .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actList_AddMouseExecute)});
    actWindow_Add.Create(ActionList1,
                         {.Name = L"actWindow_Add",
                          .Category = L"ウィンドウリスト",
                          .Caption = L"登録ファイルへ追加(&A)",
                          .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actWindow_AddExecute)});
    actWindow_Reflesh.Create(
        ActionList1, {.Name = L"actWindow_Reflesh",
                      .Category = L"ウィンドウリスト",
                      .Caption = L"更新(&F)",
                      .ShortCut = VK_F5,
                      .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actWindow_RefleshExecute)});
    actOption_Always.Create(
        ActionList1,
        {.Name = L"actOption_Always",
         .Category = L"オプション",
         .Caption = L"常に抑止",
         .Hint = L"リストの内容にかかわらず常にスクリーンセーバーやシステムスタンバイを抑止する",
         .AutoCheck = true,
         .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actOption_AlwaysExecute)});
    actFile_Property.Create(
        ActionList1, {.Name = L"actFile_Property",
                      .Category = L"ファイル",
                      .Caption = L"プロパティ(&R)",
                      .OnExecute = MyEvent(this, &TRev_ERIREzeVuzirIr::actFile_PropertyExecute)});
    actFile_Explore.Create(
        ActionList1, {.Name = L"actFile_Explore",
                      .Category = L"ファイル",
                      .Caption = L"エクスプローラー(&X)",
                      .OnExecute = MyEvent(this, &TRev_ERIREzeVuzirIr::actFile_PropertyExecute)});
    actFile_Execute.Create(ActionList1,
                           {.Name = L"actFile_Execute",
                            .Category = L"ファイル",
                            .Caption = L"実行(&E)",
                            .OnExecute = Run(this, &TRev_ERIREzeVuzirIr::actFile_ExecuteExecute)});

    mnuMain.Create(*this,
                   {.Name = L"mnuMain", .OnPopup = [this](TMyPopupMenu&) { mnuMainPopup(); }});
    mniPMain_Show.Create(mnuMain, {.Name = L"mniPMain_Show", .Action = &actList_Disp});
    mniPMain_OptAlways.Create(mnuMain,
                              {.Name = L"mniPMain_OptAlways", .Action = &actOption_Always});
    mniPMain_Line1.Create(mnuMain, {.Name = L"mniPMain_Line1", .Caption = L"-"});
    mniPMain_Exit.Create(mnuMain, {.Name = L"mniPMain_Exit", .Action = &actFile_Exit});

    mnuAppList.Create(
        *this, {.Name = L"mnuAppList", .OnPopup = [this](TMyPopupMenu&) { mnuAppListPopup(); }});
    mniPAdd_Open.Create(mnuAppList, {.Name = L"mniPAdd_Open", .Action = &actList_AddOpen});
    mniPAdd_Mouse.Create(mnuAppList, {.Name = L"mniPAdd_Mouse", .Action = &actList_AddMouse});
    mniPList_DelLine.Create(mnuAppList, {.Name = L"mniPList_DelLine", .Caption = L"-"});
    mniPList_Del.Create(mnuAppList, {.Name = L"mniPList_Del", .Action = &actList_Del});
    mniPList_AddLine.Create(mnuAppList, {.Name = L"mniPList_AddLine", .Caption = L"-"});
    mniPList_Execute.Create(mnuAppList, {.Name = L"mniPList_Execute", .Action = &actFile_Execute});
    mniPList_Explore.Create(mnuAppList, {.Name = L"mniPList_Explore", .Action = &actFile_Explore});
    mniPList_PropertyLine.Create(mnuAppList, {.Name = L"mniPList_PropertyLine", .Caption = L"-"});
    mniPList_Property.Create(mnuAppList,
                             {.Name = L"mniPList_Property", .Action = &actFile_Property});

    mnuWindow.Create(
        *this, {.Name = L"mnuWindow", .OnPopup = [this](TMyPopupMenu&) { mnuWindowPopup(); }});
    mniPWindow_Refresh.Create(mnuWindow,
                              {.Name = L"mniPWindow_Refresh", .Action = &actWindow_Reflesh});
    mniPWIndow_LineReflesh.Create(mnuWindow, {.Name = L"mniPWIndow_LineReflesh", .Caption = L"-"});
    mniPWindow_Add.Create(mnuWindow, {.Name = L"mniPWindow_Add", .Action = &actWindow_Add});
    mniPWindow_Explore.Create(mnuWindow,
                              {.Name = L"mniPWindow_Explore", .Action = &actFile_Explore});
    mniPWindow_LineProperty.Create(mnuWindow,
                                   {.Name = L"mniPWindow_LineProperty", .Caption = L"-"});
    mniPWindow_Property.Create(mnuWindow,
                               {.Name = L"mniPWindow_Property", .Action = &actFile_Property});

    const TMyMouseEvent moveWindow = MyEvent(this, &TRev_ERIREzeVuzirIr::pnlCmdMouseDown);
    pnlInfo.Create({.Name = L"pnlInfo",
                    .Parent = this,
                    .Align = alTop,
                    .Bounds = {.Height = 74},
                    .OnMouseDown = moveWindow});
    for (const TInfoRow& row : kInfoRows) {
        (this->*row.Title)
            .Create({.Name = row.TitleName,
                     .Parent = &pnlInfo,
                     .Bounds = {0, row.Top, 50, row.Height},
                     .Caption = row.Caption,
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
    pnlWindow.Create(
        {.Name = L"pnlWindow", .Parent = this, .Align = alLeft, .Bounds = {.Width = 129}});
    lblWindow.Create({.Name = L"lblWindow",
                      .Parent = &pnlWindow,
                      .Align = alTop,
                      .Bounds = {.Height = 14},
                      .Caption = L"実行中のプログラム",
                      .Alignment = taCenter,
                      .Layout = tlCenter,
                      .ShowAccelChar = false,
                      .OnDblClick = [this](TMyControl&) { actWindow_RefleshExecute(); }});
    Shape4.Create(
        {.Name = L"Shape4", .Parent = &pnlWindow, .Align = alTop, .Bounds = {.Height = 1}});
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
                      .OnExit = MyEvent(this, &TRev_ERIREzeVuzirIr::lstAppListExit),
                      .OnKeyDown = MyEvent(this, &TRev_ERIREzeVuzirIr::lstWindowKeyDown)});
    Splitter1.Create(
        {.Name = L"Splitter1", .Parent = this, .Align = alLeft, .Bounds = {.Width = 3}});
    pnlAppList.Create({.Name = L"pnlAppList", .Parent = this, .Align = alClient});
    lblAppList.Create({.Name = L"lblAppList",
                       .Parent = &pnlAppList,
                       .Align = alTop,
                       .Bounds = {.Height = 14},
                       .Caption = L"登録ファイル",
                       .Alignment = taCenter,
                       .Layout = tlCenter,
                       .ShowAccelChar = false});
    Shape3.Create(
        {.Name = L"Shape3", .Parent = &pnlAppList, .Align = alTop, .Bounds = {.Height = 1}});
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
    chkAlways.Create({.Name = L"chkAlways",
                      .Parent = &pnlCmd,
                      .Bounds = {8, 7, 81, 17},
                      .Action = &actOption_Always});

    if (MyMessagePanel1.Create(Handle()))
        MyMessagePanel1.OnTextChange =
            MyEvent(this, &TRev_ERIREzeVuzirIr::MyMessagePanel1TextChange);
    Timer_Mouse.Create(*this, {.Interval = 40, .Enabled = false, .OnTimer = [this](TMyTimer&) {
                                   Timer_MouseTimer();
                               }});
    dlgOpenFile.Create({.Name = L"dlgOpenFile",
                        .Owner = this,
                        .Title = L"スクリーンセーバーを抑止するアプリケーションを選択",
                        .Options = ofAllowMultiSelect | ofHideReadOnly | ofEnableSizing});

    PopupMainMenu = [this](POINT P) { mnuMain.Popup(P.x, P.y); };
}

void TRev_ERIREzeVuzirIr::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
}

void TRev_ERIREzeVuzirIr::FormCreate() {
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
        DeleteMenu(menu, 0, MF_BYPOSITION);
        DrawMenuBar(application);
    }
    // The form cannot be maximised, so it has nothing to restore from.
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DrawMenuBar(Handle());

    FTrayIcon.Add(Handle(), LoadTrayIcon(kMainIconName));
    FProgram->Check().OnHoldState = [this](const TMyHoldState& S) {
        FTrayIcon.ShowHoldState(S.Holding, S.Reason);
    };
    // Sent to top-level windows only, and let through to an elevated pelk.
    FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (FTaskbarCreated)
        ChangeWindowMessageFilterEx(Handle(), FTaskbarCreated, MSGFLT_ALLOW, nullptr);

    SetWindowTextW(Handle(),
                   (std::wstring(kApplicationTitle) + L" Ver:" + GetAppVersion()).c_str());

    // The command line's files first and silently, then the saved settings.
    TMyWStrings none;
    FProgram->LoadAtCreation(FArgs.Params ? *FArgs.Params : none);
    actOption_Always.SetChecked(FProgram->Check().Always());
    DragAcceptFiles(Handle(), TRUE);
    actWindow_RefleshExecute();
    Timer1Timer();
}

void TRev_ERIREzeVuzirIr::FormDestroy() {
    FShutDown = true;
    Timer_Mouse.SetEnabled(false);
    if (FProgram) FProgram->Shutdown([this] { FTrayIcon.Remove(); });
}

void TRev_ERIREzeVuzirIr::Timer1Timer() {
    FProgram->Check().RunCheck();
}
