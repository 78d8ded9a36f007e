#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "controls/myFileDialog.h"
#include "lib/myTexts.h"

namespace {

// The dialog open now, for the guard that closes a dialog left open.
HWND FOpenDialog = nullptr;

void CALLBACK CancelForgottenDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (FOpenDialog) PostMessageW(FOpenDialog, WM_COMMAND, IDCANCEL, 0);
}

std::wstring ClassOf(HWND Window) {
    wchar_t name[64] = {};
    GetClassNameW(Window, name, 64);
    return name;
}

std::wstring TextOf(HWND Window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The message boxes this thread showed while it ran, as a user saw them:
// each box's owner and text, then its OK pressed. The boxes are modal, so
// a timer looks for them from inside their own message loop.
struct TShownBox {
    HWND Owner;
    std::wstring Text;
};
std::vector<TShownBox> FShownBoxes;

void CALLBACK PressShownBoxes(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Window, LPARAM) -> BOOL {
            if (ClassOf(Window) != L"#32770" || !IsWindowVisible(Window) || Window == FOpenDialog ||
                !GetDlgItem(Window, IDOK) || GetDlgItem(Window, IDCANCEL))
                return TRUE;
            // The box's text is its static control that is not the icon.
            for (HWND child = GetWindow(Window, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                if (ClassOf(child) != L"Static" ||
                    (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                    continue;
                const std::wstring text = TextOf(child);
                if (text.empty()) continue;
                FShownBoxes.push_back({GetWindow(Window, GW_OWNER), text});
                PostMessageW(Window, WM_COMMAND, IDOK, 0);
                // Hidden at once, so that the next tick does not count it twice.
                ShowWindow(Window, SW_HIDE);
                break;
            }
            return TRUE;
        },
        0);
}

// The real open-file dialog, driven from its OnShow as a user would: type
// into the file-name box, press a button.
class FileDialogRunTest : public testing::Test {
  protected:
    void SetUp() override {
        Dialog.Create({.Title = L"スクリーンセーバーを抑止するアプリケーションを選択",
                       .Options = ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing});
        for (const wchar_t* name : {L"a.exe", L"файл.exe", L"b.exe"})
            WriteBytes(Dir.File(name), "MZ");
    }

    // Runs the dialog; Act does what the user does once it is ready.
    bool Run(const std::function<void(HWND Dialog)>& Act) {
        Dialog.OnShow = [&](TMyOpenFileDialog& Sender) {
            HWND dialog = Sender.Handle();
            FOpenDialog = dialog;
            Owner = GetWindow(dialog, GW_OWNER);
            wchar_t title[128] = {};
            GetWindowTextW(dialog, title, 128);
            Title = title;
            wchar_t folder[MAX_PATH] = {};
            SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
            Folder = folder;
            Act(dialog);
        };
        FShownBoxes.clear();
        const UINT_PTR guard = SetTimer(nullptr, 0, 30000, &CancelForgottenDialog);
        const UINT_PTR boxes = SetTimer(nullptr, 0, 100, &PressShownBoxes);
        const bool chosen = Dialog.Execute();
        KillTimer(nullptr, boxes);
        KillTimer(nullptr, guard);
        FOpenDialog = nullptr;
        return chosen;
    }

    static void Type(HWND Dialog, const std::wstring& Text) {
        const int box = GetDlgItem(Dialog, cmb13) ? cmb13 : edt1;
        SendMessageW(Dialog, CDM_SETCONTROLTEXT, box, reinterpret_cast<LPARAM>(Text.c_str()));
    }
    static std::wstring TypedText(HWND Dialog) {
        return TextOf(GetDlgItem(Dialog, GetDlgItem(Dialog, cmb13) ? cmb13 : edt1));
    }
    static void Press(HWND Dialog, int Button) {
        PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(Dialog, Button)));
    }

    TApplicationWindow Application;
    TTempDir Dir;
    TMyOpenFileDialog Dialog;
    HWND Owner = nullptr;
    std::wstring Title;
    std::wstring Folder;
};

TEST_F(FileDialogRunTest, SeveralQuotedNamesGiveFullPathsInTheirOrder) {
    Dialog.InitialDir = Dir.Path() + L"\\\\";
    ASSERT_TRUE(Run([](HWND D) {
        Type(D, L"\"a.exe\" \"файл.exe\" \"b.exe\"");
        Press(D, IDOK);
    }));
    EXPECT_EQ(Folder, Dir.Path()) << "the initial folder without its trailing separators";
    EXPECT_EQ(Title, L"スクリーンセーバーを抑止するアプリケーションを選択");
    EXPECT_EQ(Owner, Application.Handle());
    EXPECT_EQ(
        Items(Dialog.Files()),
        (std::vector<std::wstring>{Dir.File(L"a.exe"), Dir.File(L"файл.exe"), Dir.File(L"b.exe")}));
    EXPECT_EQ(Dialog.FileName(), Dir.File(L"a.exe"));
}

