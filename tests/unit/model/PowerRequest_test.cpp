// Why pelk holds the display and the system awake: the reason text, the power
// request that carries it to the system's power report (recorded, and once
// for real), and what the check and "常に抑止" tell the tray.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/PowerRequest.h"
#include "lib/myString.h"
#include "lib/my_safedll.h"

namespace {

using TCalls = std::vector<std::string>;

// ---- The reason text ----

struct TReasonCase {
    const char* Name;
    std::vector<std::wstring> Running;
    bool Always;
    std::wstring Reason;
    // Only programs that let the screen sleep run.
    bool SystemOnly = false;
};

void PrintTo(const TReasonCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class Reasons : public testing::TestWithParam<TReasonCase> {};

std::vector<std::wstring> Programs(int Count) {
    std::vector<std::wstring> names;
    for (int i = 1; i <= Count; ++i)
        names.push_back(L"app" + std::to_wstring(i) + L".exe");
    return names;
}

TEST_P(Reasons, NameTheFirstFewRunningProgramsOrTheOption) {
    const TReasonCase& c = GetParam();
    const std::wstring reason = HoldReason(c.Running, c.Always, c.SystemOnly);
    EXPECT_EQ(reason, c.Reason);
    EXPECT_LE(reason.size(), kHoldReasonMaxLength);
}

const std::wstring kLong(200, L'x');

INSTANTIATE_TEST_SUITE_P(
    HoldReason, Reasons,
    testing::Values(
        TReasonCase{"Nothing", {}, false, L""}, TReasonCase{"AlwaysAlone", {}, true, L"常に抑止"},
        TReasonCase{"OneProgram", Programs(1), false, L"app1.exe"},
        TReasonCase{"ThreeProgramsAllNamed", Programs(3), false, L"app1.exe, app2.exe, app3.exe"},
        TReasonCase{"TenProgramsTheFirstThree", Programs(10), false,
                    L"app1.exe, app2.exe, app3.exe, …"},
        // Programs name the reason better than the option does.
        TReasonCase{"ProgramsWithAlways", Programs(1), true, L"app1.exe"},
        // None of these is in code page 932 or 1252: the text stays UTF-16.
        TReasonCase{"NamesOutsideTheCodePage",
                    {L"한국어.exe", L"\U0001F600.exe", L"Ünïcødé.exe"},
                    false,
                    L"한국어.exe, \U0001F600.exe, Ünïcødé.exe"},
        TReasonCase{"ALongNameIsCut", {kLong}, false, kLong.substr(0, 114) + L"…"},
        TReasonCase{"SystemOnlyOneProgram", Programs(1), false, L"スリープのみ抑止: app1.exe",
                    true},
        TReasonCase{"SystemOnlyTheFirstThree", Programs(4), false,
                    L"スリープのみ抑止: app1.exe, app2.exe, app3.exe, …", true},
        // The limit counts the words before the names too.
        TReasonCase{"SystemOnlyALongNameIsCut",
                    {kLong},
                    false,
                    (L"スリープのみ抑止: " + kLong).substr(0, 114) + L"…",
                    true},
        // "常に抑止" holds the display: the words would not be true.
        TReasonCase{"SystemOnlyIsNotSaidWithAlways", Programs(1), true, L"app1.exe", true},
        TReasonCase{"SystemOnlyWithNothingRunning", {}, false, L"", true}),
    [](const testing::TestParamInfo<TReasonCase>& Info) { return std::string(Info.param.Name); });

TEST(CutText, NeverPartsASurrogatePair) {
    const std::wstring smile = L"\U0001F600";
    ASSERT_EQ(smile.size(), 2u);
    // The cut falls between the two halves: the whole character goes.
    EXPECT_EQ(CutText(L"ab" + smile + L"cd", 4), L"ab…");
    EXPECT_EQ(CutText(L"abc" + smile + L"d", 5), L"abc…");
    EXPECT_EQ(CutText(L"a" + smile + L"cd", 4), L"a" + smile + L"…");
    EXPECT_EQ(CutText(L"abcd", 4), L"abcd");
    EXPECT_EQ(CutText(L"abcd", 0), L"");
    // A reason's limit that falls on the first half of a character.
    const std::wstring name = std::wstring(113, L'a') + smile + smile;
    EXPECT_EQ(HoldReason({name}, false), std::wstring(113, L'a') + L"…");
}

// ---- The request, against recorded calls ----

class PowerRequestTest : public testing::Test {
  protected:
    TCheckRecorder Calls;
    TMyPowerRequest Request{Calls};
};

TEST_F(PowerRequestTest, IsMadeOnceSetAndClearedAsTheStateChangesAndClosedAtTheEnd) {
    Request.Update(false, L"pelk: ");
    EXPECT_EQ(Calls.PowerCalls, TCalls{}) << "nothing is made before pelk holds";

    Request.Update(true, L"pelk: a.exe");
    Request.Update(true, L"pelk: a.exe");
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Create(1)", "Set(1,Display)", "Set(1,System)"}));
    EXPECT_EQ(Calls.Reasons, std::vector<std::wstring>{L"pelk: a.exe"});

    Calls.PowerCalls.clear();
    Request.Update(false, L"");
    Request.Update(false, L"");
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Clear(1,Display)", "Clear(1,System)"}));

    // The same reason again: the same request.
    Calls.PowerCalls.clear();
    Request.Update(true, L"pelk: a.exe");
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Set(1,Display)", "Set(1,System)"}));

    // A request keeps the reason it was made with: a new one takes its place,
    // holding before the old one lets go.
    Calls.PowerCalls.clear();
    Request.Update(true, L"pelk: b.exe");
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Create(2)", "Set(2,Display)", "Set(2,System)",
                                        "Clear(1,Display)", "Clear(1,System)", "Close(1)"}));
    EXPECT_EQ(Calls.Reasons.back(), L"pelk: b.exe");

    Calls.PowerCalls.clear();
    Request.Close();
    Request.Close();
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Clear(2,Display)", "Clear(2,System)", "Close(2)"}));
    EXPECT_EQ(Calls.OpenRequests, 0);
}

