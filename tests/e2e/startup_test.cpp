// Starting pelk: a fresh start, files on the command line, and the second
// start that hands its files to the first instance and ends.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PelkScenario.h"
#include "lib/myFile.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

// The caption carries the file version of the running exe. The hidden application window, which is
// captioned "pelk" and styled as a tool window, stays off the taskbar. After a normal close the
// settings file holds the options, the form's bounds and an empty registered list.
TEST(Start, AFreshStartShowsTheCaptionWithItsVersionAndANormalExitWritesTheSettings) {
    TPelkRun run;
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    const std::wstring version = GetFileVersion(run.ExePath());
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(GetWindowCaption(main), L"pelk Ver:" + version);
    HWND application = ApplicationOf(main);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(GetWindowCaption(application), L"pelk");
    EXPECT_FALSE(IsWindowVisible(application));
    EXPECT_TRUE(GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
    // The defaults passed (true, -1) differ from the expected values, so each check fails if pelk
    // never wrote the key.
    TMyIniFile ini(run.IniPath(), tkAuto);
    EXPECT_FALSE(ini.ReadBool(L"Option", L"Always", true));
    EXPECT_EQ(ini.ReadInteger(L"Option", L"SelectKey", -1), 0);
    // Where creation put the form, at this display's 96 DPI.
    EXPECT_EQ(ini.ReadInteger(L"Bounds", L"Rev_ERIREzeVuzirIr_Left", -1), 75);
    EXPECT_EQ(ini.ReadInteger(L"Bounds", L"Rev_ERIREzeVuzirIr_Top", -1), 75);
    // The AppList section must be written even when it has no entries; SavedList then reads it as
    // empty.
    EXPECT_TRUE(ini.SectionExists(L"AppList"));
    EXPECT_TRUE(SavedList(run.IniPath()).empty());
}

// Files from the command line are registered in order ahead of the saved ones, and duplicates and
// folders are dropped without a box.
TEST(Start, FilesOnTheCommandLineAreRegisteredSilentlyBeforeTheSavedOnes) {
    TPelkRun run;
    const std::wstring a = run.File(L"a.exe"), b = run.File(L"b.exe"), c = run.File(L"c.exe");
    const std::wstring folder = run.File(L"folder");
    for (const std::wstring& f : {a, b, c})
        WriteBytes(f, "MZ");
    // The folder really exists, so it is refused for being a folder and not for being missing.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteSettings(run.IniPath(), {b, c});

    // A file, a saved one, a folder and the first again: refusals while the
    // form is made are silent.
    ASSERT_TRUE(run.Start(Quoted(a) + L" " + Quoted(c) + L" " + Quoted(folder) + L" " + Quoted(a)));
    HWND main = MainWindow(run);
    // A box during creation would have kept the form from showing.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WaitForMessageBox(L"", 0, run.ProcessId()), nullptr);

    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
    // Trace: a and c come from the command line, the folder and the second a are refused, b is
    // saved, and the saved c is already registered, giving {a, c, b}.
    EXPECT_EQ(SavedList(run.IniPath()), (std::vector<std::wstring>{a, c, b}));
}

// A second start without files shows a box with only an OK button. The minimised first instance is
// then restored and raised above other windows, and it keeps running.
TEST(SecondStart, WithoutFilesItSaysSoAndBringsTheFirstBackFromMinimised) {
    TPelkRun first;
    ASSERT_TRUE(first.Start());
    HWND main = MainWindow(first);
    ASSERT_NE(main, nullptr);
    HWND application = ApplicationOf(main);
    // The user minimises pelk, then works in another window.
    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Minimising is seen on the application window, and the form is hidden as well, so restoring
    // has to undo both.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(application) && !IsWindowVisible(main); }, kWait));
    // The cover lies above the form, so the later IsAbove check proves that pelk was brought
    // forward and not only restored.
    TCover cover;
    ASSERT_TRUE(IsAbove(cover.Window, main));

    TPelkRun second;
    ASSERT_TRUE(second.Start());
    HWND box = WaitForMessageBox(L"pelk", kWait, second.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"すでに起動しています");
    EXPECT_EQ(MessageBoxButtons(box), std::vector<std::wstring>{L"OK"});
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);

    EXPECT_FALSE(IsIconic(application));
    EXPECT_TRUE(WaitForVisible(main, kWait));
    EXPECT_TRUE(IsAbove(main, cover.Window));
    // A running process reports STILL_ACTIVE as its exit code, so the first instance has not
    // ended.
    EXPECT_EQ(first.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
}

// The second start hands over all three files. The first reports the one already registered and
// appends the others after the saved list, giving {known, fresh, foreign}.
TEST(SecondStart, ItsFilesAreRegisteredInTheFirstWhichReportsTheDuplicate) {
    TPelkRun first;
    const std::wstring known = first.File(L"known.exe");
    const std::wstring fresh = first.File(L"new one.exe");
    // Outside the Japanese code page, and outside every 8-bit one.
    const std::wstring foreign = first.File(L"한글 ü \U0001F600.exe");
    for (const std::wstring& f : {known, fresh, foreign})
        WriteBytes(f, "MZ");
    WriteSettings(first.IniPath(), {known});
    ASSERT_TRUE(first.Start());
    HWND main = MainWindow(first);
    ASSERT_NE(main, nullptr);

    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(known) + L" " + Quoted(fresh) + L" " + Quoted(foreign)));
    // The first instance tells of the duplicate; the second waits for it.
    HWND box = WaitForMessageBox(L"pelk", kWait, first.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), known + L"\r\nリストに登録済みです");
    // While the first's box is open, the second has not ended: the hand-over waits for the first's
    // answer.
    EXPECT_EQ(second.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
    EXPECT_EQ(WaitForMessageBox(L"", 0, second.ProcessId()), nullptr);

    e2e::CloseWindow(main);
    EXPECT_EQ(first.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(first.IniPath()), (std::vector<std::wstring>{known, fresh, foreign}));
}

