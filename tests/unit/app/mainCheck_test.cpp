// The running check and the system commands that run it, seen through the
// calls it makes; the windows are fake, their executable paths chosen here.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AppTestSupport.h"

namespace {

using TCalls = std::vector<std::string>;

// Register asserts that AddFile gave an index of 0 or more. Callers wrap it in
// ASSERT_NO_FATAL_FAILURE so that a failed add ends the test.
class CheckTest : public testing::Test, public TLogicFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(Com)); }
    void Register(const std::vector<std::wstring>& Texts) {
        for (const std::wstring& t : Texts)
            ASSERT_GE(Logic->AddFile(t), 0);
    }
    // One flag per list entry, in list order, read after a check.
    std::vector<bool> Running() {
        std::vector<bool> running;
        for (int i = 0; i < Logic->AppList().Count(); ++i)
            running.push_back(Logic->AppList().Info(i)->Running);
        return running;
    }
};

// Windows lists what the fake system reports as each window's executable. Running holds the
// expected flag for each entry in Registered order.
struct TCheckCase {
    const char* Name;
    std::vector<std::wstring> Registered;
    std::vector<std::wstring> Windows; // each window's executable path
    bool Always;
    std::vector<bool> Running;
};

// GoogleTest prints a case by its name alone.
void PrintTo(const TCheckCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class CheckCases : public CheckTest, public testing::WithParamInterface<TCheckCase> {};

TEST_P(CheckCases, MarksRunningEntriesAndMakesTheMatchingPowerCalls) {
    const TCheckCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Register(c.Registered));
    System.WindowPaths = c.Windows;
    Logic->actOption_Always.Checked = c.Always;

    Logic->Timer1Timer();

    EXPECT_EQ(Running(), c.Running);
    bool any = false;
    for (bool r : c.Running)
        any = any || r;
    // An empty list is passed to CheckCalls as -1. Otherwise one executable query per window is
    // expected, and the power request is expected when any entry runs or Always is set.
    const int windows = c.Registered.empty() ? -1 : static_cast<int>(c.Windows.size());
    EXPECT_EQ(System.Calls, CheckCalls(windows, any || c.Always));
}

const std::wstring kApp = L"c:\\tools\\app.exe";
const std::wstring kOther = L"C:\\Other\\Other.exe";
const std::wstring kNotepad = L"C:\\Windows\\notepad.exe";

// Paths match as text only, ignoring letter case. A short name, another drive mapping or a
// shortcut never matches its target. An empty window path stands for a window whose executable
// could not be read.
INSTANTIATE_TEST_SUITE_P(
    Check, CheckCases,
    testing::Values(
        TCheckCase{"EmptyListWithdraws", {}, {kApp}, false, {}},
        TCheckCase{"EmptyListWithAlwaysInhibits", {}, {kApp}, true, {}},
        TCheckCase{"NotRunningWithdraws", {kApp}, {kNotepad, L""}, false, {false}},
        TCheckCase{"NotRunningWithAlwaysInhibits", {kApp}, {kNotepad}, true, {false}},
        TCheckCase{"NoWindowsAtAll", {kApp}, {}, false, {false}},
        TCheckCase{"PathsCompareIgnoringLetterCase",
                   {kApp, kOther},
                   {kNotepad, L"C:\\TOOLS\\APP.EXE"},
                   false,
                   {true, false}},
        TCheckCase{"EveryWindowOfAProgramIsLookedAt",
                   {kOther, kApp},
                   {kApp, kApp, L"c:\\other\\other.exe", kApp},
                   false,
                   {true, true}},
        TCheckCase{"AShortNameIsAnotherText",
                   {L"C:\\PROGRA~1\\Tools\\App.exe"},
                   {L"C:\\Program Files\\Tools\\App.exe"},
                   false,
                   {false}},
        TCheckCase{"AnotherDriveMappingIsAnotherText",
                   {L"Z:\\Tools\\App.exe"},
                   {L"\\\\server\\share\\Tools\\App.exe"},
                   false,
                   {false}},
        TCheckCase{"AShortcutIsAnotherText",
                   {L"C:\\Links\\App.exe.lnk"},
                   {L"C:\\Links\\App.exe"},
                   false,
                   {false}},
        TCheckCase{"AnEmptyPathMatchesAnUnreadableWindow",
                   {L"", kApp},
                   {kNotepad, L""},
                   false,
                   {true, false}},
        TCheckCase{"AnEmptyPathMatchesNoReadableWindow", {L" "}, {kNotepad, kApp}, false, {false}}),
    [](const testing::TestParamInfo<TCheckCase>& Info) { return std::string(Info.param.Name); });

