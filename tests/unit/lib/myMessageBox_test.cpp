/*
 * Tests the message box routines with two real top-level pop-up windows, one of them registered as
 * the application window for the length of each test. The recorder-based tests capture each box's
 * text, caption, owner and flags instead of showing it. They check that each of the four routines
 * adds MB_SETFOREGROUND, that the box is owned by the application window, and that the application
 * window is raised when no form is active. The last two tests show a real box and answer it from a
 * second thread, which finds the box by its caption and presses a button as a user would.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "E2eDriver.h"
#include "Recorders.h"
#include "TestHelpers.h"
#include "lib/myApp.h"
#include "lib/myMessageBox.h"

namespace {

using test_support::operator<<;

// Two real top-level windows: the application window and another one above it.
class MessageBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        FApplication = MakeWindow(L"application");
        FOther = MakeWindow(L"other");
        // Registered only after both windows exist, so the routines under test see FApplication as
        // the owner for the whole test.
        SetApplicationWindow(FApplication);
    }
    void TearDown() override {
        // Cleared before the windows are destroyed, so no later test can be handed a destroyed
        // handle as the owner.
        SetApplicationWindow(nullptr);
        DestroyWindow(FOther);
        DestroyWindow(FApplication);
    }
    static HWND MakeWindow(const wchar_t* Caption) {
        // The predefined STATIC class needs no registration, and WS_POPUP with WS_VISIBLE gives an
        // unowned visible top-level window that takes part in the Z order IsAbove walks.
        HWND w = CreateWindowExW(0, L"STATIC", Caption, WS_POPUP | WS_VISIBLE, 10, 10, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // True if A is above B in the Z order.
    static bool IsAbove(HWND A, HWND B) {
        // Starts at B and steps toward the top of the Z order with GW_HWNDPREV; meeting A on the
        // way means A is above, and reaching null means it is not.
        for (HWND w = GetWindow(B, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
            if (w == A) return true;
        return false;
    }
    HWND FApplication = nullptr;
    HWND FOther = nullptr;
};

struct TFlagsCase {
    const char* Routine;
    int (*Show)(const std::wstring& Text, const std::wstring& Caption);
    UINT Flags;
};

class MessageBoxFlagsTest : public MessageBoxTest,
                            public testing::WithParamInterface<TFlagsCase> {};

TEST_P(MessageBoxFlagsTest, PassesTextCaptionOwnerAndFlagsAndReturnsTheAnswer) {
    // IDNO is an answer that MB_OK alone could never give, so getting it back from MyShowMessage
    // shows the value comes from the box and not from the routine.
    TMessageBoxRecorder recorder(IDNO);
    EXPECT_EQ(GetParam().Show(L"すでに起動しています", L"pelk"), IDNO);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    const auto& box = recorder.Boxes[0];
    EXPECT_EQ(box.Text, L"すでに起動しています");
    EXPECT_EQ(box.Caption, L"pelk");
    EXPECT_EQ(box.Owner, FApplication);
    // The expected flags are the caller's flags plus MB_SETFOREGROUND; MB_ICONWARNING, for
    // example, must arrive as MB_ICONWARNING | MB_SETFOREGROUND.
    EXPECT_EQ(box.Flags, GetParam().Flags);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, MessageBoxFlagsTest,
    testing::Values(
        TFlagsCase{"MyShowMessage", &MyShowMessage, MB_OK | MB_SETFOREGROUND},
        TFlagsCase{"MyConfirm", &MyConfirm, MB_YESNO | MB_SETFOREGROUND},
        TFlagsCase{"MyConfirmEx",
                   [](const std::wstring& T, const std::wstring& C) {
                       return MyConfirmEx(T, C, MB_ICONQUESTION | MB_DEFBUTTON2);
                   },
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND},
        TFlagsCase{"MyMessageBox",
                   [](const std::wstring& T, const std::wstring& C) {
                       return MyMessageBox(T, C, MB_ICONWARNING);
                   },
                   MB_ICONWARNING | MB_SETFOREGROUND}),
    [](const testing::TestParamInfo<TFlagsCase>& info) { return info.param.Routine; });

TEST_F(MessageBoxTest, RaisesTheApplicationWindowWhenNoFormIsActive) {
    // FOther is raised first so that the application window ending up above it can only be the
    // work of the call under test.
    SetWindowPos(FOther, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(IsAbove(FOther, FApplication));
    // With no active window ActiveFormWindow gives null, which is the case where the routine falls
    // back to raising the application window.
    SetActiveWindow(nullptr);
    ASSERT_EQ(ActiveFormWindow(), nullptr);

    TMessageBoxRecorder recorder;
    MyShowMessage(L"text", L"pelk");
    EXPECT_TRUE(IsAbove(FApplication, FOther));
    EXPECT_EQ(recorder.Boxes.at(0).Owner, FApplication);
}

TEST_F(MessageBoxTest, WithoutAnApplicationWindowTheBoxHasNoOwner) {
    // The owner comes from the registered application window, so clearing it leaves the box
    // without an owner; TearDown clears it again without harm.
    SetApplicationWindow(nullptr);
    SetActiveWindow(nullptr);
    TMessageBoxRecorder recorder;
    MyShowMessage(L"text", L"pelk");
    EXPECT_EQ(recorder.Boxes.at(0).Owner, nullptr);
}

// A real box on the display: its Japanese text, caption and Yes/No buttons,
// pressed from another thread as a user would.
TEST_F(MessageBoxTest, ShowsARealConfirmationAndReturnsTheButtonPressed) {
    struct TSeen {
        std::wstring Text;
        std::vector<std::wstring> Buttons;
        bool Pressed = false;
    } seen;
    std::thread user([&seen] {
        // Waits up to 10000 ms for a box with this caption in this process and gets null on
        // time-out; seen.Pressed then stays false and the assertion below reports it.
        HWND box = e2e::WaitForMessageBox(L"確認", 10000, GetCurrentProcessId());
        if (!box) return;
        seen.Text = e2e::MessageBoxText(box);
        seen.Buttons = e2e::MessageBoxButtons(box);
        seen.Pressed = e2e::PressButton(box, IDYES);
    });
    // MyConfirm blocks in the box's modal loop until the other thread presses a button, so the
    // answer it returns is IDYES.
    int result = MyConfirm(L"登録ファイルをリストから削除しますか？", L"確認");
    // Joined before any check so that seen is never read while the thread may still be writing to
    // it.
    user.join();

    ASSERT_TRUE(seen.Pressed) << "no box with the caption 確認 appeared";
    EXPECT_EQ(result, IDYES);
    EXPECT_EQ(seen.Text, L"登録ファイルをリストから削除しますか？");
    EXPECT_EQ(seen.Buttons.size(), 2u) << "a confirmation has Yes and No only";
}

TEST_F(MessageBoxTest, ARealConfirmationAnswersNoToItsNoButton) {
    bool pressed = false;
    std::thread user([&pressed] {
        HWND box = e2e::WaitForMessageBox(L"確認", 10000, GetCurrentProcessId());
        if (box) pressed = e2e::PressButton(box, IDNO);
    });
    int result = MyConfirm(L"実行しますか？", L"確認");
    user.join();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(result, IDNO);
}

} // namespace
