// One step of a pick: the program that owns the window at a point of the real
// screen, and the panel's line for it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTestSupport.h"
#include "HelperProcess.h"
#include "TestHelpers.h"
#include "lib/myWindow.h"

namespace {

using test_support::operator<<;

bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

POINT Centre(HWND Window) {
    RECT r = {};
    GetWindowRect(Window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HANDLE WINAPI RefuseToOpen(DWORD, BOOL, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

// The helper's dialog stands at a place of its own, above other windows.
class PickStepTest : public testing::Test, public TProgramFixture {
  protected:
    static void SetUpTestSuite() {
        FHelper = std::make_unique<THelperProcess>(helper::kWindowsSwitch);
        FHelper->WaitForWindow(helper::kHiddenClass);
        FDialog = FHelper->WaitForWindow(L"#32770", helper::kDialogCaption);
    }
    static void TearDownTestSuite() { FHelper.reset(); }
    void SetUp() override { ASSERT_NE(FDialog, nullptr) << "the helper's dialog did not appear"; }

    static inline std::unique_ptr<THelperProcess> FHelper;
    static inline HWND FDialog = nullptr;
};

struct TStepCase {
    const char* Name;
    bool OverOwnWindow; // else over the helper's edit control
    bool Unreadable;    // the process cannot be opened
};

class PickStepCases : public PickStepTest, public testing::WithParamInterface<TStepCase> {};

TEST_P(PickStepCases, TakesTheProgramUnderThePoint) {
    const TStepCase& c = GetParam();
    HWND own = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 300, 300, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(own);
    HWND edit = GetDlgItem(GetDlgItem(FDialog, helper::kEnabledGroup), helper::kEnabledEdit);
    const POINT p = Centre(c.OverOwnWindow ? own : edit);
    decltype(MyOpenProcess)::TOverride refuse(MyOpenProcess,
                                              c.Unreadable ? &RefuseToOpen : nullptr);
    Lists().PickedPath = L"left over";

    const std::wstring line = Lists().PickAt(p);

    DestroyWindow(own);
    const std::wstring& picked = Lists().PickedPath;
    // pelk's own windows are no target.
    if (c.Unreadable || c.OverOwnWindow) {
        EXPECT_EQ(picked, L"");
        EXPECT_EQ(line, L" | ");
        return;
    }
    EXPECT_TRUE(SamePath(picked, HelperPath())) << Narrow(picked);
    // The name, then the folder with its trailing separator.
    const size_t slash = picked.rfind(L'\\');
    ASSERT_NE(slash, std::wstring::npos);
    EXPECT_EQ(line, picked.substr(slash + 1) + L" | " + picked.substr(0, slash + 1));
}

INSTANTIATE_TEST_SUITE_P(Step, PickStepCases,
                         testing::Values(TStepCase{"AnotherProgram", false, false},
                                         TStepCase{"ThisProgram", true, false},
                                         TStepCase{"AProgramThatCannotBeRead", false, true}),
                         testing::PrintToStringParamName());

} // namespace
