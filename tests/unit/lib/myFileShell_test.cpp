/*
 * Tests the file and shell helpers: taking the first command-line argument, finding the executable
 * behind the application window, reading long module paths and versions, and the exact arguments
 * the shell is given. The shell tests route MyShellExecuteEx and MyShellExecute to recorders
 * through TOverride members, so no real shell call is made. The application window is reset to
 * none in TearDown because tests set it. Some tests start real processes, the helper program or
 * pelk, and poll in bounded 50 ms steps for their windows or files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "E2eDriver.h"
#include "HelperProcess.h"
#include "TempDir.h"
#include "lib/myApp.h"
#include "lib/myFile.h"
#include "TestHelpers.h"

namespace {

// Ignores case, because the two sides may spell the same path with different letter case.
bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A small popup created without WS_VISIBLE, owned by this process.
HWND MakeWindow() {
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

struct TFirstArgCase {
    const char* Name;
    const wchar_t* CommandLine;
    const wchar_t* Expected;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TFirstArgCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FirstArgTest : public testing::TestWithParam<TFirstArgCase> {};

// A quoted argument ends at its closing quote, an unbalanced quote takes the rest of the line, and
// empty quotes or an empty line give an empty string.
TEST_P(FirstArgTest, SplitsAsTheSystemDoes) {
    EXPECT_EQ(GetFirstArg(GetParam().CommandLine), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, FirstArgTest,
    testing::Values(TFirstArgCase{"Quoted", L"\"C:\\Prog Files\\app.exe\"  a.exe \"b c.lnk\"",
                                  L"C:\\Prog Files\\app.exe"},
                    TFirstArgCase{"Plain", L"C:\\app.exe /x", L"C:\\app.exe"},
                    TFirstArgCase{"UnbalancedQuote", L"\"C:\\a b\\app.exe", L"C:\\a b\\app.exe"},
                    TFirstArgCase{"EmptyQuotes", L"\"\" x", L""}, TFirstArgCase{"Empty", L"", L""}),
    [](const testing::TestParamInfo<TFirstArgCase>& Info) { return std::string(Info.param.Name); });

// The application window is put back to none after every test.
class AppExeNameTest : public testing::Test {
  protected:
    void TearDown() override { SetApplicationWindow(nullptr); }
};

TEST_F(AppExeNameTest, IsTheExecutableThatOwnsTheApplicationWindow) {
    THelperProcess helper(helper::kWindowsSwitch);
    HWND helperWindow = helper.WaitForWindow(helper::kHiddenClass);
    ASSERT_NE(helperWindow, nullptr);
    HWND own = MakeWindow();
    HWND gone = MakeWindow();
    // The handle stays in the variable after the window is destroyed, which gives a window that is
    // gone.
    DestroyWindow(gone);
    const std::wstring fromCommandLine = GetFirstArg(GetCommandLineW());

    struct TCase {
        const char* What;
        HWND Window;
        std::wstring Expected;
    } cases[] = {
        {"no application window: the command line's first argument", nullptr, fromCommandLine},
        {"a window of our own", own, OwnExePath()},
        {"a window of another program", helperWindow, HelperPath()},
        {"a window that is gone: the command line's first argument", gone, fromCommandLine},
    };
    // Each case sets the application window, then compares the name found with the expected path,
    // ignoring case.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        SetApplicationWindow(c.Window);
        std::wstring name = GetAppExeName();
        EXPECT_TRUE(SamePath(name, c.Expected)) << Narrow(name) << " vs " << Narrow(c.Expected);
    }
    DestroyWindow(own);
    // As started by the test runner, the command line names this very program.
    EXPECT_TRUE(SamePath(fromCommandLine, OwnExePath())) << Narrow(fromCommandLine);
}

// A module in a folder whose path passes MAX_PATH: its whole path comes
// back, not the first 260 characters (which would name a folder above it).
TEST(ModuleFileName, GivesAPathLongerThanMaxPathWhole) {
    TTempDir dir;
    // The "\\?\" prefix lets CreateDirectoryW take a path longer than MAX_PATH.
    std::wstring folder = L"\\\\?\\" + dir.Path();
    for (int level = 0; level < 4; ++level) {
        folder += L"\\" + std::wstring(70, static_cast<wchar_t>(L'a' + level));
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
    }
    // Under a name of its own: a version.dll would be the system's, already loaded.
    const std::wstring library = folder + L"\\pelk-long-path-probe.dll";
    // The library is copied from the "planted" folder beside this test's module.
    const std::wstring source = ModuleFileName().substr(0, ModuleFileName().rfind(L'\\')) +
                                L"\\planted\\version.dll";
    ASSERT_TRUE(CopyFileW(source.c_str(), library.c_str(), FALSE)) << GetLastError();
    // Even without the 4-character prefix, the path is longer than MAX_PATH: four 70-character
    // levels sit under the temporary folder.
    ASSERT_GT(library.size(), 4u + MAX_PATH);

    HMODULE module = LoadLibraryW(library.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    const std::wstring path = ModuleFileName(module);
    FreeLibrary(module);
    DeleteFileW(library.c_str());
    // Removes the deepest folder first, then trims the last component off the path for the next
    // pass.
    for (int level = 0; level < 4; ++level) {
        RemoveDirectoryW(folder.c_str());
        folder.resize(folder.rfind(L'\\'));
    }
    // The path returned may come back with the prefix or without it.
    EXPECT_TRUE(SamePath(path, library) || SamePath(L"\\\\?\\" + path, library))
        << Narrow(path);
}

struct TWindowSearch {
    DWORD ProcessId;
    HWND Found;
};

// Stops the enumeration at the first top-level window of the searched process by returning FALSE;
// any other window returns TRUE to go on.
BOOL CALLBACK FindWindowOfProcess(HWND Window, LPARAM Param) {
    auto* s = reinterpret_cast<TWindowSearch*>(Param);
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    if (pid != s->ProcessId) return TRUE;
    s->Found = Window;
    return FALSE;
}

TEST_F(AppExeNameTest, GetAppVersionIsPelksOwnFileVersionInsidePelk) {
    e2e::TPelkRun pelk;
    ASSERT_TRUE(pelk.Start());
    TWindowSearch search{pelk.ProcessId(), nullptr};
    // Up to 400 tries, 50 ms apart, give pelk about 20 seconds to show a window.
    for (int i = 0; i < 400 && !search.Found; ++i) {
        EnumWindows(&FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
        if (!search.Found) Sleep(50);
    }
    ASSERT_NE(search.Found, nullptr) << "pelk.exe showed no window";

    SetApplicationWindow(search.Found);
    EXPECT_TRUE(SamePath(GetAppExeName(), pelk.ExePath()));
    EXPECT_EQ(GetAppVersion(), L"0.1.0");

    // This test program has no version information of its own.
    SetApplicationWindow(nullptr);
    // With no application window, the name falls back to this test program, which has no version
    // resource.
    EXPECT_EQ(GetAppVersion(), L"");
}

// What a shell call was asked to do; nullopt stands for a null pointer.
struct TShellCall {
    std::string Routine;
    DWORD Size = 0;
    ULONG Mask = 0;
    HWND Owner = nullptr;
    std::optional<std::wstring> Verb;
    std::optional<std::wstring> File;
    std::optional<std::wstring> Parameters;
    std::optional<std::wstring> Folder;
    // -1 marks a call that never set a show command.
    int Show = -1;
};

// Turns a null pointer into nullopt, so a null argument and an empty string stay apart.
std::optional<std::wstring> Text(LPCWSTR Text) {
    if (!Text) return std::nullopt;
    return std::wstring(Text);
}

// Records the shell calls instead of making them. ShellExecuteExW hands
// back a process handle, as the shell may, to see that it is closed.
class ShellActionTest : public testing::Test {
  protected:
    void SetUp() override {
        Calls.clear();
        FApplication = MakeWindow();
        SetApplicationWindow(FApplication);
    }
    void TearDown() override {
        SetApplicationWindow(nullptr);
        DestroyWindow(FApplication);
    }
    static BOOL WINAPI RecordEx(SHELLEXECUTEINFOW* Info) {
        Calls.push_back({"ShellExecuteExW", Info->cbSize, Info->fMask, Info->hwnd,
                         Text(Info->lpVerb), Text(Info->lpFile), Text(Info->lpParameters),
                         Text(Info->lpDirectory), Info->nShow});
        // A fresh event stands in for the process handle. HandedBack keeps it, so the test can
        // check later that the code under test closed it.
        Info->hProcess = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HandedBack = Info->hProcess;
        return TRUE;
    }
    static HINSTANCE WINAPI Record(HWND Owner, LPCWSTR Verb, LPCWSTR File, LPCWSTR Parameters,
                                   LPCWSTR Folder, INT Show) {
        Calls.push_back({"ShellExecuteW", 0, 0, Owner, Text(Verb), Text(File), Text(Parameters),
                         Text(Folder), Show});
        // ShellExecute reports success with any value above 32.
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    }

    // Static, because the recorders are plain function pointers and have no fixture object to
    // reach.
    static inline std::vector<TShellCall> Calls;
    static inline HANDLE HandedBack = nullptr;
    HWND FApplication = nullptr;
    // These route the two shell functions to the recorders above.
    decltype(MyShellExecuteEx)::TOverride FShellExecuteEx{MyShellExecuteEx, &RecordEx};
    decltype(MyShellExecute)::TOverride FShellExecute{MyShellExecute, &Record};
};

TEST_F(ShellActionTest, AskTheShellForExactlyTheirAction) {
    const std::wstring kFile = L"C:\\Prog Files\\app.exe";
    const DWORD kExSize = sizeof(SHELLEXECUTEINFOW);
    const ULONG kOpenMask = 0x00010180;
    struct TCase {
        const char* What;
        std::function<void()> Action;
        TShellCall Expected;
    } cases[] = {
        {"ShowFileProperties",
         [&] { ShowFileProperties(kFile); },
         {"ShellExecuteExW", kExSize, 0x040C, FApplication, L"properties", kFile, std::nullopt,
          std::nullopt, 0}},
        {"ExploreFileFolder",
         [&] { ExploreFileFolder(kFile); },
         {"ShellExecuteW", 0, 0, FApplication, std::nullopt, L"C:\\Prog Files\\", std::nullopt,
          std::nullopt, SW_SHOW}},
        {"ShellOpen with parameters",
         [&] { ShellOpen(kFile, L"-p \"q r\""); },
         {"ShellExecuteExW", kExSize, kOpenMask, nullptr, std::nullopt, kFile, L"-p \"q r\"",
          std::nullopt, SW_SHOWNORMAL}},
        {"ShellOpen without parameters",
         [&] { ShellOpen(kFile, L""); },
         {"ShellExecuteExW", kExSize, kOpenMask, nullptr, std::nullopt, kFile, std::nullopt,
          std::nullopt, SW_SHOWNORMAL}},
        {"ShellOpenFile",
         [&] { ShellOpenFile(kFile); },
         {"ShellExecuteExW", kExSize, kOpenMask, nullptr, std::nullopt, kFile, std::nullopt,
          std::nullopt, SW_SHOWNORMAL}},
        {"ShellOpen of nothing",
         [&] { ShellOpen(L"", L""); },
         {"ShellExecuteExW", kExSize, kOpenMask, nullptr, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, SW_SHOWNORMAL}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Calls.clear();
        HandedBack = nullptr;
        c.Action();
        // Each action must make exactly one shell call.
        ASSERT_EQ(Calls.size(), 1u);
        const TShellCall& got = Calls[0];
        const TShellCall& want = c.Expected;
        EXPECT_EQ(got.Routine, want.Routine);
        EXPECT_EQ(got.Size, want.Size);
        EXPECT_EQ(got.Mask, want.Mask);
        EXPECT_EQ(got.Owner, want.Owner);
        EXPECT_EQ(got.Verb, want.Verb);
        EXPECT_EQ(got.File, want.File);
        EXPECT_EQ(got.Parameters, want.Parameters);
        EXPECT_EQ(got.Folder, want.Folder);
        EXPECT_EQ(got.Show, want.Show);
        // For the open actions, the handle given back must have been closed. GetHandleInformation
        // fails on a closed handle.
        if (got.Routine == "ShellExecuteExW" && want.Mask == kOpenMask) {
            DWORD flags = 0;
            EXPECT_FALSE(GetHandleInformation(HandedBack, &flags))
                << "the process handle the shell handed back is still open";
        }
    }
}

// Waits for a file to appear; false when it does not in time.
bool WaitForFile(const std::wstring& Path) {
    // Polls up to 400 times, 50 ms apart: about 20 seconds.
    for (int i = 0; i < 400; ++i) {
        if (GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return false;
}

TEST(ShellOpen, StartsAProgramWithItsParameters) {
    TTempDir dir;
    std::wstring folder = dir.File(L"helper place");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring exe = folder + L"\\pelk_test_helper.exe";
    ASSERT_TRUE(CopyFileW(HelperPath().c_str(), exe.c_str(), FALSE));
    std::wstring marker = folder + L"\\marker file.txt";

    // The folder name and the marker path contain spaces, and one argument is non-ASCII, so
    // quoting and wide text both reach the started program.
    ShellOpen(exe, std::wstring(helper::kMarkerSwitch) + L" \"" + marker + L"\" 一 two");

    ASSERT_TRUE(WaitForFile(marker)) << "the program did not start";
    // The helper wrote each argument after the marker path on a line of its own.
    EXPECT_EQ(ReadBytes(marker), "\xE4\xB8\x80\ntwo\n");
    // The helper may still be ending; its file can go once it has.
    for (int i = 0; i < 200 && !DeleteFileW(exe.c_str()); ++i)
        Sleep(50);
}

} // namespace