TEST_F(PowerRequestTest, AsksForTheDisplayOnlyWhileItIsWanted) {
    Request.Update(true, L"pelk: a.exe", false);
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Create(1)", "Set(1,System)"}));

    // The same reason with the display wanted and let go again: one request.
    Calls.PowerCalls.clear();
    Request.Update(true, L"pelk: a.exe", true);
    Request.Update(true, L"pelk: a.exe", true);
    Request.Update(true, L"pelk: a.exe", false);
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Set(1,Display)", "Clear(1,Display)"}));

    // A new request takes over what the old one asked for, and the old one
    // clears only what it had set.
    Calls.PowerCalls.clear();
    Request.Update(true, L"pelk: b.exe", true);
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Create(2)", "Set(2,Display)", "Set(2,System)",
                                        "Clear(1,System)", "Close(1)"}));

    Calls.PowerCalls.clear();
    Request.Update(true, L"pelk: c.exe", false);
    Request.Update(false, L"");
    Request.Update(true, L"pelk: c.exe", false);
    Request.Close();
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Create(3)", "Set(3,System)", "Clear(2,Display)",
                                        "Clear(2,System)", "Close(2)", "Clear(3,System)",
                                        "Set(3,System)", "Clear(3,System)", "Close(3)"}));
    EXPECT_EQ(Calls.OpenRequests, 0);
}

TEST_F(PowerRequestTest, AClearedRequestIsClosedWithoutAnotherClear) {
    Request.Update(true, L"pelk: 常に抑止");
    Request.Update(false, L"");
    Calls.PowerCalls.clear();
    Request.Close();
    EXPECT_EQ(Calls.PowerCalls, TCalls{"Close(1)"});
}

TEST_F(PowerRequestTest, ARefusedRequestIsNotAskedForAgainUntilTheReasonChanges) {
    Calls.RefuseRequests = true;
    Request.Update(true, L"pelk: a.exe");
    Request.Update(false, L"");
    Request.Update(true, L"pelk: a.exe");
    EXPECT_EQ(Calls.PowerCalls, TCalls{"Create(-)"});

    // Refused with a new reason, the request of the old one still holds.
    Calls.RefuseRequests = false;
    Request.Update(true, L"pelk: b.exe");
    Calls.RefuseRequests = true;
    Calls.PowerCalls.clear();
    Request.Update(true, L"pelk: c.exe");
    Request.Update(false, L"");
    Request.Update(true, L"pelk: c.exe");
    EXPECT_EQ(Calls.PowerCalls, (TCalls{"Create(-)", "Clear(1,Display)", "Clear(1,System)",
                                        "Set(1,Display)", "Set(1,System)"}));
}

// ---- The real calls ----

