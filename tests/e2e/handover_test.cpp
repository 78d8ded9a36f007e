// A second start: relative names on the command line, a first instance that
// is still starting (its mutex there, its window not yet), one that ends
// before it shows a window, one that never does, and one that is busy when
// the files are handed over.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "E2eDriver.h"
#include "HelperProcess.h"
#include "PelkScenario.h"
#include "TempDir.h"

using namespace e2e;

namespace {

using test_support::operator<<;

constexpr wchar_t kMutexName[] = L"yWO[nZlr83_";
constexpr wchar_t kAlreadyRunning[] = L"すでに起動しています";
constexpr wchar_t kNotRegistered[] = L"次のファイルは登録されていません:";

// A folder to start from, with sub\tool.exe in it.
struct TStartFolder {
    TStartFolder() {
        CreateDirectoryW(Dir.File(L"sub").c_str(), nullptr);
        WriteBytes(Tool(), "MZ");
    }
    std::wstring Tool() const { return Dir.File(L"sub\\tool.exe"); }
    TTempDir Dir;
};

// pelk_first_standin, ended with the object; see first_standin.cpp.
class TStandIn {
  public:
    TStandIn(int ShowAfterMs, int BusyMs, int EndAfterMs = -1)
        : FProcess(ExeFolder() + L"\\pelk_first_standin.exe",
                   Quoted(Record()) + L" " + std::to_wstring(ShowAfterMs) + L" " +
                       std::to_wstring(BusyMs) + L" " + std::to_wstring(EndAfterMs)) {}
    DWORD ProcessId() const { return FProcess.ProcessId(); }
    // Once it holds the mutex.
    bool HoldsTheMutex() const {
        return WaitUntil(
            [] {
                HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
                if (m) CloseHandle(m);
                return m != nullptr;
            },
            kWait);
    }
    // The texts handed to its panel, one a line.
    std::string Received() const {
        return GetFileAttributesW(Record().c_str()) == INVALID_FILE_ATTRIBUTES ? std::string()
                                                                               : ReadBytes(Record());
    }
    std::wstring Record() const { return FDir.File(L"received.txt"); }

  private:
    TTempDir FDir; // before the process, which writes into it
    THelperProcess FProcess;
};

std::string Line(const std::wstring& HandedOver) {
    return WideToUtf8(HandedOver) + "\n";
}

struct TRelativeCase {
    const char* Name;
    bool GivenToTheFirst; // else handed over by a second start
};

class RelativeNames : public testing::TestWithParam<TRelativeCase> {};

// "sub\tool.exe" means the folder the start was made in, first or second:
// the full path is registered, and ".\sub\tool.exe" from there is the same
// file, which the first instance reports as already registered.
TEST_P(RelativeNames, MeanTheFolderOfTheStartAndNameOneFileWhicheverWayWritten) {
    TStartFolder from;
    TPelkRun first;
    ASSERT_TRUE(GetParam().GivenToTheFirst ? first.Start(L"sub\\tool.exe", -1, from.Dir.Path())
                                           : first.Start());
    HWND main = MainWindow(first);
    ASSERT_NE(main, nullptr);
    if (!GetParam().GivenToTheFirst) {
        TPelkRun second;
        ASSERT_TRUE(second.Start(L"sub\\tool.exe", -1, from.Dir.Path()));
        EXPECT_EQ(second.WaitForExit(kWait), 0u);
    }

    TPelkRun again;
    ASSERT_TRUE(again.Start(L".\\sub\\tool.exe", -1, from.Dir.Path()));
    HWND box = WaitForMessageBox(L"pelk", kWait, first.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), from.Tool() + L"\r\nリストに登録済みです");
    PressButton(box, IDOK);
    EXPECT_EQ(again.WaitForExit(kWait), 0u);

    e2e::CloseWindow(main);
    EXPECT_EQ(first.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(first.IniPath()), std::vector<std::wstring>{from.Tool()});
}

INSTANTIATE_TEST_SUITE_P(Start, RelativeNames,
                         testing::Values(TRelativeCase{"GivenToTheFirst", true},
                                         TRelativeCase{"HandedOverByASecond", false}),
                         [](const testing::TestParamInfo<TRelativeCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// The first instance holds the mutex but shows its window a moment later:
// the second start waits for it and hands its file over, as a full path.
TEST(FirstStillStarting, ASecondStartWaitsForItsWindowAndHandsItsFilesOver) {
    TStandIn first(1500, 0);
    ASSERT_TRUE(first.HoldsTheMutex());
    TStartFolder from;
    TPelkRun second;
    ASSERT_TRUE(second.Start(L"sub\\tool.exe", -1, from.Dir.Path()));
    EXPECT_EQ(second.WaitForExit(kWait), 0u) << "it waits for the window, and asks nothing";
    EXPECT_EQ(first.Received(), Line(Quoted(from.Tool())));
}

// The first ends before it has shown a window: the second start becomes the
// first instance and registers its files itself.
TEST(FirstStillStarting, WhenItEndsInsteadTheSecondStartIsTheFirstInstance) {
    TStandIn first(-1, 0, 1500);
    ASSERT_TRUE(first.HoldsTheMutex());
    TPelkRun second;
    const std::wstring file = second.File(L"mine.exe");
    WriteBytes(file, "MZ");
    ASSERT_TRUE(second.Start(Quoted(file)));
    HWND main = MainWindow(second);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WaitForMessageBox(L"pelk", 0, second.ProcessId()), nullptr);
    e2e::CloseWindow(main);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
    EXPECT_EQ(SavedList(second.IniPath()), std::vector<std::wstring>{file});
}

// The window never comes: after its wait the second start says so, and
// names every file that was not registered.
TEST(FirstStillStarting, WhenItsWindowNeverComesTheFilesNotRegisteredAreNamed) {
    TStandIn first(-1, 0);
    ASSERT_TRUE(first.HoldsTheMutex());
    TStartFolder from;
    TPelkRun second;
    const std::wstring other = second.File(L"other one.exe");
    ASSERT_TRUE(second.Start(L"sub\\tool.exe " + Quoted(other), -1, from.Dir.Path()));
    HWND box = WaitForMessageBox(L"pelk", kWait, second.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), std::wstring(kAlreadyRunning) + L"\r\n" + kNotRegistered +
                                       L"\r\n" + from.Tool() + L"\r\n" + other);
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);
    EXPECT_EQ(first.Received(), "");
}

// The first instance has answered nothing for longer than the system calls
// hung (a long registration, a slow disk) and answers some seconds later:
// the hand-over waits for it instead of dropping the files.
TEST(BusyFirst, AHandOverWaitsUntilTheFirstAnswersLate) {
    TStandIn first(0, 9000);
    ASSERT_TRUE(first.HoldsTheMutex());
    HWND main = WaitForWindow(kMainClass, L"", kWait, first.ProcessId());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsHungAppWindow(main) != FALSE; }, kWait))
        << "the stand-in must look hung when the files are handed over";

    TPelkRun second;
    const std::wstring file = second.File(L"late.exe");
    ASSERT_TRUE(second.Start(Quoted(file)));
    EXPECT_EQ(second.WaitForExit(kWait * 2), 0u);
    EXPECT_EQ(first.Received(), Line(Quoted(file)));
}

} // namespace
