#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "lib/myHandle.h"
#include "lib/myWindow.h"
#include "TestHelpers.h"

namespace {

// TRUE makes the ordinal comparison ignore case, so two spellings of one path that differ only in
// letter case, such as the drive letter, count as equal; no locale rules are applied.
bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A top-level window of the test process, gone with the object.
class TOwnWindow {
  public:
    // The window sits at 40,40 and is 200 by 150; without WS_VISIBLE in Style it stays hidden,
    // which is what the default style gives.
    explicit TOwnWindow(const wchar_t* Caption = L"", DWORD Style = WS_OVERLAPPEDWINDOW,
                        HWND Owner = nullptr)
        : FHandle(CreateWindowExW(0, L"STATIC", Caption, Style, 40, 40, 200, 150, Owner, nullptr,
                                  nullptr, nullptr)) {}
    // Copies are refused so that exactly one object calls DestroyWindow for a handle.
    TOwnWindow(const TOwnWindow&) = delete;
    TOwnWindow& operator=(const TOwnWindow&) = delete;
    ~TOwnWindow() { DestroyWindow(FHandle); }
    HWND Handle() const { return FHandle; }

  private:
    HWND FHandle;
};

// Integer midpoint, rounded toward zero: a rect from 40 to 240 across gives x = 140.
POINT Centre(const RECT& R) {
    return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
}

// If GetWindowRect fails, for instance on a null handle, the zeroed rect comes back and its centre
// is 0,0.
RECT WindowRect(HWND Window) {
    RECT r = {};
    GetWindowRect(Window, &r);
    return r;
}

// The helper's hidden window and dialog, one helper for every test here.
class HelperWindowsTest : public testing::Test {
  protected:
    // Runs once before the suite's first test. If a wait fails, the handle stays null and SetUp
    // then stops each test with a message instead of crashing here.
    static void SetUpTestSuite() {
        FHelper = std::make_unique<THelperProcess>(helper::kWindowsSwitch);
        // The hidden window comes last: the dialog is complete by then.
        FHidden = FHelper->WaitForWindow(helper::kHiddenClass);
        FDialog = FHelper->WaitForWindow(L"#32770", helper::kDialogCaption);
    }
    // Releases the helper after the suite's last test.
    static void TearDownTestSuite() { FHelper.reset(); }
    void SetUp() override {
        ASSERT_NE(FDialog, nullptr) << "the helper's dialog did not appear";
        ASSERT_NE(FHidden, nullptr) << "the helper's hidden window did not appear";
    }
    // The group boxes are themselves parent windows of their edits, so GroupedControl looks the id
    // up inside the group rather than in the dialog.
    static HWND Control(int Id) { return GetDlgItem(FDialog, Id); }
    static HWND GroupedControl(int GroupId, int Id) { return GetDlgItem(Control(GroupId), Id); }