TEST(Win32PowerRequest, TheSystemAnswersEveryCall) {
    TMyWin32PowerRequestCalls calls;
    ASSERT_TRUE(calls.Available());
    SetLastError(0);
    HANDLE request = calls.CreatePowerRequest(L"pelk: 한국어.exe, \U0001F600.exe");
    if (!request) {
        // A system that has the calls but not the requests (Wine up to 8 at
        // least) says so; pelk then holds by the execution state alone.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
        RecordProperty("PowerRequests", "refused by the system");
        TMyPowerRequest held(calls);
        held.Update(true, L"pelk: a.exe");
        held.Update(false, L"");
        held.Close();
        return;
    }
    EXPECT_TRUE(calls.SetPowerRequest(request, PowerRequestDisplayRequired));
    EXPECT_TRUE(calls.SetPowerRequest(request, PowerRequestSystemRequired));
    EXPECT_TRUE(calls.ClearPowerRequest(request, PowerRequestDisplayRequired));
    EXPECT_TRUE(calls.ClearPowerRequest(request, PowerRequestSystemRequired));
    calls.ClosePowerRequest(request);
    // The handle is gone with it.
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(request, &flags));
}

// A system whose kernel32 cannot be loaded from the system folder has none
// of the calls, as one older than Windows 7 lacks them.
class WithoutKernelLibrary : public testing::Test {
  protected:
    static HMODULE WINAPI Refuse(LPCWSTR, HANDLE, DWORD) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    decltype(MyLoadLibraryEx)::TOverride FRefuse{MyLoadLibraryEx, &Refuse};
};

TEST_F(WithoutKernelLibrary, TheCallsAreMissingAndNothingIsAsked) {
    TMyWin32PowerRequestCalls calls;
    EXPECT_FALSE(calls.Available());
    EXPECT_EQ(calls.CreatePowerRequest(L"pelk: a.exe"), nullptr);
    EXPECT_FALSE(calls.SetPowerRequest(nullptr, PowerRequestDisplayRequired));
    TMyPowerRequest request(calls);
    request.Update(true, L"pelk: a.exe");
    request.Update(false, L"");
    request.Close();
}

// ---- The check and "常に抑止" ----

class HoldTest : public testing::Test, public TProgramFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(Com));
        Check().OnHoldState = [this](const TMyHoldState& State) { Told.push_back(State); };
        ASSERT_GE(Lists().AddFile(Dir.File(L"Tools App.exe")), 0);
        ASSERT_GE(Lists().AddFile(Dir.File(L"other.exe")), 0);
    }
    void Run(const std::vector<std::wstring>& Paths) {
        System.SetWindowPaths(Paths);
        Check().RunCheck();
    }
    std::wstring Registered(const wchar_t* Name) { return Dir.File(Name); }
    std::vector<TMyHoldState> Told;
};

TEST_F(HoldTest, EachCheckTellsWhetherItHoldsAndWhy) {
    Run({L"C:\\elsewhere\\x.exe"});
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_FALSE(Told[0].Holding);
    EXPECT_EQ(Told[0].Reason, L"");
    EXPECT_EQ(System.PowerCalls, TCalls{});

    Run({Registered(L"Tools App.exe"), Registered(L"other.exe")});
    ASSERT_EQ(Told.size(), 2u);
    EXPECT_TRUE(Told[1].Holding);
    EXPECT_EQ(Told[1].Reason, L"Tools App.exe, other.exe");
    EXPECT_EQ(System.PowerCalls, (TCalls{"Create(1)", "Set(1,Display)", "Set(1,System)"}));
    EXPECT_EQ(System.Reasons, std::vector<std::wstring>{L"pelk: Tools App.exe, other.exe"});

    // The same programs at the next check: the system hears nothing new.
    Run({Registered(L"other.exe"), Registered(L"Tools App.exe")});
    EXPECT_EQ(System.PowerCalls.size(), 3u);

    Run({});
    ASSERT_EQ(Told.size(), 4u);
    EXPECT_FALSE(Told[3].Holding);
    EXPECT_EQ(System.PowerCalls, (TCalls{"Create(1)", "Set(1,Display)", "Set(1,System)",
                                         "Clear(1,Display)", "Clear(1,System)"}));
}

