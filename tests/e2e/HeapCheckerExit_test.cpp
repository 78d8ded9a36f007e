#include <gtest/gtest.h>

#include "E2eDriver.h"
#include "TestHelpers.h"

namespace {

// pelk.exe is built with the heap-leak checker: a normal exit must free
// everything, or the checker's box would hold the process at its end.
TEST(HeapCheckerAtExit, PelksNormalExitLeavesNothingToReport) {
    e2e::TPelkRun run;
    ASSERT_TRUE(run.Start());
    HWND main = e2e::WaitForWindow(L"TRev_ERIREzeVuzirIr", L"", 20000, run.ProcessId());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(e2e::WaitForVisible(main, 20000));
    e2e::CloseWindow(main);

    const DWORD start = GetTickCount();
    DWORD exitCode = STILL_ACTIVE;
    while (GetTickCount() - start < 20000) {
        exitCode = run.WaitForExit(50);
        if (exitCode != STILL_ACTIVE) break;
        if (HWND box = e2e::WaitForMessageBox(L"HeapChecker", 0, run.ProcessId())) {
            e2e::WaitForVisible(box, 20000);
            ADD_FAILURE() << "the checker reports: " << Narrow(e2e::MessageBoxText(box));
            e2e::PressButton(box, IDNO);
        }
    }
    EXPECT_EQ(exitCode, 0u);
}

} // namespace