// All steps share one Logic, so each Timer1Timer call must set Running and Exists anew instead of
// keeping the last result. The third step matches the upper-case name case-insensitively.
TEST_F(CheckTest, EveryCheckStartsAfresh) {
    const std::wstring program = Dir.File(L"App.exe");
    WriteBytes(program, "MZ");
    ASSERT_NO_FATAL_FAILURE(Register({program, kOther}));
    struct TStep {
        const char* What;
        std::vector<std::wstring> Windows;
        bool FileThere;
        std::vector<bool> Running;
        bool Exists;
    };
    const std::vector<TStep> steps = {
        {"running", {kNotepad, program}, true, {true, false}, true},
        {"ended, file deleted", {kNotepad}, false, {false, false}, false},
        {"started again from a new file", {Dir.File(L"APP.EXE")}, true, {true, false}, true},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        // Writing or deleting the file before each check is what moves Exists between steps.
        if (s.FileThere)
            WriteBytes(program, "MZ");
        else
            DeleteFileW(program.c_str());
        System.WindowPaths = s.Windows;
        // Calls are cleared so that each step is compared on its own.
        System.Calls.clear();
        Logic->Timer1Timer();
        EXPECT_EQ(Running(), s.Running);
        EXPECT_EQ(Logic->AppList().Info(0)->Exists, s.Exists);
        // A missing file still takes part: a process may run from it.
        EXPECT_EQ(System.Calls, CheckCalls(static_cast<int>(s.Windows.size()), s.Running[0]));
    }
}

// The third window (index 2) throws while its executable is read, and the exception leaves
// Timer1Timer. The expected calls show the timer set to 0 before enumerating and to 1 afterwards,
// even on failure.
TEST_F(CheckTest, TheTimerRunsAgainWhenTheCheckFails) {
    ASSERT_NO_FATAL_FAILURE(Register({kApp}));
    System.WindowPaths = {kNotepad, kApp, kOther};
    System.OnExe = [](int Window) {
        if (Window == 2) throw std::bad_alloc();
    };
    EXPECT_THROW(Logic->Timer1Timer(), std::bad_alloc);
    // The enumeration stopped at the failing window; no power call was made
    // on a half-done check; the next one still comes.
    EXPECT_EQ(System.Calls, (TCalls{"Timer(0)", "Enum", "Exe(1)", "Exe(2)", "Timer(1)"}));

    // With the failure gone, a full check sees all three windows and kApp among them, so the power
    // request is made.
    System.OnExe = nullptr;
    System.Calls.clear();
    Logic->Timer1Timer();
    EXPECT_EQ(System.Calls, CheckCalls(3, true));
}

// The whole command value is compared, so 0xF142 and 0xF171 go unanswered. Each answered command
// runs a check first. Recreate gives every case a fresh Logic, so entries from the case before do
// not carry over.
TEST_F(CheckTest, ScreenSaverAndMonitorPowerCommandsAreAnsweredAfterACheck) {
    struct TCase {
        const char* What;
        WPARAM Command;
        bool Answered;
    };
    const std::vector<TCase> cases = {
        {"screen saver", SC_SCREENSAVE, true},
        {"monitor power", SC_MONITORPOWER, true},
        {"0xF140", 0xF140, true},
        {"screen saver, low bits set", 0xF142, false},
        {"monitor power, low bits set", 0xF171, false},
        {"close", SC_CLOSE, false},
        {"move", 0xF009, false},
        {"restore", SC_RESTORE, false},
    };
    for (bool registered : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.What) +
                         (registered ? ", one entry" : ", nothing registered"));
            Recreate();
            if (registered) {
                ASSERT_NO_FATAL_FAILURE(Register({kApp}));
            }
            System.WindowPaths = {kNotepad};
            System.Calls.clear();
            EXPECT_EQ(Logic->WMSysCommand(c.Command), c.Answered);
            // With notepad the only window, kApp never runs, so each check expects no power
            // request.
            EXPECT_EQ(System.Calls, c.Answered ? CheckCalls(registered ? 1 : -1, false) : TCalls{});
        }
    }
}

} // namespace