    static inline std::unique_ptr<THelperProcess> FHelper;
    static inline HWND FDialog = nullptr;
    static inline HWND FHidden = nullptr;
};

// Each case pairs a window with the process id and executable path expected; a null window must
// give process id 0 and an empty path.
TEST_F(HelperWindowsTest, WindowsMapToTheExecutableOfTheirProcess) {
    TOwnWindow own;
    HWND edit = GroupedControl(helper::kEnabledGroup, helper::kEnabledEdit);
    struct TCase {
        const char* What;
        HWND Window;
        DWORD ProcessId;
        std::wstring ExeName;
    } cases[] = {
        {"a hidden window of the test", own.Handle(), GetCurrentProcessId(), OwnExePath()},
        {"the helper's hidden window", FHidden, FHelper->ProcessId(), HelperPath()},
        {"a control deep in the helper's dialog", edit, FHelper->ProcessId(), HelperPath()},
        {"no window", nullptr, 0, L""},
    };
    for (const TCase& c : cases) {
        // Labels any failure inside the loop with the case's text.
        SCOPED_TRACE(c.What);
        EXPECT_EQ(GetWindowProcessId(c.Window), c.ProcessId);
        std::wstring name = GetWindowExeName(c.Window);
        EXPECT_TRUE(SamePath(name, c.ExeName)) << Narrow(name) << " vs " << Narrow(c.ExeName);
    }
}

// Points and expected windows are functions of the dialog because the helper's layout is known
// only once its dialog exists; they take no captures, so they fit plain function pointers.
struct TPointCase {
    const char* What;
    // The point, from the helper's dialog.
    POINT (*Where)(HWND Dialog);
    // The window expected there.
    HWND (*Expected)(HWND Dialog);
};

HWND Child(HWND Parent, int Id) {
    return GetDlgItem(Parent, Id);
}

// For the overlapping case, the centre of the intersection lies inside both edits, and the upper
// one must win. The bare-area point is 5 pixels inside the disabled group's left edge and 20
// pixels below its bottom.
const TPointCase kPointCases[] = {
    {"an edit control inside a group box",
     [](HWND d) {
         return Centre(WindowRect(Child(Child(d, helper::kEnabledGroup), helper::kEnabledEdit)));
     },
     [](HWND d) { return Child(Child(d, helper::kEnabledGroup), helper::kEnabledEdit); }},
    {"a disabled edit control inside a group box",
     [](HWND d) {
         return Centre(WindowRect(Child(Child(d, helper::kDisabledGroup), helper::kDisabledEdit)));
     },
     [](HWND d) { return Child(Child(d, helper::kDisabledGroup), helper::kDisabledEdit); }},
    {"an invisible control: the dialog itself",
     [](HWND d) { return Centre(WindowRect(Child(d, helper::kHiddenEdit))); },
     [](HWND d) { return d; }},
    {"two overlapping disabled siblings: the upper one",
     [](HWND d) {
         RECT upper = WindowRect(Child(d, helper::kUpperEdit));
         RECT lower = WindowRect(Child(d, helper::kLowerEdit));
         RECT both;
         IntersectRect(&both, &upper, &lower);
         return Centre(both);
     },
     [](HWND d) { return Child(d, helper::kUpperEdit); }},
    {"the dialog's bare client area",
     [](HWND d) {
         RECT group = WindowRect(Child(d, helper::kDisabledGroup));
         return POINT{group.left + 5, group.bottom + 20};
     },
     [](HWND d) { return d; }},
};

// The first check uses the system's WindowFromPoint only to prove the point really lies over the
// helper. GetWindowFromPoint must then descend further: into group boxes and onto disabled
// controls, while still passing over invisible ones.
TEST_F(HelperWindowsTest, GetWindowFromPointFindsTheDeepestVisibleWindow) {
    for (const TPointCase& c : kPointCases) {
        SCOPED_TRACE(c.What);
        POINT p = c.Where(FDialog);
        HWND expected = c.Expected(FDialog);
        ASSERT_NE(expected, nullptr);
        // A window of another test standing in front would make the case moot.
        ASSERT_EQ(GetWindowProcessId(WindowFromPoint(p)), FHelper->ProcessId())
            << "something covers the helper's dialog at " << p.x << "," << p.y;
        EXPECT_EQ(GetWindowFromPoint(p), expected);
    }
}

TEST_F(HelperWindowsTest, GetExeNameFromPointNamesTheProgramUnderThePoint) {
    // The enabled edit's centre; the assert ensures nothing of another process covers it.
    POINT p = Centre(WindowRect(GroupedControl(helper::kEnabledGroup, helper::kEnabledEdit)));
    ASSERT_EQ(GetWindowProcessId(WindowFromPoint(p)), FHelper->ProcessId());
    EXPECT_TRUE(SamePath(GetExeNameFromPoint(p), HelperPath()));
}

// The Japanese caption checks that text comes back as UTF-16 unchanged; the final step sets a new
// caption and reads it back.
TEST_F(HelperWindowsTest, GetWindowCaptionReadsWindowsOfAnyProcess) {
    TOwnWindow own(L"自分の窓");
    TOwnWindow untitled;
    struct TCase {
        const char* What;
        HWND Window;
        const wchar_t* Caption;
    } cases[] = {
        {"a window of the test", own.Handle(), L"自分の窓"},
        {"a window of the test without text", untitled.Handle(), L""},
        {"the helper's dialog", FDialog, helper::kDialogCaption},
        // Only the edit control itself knows this text: the messages ask it.
        {"an edit control of the helper",
         GroupedControl(helper::kEnabledGroup, helper::kEnabledEdit), helper::kEditText},
        {"no window", nullptr, L""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(GetWindowCaption(c.Window), c.Caption);
    }

    SetWindowCaption(own.Handle(), L"新しい題");
    EXPECT_EQ(GetWindowCaption(own.Handle()), L"新しい題");
}

TEST(WindowCaption, AHungWindowOfAnotherProcessGivesAnEmptyTextInsteadOfStoppingUs) {
    // This helper is started with the hang switch, so its window does not answer messages; the
    // caption read must give up and return an empty text.
    THelperProcess hung(helper::kHangSwitch);
    HWND w = hung.WaitForWindow(helper::kHungClass);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetWindowCaption(w), L"");
}

// Stands in for OpenProcess: records every access asked for and refuses the
// rights in Refused, as the system does for another user's or an elevated
// process; other requests are passed on.
struct TOpenProcessGate {
    // Asked and Inherit keep every call's arguments in order, while ProcessId keeps only the last
    // call's.
    static inline std::vector<DWORD> Asked;
    static inline std::vector<BOOL> Inherit;
    static inline DWORD ProcessId = 0;
    static inline DWORD Refused = 0;
    static HANDLE WINAPI Open(DWORD A, BOOL I, DWORD Pid) {
        Asked.push_back(A);
        Inherit.push_back(I);
        ProcessId = Pid;
        // A request fails if any of its bits overlaps Refused. With Refused = kReadRights, asking
        // for 0x0410 fails and asking for 0x1000 passes to the real OpenProcess.
        if (A & Refused) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return OpenProcess(A, I, Pid);
    }
};

constexpr DWORD kLimitedRight = PROCESS_QUERY_LIMITED_INFORMATION;  // 0x1000
constexpr DWORD kReadRights = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ; // 0x0410

// The helper program, another process, is read both ways: the path comes back
// through the limited right alone, through the module list alone, and both
// give the same text, the helper's own path.
TEST(ProcessExeName, TheLimitedRightAloneGivesThePathAndBothReadsAgree) {
    THelperProcess helper(helper::kWindowsSwitch);
    ASSERT_TRUE(helper.Started());
    // Waiting for the hidden window ensures the helper has started before its image path is read.
    ASSERT_NE(helper.WaitForWindow(helper::kHiddenClass), nullptr);

    TMyHandle limited(OpenProcess(kLimitedRight, FALSE, helper.ProcessId()));
    ASSERT_TRUE(limited);
    const std::wstring viaLimited = QueryProcessImagePath(limited.get());
    TMyHandle full(OpenProcess(kReadRights, FALSE, helper.ProcessId()));
    ASSERT_TRUE(full);
    const std::wstring viaModules = QueryProcessModulePath(full.get());

    EXPECT_TRUE(SamePath(viaLimited, HelperPath())) << viaLimited;
    EXPECT_EQ(viaLimited, viaModules);
    EXPECT_EQ(GetProcessExeName(helper.ProcessId()), viaLimited);
    // Neither read is possible without a right to ask.
    TMyHandle none(OpenProcess(SYNCHRONIZE, FALSE, helper.ProcessId()));
    ASSERT_TRUE(none);
    EXPECT_EQ(QueryProcessImagePath(none.get()), L"");
    EXPECT_EQ(QueryProcessModulePath(none.get()), L"");
}

// Which rights the system grants decides the route, never the result: a
// process that grants only the limited right (an elevated one) is read as
// well as one that grants only the old rights.
TEST(ProcessExeName, ComesBackWhicheverOfTheTwoRightsTheProcessGrants) {
    TOwnWindow own;
    struct TCase {
        const char* What;
        DWORD Refused;
        std::vector<DWORD> Asked;
        bool Read;
    };
    // The Asked column gives the expected order: the limited right first, then the old rights only
    // if the first is refused. With Refused = 0x1000, the first ask fails and 0x0410 & 0x1000 = 0
    // lets the second through. When both are refused, nothing is read.
    const TCase cases[] = {
        {"everything granted: the limited right is enough", 0, {kLimitedRight}, true},
        {"only the limited right (an elevated process)", kReadRights, {kLimitedRight}, true},
        {"only the old rights", kLimitedRight, {kLimitedRight, kReadRights}, true},
        {"nothing granted (another user's process)", kLimitedRight | kReadRights,
         {kLimitedRight, kReadRights}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TOpenProcessGate::Asked.clear();
        TOpenProcessGate::Inherit.clear();
        TOpenProcessGate::Refused = c.Refused;
        std::wstring name;
        {
            // The override lives only in this block, so the real OpenProcess is back before the
            // expectations run.
            decltype(MyOpenProcess)::TOverride gate(MyOpenProcess, &TOpenProcessGate::Open);
            name = GetWindowExeName(own.Handle());
        }

        EXPECT_EQ(TOpenProcessGate::Asked, c.Asked);
        // Every request must ask for a handle that is not inherited, one FALSE per ask.
        EXPECT_EQ(TOpenProcessGate::Inherit, std::vector<BOOL>(c.Asked.size(), FALSE));
        EXPECT_EQ(TOpenProcessGate::ProcessId, GetCurrentProcessId());
        if (c.Read)
            EXPECT_TRUE(SamePath(name, OwnExePath())) << name;
        else
            EXPECT_EQ(name, L"");
    }
}

// Loads the library only from the second attempt on.
struct TFlakyLoader {
    // Calls counts across the whole test: the first call fails with ERROR_MOD_NOT_FOUND, and later
    // ones load for real.
    static inline int Calls = 0;
    static inline std::string Name;
    static HMODULE WINAPI Load(LPCSTR FileName) {
        Name = FileName;
        if (++Calls == 1) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return LoadLibraryA(FileName);
    }
};

// The first query returns 0 because the load failed. The second retries the load (Calls becomes 2)
// and reads the path. The third reuses the loaded library, so Calls stays 2.
TEST(ModuleFileNameQuery, TriesAFailedLoadAgainAndKeepsTheLibraryOnceLoaded) {
    TMyModuleFileNameQuery query(&TFlakyLoader::Load);
    // One element more than the size passed to Query leaves room for the terminator.
    wchar_t path[MAX_PATH + 1] = {};

    EXPECT_EQ(query.Query(GetCurrentProcess(), path, MAX_PATH), 0u);
    EXPECT_EQ(TFlakyLoader::Calls, 1);
    EXPECT_EQ(TFlakyLoader::Name, "PSAPI.dll");

    EXPECT_NE(query.Query(GetCurrentProcess(), path, MAX_PATH), 0u);
    EXPECT_TRUE(SamePath(path, OwnExePath()));
    EXPECT_NE(query.Query(GetCurrentProcess(), path, MAX_PATH), 0u);
    EXPECT_EQ(TFlakyLoader::Calls, 2);
}

// Stands in for the mouse-button settings and the physical key state.
class KeyStateTest : public testing::Test {
  protected:
    // Only SM_SWAPBUTTON is faked; every other index goes to the real GetSystemMetrics. KeyState
    // reports State for PhysicalKey alone and 0 for every other key.
    static int WINAPI Metrics(int Index) {
        return Index == SM_SWAPBUTTON ? (Swapped ? 1 : 0) : GetSystemMetrics(Index);
    }
    static SHORT WINAPI KeyState(int Key) { return Key == PhysicalKey ? State : SHORT(0); }

    static inline bool Swapped = false;
    static inline int PhysicalKey = 0;
    static inline SHORT State = 0;
    // As members, the overrides are installed for each test and removed when its fixture object is
    // destroyed.
    decltype(MyGetSystemMetrics)::TOverride FMetrics{MyGetSystemMetrics, &Metrics};
    decltype(MyGetAsyncKeyState)::TOverride FKeyState{MyGetAsyncKeyState, &KeyState};
};

// With Swapped set, asking for VK_LBUTTON reads the physical right button, so "swapped: left
// button, right down" is true. Only the high bit 0x8000 means down now: 0x0001 alone gives false.
TEST_F(KeyStateTest, IsKeyDownSpeaksOfTheLogicalButtonsAndOfKeysDownNow) {
    const SHORT kDown = static_cast<SHORT>(0x8000);
    const SHORT kPressedSinceLastAsked = 0x0001;
    struct TCase {
        const char* What;
        bool Swapped;
        int Asked;
        int Physical;
        SHORT State;
        bool Expected;
    } cases[] = {
        {"left button, left down", false, VK_LBUTTON, VK_LBUTTON, kDown, true},
        {"left button, right down", false, VK_LBUTTON, VK_RBUTTON, kDown, false},
        {"swapped: left button, right down", true, VK_LBUTTON, VK_RBUTTON, kDown, true},
        {"swapped: left button, left down", true, VK_LBUTTON, VK_LBUTTON, kDown, false},
        {"swapped: right button, left down", true, VK_RBUTTON, VK_LBUTTON, kDown, true},
        {"swapped: a key is read as it is", true, VK_SHIFT, VK_SHIFT, kDown, true},
        {"a key that went down and up again", false, VK_SHIFT, VK_SHIFT, kPressedSinceLastAsked,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Swapped = c.Swapped;
        PhysicalKey = c.Physical;
        State = c.State;
        EXPECT_EQ(IsKeyDown(c.Asked), c.Expected);
    }
}

// The owned window itself is never minimised, so restoring it must bring back its minimised owner.
// The maximised window must stay maximised, and a null handle must change nothing.
TEST(RestoreWindow, RestoresTheMinimisedOwnerOrWindowAndNothingElse) {
    TOwnWindow alone(L"alone", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TOwnWindow owner(L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TOwnWindow owned(L"owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, owner.Handle());
    TOwnWindow maximised(L"maximised", WS_OVERLAPPEDWINDOW | WS_VISIBLE);

    ShowWindow(alone.Handle(), SW_MINIMIZE);
    ShowWindow(owner.Handle(), SW_MINIMIZE);
    ShowWindow(maximised.Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(IsIconic(alone.Handle()));
    ASSERT_TRUE(IsIconic(owner.Handle()));
    ASSERT_TRUE(IsZoomed(maximised.Handle()));

    RestoreWindow(alone.Handle());
    RestoreWindow(owned.Handle());
    RestoreWindow(maximised.Handle());
    RestoreWindow(nullptr);

    EXPECT_FALSE(IsIconic(alone.Handle()));
    EXPECT_FALSE(IsIconic(owner.Handle()));
    // SC_RESTORE would have brought it back to its normal size.
    EXPECT_TRUE(IsZoomed(maximised.Handle()));
}

TEST(CursorPoint, IsInScreenCoordinates) {
    POINT before{};
    GetCursorPos(&before);
    // SetCursorPos works in screen coordinates, so getting 321,234 back shows GetCursorPoint does
    // too. The cursor is put back before the expectations, so a failure does not leave it moved.
    ASSERT_TRUE(SetCursorPos(321, 234));
    POINT p = GetCursorPoint();
    SetCursorPos(before.x, before.y);
    EXPECT_EQ(p.x, 321);
    EXPECT_EQ(p.y, 234);
}

} // namespace
