// The main form's lists made for real: their drawing read back from a
// bitmap, the information panel, their menus and keys, the drag between
// them, and the file commands with the shell's calls recorded through the
// seams of myFile.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ListPixels.h"
#include "MainFormTestSupport.h"
#include "TestHelpers.h"
#include "lib/myFile.h"
#include "lib/myString.h"

namespace {

using test_support::operator<<;

// What a shell call was asked to do.
struct TShellCall {
    // Routine names which of the two seams was called, so a test can tell ShellExecuteExW from
    // ShellExecuteW.
    std::wstring Routine;
    std::wstring Verb;
    std::wstring File;
    int Show = -1;
};

// While it lives, TShellRecorder routes MyShellExecuteEx and MyShellExecute to RecordEx and
// Record. Calls is static because those are plain function pointers with no object to hold it.
class TShellRecorder {
  public:
    // Calls is cleared on construction, so a test sees only the calls made under its own recorder.
    TShellRecorder() { Calls.clear(); }
    TShellRecorder(const TShellRecorder&) = delete;
    TShellRecorder& operator=(const TShellRecorder&) = delete;
    static inline std::vector<TShellCall> Calls;

  private:
    // A null string is recorded as "(null)", so a null verb stays distinct from an empty one.
    static std::wstring Text(LPCWSTR Text) { return Text ? Text : L"(null)"; }
    static BOOL WINAPI RecordEx(SHELLEXECUTEINFOW* Info) {
        Calls.push_back({L"ShellExecuteExW", Text(Info->lpVerb), Text(Info->lpFile), Info->nShow});
        // This reports success without starting anything.
        return TRUE;
    }
    static HINSTANCE WINAPI Record(HWND, LPCWSTR Verb, LPCWSTR File, LPCWSTR, LPCWSTR, INT Show) {
        Calls.push_back({L"ShellExecuteW", Text(Verb), Text(File), Show});
        // ShellExecuteW reports success with any value above 32, and 42 is one.
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    }
    // Being members, the overrides are made when the recorder is built and live exactly as long as
    // it does.
    decltype(MyShellExecuteEx)::TOverride FShellExecuteEx{MyShellExecuteEx, &RecordEx};
    decltype(MyShellExecute)::TOverride FShellExecute{MyShellExecute, &Record};
};

class MainListsTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Three paths are registered in this order: FProgram at index 0, FMissing at 1 and FOther
        // at 2. Only the FMissing file is never written.
        Make({FProgram, FMissing, FOther});
        // Message boxes recorded while the form was made are dropped, so each test counts only its
        // own.
        Boxes.Boxes.clear();
    }
    TMyListBox& AppList() { return Form->lstAppList; }
    // This is the data behind the registered list box. Tests set Running, SystemOnly or Exists on
    // it directly and then redraw or click.
    T_FileInfo& Entry(int Index) { return *Form->Program().Lists().AppList().Info(Index); }
    // The selection is cleared first, so Indices is the whole selection. A Caret of -1 leaves the
    // caret where it was, and the file commands act on the caret item.
    void Select(TMyListBox& List, std::vector<int> Indices, int Caret) {
        List.ClearSelection();
        for (int i : Indices)
            List.SetSelected(i, true);
        if (Caret >= 0) SendMessageW(List.Handle(), LB_SETCARETINDEX, Caret, FALSE);
    }
    // The registered list with the focus, as a click on it gives.
    void FocusAppList() {
        // The form must be visible before the list can take the focus. The ASSERT stops a test
        // whose later checks depend on that focus.
        Form->Show();
        AppList().SetFocus();
        ASSERT_EQ(GetFocus(), AppList().Handle());
    }
    // How item Index of List looks against how it should look.
    void ExpectDrawn(TMyListBox& List, int Index, const std::wstring& Text, TFontStyles Style,
                     COLORREF Back, COLORREF Fore) {
        // The list's real pixels are compared with a reference drawing of the same size. The
        // reference uses the form font in Style, the given colours, and the list's scaling of 2
        // design pixels.
        const RECT item = List.ItemRect(Index);
        const int w = item.right - item.left;
        const int h = item.bottom - item.top;
        EXPECT_EQ(test_support::WindowPixels(List.Handle(), item),
                  test_support::ItemPixels(Form->Font().Handle(Style), w, h, RECT{0, 0, w, h}, Text,
                                           Back, Fore, List.Scale(2)));
    }

    // This is initialised from FDir, a base-class member, which is already built because base
    // members are constructed before derived ones.
    std::wstring FMissing = FDir.File(L"missing.exe");
};

