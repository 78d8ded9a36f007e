// The running check and the system commands that run it, seen through the
// calls it makes; the windows are fake, their processes and executable paths
// chosen here. Also the reading of executables once per process that the
// check is built on.

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

using TCalls = std::vector<std::string>;

// What a check holds awake: nothing, the display and the system, or the
// system alone (only programs that let the screen sleep run).
enum class THold { Rests, Display, System };

// The execution state (and the zero move of the mouse) of each.
TCalls StateCalls(THold Hold) {
    switch (Hold) {
    case THold::Display:
        return InhibitCalls();
    case THold::System:
        return {"State(80000001)"};
    case THold::Rests:
        break;
    }
    return WithdrawCalls();
}

// A whole check's calls: the timer held off, the enumeration (Reads: "Enum"
// and the window's and processes' questions, none when nothing is
// registered), the execution state kept or withdrawn, the repaint, the timer
// on again.
TCalls WholeCheck(const TCalls& Reads, THold Hold) {
    TCalls calls = {"Timer(0)"};
    calls.insert(calls.end(), Reads.begin(), Reads.end());
    const TCalls state = StateCalls(Hold);
    calls.insert(calls.end(), state.begin(), state.end());
    calls.push_back("Repaint");
    calls.push_back("Timer(1)");
    return calls;
}

TCalls WholeCheck(const TCalls& Reads, bool Holds) {
    return WholeCheck(Reads, Holds ? THold::Display : THold::Rests);
}

// The first request's calls, made by the first check that holds.
TCalls FirstRequestCalls(THold Hold) {
    switch (Hold) {
    case THold::Display:
        return {"Create(1)", "Set(1,Display)", "Set(1,System)"};
    case THold::System:
        return {"Create(1)", "Set(1,System)"};
    case THold::Rests:
        break;
    }
    return {};
}

class CheckTest : public testing::Test, public TProgramFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(Com)); }
    void Register(const std::vector<std::wstring>& Texts) {
        for (const std::wstring& t : Texts)
            ASSERT_GE(Lists().AddFile(t), 0);
    }
    // The registered entries at these indexes marked "画面はオフにしてよい".
    void Mark(const std::vector<int>& Indexes) { Lists().SetSystemOnly(Indexes, true); }
    std::vector<bool> Running() {
        std::vector<bool> running;
        for (int i = 0; i < Lists().AppList().Count(); ++i)
            running.push_back(Lists().AppList().Info(i)->Running);
        return running;
    }
};

struct TCheckCase {
    const char* Name;
    std::vector<std::wstring> Registered;
    std::vector<TFakeWindow> Windows;
    bool Always;
    std::vector<bool> Running;
    // Every window asked for its process ("Pid(n)", the n-th window), each
    // process's executable read ("Exe(id)") at its first window only.
    TCalls Reads;
    THold Hold;
    // The tray's reason line after the check.
    std::wstring Reason;
    // The indexes of the registered entries marked "画面はオフにしてよい".
    std::vector<int> Marked = {};
};

void PrintTo(const TCheckCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class CheckCases : public CheckTest, public testing::WithParamInterface<TCheckCase> {};

TEST_P(CheckCases, MarksRunningEntriesAndMakesTheMatchingPowerCalls) {
    const TCheckCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Register(c.Registered));
    Mark(c.Marked);
    System.Windows = c.Windows;
    // As loaded: the request is made by the check alone.
    Check().RestoreAlways(c.Always);
    std::vector<TMyHoldState> told;
    Check().OnHoldState = [&told](const TMyHoldState& State) { told.push_back(State); };

    Check().RunCheck();

    EXPECT_EQ(Running(), c.Running);
    EXPECT_EQ(System.Calls, WholeCheck(c.Reads, c.Hold));
    EXPECT_EQ(System.PowerCalls, FirstRequestCalls(c.Hold));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Holding, c.Hold != THold::Rests);
    EXPECT_EQ(told[0].SystemOnly, c.Hold == THold::System);
    EXPECT_EQ(told[0].Reason, c.Reason);
    if (c.Hold != THold::Rests) {
        EXPECT_EQ(System.Reasons, std::vector<std::wstring>{L"pelk: " + c.Reason});
    }
}

const std::wstring kApp = L"c:\\tools\\app.exe";
const std::wstring kOther = L"C:\\Other\\Other.exe";
const std::wstring kNotepad = L"C:\\Windows\\notepad.exe";
const std::wstring kBackup = L"D:\\Backup\\backup.exe";
const std::wstring kRender = L"D:\\Render\\render.exe";

