// The main form's two lists: how their items are drawn, the information
// panel for the current item, their menus, keys and the drag between them,
// and the file commands on the registered files.

#include "ui/main.h"

#include <string>
#include <vector>

#include "controls/myClipboard.h"
#include "lib/myFile.h"
#include "lib/myMessageBox.h"
#include "lib/myTexts.h"

namespace {

constexpr UINT kItemTextFlags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER; // 0x824

// Fills the item's rectangle and gives it back for the text. A selected
// item of a list without the focus is drawn in the button colours, so that
// only the list the keys go to shows the highlight.
RECT PrepareItem(TMyCustomListBox& Control, RECT Rect, UINT State) {
    TMyCanvas& canvas = Control.Canvas();
    if ((State & ODS_SELECTED) && GetFocus() != Control.Handle()) {
        canvas.Brush.Color = clBtnFace;
        canvas.Font.Color = clBtnText;
    }
    canvas.FillRect(Rect);
    return Rect;
}

// The item a file command acts on: the caret item when it is selected,
// else the first selected one (the caret may rest on an item the user has
// just deselected); -1 for none.
int CommandIndex(TMyCustomListBox& List) {
    const int caret = List.ItemIndex();
    if (caret >= 0 && List.Selected(caret)) return caret;
    for (int i = 0, n = List.GetCount(); i < n; ++i)
        if (List.Selected(i)) return i;
    return -1;
}

} // namespace

T_FileInfo* TRev_ERIREzeVuzirIr::EntryOf(TMyCustomListBox& List, int Index) {
    if (!FProgram) return nullptr;
    TMyProgramLists& lists = FProgram->Lists();
    TMyFileInfoList& list = &List == &lstWindow ? lists.WindowList() : lists.AppList();
    return list.Info(Index);
}

void TRev_ERIREzeVuzirIr::lstAppListItemLook(TMyCustomListBox& Control, int Index,
                                             TMyItemLook& Look) {
    Look.Indent = Control.Scale(2);
    const T_FileInfo* entry = EntryOf(Control, Index);
    if (!entry) return;
    if (&Control == &lstWindow) {
        Look.Text = entry->FileName;
        return;
    }
    Look.Text = entry->Path;
    if (!entry->Exists) Look.Style |= fsStrikeOut;
    if (entry->Running) Look.Style |= fsBold;
    // Lets the screen sleep: told apart by its slant.
    if (entry->SystemOnly) Look.Style |= fsItalic;
}

void TRev_ERIREzeVuzirIr::lstAppListDrawItem(TMyCustomListBox& Control, int Index, RECT Rect,
                                             UINT State) {
    RECT text = PrepareItem(Control, Rect, State);
    TMyItemLook look;
    lstAppListItemLook(Control, Index, look);
    if (look.Text.empty()) return;
    text.left += look.Indent;
    // The style lasts for this item only: the canvas is made for each one.
    TMyCanvas& canvas = Control.Canvas();
    canvas.Font.Style |= look.Style;
    canvas.DrawString(look.Text.c_str(), -1, text, kItemTextFlags);
}

void TRev_ERIREzeVuzirIr::lstWindowDrawItem(TMyCustomListBox& Control, int Index, RECT Rect,
                                            UINT State) {
    lstAppListDrawItem(Control, Index, Rect, State);
}

void TRev_ERIREzeVuzirIr::ShowFileInfo(const std::wstring& Path) {
    TMyFileVersionInfo info;
    ReadFileVersionInfo(Path, info);
    lblFileVersion.SetCaption(info.FileVersion);
    lblCompany.SetCaption(info.CompanyName);
    lblProductName.SetCaption(info.ProductName);
    lblDescription.SetCaption(info.FileDescription);
}

void TRev_ERIREzeVuzirIr::ClearFileInfo() {
    for (TMyLabel* label :
         {&lblFileName, &lblFileVersion, &lblCompany, &lblProductName, &lblDescription})
        label->SetCaption(L"");
}