TEST_F(MainListsTest, RegisteredItemsShowThePathStruckOutWhenMissingAndBoldWhenRunning) {
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    ExpectDrawn(AppList(), 0, FProgram, 0, back, text);
    ExpectDrawn(AppList(), 1, FMissing, fsStrikeOut, back, text);
    // Running is set out of index order to show that each item's style depends only on its own
    // flags.
    Entry(2).Running = true;
    Entry(1).Running = true;
    ExpectDrawn(AppList(), 2, FOther, fsBold, back, text);
    ExpectDrawn(AppList(), 1, FMissing, fsBold | fsStrikeOut, back, text);
    // The style was the item's own: the next item starts from the plain font.
    Entry(1).Running = false;
    ExpectDrawn(AppList(), 0, FProgram, 0, back, text);
}

TEST_F(MainListsTest, AnEntryThatLetsTheScreenSleepIsSlantedAndThePanelSaysSo) {
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // SystemOnly entries are drawn italic, and bold-italic when also running. Item 1 is not
    // marked, so it keeps only its strike-out.
    Entry(0).SystemOnly = true;
    Entry(2).SystemOnly = true;
    Entry(2).Running = true;
    ExpectDrawn(AppList(), 0, FProgram, fsItalic, back, text);
    ExpectDrawn(AppList(), 1, FMissing, fsStrikeOut, back, text);
    ExpectDrawn(AppList(), 2, FOther, fsBold | fsItalic, back, text);

    // The click handler reads the current selection, so Select must come first.
    Select(AppList(), {0}, 0);
    Form->lstAppListClick(AppList());
    EXPECT_EQ(Form->lblFileName.Caption(),
              L"Tools App.exe | " + ExtractDir(FProgram) + L"（画面はオフにしてよい）");
    // Clearing the flag and clicking again drops the suffix, because the panel is rebuilt on each
    // click.
    Entry(0).SystemOnly = false;
    Form->lstAppListClick(AppList());
    EXPECT_EQ(Form->lblFileName.Caption(), L"Tools App.exe | " + ExtractDir(FProgram));
}

