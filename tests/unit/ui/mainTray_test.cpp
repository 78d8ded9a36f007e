// The tray icon and its tip as the main form shows the hold state: after a
// check with and without a registered program running, and after "常に抑止"
// is switched; and the icons in pelk.exe at the sizes the tray asks for.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "MainFormTestSupport.h"
#include "TempDir.h"
#include "ui/AppWindow.h"
#include "ui/TrayIcon.h"
#include "ui/main.h"
#include "lib/myApp.h"
#include "lib/myFile.h"
#include "lib/myHandle.h"

namespace {

// This is the tip when nothing is held. A held state appends "\n" and its reason, either the
// option's name or the running program's file name.
const std::wstring kIdleTip = L"スクリーンセーバー抑止";

// This fixture builds its own application window and form, so Make can choose whether a running
// program is registered.
class TrayHoldTest : public testing::Test {
  protected:
    void SetUp() override {
        // FCom set up COM when the fixture was constructed; its result is checked before anything
        // uses it.
        ASSERT_TRUE(SUCCEEDED(FCom.Result()));
        ASSERT_NE(FApplication, nullptr);
        SetApplicationWindow(FApplication);
        ASSERT_NE(Idle, nullptr);
        ASSERT_NE(Held, nullptr);
        // The two icons must be distinct handles, so that hIcon alone tells the idle state from
        // the held one.
        ASSERT_NE(Idle, Held);
    }
    void TearDown() override {
        // The form is destroyed before the application window it was created under, then the
        // window is destroyed.
        Form.reset();
        SetApplicationWindow(nullptr);
        DestroyWindow(FApplication);
        // Any WM_QUIT left in the queue is removed here.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // This test program owns top-level windows (the form among them): as a
    // registered program, it runs.
    // pelk never registers its own program: a helper is the running one.
    void Make(bool RegisterARunningProgram) {
        if (RegisterARunningProgram) {
            // The helper is started with a switch that opens a dialog. Waiting for that window
            // means the helper counts as running when the form makes its first check.
            FHelper = std::make_unique<THelperProcess>(helper::kWindowsSwitch);
            ASSERT_NE(FHelper->WaitForWindow(L"#32770", helper::kDialogCaption), nullptr);
            FParams.Add(HelperPath());
        }
        Form =
            std::make_unique<TRev_ERIREzeVuzirIr>(TMainFormArgs{FDir.File(L"pelk.ini"), &FParams});
        // The form makes its first check when created, which is why a registered running helper
        // already holds the tray icon.
        ASSERT_TRUE(Form->Create(FApplication));
    }
    // This runs a check at once by sending the timer's message, without waiting for the timer.
    void Check() { SendMessageW(Form->Handle(), WM_TIMER, kTimer1Id, 0); }
    // The action is checked and then executed, in the same order as a click on it.
    void SwitchAlways(bool On) {
        Form->actOption_Always.SetChecked(On);
        Form->actOption_AlwaysExecute();
    }
    const NOTIFYICONDATAW& Last() { return Tray.Calls.back().Data; }

    TMyComScope FCom;
    TTempDir FDir;
    // Members are built in declaration order, so Tray is recording before Make creates the form
    // and its first NIM_ADD is caught.
    TTrayRecorder Tray;
    HWND FApplication = CreateApplicationWindow(GetModuleHandleW(nullptr), L"pelk");
    TMyWStrings FParams;
    std::unique_ptr<THelperProcess> FHelper;
    std::unique_ptr<TRev_ERIREzeVuzirIr> Form;
    HICON Idle = LoadTrayIcon(kMainIconName);
    HICON Held = LoadTrayIcon(kHoldIconName);
};

TEST_F(TrayHoldTest, WithoutARunningProgramTheIconIsPelksOwnUntilTheOptionHolds) {
    Make(false);
    ASSERT_EQ(Tray.Calls.size(), 1u) << "a check that holds nothing changes nothing";
    EXPECT_EQ(Tray.Calls[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Last().hIcon, Idle);
    EXPECT_EQ(std::wstring(Last().szTip), kIdleTip);

    SwitchAlways(true);
    ASSERT_EQ(Tray.Calls.size(), 2u) << "at once, not at the next check";
    EXPECT_EQ(Tray.Calls[1].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Last().hIcon, Held);
    EXPECT_EQ(std::wstring(Last().szTip), kIdleTip + L"\n常に抑止");
    EXPECT_EQ(Last().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(Last().uID, kTrayIconId);

    // A check that finds the same state sends nothing to the tray, so the count stays at 2.
    Check();
    EXPECT_EQ(Tray.Calls.size(), 2u);

    SwitchAlways(false);
    ASSERT_EQ(Tray.Calls.size(), 3u);
    EXPECT_EQ(Last().hIcon, Idle);
    EXPECT_EQ(std::wstring(Last().szTip), kIdleTip);

    // A shell that restarts gets the icon as it is now.
    SwitchAlways(true);
    // The shell broadcasts "TaskbarCreated" when it starts, and the form answers with NIM_ADD of
    // its current icon.
    SendMessageW(Form->Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(Tray.Calls.back().Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Last().hIcon, Held);
}

TEST_F(TrayHoldTest, ARunningRegisteredProgramIsNamedUntilItIsGone) {
    Make(true);
    // The first call is NIM_ADD and the second is NIM_MODIFY from the check that holds.
    ASSERT_EQ(Tray.Calls.size(), 2u) << "the check at creation holds";
    EXPECT_EQ(Tray.Calls[1].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Last().hIcon, Held);
    EXPECT_EQ(std::wstring(Last().szTip), kIdleTip + L"\n" + ExtractName(HelperPath()));

    // The option changes nothing while a program names the reason.
    SwitchAlways(true);
    SwitchAlways(false);
    EXPECT_EQ(Tray.Calls.size(), 2u);

    // With the registered list emptied, the next check finds nothing running and returns to the
    // idle icon and tip.
    Form->Program().Lists().AppList().Clear();
    Check();
    ASSERT_EQ(Tray.Calls.size(), 3u);
    EXPECT_EQ(Last().hIcon, Idle);
    EXPECT_EQ(std::wstring(Last().szTip), kIdleTip);
}

// The sizes of one icon group of pelk.exe.
std::vector<int> IconSizes(HMODULE Module, const wchar_t* Name) {
#pragma pack(push, 2)
    // TGroupEntry and TGroupHeader mirror an RT_GROUP_ICON resource: a header followed by Count
    // entries. pack(2) gives the 14-byte entries of that format.
    struct TGroupEntry {
        BYTE Width, Height, Colors, Reserved;
        WORD Planes, BitCount;
        DWORD BytesInRes;
        WORD Id;
    };
    struct TGroupHeader {
        WORD Reserved, Type, Count;
    };
#pragma pack(pop)
    std::vector<int> sizes;
    HRSRC info = FindResourceW(Module, Name, RT_GROUP_ICON);
    // A missing group returns no sizes, which then fails the comparison.
    if (!info) return sizes;
    const auto* header = static_cast<const TGroupHeader*>(LockResource(LoadResource(Module, info)));
    const auto* entries = reinterpret_cast<const TGroupEntry*>(header + 1);
    for (WORD i = 0; i < header->Count; ++i)
        sizes.push_back(entries[i].Width == 0 ? 256 : entries[i].Width);
    return sizes;
}

// An icon that its owner forgot to take away goes with the owner; one taken
// away already is not asked for twice.
TEST(TrayIcon, IsRemovedOnceWhenItsOwnerGoes) {
    // The icon is added on a plain STATIC window, which the test only needs as an owner handle.
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Whether Remove is called first or removal is left to the destructor, exactly one NIM_DELETE
    // must follow the NIM_ADD.
    for (bool removedFirst : {false, true}) {
        SCOPED_TRACE(removedFirst ? "removed first" : "left to the destructor");
        TTrayRecorder tray;
        {
            TMyTrayIcon icon;
            icon.Add(window, LoadTrayIcon(kMainIconName));
            if (removedFirst) icon.Remove();
        }
        // Tray data is then checked to be for this window and this icon ID.
        ASSERT_EQ(tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
        EXPECT_EQ(tray.Calls[1].Data.hWnd, window);
        EXPECT_EQ(tray.Calls[1].Data.uID, kTrayIconId);
    }
    DestroyWindow(window);
}

TEST(PelkIcons, BothIconsHaveEverySizeTheTrayAsksFor) {
    const std::wstring exe = ExtractPath(GetAppExeName()) + L"pelk.exe";
    // The executable is loaded only for its resources, without running any of its code.
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << GetLastError();
    // The sizes are compared in the order the group lists them.
    const std::vector<int> sizes = {32, 24, 20, 16};
    EXPECT_EQ(IconSizes(module, L"MAINICON"), sizes);
    EXPECT_EQ(IconSizes(module, L"HOLDICON"), sizes);
    // The small ones differ in most of their pixels, not in a corner.
    for (int size : {16, 32}) {
        // Each icon is drawn into a 32-bit top-down DIB (negative height) and its pixels are
        // copied out.
        auto pixels = [&](const wchar_t* Name) {
            HICON icon = static_cast<HICON>(LoadImageW(module, Name, IMAGE_ICON, size, size, 0));
            std::vector<DWORD> bits(static_cast<size_t>(size * size));
            HDC dc = CreateCompatibleDC(nullptr);
            BITMAPINFO bmi = {};
            bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bmi.bmiHeader.biWidth = size;
            bmi.bmiHeader.biHeight = -size;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            bmi.bmiHeader.biCompression = BI_RGB;
            void* data = nullptr;
            HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &data, nullptr, 0);
            HGDIOBJ old = SelectObject(dc, bitmap);
            DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
            // GdiFlush makes sure the batched drawing is finished before the DIB memory is read.
            GdiFlush();
            memcpy(bits.data(), data, bits.size() * sizeof(DWORD));
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            DestroyIcon(icon);
            return bits;
        };
        const std::vector<DWORD> idle = pixels(L"MAINICON");
        const std::vector<DWORD> held = pixels(L"HOLDICON");
        size_t differ = 0;
        for (size_t i = 0; i < idle.size(); ++i)
            differ += idle[i] != held[i];
        // More than a fifth of the pixels must differ. At 16x16 that is more than 51 of 256.
        EXPECT_GT(differ, idle.size() / 5) << size << " pixels";
    }
    FreeLibrary(module);
}

} // namespace