TEST_F(FileDialogRunTest, OneNameIsOneFullPath) {
    Dialog.InitialDir = Dir.Path();
    ASSERT_TRUE(Run([](HWND D) {
        Type(D, L"файл.exe");
        Press(D, IDOK);
    }));
    EXPECT_EQ(Items(Dialog.Files()), std::vector<std::wstring>{Dir.File(L"файл.exe")});
}

TEST_F(FileDialogRunTest, ADrivesRootOpensThereAndGivesSingleSeparators) {
    Dialog.InitialDir = L"C:\\";
    ASSERT_TRUE(Run([](HWND D) {
        Type(D, L"\"pelk-none-1.exe\" \"pelk-none-2.exe\"");
        Press(D, IDOK);
    }));
    EXPECT_EQ(Folder, L"C:\\") << "the root, not the drive's current folder";
    EXPECT_EQ(Items(Dialog.Files()),
              (std::vector<std::wstring>{L"C:\\pelk-none-1.exe", L"C:\\pelk-none-2.exe"}));
}

TEST_F(FileDialogRunTest, CancelChangesNothing) {
    Dialog.Filter = L"Programs|*.exe|All|*.*";
    Dialog.FilterIndex = 2;
    Dialog.SetFileName(L"C:\\keep.exe");
    EXPECT_FALSE(Run([](HWND D) { Press(D, IDCANCEL); }));
    EXPECT_EQ(Items(Dialog.Files()), std::vector<std::wstring>{L"C:\\keep.exe"});
    EXPECT_EQ(Dialog.FileName(), L"C:\\keep.exe");
    EXPECT_EQ(Dialog.FilterIndex, 2);
    EXPECT_EQ(Dialog.Handle(), nullptr);
    EXPECT_TRUE(FShownBoxes.empty()) << "a cancel is no failure to tell";
}

// Names of Length characters, numbered so that their order is the order
// in which the dialog lists them, together longer than the dialog's first
// buffer of 0x8000 characters.
std::vector<std::wstring> LongNames(int Count, size_t Length) {
    std::vector<std::wstring> names;
    for (int i = 0; i < Count; ++i) {
        wchar_t number[8] = {};
        swprintf(number, 8, L"%03d-", i);
        std::wstring name = number;
        name.append(Length - name.size() - 4, L'x');
        names.push_back(name + L".dat");
    }
    return names;
}

std::wstring Quoted(const std::vector<std::wstring>& Names) {
    std::wstring text;
    for (const auto& name : Names)
        text += L"\"" + name + L"\" ";
    return text;
}

TEST_F(FileDialogRunTest, TypedNamesLongerThanTheBufferComeBackWhole) {
    // Names need not exist (no file-must-exist option), so the folder holds
    // only the three files and the dialog lists them at once.
    const std::vector<std::wstring> names = LongNames(300, 120);
    const std::wstring typed = Quoted(names);
    ASSERT_GT(typed.size(), 0x8000u);
    Dialog.InitialDir = Dir.Path();
    int shows = 0;
    ASSERT_TRUE(Run([&](HWND D) {
        ++shows;
        Type(D, typed);
        Press(D, IDOK);
    }));
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(FShownBoxes.empty());
    std::vector<std::wstring> expected;
    for (const auto& name : names)
        expected.push_back(Dir.File(name));
    EXPECT_EQ(Items(Dialog.Files()), expected);
}

TEST_F(FileDialogRunTest, SelectingManyFilesInTheListGrowsTheBufferWithoutABox) {
    const std::vector<std::wstring> names = LongNames(180, 190);
    const std::wstring folder = Dir.File(L"many");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const auto& name : names)
        WriteBytes(folder + L"\\" + name, "x");
    Dialog.InitialDir = folder;
    int listed = 0;
    ASSERT_TRUE(Run([&](HWND D) {
        HWND view = FindWindowExW(D, nullptr, L"SHELLDLL_DefView", nullptr);
        HWND list = view ? FindWindowExW(view, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
        if (list) {
            listed = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            LVITEMW all = {};
            all.stateMask = LVIS_SELECTED;
            all.state = LVIS_SELECTED;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(&all));
        }
        Press(D, IDOK);
    }));
    EXPECT_EQ(listed, static_cast<int>(names.size())) << "the list shows every file";
    EXPECT_TRUE(FShownBoxes.empty());
    std::vector<std::wstring> expected;
    for (const auto& name : names)
        expected.push_back(folder + L"\\" + name);
    EXPECT_EQ(Items(Dialog.Files()), expected);
}