TEST_F(HoldTest, AProgramThatLetsTheScreenSleepHoldsTheSystemAloneUntilAnotherRuns) {
    Lists().SetSystemOnly({0}, true);
    Run({Registered(L"Tools App.exe")});
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_TRUE(Told[0].Holding);
    EXPECT_TRUE(Told[0].SystemOnly);
    EXPECT_EQ(Told[0].Reason, L"スリープのみ抑止: Tools App.exe");
    EXPECT_EQ(System.PowerCalls, (TCalls{"Create(1)", "Set(1,System)"}));
    EXPECT_EQ(System.Reasons, std::vector<std::wstring>{L"pelk: スリープのみ抑止: Tools App.exe"});

    // The unmarked one starts: the display is held too, under a new reason.
    System.PowerCalls.clear();
    Run({Registered(L"Tools App.exe"), Registered(L"other.exe")});
    EXPECT_FALSE(Told.back().SystemOnly);
    EXPECT_EQ(Told.back().Reason, L"Tools App.exe, other.exe");
    EXPECT_EQ(System.PowerCalls, (TCalls{"Create(2)", "Set(2,Display)", "Set(2,System)",
                                         "Clear(1,System)", "Close(1)"}));

    // "常に抑止" switched on while the marked one runs alone: the display.
    Run({Registered(L"Tools App.exe")});
    EXPECT_TRUE(Told.back().SystemOnly);
    System.PowerCalls.clear();
    Check().SetAlways(true);
    EXPECT_FALSE(Told.back().SystemOnly);
    EXPECT_EQ(Told.back().Reason, L"Tools App.exe");
    EXPECT_EQ(System.PowerCalls.front(), "Create(4)");
    EXPECT_EQ(System.PowerCalls[1], "Set(4,Display)");

    // Unmarked again: as any registered program.
    Check().SetAlways(false);
    Lists().SetSystemOnly({0}, false);
    Run({Registered(L"Tools App.exe")});
    EXPECT_FALSE(Told.back().SystemOnly);
    EXPECT_EQ(Told.back().Reason, L"Tools App.exe");
}

TEST_F(HoldTest, SwitchingTheOptionTellsAtOnceAndLeavesTheExecutionStateToTheNextCheck) {
    Run({});
    System.Calls.clear();
    Told.clear();

    Check().SetAlways(true);
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_TRUE(Told[0].Holding);
    EXPECT_EQ(Told[0].Reason, L"常に抑止");
    EXPECT_EQ(System.Reasons, std::vector<std::wstring>{L"pelk: 常に抑止"});
    EXPECT_EQ(System.Calls, TCalls{}) << "the check's calls wait for the check";

    Check().SetAlways(false);
    ASSERT_EQ(Told.size(), 2u);
    EXPECT_FALSE(Told[1].Holding);
    EXPECT_EQ(System.PowerCalls, (TCalls{"Create(1)", "Set(1,Display)", "Set(1,System)",
                                         "Clear(1,Display)", "Clear(1,System)"}));

    // Switched off while a registered program runs: it still holds, for it.
    Run({Registered(L"other.exe")});
    Check().SetAlways(true);
    Check().SetAlways(false);
    EXPECT_TRUE(Told.back().Holding);
    EXPECT_EQ(Told.back().Reason, L"other.exe");
}

TEST_F(HoldTest, TheRequestIsClosedAtShutdownAfterTheExecutionStateIsWithdrawn) {
    Run({Registered(L"other.exe")});
    System.Calls.clear();
    System.PowerCalls.clear();
    bool closedBeforeIcon = false;
    Program->Shutdown([&] { closedBeforeIcon = System.OpenRequests == 0; });
    EXPECT_EQ(System.Calls, WithdrawCalls());
    EXPECT_EQ(System.PowerCalls, (TCalls{"Clear(1,Display)", "Clear(1,System)", "Close(1)"}));
    EXPECT_TRUE(closedBeforeIcon);
    Check().RunCheck();
    Program.reset();
    EXPECT_EQ(System.PowerCalls.size(), 3u) << "closed once, and never made again";
}

// A request made at load with "常に抑止" as its reason would be replaced at
// once by the first check's, when a registered program runs.
TEST_F(HoldTest, TheSavedOptionIsToldByTheFirstCheckNotByTheLoad) {
    WriteBytes(IniPath(), "[Option]\r\nAlways=1\r\n");
    Settings().Load();
    EXPECT_TRUE(Check().Always());
    EXPECT_TRUE(Told.empty());
    EXPECT_EQ(System.PowerCalls, TCalls{});

    Run({Registered(L"other.exe")});
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0].Reason, L"other.exe");
    EXPECT_EQ(System.Reasons, std::vector<std::wstring>{L"pelk: other.exe"});
}

TEST_F(HoldTest, WithoutPowerRequestsTheCheckHoldsByTheExecutionStateAlone) {
    System.RefuseRequests = true;
    System.SetWindowPaths({Registered(L"other.exe")});
    Check().RunCheck();
    EXPECT_EQ(System.Calls, (TCalls{"Timer(0)", "Enum", "Pid(1)", "Exe(1)", "State(2)",
                                    "Mouse(1,0,0,0,0)", "State(80000001)", "Repaint", "Timer(1)"}));
    Check().RunCheck();
    ASSERT_EQ(Told.size(), 2u);
    EXPECT_TRUE(Told[1].Holding);
    EXPECT_EQ(System.PowerCalls, TCalls{"Create(-)"}) << "asked once, silently";
}

} // namespace
