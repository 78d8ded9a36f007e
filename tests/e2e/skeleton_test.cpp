/*
 * Starts the real program, waits up to 20 seconds for its main window to appear and become
 * visible, then closes it and expects exit code 0.
 */
#include <gtest/gtest.h>

#include "E2eDriver.h"

namespace {

TEST(Skeleton, StartsShowsItsMainWindowAndEndsCleanlyOnClose) {
    e2e::TPelkRun run;
    ASSERT_TRUE(run.Start());
    HWND main = e2e::WaitForWindow(L"TRev_ERIREzeVuzirIr", L"", 20000, run.ProcessId());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(e2e::WaitForVisible(main, 20000));

    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(20000), 0u);
}

} // namespace
