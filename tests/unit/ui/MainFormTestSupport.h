#pragma once
// The main form made for real inside a test: its icon in the notification
// area recorded through the shell call's seam, message boxes recorded, a
// settings file and a few files in a folder of the test's own.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Recorders.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "ui/AppWindow.h"
#include "ui/TrayIcon.h"
#include "ui/main.h"
#include "lib/myApp.h"
#include "lib/myHandle.h"
#include "lib/myIniFile.h"

inline bool operator==(const RECT& A, const RECT& B) {
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}
inline void PrintTo(const RECT& R, std::ostream* Out) {
    *Out << "{" << R.left << ", " << R.top << ", " << R.right << ", " << R.bottom << "}";
}

// Every call to the notification area, with a copy of its record.
class TTrayRecorder {
  public:
    struct TCall {
        DWORD Message;
        NOTIFYICONDATAW Data;
    };

    TTrayRecorder() { FCurrent = this; }
    TTrayRecorder(const TTrayRecorder&) = delete;
    TTrayRecorder& operator=(const TTrayRecorder&) = delete;
    ~TTrayRecorder() { FCurrent = nullptr; }

    std::vector<DWORD> Messages() const {
        std::vector<DWORD> messages;
        for (const TCall& call : Calls)
            messages.push_back(call.Message);
        return messages;
    }

    std::vector<TCall> Calls;

  private:
    static BOOL WINAPI Record(DWORD Message, PNOTIFYICONDATAW Data) {
        FCurrent->Calls.push_back({Message, *Data});
        return TRUE;
    }
    static inline TTrayRecorder* FCurrent = nullptr;
    decltype(MyShellNotifyIcon)::TOverride FOverride{MyShellNotifyIcon, &Record};
};

// The texts of a built menu, separators as "-".
inline std::vector<std::wstring> MenuTextsOf(TMyPopupMenu& Menu) {
    TMyMenuHandle menu = Menu.BuildMenu();
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu.get()); ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = 128;
        GetMenuItemInfoW(menu.get(), i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            texts.push_back(L"-");
            continue;
        }
        std::wstring t = text;
        if (info.fState & MFS_CHECKED) t += L" [x]";
        if (info.fState & MFS_GRAYED) t += L" [grey]";
        texts.push_back(t);
    }
    return texts;
}

class MainFormTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(FCom.Result()));
        ASSERT_NE(FApplication, nullptr);
        SetApplicationWindow(FApplication);
        WriteBytes(FProgram, "MZ");
        WriteBytes(FOther, "MZ");
        ASSERT_TRUE(CreateDirectoryW(FFolder.c_str(), nullptr));
    }
    void TearDown() override {
        Form.reset();
        SetApplicationWindow(nullptr);
        DestroyWindow(FApplication);
        // The form's end posts the quit that ends pelk's message loop.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    void Make(const std::vector<std::wstring>& Params = {}) {
        Fill(FParams, Params);
        Form = std::make_unique<TRev_ERIREzeVuzirIr>(TMainFormArgs{IniPath(), &FParams});
        ASSERT_TRUE(Form->Create(FApplication));
    }
    std::wstring IniPath() const { return FDir.File(L"pelk.ini"); }
    std::vector<std::wstring> SavedList() {
        TMyIniFile ini(IniPath(), tkAuto);
        TMyWStrings lines;
        ini.ReadSectionLines(L"AppList", lines);
        return Items(lines);
    }
    // What pelk holds in its registered list, as it would store it.
    std::vector<std::wstring> Registered() {
        std::vector<std::wstring> paths;
        TMyFileInfoList& list = Form->Program().Lists().AppList();
        for (int i = 0; i < list.Count(); ++i)
            paths.push_back(list.Info(i)->Path);
        return paths;
    }

    TMyComScope FCom;
    TTempDir FDir;
    TMessageBoxRecorder Boxes;
    TTrayRecorder Tray;
    HWND FApplication = CreateApplicationWindow(GetModuleHandleW(nullptr), L"pelk");
    TMyWStrings FParams;
    std::unique_ptr<TRev_ERIREzeVuzirIr> Form;
    std::wstring FProgram = FDir.File(L"Tools App.exe");
    std::wstring FOther = FDir.File(L"other.exe");
    std::wstring FFolder = FDir.File(L"Folder");
};