INSTANTIATE_TEST_SUITE_P(
    Check, CheckCases,
    testing::Values(
        TCheckCase{"EmptyListWithdraws", {}, {{1, kApp}}, false, {}, {}, THold::Rests, L""},
        TCheckCase{"EmptyListWithAlwaysInhibits",
                   {},
                   {{1, kApp}},
                   true,
                   {},
                   {},
                   THold::Display,
                   L"常に抑止"},
        TCheckCase{"NotRunningWithdraws",
                   {kApp},
                   {{1, kNotepad}, {2, L""}},
                   false,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)"},
                   THold::Rests,
                   L""},
        TCheckCase{"NotRunningWithAlwaysInhibits",
                   {kApp},
                   {{1, kNotepad}},
                   true,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Display,
                   L"常に抑止"},
        TCheckCase{"NoWindowsAtAll", {kApp}, {}, false, {false}, {"Enum"}, THold::Rests, L""},
        TCheckCase{"PathsCompareIgnoringLetterCase",
                   {kApp, kOther},
                   {{1, kNotepad}, {2, L"C:\\TOOLS\\APP.EXE"}},
                   false,
                   {true, false},
                   {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)"},
                   THold::Display,
                   L"app.exe"},
        TCheckCase{"LettersBeyondAsciiCompareIgnoringCase",
                   {L"c:\\ツール\\äpp.exe"},
                   {{1, L"C:\\ツール\\ÄPP.EXE"}},
                   false,
                   {true},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Display,
                   L"äpp.exe"},
        TCheckCase{"EveryProgramThatOwnsAWindowIsFound",
                   {kOther, kApp},
                   {{1, kApp}, {1, kApp}, {2, L"c:\\other\\other.exe"}, {3, kApp}},
                   false,
                   {true, true},
                   {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Pid(3)", "Exe(2)", "Pid(4)", "Exe(3)"},
                   THold::Display,
                   L"Other.exe, app.exe"},
        TCheckCase{"ManyWindowsOfFewProcesses",
                   {kApp, kOther, kNotepad},
                   {{7, kNotepad},
                    {3, L""},
                    {7, kNotepad},
                    {9, kApp},
                    {3, L""},
                    {9, kApp},
                    {7, kNotepad},
                    {3, L""}},
                   false,
                   {true, false, true},
                   {"Enum", "Pid(1)", "Exe(7)", "Pid(2)", "Exe(3)", "Pid(3)", "Pid(4)", "Exe(9)",
                    "Pid(5)", "Pid(6)", "Pid(7)", "Pid(8)"},
                   THold::Display,
                   L"app.exe, notepad.exe"},
        TCheckCase{"AShortNameIsAnotherText",
                   {L"C:\\PROGRA~1\\Tools\\App.exe"},
                   {{1, L"C:\\Program Files\\Tools\\App.exe"}},
                   false,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Rests,
                   L""},
        TCheckCase{"AnotherDriveMappingIsAnotherText",
                   {L"Z:\\Tools\\App.exe"},
                   {{1, L"\\\\server\\share\\Tools\\App.exe"}},
                   false,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Rests,
                   L""},
        TCheckCase{"AShortcutIsAnotherText",
                   {L"C:\\Links\\App.exe.lnk"},
                   {{1, L"C:\\Links\\App.exe"}},
                   false,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Rests,
                   L""},
        // Programs that let the screen sleep: the system alone while only
        // they run, no made-up input, and a reason that says so.
        TCheckCase{"OnlyAMarkedProgramRunsTheSystemAloneIsHeld",
                   {kBackup, kApp},
                   {{1, kNotepad}, {2, kBackup}},
                   false,
                   {true, false},
                   {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)"},
                   THold::System,
                   L"スリープのみ抑止: backup.exe",
                   {0}},
        TCheckCase{"OnlyMarkedProgramsRunTheFirstThreeAreNamed",
                   {kBackup, kRender, kApp, kOther},
                   {{1, kOther}, {2, kApp}, {3, kRender}, {4, kBackup}},
                   false,
                   {true, true, true, true},
                   {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)", "Pid(3)", "Exe(3)", "Pid(4)",
                    "Exe(4)"},
                   THold::System,
                   L"スリープのみ抑止: backup.exe, render.exe, app.exe, …",
                   {0, 1, 2, 3}},
        TCheckCase{"AnUnmarkedProgramBesideAMarkedOneHoldsTheDisplay",
                   {kBackup, kApp},
                   {{1, kApp}, {2, kBackup}},
                   false,
                   {true, true},
                   {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)"},
                   THold::Display,
                   L"backup.exe, app.exe",
                   {0}},
        TCheckCase{"AMarkedProgramWithAlwaysHoldsTheDisplay",
                   {kBackup},
                   {{1, kBackup}},
                   true,
                   {true},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Display,
                   L"backup.exe",
                   {0}},
        TCheckCase{"AMarkedProgramNotRunningWithdraws",
                   {kBackup},
                   {{1, kApp}},
                   false,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Rests,
                   L"",
                   {0}},
        TCheckCase{"AMarkedProgramNotRunningWithAlwaysHoldsTheDisplay",
                   {kBackup},
                   {{1, kApp}},
                   true,
                   {false},
                   {"Enum", "Pid(1)", "Exe(1)"},
                   THold::Display,
                   L"常に抑止",
                   {0}}),
    [](const testing::TestParamInfo<TCheckCase>& Info) { return std::string(Info.param.Name); });

