#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "controls/myFileDialog.h"

namespace {

// The dialog open now, for the guard that closes a dialog left open.
HWND FOpenDialog = nullptr;

void CALLBACK CancelForgottenDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (FOpenDialog) PostMessageW(FOpenDialog, WM_COMMAND, IDCANCEL, 0);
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
        const UINT_PTR guard = SetTimer(nullptr, 0, 30000, &CancelForgottenDialog);
        const bool chosen = Dialog.Execute();
        KillTimer(nullptr, guard);
        FOpenDialog = nullptr;
        return chosen;
    }

    static void Type(HWND Dialog, const std::wstring& Text) {
        const int box = GetDlgItem(Dialog, cmb13) ? cmb13 : edt1;
        SendMessageW(Dialog, CDM_SETCONTROLTEXT, box, reinterpret_cast<LPARAM>(Text.c_str()));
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
}

} // namespace