void TRev_ERIREzeVuzirIr::lstAppListClick(TMyControl& Sender) {
    auto* list = dynamic_cast<TMyCustomListBox*>(&Sender);
    if (!list || list->GetCount() <= 0) return;
    // An empty caret (a list whose items were just replaced) has no entry.
    T_FileInfo* entry = EntryOf(*list, list->ItemIndex());
    if (!entry) return;
    // Gone since the last check: struck out from now on.
    if (!IsFile(entry->Path) && entry->Exists) {
        entry->Exists = false;
        list->Invalidate();
    }
    lblFileName.SetCaption(FileInfoLine(entry->FileName, entry->Folder) +
                           (entry->SystemOnly ? MyText(TMyText::SystemOnlySuffix) : L""));
    ShowFileInfo(entry->Path);
}

void TRev_ERIREzeVuzirIr::lstAppListExit(TMyControl& Sender) {
    // Its selection changes to the colours of a list without the focus.
    if (dynamic_cast<TMyCustomListBox*>(&Sender)) Sender.Invalidate();
}

void TRev_ERIREzeVuzirIr::CopySelectedPaths(TMyCustomListBox& List) {
    // The paths as registered or found, not the items' upper-case keys.
    std::wstring text;
    for (int i = 0, n = List.GetCount(); i < n; ++i)
        if (List.Selected(i))
            if (const T_FileInfo* entry = EntryOf(List, i)) text += entry->Path + L"\r\n";
    SetClipboardWideText(text);
}

void TRev_ERIREzeVuzirIr::lstAppListKeyDown(TMyControl&, WORD& Key, TShiftState Shift) {
    if (Key == 'C' && Shift == ssCtrl) {
        Key = 0;
        CopySelectedPaths(lstAppList);
        return;
    }
    if (Key != VK_RETURN) return;
    Key = 0;
    actFile_ExecuteExecute();
}

void TRev_ERIREzeVuzirIr::lstWindowKeyDown(TMyControl&, WORD& Key, TShiftState Shift) {
    if (Key == 'C' && Shift == ssCtrl) {
        Key = 0;
        CopySelectedPaths(lstWindow);
        return;
    }
    if (Key != VK_RETURN) return;
    Key = 0;
    actWindow_AddExecute();
}

void TRev_ERIREzeVuzirIr::lstAppListDragOver(TMyControl&, TMyControl& Source, int, int,
                                             bool& Accept) {
    Accept = &Source == &lstWindow;
}

void TRev_ERIREzeVuzirIr::lstAppListDragDrop(TMyControl& Sender, TMyControl& Source, int, int) {
    if (&Sender == &lstAppList && &Source == &lstWindow) actWindow_AddExecute();
}

void TRev_ERIREzeVuzirIr::mnuAppListPopup() {
    const bool selected = lstAppList.SelCount() > 0;
    actList_Del.SetVisible(selected);
    mniPList_DelLine.SetVisible(actList_Del.Visible());
    actList_SystemOnly.SetVisible(selected);
    if (selected) actList_SystemOnly.SetChecked(FProgram->Lists().AllSystemOnly(SelectedIndexes()));
    actFile_Property.SetVisible(selected);
    mniPList_PropertyLine.SetVisible(actFile_Property.Visible());
    actFile_Explore.SetVisible(actFile_Property.Visible());
    actFile_Execute.SetVisible(actFile_Property.Visible());
    if (actFile_Execute.Visible()) {
        const T_FileInfo* entry = EntryOf(lstAppList, CommandIndex(lstAppList));
        actFile_Execute.SetEnabled(entry && !entry->Running);
    }
    mniPList_AddLine.SetVisible(actFile_Explore.Visible());
    // The file commands act on the list that has the focus.
    lstAppList.SetFocus();
    if (lstAppList.ItemIndex() >= 0) lstAppListClick(lstAppList);
}