TEST_F(MainListsTest, ASelectionWithoutTheFocusIsDrawnInTheButtonColours) {
    Select(AppList(), {0}, 0);
    // Select does not move the focus, so this item is drawn as an unfocused selection.
    ASSERT_NE(GetFocus(), AppList().Handle());
    ExpectDrawn(AppList(), 0, FProgram, 0, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
    FocusAppList();
    // Once the list has the focus, the same item is drawn in the highlight colours.
    const RECT item = AppList().ItemRect(0);
    const int w = item.right - item.left;
    const int h = item.bottom - item.top;
    // The focus rectangle is drawn over the highlight: compare inside it.
    EXPECT_EQ(test_support::WindowPixels(AppList().Handle(), RECT{item.left + 1, item.top + 1,
                                                                  item.right - 1, item.bottom - 1}),
              test_support::ItemPixels(Form->Font().Handle(), w, h, RECT{1, 1, w - 1, h - 1},
                                       FProgram, GetSysColor(COLOR_HIGHLIGHT),
                                       GetSysColor(COLOR_HIGHLIGHTTEXT), AppList().Scale(2)));
}

TEST_F(MainListsTest, RunningItemsShowTheFileNameOnly) {
    // Refreshing fills the running list. This test program is in it, and the list shows only its
    // file name, not the full path.
    Form->actWindow_RefleshExecute();
    TMyFileInfoList& running = Form->Program().Lists().WindowList();
    const int own = running.IndexOfPath(OwnExePath());
    ASSERT_GE(own, 0) << "the list holds this program too";
    ExpectDrawn(Form->lstWindow, own, ExtractName(OwnExePath()), 0, GetSysColor(COLOR_WINDOW),
                GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(MainListsTest, AClickShowsNameAndFolderAndMarksAFileThatHasGone) {
    Select(AppList(), {0}, 0);
    Form->lstAppListClick(AppList());
    EXPECT_EQ(Form->lblFileName.Caption(), L"Tools App.exe | " + ExtractDir(FProgram));
    EXPECT_TRUE(Entry(0).Exists);
    // The file is deleted; the next click re-checks it and clears Exists.
    DeleteFileW(FProgram.c_str());
    Form->lstAppListClick(AppList());
    EXPECT_FALSE(Entry(0).Exists) << "struck out from the click on";

    // The version lines of a file that has them; a click on a list of
    // another kind, or on an empty list, changes nothing.
    Form->ShowFileInfo(OwnExePath());
    // ShowFileInfo fills the panel and ClearFileInfo empties all five value labels.
    Form->ClearFileInfo();
    for (TMyLabel* label : {&Form->lblFileName, &Form->lblFileVersion, &Form->lblCompany,
                            &Form->lblProductName, &Form->lblDescription})
        EXPECT_EQ(label->Caption(), L"");
    // A sender that is not a list is ignored, so the emptied panel stays empty.
    Form->lstAppListClick(Form->chkAlways);
    EXPECT_EQ(Form->lblFileName.Caption(), L"");
}

TEST_F(MainListsTest, TheRegisteredListsMenuFollowsTheSelection) {
    // With nothing selected, only the two add items appear.
    EXPECT_EQ(MenuTextsOf(Form->mnuAppList),
              (std::vector<std::wstring>{L"ダイアログから追加(&O)\tCtrl+O",
                                         L"マウス下のプログラムを追加\tCtrl+M"}));
    Entry(2).Running = true;
    // The caret is on item 2, which is running, so the run item is greyed.
    Select(AppList(), {0, 2}, 2);
    EXPECT_EQ(MenuTextsOf(Form->mnuAppList),
              (std::vector<std::wstring>{
                  L"ダイアログから追加(&O)\tCtrl+O", L"マウス下のプログラムを追加\tCtrl+M", L"-",
                  L"削除(&D)\tDel", L"画面はオフにしてよい", L"-", L"実行(&E) [grey]",
                  L"エクスプローラー(&X)", L"-", L"プロパティ(&R)"}));
    // Building the menu gives the list the focus, which the file commands need.
    EXPECT_EQ(GetFocus(), AppList().Handle()) << "the file commands act on this list";
    // It also shows the caret item's information, here that of FOther at index 2.
    EXPECT_EQ(Form->lblFileName.Caption(), L"other.exe | " + ExtractDir(FOther));
    Select(AppList(), {0}, 0);
    // Index 6 is the run item, which is enabled again once the caret item is not running.
    EXPECT_EQ(MenuTextsOf(Form->mnuAppList)[6], L"実行(&E)");
}

TEST_F(MainListsTest, TheScreenItemMarksTheSelectionAndIsCheckedWhenAllAreMarked) {
    // The item is found by prefix because " [x]" is appended when it is checked. A missing item
    // fails the test.
    const auto checked = [this] {
        for (const std::wstring& text : MenuTextsOf(Form->mnuAppList))
            if (text.starts_with(L"画面はオフにしてよい")) return text.ends_with(L" [x]");
        ADD_FAILURE() << "the item is not in the menu";
        return false;
    };
    // This reads back the [SystemOnly] section of the settings file, that is, what is already on
    // disk.
    const auto saved = [this] {
        TMyIniFile ini(IniPath(), tkAuto);
        TMyWStrings lines;
        ini.ReadSectionLines(L"SystemOnly", lines);
        return Items(lines);
    };
    struct TStep {
        const char* What;
        std::vector<int> Selected;
        bool CheckedBefore;
        std::vector<bool> Marked;
        std::vector<std::wstring> Saved;
    };
    // The rule: if every selected entry is marked, all of them are cleared; otherwise all of them
    // are marked. In step 2, entries 1 and 2 are selected, only 2 is marked, so both end up
    // marked.
    const std::vector<TStep> steps = {
        {"two unmarked: both marked", {0, 2}, false, {true, false, true}, {FProgram, FOther}},
        {"one of them unmarked: all marked",
         {1, 2},
         false,
         {true, true, true},
         {FProgram, FMissing, FOther}},
        {"all marked: all cleared", {0, 2}, true, {false, true, false}, {FMissing}},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        // The caret goes on the last selected index.
        Select(AppList(), s.Selected, s.Selected.back());
        EXPECT_EQ(checked(), s.CheckedBefore);
        Form->actList_SystemOnlyExecute();
        EXPECT_EQ(
            (std::vector<bool>{Entry(0).SystemOnly, Entry(1).SystemOnly, Entry(2).SystemOnly}),
            s.Marked);
        EXPECT_EQ(saved(), s.Saved) << "saved at once";
        EXPECT_EQ(checked(), !s.CheckedBefore);
    }
    // The panel follows the caret item's mark.
    Select(AppList(), {1}, 1);
    Form->lstAppListClick(AppList());
    EXPECT_TRUE(Form->lblFileName.Caption().ends_with(L"（画面はオフにしてよい）"));
}

TEST_F(MainListsTest, TheRunningListsMenuFollowsItsSelection) {
    Form->actWindow_RefleshExecute();
    Form->lstWindow.ClearSelection();
    // With no running item selected, only the refresh item is shown.
    EXPECT_EQ(MenuTextsOf(Form->mnuWindow), (std::vector<std::wstring>{L"更新(&F)\tF5"}));
    Select(Form->lstWindow, {0}, 0);
    EXPECT_EQ(MenuTextsOf(Form->mnuWindow),
              (std::vector<std::wstring>{L"更新(&F)\tF5", L"-", L"登録ファイルへ追加(&A)",
                                         L"エクスプローラー(&X)", L"-", L"プロパティ(&R)"}));
    EXPECT_EQ(GetFocus(), Form->lstWindow.Handle());
}

// Every key that a menu shows beside an item runs that item's command, in
// all three menus as they open with a selection in both lists and the form
// hidden; and every command with a key shows it in some menu.
TEST_F(MainListsTest, EveryShortcutAMenuShowsRunsThatItemsCommand) {
    Form->actWindow_RefleshExecute();
    // At least one running item is needed for mnuWindow to show all its items.
    ASSERT_GT(Form->lstWindow.Items().Count(), 0);
    Select(AppList(), {0}, 0);
    Select(Form->lstWindow, {0}, 0);
    // Hiding the form makes the main menu include the show item with Ctrl+W.
    Form->actFile_CloseExecute();
    struct TKey {
        const wchar_t* Shown;
        WORD Key;
        TShiftState Shift;
        bool Seen;
    } keys[] = {
        {L"Ctrl+W", 'W', ssCtrl, false}, {L"Alt+F4", VK_F4, ssAlt, false},
        {L"Ctrl+O", 'O', ssCtrl, false}, {L"Ctrl+M", 'M', ssCtrl, false},
        {L"Del", VK_DELETE, 0, false},   {L"F5", VK_F5, 0, false},
    };
    for (TMyPopupMenu* popup : {&Form->mnuMain, &Form->mnuAppList, &Form->mnuWindow}) {
        // BuildMenu makes the real Win32 menu, which the handle owns, so its strings and IDs are
        // read as Windows has them.
        TMyMenuHandle menu = popup->BuildMenu();
        for (int i = 0; i < GetMenuItemCount(menu.get()); ++i) {
            wchar_t text[128] = {};
            GetMenuStringW(menu.get(), i, text, 128, MF_BYPOSITION);
            const std::wstring line = text;
            const size_t tab = line.find(L'\t');
            // Only items with a tab show a key. The text after the tab must match a row of keys.
            if (tab == std::wstring::npos) continue;
            SCOPED_TRACE(Narrow(line));
            const std::wstring shown = line.substr(tab + 1);
            TKey* key = nullptr;
            for (TKey& k : keys)
                if (shown == k.Shown) key = &k;
            ASSERT_NE(key, nullptr) << "a key no one can press";
            key->Seen = true;
            // The item ID is mapped back to its TMyMenuItem. The form's shortcut lookup must give
            // that item's action for the key shown.
            const TMyMenuItem* item = popup->ItemOfCommand(GetMenuItemID(menu.get(), i));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(Form->FindShortCut(key->Key, key->Shift), item->Action());
        }
    }
    // This is the reverse direction: each key in the table has to appear somewhere in the three
    // menus.
    for (const TKey& k : keys)
        EXPECT_TRUE(k.Seen) << Narrow(k.Shown) << " is in no menu";
}

// In TDeleteCase, Answer is what the recorded message box returns. Left lists the indices from the
// original registration list that must remain.
struct TDeleteCase {
    const char* Name;
    std::vector<int> Selected;
    int Answer;
    std::vector<int> Left;
};

class DeleteTest : public MainListsTest, public testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteTest, AsksWhateverTheSelectionAndRemovesTheSelectedOnYes) {
    const TDeleteCase& c = GetParam();
    // The registrations are captured before the command, so Left can name them by index.
    const std::vector<std::wstring> all = Registered();
    FocusAppList();
    // The caret goes on the first selected item, or stays put when nothing is selected.
    Select(AppList(), c.Selected, c.Selected.empty() ? -1 : c.Selected[0]);
    Form->lblFileName.SetCaption(L"shown");
    Boxes.Answer = c.Answer;
    Form->actList_DelExecute();
    // Exactly one question is asked even when nothing is selected, as in NothingSelectedYes.
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, L"選択ファイルをリストから削除しますか");
    EXPECT_EQ(Boxes.Boxes[0].Caption, L"確認");
    EXPECT_EQ(Boxes.Boxes[0].Flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    std::vector<std::wstring> left;
    for (int i : c.Left)
        left.push_back(all[i]);
    EXPECT_EQ(Registered(), left);
    // The panel is cleared only when something was removed. TwoSelectedYes leaves {1}, so 1 < 3
    // and the panel is cleared; TwoSelectedNo keeps "shown".
    const bool removed = c.Left.size() < all.size();
    EXPECT_EQ(Form->lblFileName.Caption(), removed ? L"" : L"shown");
    EXPECT_EQ(AppList().GetCount(), static_cast<int>(left.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest,
                         testing::Values(TDeleteCase{"NothingSelectedYes", {}, IDYES, {0, 1, 2}},
                                         TDeleteCase{"TwoSelectedNo", {0, 2}, IDNO, {0, 1, 2}},
                                         TDeleteCase{"TwoSelectedYes", {0, 2}, IDYES, {1}},
                                         TDeleteCase{"AllSelectedYes", {0, 1, 2}, IDYES, {}}),
                         [](const testing::TestParamInfo<TDeleteCase>& Info) {
                             // The case's Name becomes the test's name.
                             return std::string(Info.param.Name);
                         });

TEST_F(MainListsTest, RunAsksWithThePathAndRunsOnlyTheCaretItemOnYes) {
    TShellRecorder shell;
    FocusAppList();
    // Two items are selected with the caret on index 2.
    Select(AppList(), {0, 2}, 2);
    Boxes.Answer = IDNO;
    Form->actFile_ExecuteExecute();
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    // The question carries the caret item's path, then "\r", then the question text.
    EXPECT_EQ(Boxes.Boxes[0].Text, FOther + L"\r選択ファイルを実行しますか");
    EXPECT_EQ(Boxes.Boxes[0].Caption, L"確認");
    EXPECT_TRUE(shell.Calls.empty());

    Boxes.Answer = IDYES;
    // Enter in the list is the same command.
    SendMessageW(AppList().Handle(), WM_KEYDOWN, VK_RETURN, 0);
    // Enter asks a second time, and on yes only the caret item FOther is run, once, with
    // SW_SHOWNORMAL.
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].Routine, L"ShellExecuteExW");
    EXPECT_EQ(shell.Calls[0].File, FOther);
    EXPECT_EQ(shell.Calls[0].Show, SW_SHOWNORMAL);
}

TEST_F(MainListsTest, ARunningProgramOrAListWithoutTheFocusIsNotRun) {
    TShellRecorder shell;
    Boxes.Answer = IDYES;
    Select(AppList(), {1}, 1);
    Form->actFile_ExecuteExecute();
    // Without the focus in the list, nothing is even asked.
    EXPECT_TRUE(Boxes.Boxes.empty()) << "the list has no focus";

    FocusAppList();
    // A running caret item is refused by the command, by Enter and by a double-click alike, and
    // none of them asks anything.
    Entry(1).Running = true;
    Form->actFile_ExecuteExecute();
    SendMessageW(AppList().Handle(), WM_KEYDOWN, VK_RETURN, 0);
    const RECT item = AppList().ItemRect(1);
    // The double-click lands 5,3 pixels inside item 1, and a button release follows it as with a
    // real mouse.
    SendMessageW(AppList().Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(item.left + 5, item.top + 3));
    SendMessageW(AppList().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 3));
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_TRUE(shell.Calls.empty());

    // A Caret of -1 with an empty selection leaves no item for the command to act on.
    Select(AppList(), {}, -1);
    Form->actFile_ExecuteExecute();
    EXPECT_TRUE(Boxes.Boxes.empty()) << "nothing selected";
}

TEST_F(MainListsTest, PropertiesAndFolderOfTheFocusedListsCaretItem) {
    TShellRecorder shell;
    // Without a focused list nothing is asked of the shell.
    Form->actFile_Property.Execute();
    EXPECT_TRUE(shell.Calls.empty());

    FocusAppList();
    Select(AppList(), {2}, 2);
    // Properties go through ShellExecuteExW with the "properties" verb. Explore opens the item's
    // folder, with its trailing backslash, through ShellExecuteW with SW_SHOW.
    Form->actFile_Property.Execute();
    Form->actFile_Explore.Execute();
    ASSERT_EQ(shell.Calls.size(), 2u);
    EXPECT_EQ(shell.Calls[0].Routine, L"ShellExecuteExW");
    EXPECT_EQ(shell.Calls[0].Verb, L"properties");
    EXPECT_EQ(shell.Calls[0].File, FOther);
    EXPECT_EQ(shell.Calls[1].Routine, L"ShellExecuteW");
    EXPECT_EQ(shell.Calls[1].File, ExtractPath(FOther));
    EXPECT_EQ(shell.Calls[1].File.back(), L'\\');
    EXPECT_EQ(shell.Calls[1].Show, SW_SHOW);

    Form->actWindow_RefleshExecute();
    const int own = Form->Program().Lists().WindowList().IndexOfPath(OwnExePath());
    ASSERT_GE(own, 0);
    // The command acts on whichever list has the focus. The paths are compared in upper case so a
    // difference only in letter case does not fail.
    Form->lstWindow.SetFocus();
    Select(Form->lstWindow, {own}, own);
    Form->actFile_Property.Execute();
    ASSERT_EQ(shell.Calls.size(), 3u);
    EXPECT_EQ(UpperCaseText(shell.Calls[2].File), UpperCaseText(OwnExePath()));
}

TEST_F(MainListsTest, OnlyTheRunningListIsDraggedOntoTheRegisteredList) {
    bool accept = true;
    // accept starts true so that a handler setting it false can be seen. Only lstWindow as the
    // source keeps it true.
    Form->lstAppListDragOver(AppList(), Form->lstWindow, 1, 1, accept);
    EXPECT_TRUE(accept);
    for (TMyControl* source :
         std::vector<TMyControl*>{&AppList(), &Form->chkAlways, &Form->pnlInfo}) {
        accept = true;
        Form->lstAppListDragOver(AppList(), *source, 1, 1, accept);
        EXPECT_FALSE(accept);
    }

    Form->actWindow_RefleshExecute();
    const int own = Form->Program().Lists().WindowList().IndexOfPath(OwnExePath());
    ASSERT_GE(own, 0);
    Select(Form->lstWindow, {own}, own);
    // A drop from a source other than the running list adds nothing.
    Form->lstAppListDragDrop(AppList(), Form->chkAlways, 1, 1);
    EXPECT_EQ(Registered().size(), 3u);
    // This program itself is refused, dropped or by Enter, each time with its message.
    Form->lstAppListDragDrop(AppList(), Form->lstWindow, 1, 1);
    SendMessageW(Form->lstWindow.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Registered().size(), 3u);
    // One box comes from the drop and one from Enter in the running list, which adds through the
    // same path.
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    for (const auto& box : Boxes.Boxes) {
        EXPECT_EQ(box.Caption, L"pelk");
        EXPECT_NE(box.Text.find(L"\rpelk自身は登録できません"), std::wstring::npos);
    }
}

TEST_F(MainListsTest, DelWithTheFocusInTheRunningListRemovesNothing) {
    Select(AppList(), {0, 1}, 0);
    Form->Show();
    Form->lstWindow.SetFocus();
    ASSERT_EQ(GetFocus(), Form->lstWindow.Handle());
    // With the running list focused, Del neither asks nor removes, even though the registered list
    // has a selection.
    Form->actList_DelExecute();
    EXPECT_TRUE(Boxes.Boxes.empty()) << "nothing asked";
    EXPECT_EQ(Registered().size(), 3u);
}

} // namespace