// A window whose program cannot be read (an elevated one, on Windows) names
// no program: not even an entry without a path, as an older list may hold,
// runs by it, or it would hold the screen for the rest of the run.
TEST_F(CheckTest, AnUnreadableWindowMatchesNoEntry) {
    ASSERT_NO_FATAL_FAILURE(Register({kApp}));
    Lists().AppList().AddObject(L"", T_FileInfo::CreateFromPath(L"").release());
    ASSERT_EQ(Lists().AppList().Count(), 2);
    System.Windows = {{4, L""}, {1, kNotepad}, {4, L""}};
    Check().RunCheck();
    EXPECT_EQ(Running(), (std::vector<bool>{false, false}));
    EXPECT_EQ(System.Calls,
              WholeCheck({"Enum", "Pid(1)", "Exe(4)", "Pid(2)", "Exe(1)", "Pid(3)"}, false));
}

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
        TCalls Reads;
    };
    const std::vector<TStep> steps = {
        {"running",
         {kNotepad, program},
         true,
         {true, false},
         true,
         {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)"}},
        {"ended, file deleted",
         {kNotepad},
         false,
         {false, false},
         false,
         {"Enum", "Pid(1)", "Exe(1)"}},
        // Process 1 was notepad a check ago: nothing is kept from one check
        // to the next, ids are given again.
        {"started again from a new file, under an id used before",
         {Dir.File(L"APP.EXE")},
         true,
         {true, false},
         true,
         {"Enum", "Pid(1)", "Exe(1)"}},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        if (s.FileThere)
            WriteBytes(program, "MZ");
        else
            DeleteFileW(program.c_str());
        System.SetWindowPaths(s.Windows);
        System.Calls.clear();
        Check().RunCheck();
        EXPECT_EQ(Running(), s.Running);
        EXPECT_EQ(Lists().AppList().Info(0)->Exists, s.Exists);
        // A missing file still takes part: a process may run from it.
        EXPECT_EQ(System.Calls, WholeCheck(s.Reads, s.Running[0]));
    }
}

TEST_F(CheckTest, TheTimerRunsAgainWhenTheCheckFails) {
    ASSERT_NO_FATAL_FAILURE(Register({kApp}));
    System.Windows = {{1, kNotepad}, {2, kApp}, {3, kOther}};
    System.OnExe = [](DWORD Process) {
        if (Process == 2) throw std::bad_alloc();
    };
    EXPECT_THROW(Check().RunCheck(), std::bad_alloc);
    // The enumeration stopped at the failing window; no power call was made
    // on a half-done check; the next one still comes.
    EXPECT_EQ(System.Calls,
              (TCalls{"Timer(0)", "Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)", "Timer(1)"}));

    System.OnExe = nullptr;
    System.Calls.clear();
    Check().RunCheck();
    EXPECT_EQ(
        System.Calls,
        WholeCheck({"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)", "Pid(3)", "Exe(3)"}, true));
}

TEST_F(CheckTest, ScreenSaverAndMonitorPowerCommandsAreAnsweredAfterACheck) {
    struct TCase {
        const char* What;
        WPARAM Command;
        bool Answered;
    };
    const std::vector<TCase> cases = {
        {"screen saver", SC_SCREENSAVE, true},
        {"monitor power", SC_MONITORPOWER, true},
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
            System.Windows = {{1, kNotepad}};
            System.Calls.clear();
            EXPECT_EQ(Check().SystemCommand(c.Command), c.Answered);
            const TCalls check =
                WholeCheck(registered ? TCalls{"Enum", "Pid(1)", "Exe(1)"} : TCalls{}, false);
            EXPECT_EQ(System.Calls, c.Answered ? check : TCalls{});
        }
    }
}