// ---- a dialog that refuses the choice as too long ----
//
// Wine's dialog never refuses a choice for its length (it grows nothing and
// writes past the buffer's end instead); Windows' dialog may. The real dialog
// runs with the user's choice, then answers as Windows does: false, with the
// size it needed in the buffer's first two bytes.

int FRefusals = 0;          // the next dialogs that refuse their choice
DWORD FError = 0;           // what the error call answers after the last dialog
DWORD FFailureWithoutDialog = 0; // when set: no dialog at all, this error

BOOL WINAPI RefusingDialog(LPOPENFILENAMEW Ofn) {
    if (FFailureWithoutDialog) {
        FError = FFailureWithoutDialog;
        return FALSE;
    }
    BOOL chosen = FALSE;
    {
        TMySystemCall<BOOL(LPOPENFILENAMEW)>::TOverride system(MyGetOpenFileName, nullptr);
        chosen = MyGetOpenFileName(Ofn);
    }
    FError = 0;
    if (!chosen || FRefusals == 0) return chosen;
    --FRefusals;
    FError = FNERR_BUFFERTOOSMALL;
    const WORD needed = static_cast<WORD>(Ofn->nMaxFile + 100);
    std::memcpy(Ofn->lpstrFile, &needed, sizeof needed);
    return FALSE;
}

DWORD WINAPI RefusingDialogError() {
    return FError;
}

class RefusingDialogTest : public FileDialogRunTest {
  protected:
    void SetUp() override {
        FileDialogRunTest::SetUp();
        Dialog.InitialDir = Dir.Path();
        FRefusals = 0;
        FError = 0;
        FFailureWithoutDialog = 0;
    }
    // Each showing of the dialog: the folder it shows and what its
    // file-name box holds when it opens.
    struct TShowing {
        std::wstring Folder;
        std::wstring Typed;
    };
    bool RunTyping(const std::wstring& Names) {
        return Run([&](HWND D) {
            Showings.push_back({Folder, TypedText(D)});
            if (Showings.size() == 1) Type(D, Names);
            Press(D, IDOK);
        });
    }

    TMySystemCall<BOOL(LPOPENFILENAMEW)>::TOverride FDialog{MyGetOpenFileName, &RefusingDialog};
    TMySystemCall<DWORD()>::TOverride FErrorCall{MyCommDlgExtendedError, &RefusingDialogError};
    std::vector<TShowing> Showings;
};

TEST_F(RefusingDialogTest, IsToldAndAskedAgainInTheSameFolderWithTheNamesKept) {
    FRefusals = 1;
    const std::wstring names = L"\"a.exe\" \"b.exe\"";
    ASSERT_TRUE(RunTyping(names));
    ASSERT_EQ(FShownBoxes.size(), 1u);
    EXPECT_EQ(FShownBoxes[0].Text, MyText(TMyText::OpenDialogReopens));
    EXPECT_EQ(FShownBoxes[0].Owner, Application.Handle());
    ASSERT_EQ(Showings.size(), 2u);
    EXPECT_EQ(Showings[1].Folder, Dir.Path());
    EXPECT_EQ(Showings[1].Typed, names) << "only the accept button is left to press";
    EXPECT_EQ(Items(Dialog.Files()),
              (std::vector<std::wstring>{Dir.File(L"a.exe"), Dir.File(L"b.exe")}));
}

TEST_F(RefusingDialogTest, ASecondRefusalIsToldAndEndsTheChoice) {
    FRefusals = 2;
    Dialog.SetFileName(L"C:\\keep.exe");
    EXPECT_FALSE(RunTyping(L"\"a.exe\" \"b.exe\""));
    ASSERT_EQ(FShownBoxes.size(), 2u);
    EXPECT_EQ(FShownBoxes[0].Text, MyText(TMyText::OpenDialogReopens));
    EXPECT_EQ(FShownBoxes[1].Text, MyText(TMyText::OpenDialogTooLong));
    EXPECT_EQ(Showings.size(), 2u) << "never a third time";
    EXPECT_EQ(Items(Dialog.Files()), std::vector<std::wstring>{L"C:\\keep.exe"});
}

TEST_F(RefusingDialogTest, AnyOtherFailureIsToldWithItsCode) {
    FFailureWithoutDialog = CDERR_MEMALLOCFAILURE;
    EXPECT_FALSE(RunTyping(L"a.exe"));
    ASSERT_EQ(FShownBoxes.size(), 1u);
    EXPECT_EQ(FShownBoxes[0].Text, std::wstring(MyText(TMyText::OpenDialogFailed)) + L"9");
    EXPECT_TRUE(Showings.empty());
}

} // namespace