// A top-level window of pelk's main class with a grab handle inside (a form
// being designed), on its own thread, with a message panel that notes any
// text sent to it.
class TLookAlike {
  public:
    // Builds the windows on a thread of their own and waits until Run has made them and created
    // its message queue.
    TLookAlike() {
        FThread = std::thread([this] { Run(); });
        WaitUntil([this] { return FReady.load(); }, kWait);
    }
    TLookAlike(const TLookAlike&) = delete;
    TLookAlike& operator=(const TLookAlike&) = delete;
    // Run's PeekMessageW created the queue before FReady was set, so this WM_QUIT is not lost.
    // Joining then waits for the window to be destroyed.
    ~TLookAlike() {
        PostThreadMessageW(FThreadId, WM_QUIT, 0, 0);
        FThread.join();
    }
    HWND Window() const { return FWindow; }
    bool TextReceived() const { return FReceived; }

  private:
    // A window procedure receives no object, so it reaches the instance through FCurrent and marks
    // any WM_SETTEXT sent to the panel.
    static LRESULT CALLBACK PanelProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
        if (Msg == WM_SETTEXT) FCurrent->FReceived = true;
        return DefWindowProcW(Window, Msg, WParam, LParam);
    }
    void Register(const wchar_t* Name, WNDPROC Proc) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = Name;
        RegisterClassW(&wc);
    }
    // Registers pelk's main class together with a grab handle class and a message panel class,
    // then creates the main window with one child of each.
    void Run() {
        FCurrent = this;
        FThreadId = GetCurrentThreadId();
        Register(kMainClass, &DefWindowProcW);
        Register(L"TGrabHandle", &DefWindowProcW);
        Register(L"TMyMessagePanel", &PanelProc);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        FWindow = CreateWindowExW(0, kMainClass, L"look-alike", WS_OVERLAPPED, 0, 0, 100, 100,
                                  nullptr, nullptr, instance, nullptr);
        CreateWindowExW(0, L"TMyMessagePanel", L"", WS_CHILD, 0, 0, 0, 0, FWindow, nullptr,
                        instance, nullptr);
        CreateWindowExW(0, L"TGrabHandle", L"", WS_CHILD, 0, 0, 5, 5, FWindow, nullptr, instance,
                        nullptr);
        // Raised to the top so that a search by pelk's class meets the look-alike before the real
        // form.
        SetWindowPos(FWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue, for the quit
        FReady = true;
        // The loop ends on WM_QUIT. DestroyWindow must run on the thread that created the window,
        // so it comes after the loop here.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        DestroyWindow(FWindow);
    }

    // One pointer per process, so only one look-alike can exist at a time.
    static inline TLookAlike* FCurrent = nullptr;
    std::thread FThread;
    DWORD FThreadId = 0;
    HWND FWindow = nullptr;
    // Both flags are written on the window thread and read on the test thread.
    std::atomic<bool> FReady{false};
    std::atomic<bool> FReceived{false};
};

// The second start must skip the look-alike because it holds a grab handle. Its panel therefore
// gets no text, and the file reaches the real first instance and is saved.
TEST(SecondStart, AWindowWithAGrabHandleInsideIsNotTakenForTheFirstInstance) {
    TPelkRun first;
    const std::wstring file = first.File(L"handed over.exe");
    WriteBytes(file, "MZ");
    ASSERT_TRUE(first.Start());
    HWND main = MainWindow(first);
    ASSERT_NE(main, nullptr);
    TLookAlike lookAlike;
    ASSERT_NE(lookAlike.Window(), nullptr);
    ASSERT_TRUE(IsAbove(lookAlike.Window(), main)) << "the look-alike must be met first";

    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(file)));
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
    EXPECT_FALSE(lookAlike.TextReceived());

    e2e::CloseWindow(main);
    EXPECT_EQ(first.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(first.IniPath()), std::vector<std::wstring>{file});
}

TEST(Start, MinimisedItShowsNoFormUntilTheTrayIconIsClicked) {
    TPelkRun run;
    // The SW_SHOWMINNOACTIVE show command makes pelk start minimised.
    ASSERT_TRUE(run.Start(L"", SW_SHOWMINNOACTIVE));
    HWND main = MainWindow(run, false);
    ASSERT_NE(main, nullptr);
    HWND application = ApplicationOf(main);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(application) != FALSE; }, kWait));
    EXPECT_FALSE(IsWindowVisible(main));

    // Posts the tray callback as the shell sends it: the icon id in wParam and the mouse message
    // in lParam.
    PostMessageW(main, kTrayMessage, kTrayIconId, WM_LBUTTONUP);
    EXPECT_TRUE(WaitForVisible(main, kWait));
    EXPECT_FALSE(IsIconic(application));
    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
}

} // namespace