// The screen's own commands go on to the system while the system alone is
// held, and are answered (after the check that finds out) otherwise.
TEST_F(CheckTest, ScreenCommandsGoOnWhileOnlyProgramsThatLetTheScreenSleepRun) {
    struct TCase {
        const char* What;
        std::vector<std::wstring> Windows;
        bool Always;
        bool Answered;
        THold Hold;
    };
    const std::vector<TCase> cases = {
        {"only the marked program runs", {kBackup}, false, false, THold::System},
        {"the unmarked one runs too", {kBackup, kApp}, false, true, THold::Display},
        {"the marked one runs, with 常に抑止", {kBackup}, true, true, THold::Display},
        {"neither runs", {kNotepad}, false, true, THold::Rests},
    };
    for (const TCase& c : cases) {
        for (WPARAM command : {WPARAM{SC_MONITORPOWER}, WPARAM{SC_SCREENSAVE}}) {
            SCOPED_TRACE(std::string(c.What) +
                         (command == SC_MONITORPOWER ? ", monitor power" : ", screen saver"));
            Recreate();
            ASSERT_NO_FATAL_FAILURE(Register({kBackup, kApp}));
            Mark({0});
            Check().RestoreAlways(c.Always);
            System.SetWindowPaths(c.Windows);
            System.Calls.clear();
            EXPECT_EQ(Check().SystemCommand(command), c.Answered);
            // One process for each window, each read once.
            TCalls reads = {"Enum"};
            for (size_t i = 1; i <= c.Windows.size(); ++i) {
                reads.push_back("Pid(" + std::to_string(i) + ")");
                reads.push_back("Exe(" + std::to_string(i) + ")");
            }
            EXPECT_EQ(System.Calls, WholeCheck(reads, c.Hold));
        }
    }
}

// The executables behind the windows of one pass, read once per process.
TEST(ProcessExeNames, ReadsEachProcessAtItsFirstWindowOnly) {
    TCheckRecorder query;
    query.Windows = {{4, L"c:\\Tools\\App.exe"}, {2, L""}, {4, L"c:\\Tools\\App.exe"}};
    TMyProcessExeNames exes(query);
    const auto window = [](int Index) { return reinterpret_cast<HWND>(Index); };

    bool first = false;
    const TMyProcessExe& app = exes.Of(window(1), &first);
    EXPECT_TRUE(first);
    EXPECT_EQ(app.ProcessId, 4u);
    EXPECT_EQ(app.Path, L"c:\\Tools\\App.exe");
    EXPECT_EQ(app.Key, L"C:\\TOOLS\\APP.EXE");

    const TMyProcessExe& unreadable = exes.Of(window(2), &first);
    EXPECT_TRUE(first);
    EXPECT_EQ(unreadable.Path, L"");
    EXPECT_EQ(unreadable.Key, L"");

    // Later windows of a process, and the same window again, take the answer
    // already read; the first answer is still there to be used.
    EXPECT_EQ(&exes.Of(window(3), &first), &app);
    EXPECT_FALSE(first);
    EXPECT_EQ(&exes.Of(window(2), &first), &unreadable);
    EXPECT_FALSE(first);
    EXPECT_EQ(&exes.Of(window(1)), &app);
    EXPECT_EQ(app.Path, L"c:\\Tools\\App.exe");
    EXPECT_EQ(query.Reads, (std::map<DWORD, int>{{2, 1}, {4, 1}}));
}

TEST(ProcessExeNames, AReadThatFailsIsNotTakenForAnAnswer) {
    TCheckRecorder query;
    query.Windows = {{4, L"c:\\Tools\\App.exe"}, {4, L"c:\\Tools\\App.exe"}};
    int failures = 1;
    query.OnExe = [&failures](DWORD) {
        if (failures-- > 0) throw std::bad_alloc();
    };
    TMyProcessExeNames exes(query);

    EXPECT_THROW(exes.Of(reinterpret_cast<HWND>(1)), std::bad_alloc);
    // A caller that goes on past one window's failure gets the process read
    // at its next window, not an empty path.
    bool first = false;
    EXPECT_EQ(exes.Of(reinterpret_cast<HWND>(2), &first).Path, L"c:\\Tools\\App.exe");
    EXPECT_TRUE(first);
    EXPECT_EQ(query.Reads, (std::map<DWORD, int>{{4, 2}}));
}

} // namespace