void TRev_ERIREzeVuzirIr::mnuWindowPopup() {
    const bool selected = lstWindow.SelCount() > 0;
    actWindow_Add.SetVisible(selected);
    actFile_Property.SetVisible(selected);
    mniPWindow_LineProperty.SetVisible(actFile_Property.Visible());
    actFile_Explore.SetVisible(actFile_Property.Visible());
    mniPWIndow_LineReflesh.SetVisible(actFile_Property.Visible());
    lstWindow.SetFocus();
    if (lstWindow.ItemIndex() >= 0) lstAppListClick(lstWindow);
}

void TRev_ERIREzeVuzirIr::actList_DelExecute() {
    // Only the list the keys go to shows its selection in full; its own
    // menu gives it the focus first.
    if (!lstAppList.Focused()) return;
    if (MyConfirm(MyText(TMyText::ConfirmDelete), MyText(TMyText::ConfirmCaption)) != IDYES) return;
    std::vector<int> selected;
    for (int i = 0; i < lstAppList.GetCount(); ++i)
        if (lstAppList.Selected(i)) selected.push_back(i);
    if (selected.empty()) return;
    FProgram->Lists().DeleteFiles(selected);
    ClearFileInfo();
}

void TRev_ERIREzeVuzirIr::actList_SystemOnlyExecute() {
    const std::vector<int> selected = SelectedIndexes();
    if (selected.empty()) return;
    TMyProgramLists& lists = FProgram->Lists();
    lists.SetSystemOnly(selected, !lists.AllSystemOnly(selected));
    // Kept at once, as a registered file is not: the mark is a decision the
    // user made about that file, not the list's passing state.
    FProgram->Settings().Save();
    // The hold follows now, not at the next timer; the check repaints the list.
    FProgram->Check().RunCheck();
    if (lstAppList.ItemIndex() >= 0) lstAppListClick(lstAppList);
}

std::vector<int> TRev_ERIREzeVuzirIr::SelectedIndexes() {
    std::vector<int> selected;
    for (int i = 0; i < lstAppList.GetCount(); ++i)
        if (lstAppList.Selected(i)) selected.push_back(i);
    return selected;
}

void TRev_ERIREzeVuzirIr::actFile_ExecuteExecute() {
    if (!lstAppList.Focused() || lstAppList.SelCount() <= 0) return;
    const T_FileInfo* entry = EntryOf(lstAppList, CommandIndex(lstAppList));
    // A running program is not started a second time.
    if (!entry || entry->Running) return;
    const std::wstring path = entry->Path;
    if (MyConfirm(path + L"\r" + MyText(TMyText::ConfirmRun), MyText(TMyText::ConfirmCaption)) !=
        IDYES)
        return;
    ShellOpenFile(path);
}

void TRev_ERIREzeVuzirIr::actFile_PropertyExecute(TMyAction& Sender) {
    TMyCustomListBox* list = lstWindow.Focused()    ? &lstWindow
                             : lstAppList.Focused() ? static_cast<TMyCustomListBox*>(&lstAppList)
                                                    : nullptr;
    if (!list) return;
    const T_FileInfo* entry = EntryOf(*list, CommandIndex(*list));
    if (!entry) return;
    const std::wstring path = entry->Path;
    if (&Sender == &actFile_Property)
        ShowFileProperties(path);
    else if (&Sender == &actFile_Explore)
        ExploreFileFolder(path);
}

void TRev_ERIREzeVuzirIr::actList_AddOpenExecute() {
    if (dlgOpenFile.Execute()) FProgram->Lists().AddFiles(dlgOpenFile.Files());
}

void TRev_ERIREzeVuzirIr::actOption_AlwaysExecute() {
    // The action has checked itself; the next check reads it, the tray
    // icon and its tip show it at once.
    FProgram->Check().SetAlways(actOption_Always.Checked());
}
