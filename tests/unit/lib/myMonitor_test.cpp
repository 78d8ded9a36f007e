/*
 * Tests the rectangle helpers, the monitor queries, and the saving and restoring of window bounds
 * through the settings file. TFakeMonitors puts itself in place as the monitor system for its
 * lifetime and answers from a list of fake monitors. It records every rectangle, flag and
 * MONITORINFO size it is asked with, so tests check how a result was obtained as well as the
 * result itself. The Placement fixture works on a real frameless pop-up with a child window, on
 * the real display, with a settings file in a temporary folder. Moving and fitting are checked
 * with exact coordinates worked out from the monitors' rectangles.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myErrors.h"
#include "lib/myIniFile.h"
#include "lib/myMonitor.h"

// Defined at global scope, beside RECT, so that argument-dependent lookup lets EXPECT_EQ compare
// RECTs; PrintTo makes failures print the four fields instead of raw bytes.
bool operator==(const RECT& A, const RECT& B) {
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

void PrintTo(const RECT& R, std::ostream* Out) {
    *Out << "(" << R.left << ", " << R.top << ", " << R.right << ", " << R.bottom << ")";
}

namespace {

using test_support::operator<<;

struct TFakeMonitor {
    RECT Monitor;
    RECT Work;
};

// Monitors that the test display does not have, answered the way the system
// answers: the monitor a rectangle overlaps most, else the nearest one.
class TFakeMonitors : public TMyMonitorSystem {
  public:
    // Keeps the system that SetMonitorSystem returns and gives it back in the destructor, so fakes
    // can nest and each test leaves the previous system in place.
    explicit TFakeMonitors(std::vector<TFakeMonitor> Monitors)
        : FMonitors(std::move(Monitors)), FPrevious(SetMonitorSystem(this)) {}
    ~TFakeMonitors() override { SetMonitorSystem(FPrevious); }

    // Each query is logged before answering, which the tests use to check that the helpers ask
    // exactly once and with MONITOR_DEFAULTTONEAREST.
    HMONITOR MonitorFromRect(const RECT& R, DWORD Flags) override {
        AskedRects.push_back(R);
        AskedFlags.push_back(Flags);
        return Best(R);
    }
    HMONITOR MonitorFromPoint(POINT P, DWORD Flags) override {
        AskedFlags.push_back(Flags);
        // A point becomes a 1 x 1 rectangle, so the same rule of most overlap, else nearest, picks
        // its monitor.
        return Best(RECT{P.x, P.y, P.x + 1, P.y + 1});
    }
    // The handle maps back to the list index by subtracting one; a null handle wraps to a huge
    // unsigned index and gets FALSE, as does any handle past the list.
    BOOL MonitorInfo(HMONITOR Monitor, MONITORINFO& Info) override {
        InfoSizes.push_back(Info.cbSize);
        const size_t i = reinterpret_cast<uintptr_t>(Monitor) - 1;
        if (i >= FMonitors.size()) return FALSE;
        Info.rcMonitor = FMonitors[i].Monitor;
        Info.rcWork = FMonitors[i].Work;
        // The first monitor in the list is always reported as the primary one.
        Info.dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
        return TRUE;
    }
    // Hands each monitor's full rectangle to the callback in list order and stops early when the
    // callback returns FALSE.
    BOOL EnumMonitors(MONITORENUMPROC Proc, LPARAM Data) override {
        for (size_t i = 0; i < FMonitors.size(); ++i)
            if (!Proc(Handle(i), nullptr, &FMonitors[i].Monitor, Data)) break;
        return TRUE;
    }

    // Handles start at 1, so no fake monitor ever has a null handle.
    static HMONITOR Handle(size_t Index) { return reinterpret_cast<HMONITOR>(Index + 1); }

    std::vector<RECT> AskedRects;
    std::vector<DWORD> AskedFlags;
    std::vector<DWORD> InfoSizes;

  private:
    // Computes, for each monitor, the overlap's width w and height h in 64 bits so that rectangles
    // near INT_MAX do not wrap; negative parts are gaps. For R = {3300, 10, 3500, 110}, kFullHd
    // gives w = 1920 - 3300 = -1380, so distance 1380, and kRight gives w = 3200 - 3300 = -100 and
    // h = 100, so distance 100, and kRight wins. An empty list gives Handle(0), which MonitorInfo
    // refuses.
    HMONITOR Best(const RECT& R) const {
        int64_t bestArea = 0;
        int64_t bestDistance = INT64_MAX;
        size_t best = 0;
        for (size_t i = 0; i < FMonitors.size(); ++i) {
            const RECT& m = FMonitors[i].Monitor;
            const int64_t w =
                std::min<int64_t>(m.right, R.right) - std::max<int64_t>(m.left, R.left);
            const int64_t h =
                std::min<int64_t>(m.bottom, R.bottom) - std::max<int64_t>(m.top, R.top);
            const int64_t area = w > 0 && h > 0 ? w * h : 0;
            const int64_t distance = std::max<int64_t>(0, -w) + std::max<int64_t>(0, -h);
            // A larger overlap always wins, and distance only decides while no monitor overlaps at
            // all, so a touching-but-far monitor cannot beat one that overlaps.
            if (area > bestArea || (bestArea == 0 && area == 0 && distance < bestDistance)) {
                best = i;
                bestArea = area;
                bestDistance = distance;
            }
        }
        return Handle(best);
    }

    std::vector<TFakeMonitor> FMonitors;
    TMyMonitorSystem* FPrevious;
};

// A single monitor of 1920 x 1080 with the taskbar at the bottom.
const TFakeMonitor kFullHd = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
// A second one to the right of it, its taskbar 40 high as well.
const TFakeMonitor kRight = {{1920, 0, 3200, 1024}, {1920, 0, 3200, 984}};
// One to the left of the primary, at negative coordinates, bar on the left.
const TFakeMonitor kLeftBarLeft = {{-1280, 0, 0, 1024}, {-1220, 0, 0, 1024}};

// ---- rectangle arithmetic ----

TEST(Rect, WidthAndHeightAreDifferencesThatMustFit) {
    EXPECT_EQ(RectWidth(RECT{10, 20, 110, 70}), 100);
    EXPECT_EQ(RectHeight(RECT{10, 20, 110, 70}), 50);
    // A reversed rectangle is not an error: its width is simply negative.
    EXPECT_EQ(RectWidth(RECT{500, 0, 300, 0}), -200);
    EXPECT_EQ(RectWidth(RECT{0, 0, INT_MAX, 0}), INT_MAX);
    // INT_MAX - INT_MIN does not fit in an int, so the width is reported as ERangeError instead of
    // wrapping to a wrong value.
    EXPECT_THROW(RectWidth(RECT{INT_MIN, 0, INT_MAX, 0}), ERangeError);
    EXPECT_THROW(RectHeight(RECT{0, INT_MAX, 0, -2}), ERangeError);
}

struct TCenterCase {
    RECT Outer;
    RECT Inner;
    RECT Expected;
};

TEST(Rect, CenterRectKeepsTheSizeAndRoundsTowardZero) {
    // Each inner rectangle keeps its size and is placed at outer.left + (outerWidth - innerWidth)
    // / 2, truncated toward zero; in the first case (301 - 100) / 2 = 100.5 becomes 100, and in
    // the fourth (100 - 103) / 2 = -1.5 becomes -1.
    const std::vector<TCenterCase> cases = {
        {{0, 0, 301, 201}, {7, 7, 107, 57}, {100, 75, 200, 125}},
        {{100, 50, 200, 150}, {0, 0, 40, 40}, {130, 80, 170, 120}},
        {{0, 0, 100, 100}, {0, 0, 300, 100}, {-100, 0, 200, 100}},
        {{0, 0, 100, 100}, {0, 0, 101, 103}, {0, -1, 101, 102}}, // -1/2 and -3/2
        {{-1920, 0, 0, 1080}, {0, 0, 800, 600}, {-1360, 240, -560, 840}},
    };
    for (const TCenterCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Outer));
        EXPECT_EQ(CenterRect(c.Outer, c.Inner), c.Expected);
    }
    // The offset (10 - (-100)) / 2 = 55 added to INT_MAX - 10 passes INT_MAX, so the result is
    // ERangeError.
    EXPECT_THROW(CenterRect(RECT{INT_MAX - 10, 0, INT_MAX, 10}, RECT{0, 0, -100, 0}), ERangeError);
}

// ---- fitting onto a monitor ----

struct TFitCase {
    const char* Name;
    std::vector<TFakeMonitor> Monitors;
    RECT Saved;
    RECT Expected;
};

class FitRect : public testing::TestWithParam<TFitCase> {};

TEST_P(FitRect, MovesButNeverResizes) {
    // Besides the result, this checks a single MonitorFromRect call with the saved rectangle
    // itself, the nearest-monitor flag, and one MonitorInfo call with cbSize 40, the size of
    // MONITORINFO.
    const TFitCase& c = GetParam();
    TFakeMonitors monitors(c.Monitors);
    EXPECT_EQ(FitRectToWorkArea(c.Saved), c.Expected);
    ASSERT_EQ(monitors.AskedRects.size(), 1u);
    EXPECT_EQ(monitors.AskedRects[0], c.Saved);
    EXPECT_EQ(monitors.AskedFlags, std::vector<DWORD>{MONITOR_DEFAULTTONEAREST});
    EXPECT_EQ(monitors.InfoSizes, std::vector<DWORD>{40});
}

// The rule these cases pin down is to pick the monitor, then shift the rectangle into its work
// area without changing its size. For OffTheBottomRight, 400 x 300 at (1800, 900) on a work area
// ending at (1920, 1040) moves to (1520, 740). A rectangle wider or taller than the area is
// aligned to its left or top edge and keeps its size. A negative width is left alone.
INSTANTIATE_TEST_SUITE_P(
    Monitors, FitRect,
    testing::Values(
        TFitCase{"OffTheLeftEdge", {kFullHd}, {-500, 100, -100, 400}, {0, 100, 400, 400}},
        TFitCase{"OffTheBottomRight", {kFullHd}, {1800, 900, 2200, 1200}, {1520, 740, 1920, 1040}},
        TFitCase{"Inside", {kFullHd}, {10, 20, 410, 320}, {10, 20, 410, 320}},
        TFitCase{"WiderThanTheArea", {kFullHd}, {100, 100, 2600, 400}, {0, 100, 2500, 400}},
        TFitCase{"TallerThanTheArea", {kFullHd}, {100, -50, 300, 1950}, {100, 0, 300, 2000}},
        TFitCase{"ExactlyTheArea", {kFullHd}, {5, 5, 1925, 1045}, {0, 0, 1920, 1040}},
        TFitCase{"NegativeWidthKept", {kFullHd}, {500, 100, 300, 400}, {500, 100, 300, 400}},
        TFitCase{"StaysOnTheSecondMonitor",
                 {kFullHd, kRight},
                 {3000, 800, 3400, 1100},
                 {2800, 684, 3200, 984}},
        TFitCase{"NearestOfTwoWhenOnNone",
                 {kFullHd, kRight},
                 {3300, 10, 3500, 110},
                 {3000, 10, 3200, 110}},
        TFitCase{"MostOverlapWins", {kFullHd, kRight}, {1800, 0, 2200, 300}, {1920, 0, 2320, 300}},
        TFitCase{"TaskbarOnTheLeft",
                 {kFullHd, kLeftBarLeft},
                 {-1500, 10, -1100, 310},
                 {-1220, 10, -820, 310}}),
    [](const testing::TestParamInfo<TFitCase>& Info) { return std::string(Info.param.Name); });

TEST(FitRectOverflow, IsARangeErrorNotAWrap) {
    // A monitor whose work area starts at INT_MAX - 100 leaves no room for a 200-wide rectangle,
    // and the second call's own width does not fit in an int.
    const RECT farRight{INT_MAX - 100, 0, INT_MAX, 100};
    TFakeMonitors monitors(std::vector<TFakeMonitor>{{farRight, farRight}});
    // Aligned to the area's left edge, its right edge would pass INT_MAX.
    EXPECT_THROW(FitRectToWorkArea(RECT{0, 0, 200, 50}), ERangeError);
    EXPECT_THROW(FitRectToWorkArea(RECT{INT_MIN, 0, INT_MAX, 50}), ERangeError);
}

TEST(MonitorQueries, AskForTheNearestMonitor) {
    TFakeMonitors monitors({kFullHd, kRight});
    // The point (-300, -300) lies on neither monitor: it is 598 from kFullHd and 2518 from kRight,
    // so the primary's work area comes back. The rectangle at 1900 overlaps kFullHd by 200 and
    // kRight by 1800.
    EXPECT_EQ(WorkAreaAtPoint(POINT{2000, 500}), kRight.Work);
    EXPECT_EQ(WorkAreaAtPoint(POINT{-300, -300}), kFullHd.Work);
    EXPECT_EQ(WorkAreaOfRect(RECT{1900, 0, 2100, 10}), kRight.Work);
    EXPECT_EQ(MonitorWorkArea(TFakeMonitors::Handle(1)), kRight.Work);
    // MonitorWorkArea is given the handle and asks for no monitor, so there are three flag records
    // but four MonitorInfo calls.
    EXPECT_EQ(monitors.AskedFlags, std::vector<DWORD>(3, MONITOR_DEFAULTTONEAREST));
    EXPECT_EQ(monitors.InfoSizes, std::vector<DWORD>(4, 40));
}

TEST(MonitorQueries, NullMonitorGivesZeroes) {
    TFakeMonitors monitors({kFullHd});
    MONITORINFO info;
    // Filling the struct with a non-zero byte first shows that GetMonitorRects clears everything
    // itself, cbSize included, when the handle is null.
    FillMemory(&info, sizeof info, 0xAB);
    EXPECT_FALSE(GetMonitorRects(nullptr, info));
    EXPECT_EQ(info.cbSize, 0u);
    EXPECT_EQ(info.rcWork, RECT{});
    EXPECT_EQ(MonitorWorkArea(nullptr), RECT{});
    const TMyMonitor none(nullptr);
    EXPECT_EQ(none.MonitorRect, RECT{});
    EXPECT_EQ(none.WorkRect, RECT{});
    // A null handle is answered without ever reaching the monitor system.
    EXPECT_TRUE(monitors.InfoSizes.empty());
}

TEST(MonitorQueries, ScreenListsTheMonitorsInTheSystemsOrder) {
    // The fake is given kRight first, so the screen's first entry having handle 0 and kRight's
    // rectangle shows that the list keeps the enumeration order and does not sort by position.
    TFakeMonitors monitors({kRight, kFullHd, kLeftBarLeft});
    const TMyScreen screen;
    ASSERT_EQ(screen.Monitors.size(), 3u);
    EXPECT_EQ(screen.Monitors[0].Handle, TFakeMonitors::Handle(0));
    EXPECT_EQ(screen.Monitors[0].MonitorRect, kRight.Monitor);
    EXPECT_EQ(screen.Monitors[1].WorkRect, kFullHd.Work);
    EXPECT_EQ(screen.Monitors[2].WorkRect, kLeftBarLeft.Work);
}

TEST(RealScreen, GlobalScreenHoldsTheDisplay) {
    ASSERT_FALSE(MyScreen.Monitors.empty());
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The primary monitor is found as the one whose rectangle is (0, 0) up to the screen size from
    // GetSystemMetrics; both queries below are expected to resolve to it on this display.
    const RECT full{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const auto primary = std::find_if(MyScreen.Monitors.begin(), MyScreen.Monitors.end(),
                                      [&](const TMyMonitor& M) { return M.MonitorRect == full; });
    ASSERT_NE(primary, MyScreen.Monitors.end());
    EXPECT_EQ(primary->WorkRect, work);
    EXPECT_EQ(WorkAreaAtPoint(POINT{1, 1}), work);
    EXPECT_EQ(WorkAreaOfRect(RECT{-500, -500, -400, -400}), work);
}

// ---- placement through the settings file, on the real display ----

// A real window: a pop-up (no frame for a window manager to adjust) with a
// child inside it.
class Placement : public testing::Test {
  protected:
    void SetUp() override {
        // The cases below place rectangles up to 400 x 300 inside the area, so a work area smaller
        // than 800 x 600 would make their expectations meaningless.
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &FArea, 0));
        ASSERT_GE(RectWidth(FArea), 800);
        ASSERT_GE(RectHeight(FArea), 600);
        // A pop-up has no frame, so its window rectangle is exactly the given position and size,
        // {50, 60, 350, 260}, which the expectations below rely on.
        FForm = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 50, 60, 300, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(FForm);
        FChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, FForm,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(FChild);
    }
    void TearDown() override {
        // Destroying the form also destroys FChild, which is its child window.
        if (FForm) DestroyWindow(FForm);
    }
    // The file is written as raw bytes, so each test decides the exact section names and CRLF line
    // endings the settings code reads.
    void Given(const std::string& Bytes) { WriteBytes(FPath, Bytes); }
    RECT FormRect() const {
        RECT r{};
        GetWindowRect(FForm, &r);
        return r;
    }

    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
    RECT FArea{};
    HWND FForm = nullptr;
    HWND FChild = nullptr;
};

// Keys("frmMain", {1, 2, 3, 4}) gives
// "frmMain_Left=1\r\nfrmMain_Top=2\r\nfrmMain_Right=3\r\nfrmMain_Bottom=4\r\n", the four keys in
// the order the settings code writes them.
std::string Keys(const char* Prefix, const RECT& R) {
    const std::string p = Prefix;
    return p + "_Left=" + std::to_string(R.left) + "\r\n" + p + "_Top=" + std::to_string(R.top) +
           "\r\n" + p + "_Right=" + std::to_string(R.right) + "\r\n" + p +
           "_Bottom=" + std::to_string(R.bottom) + "\r\n";
}

struct TRestoreCase {
    const char* Name;
    RECT Saved;
    // Expected from the work area A: left, top, width and height.
    RECT (*Expected)(const RECT& A);
};

class PlacementRestore : public Placement, public testing::WithParamInterface<TRestoreCase> {};

TEST_P(PlacementRestore, PutsTheFormOnTheWorkArea) {
    const TRestoreCase& c = GetParam();
    Given("[Bounds]\r\n" + Keys("frmMain", c.Saved));
    TMyWindowBounds form(FForm, L"frmMain");
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.RestoreFormBounds(form);
    }
    // The expected rectangle is worked out from the real work area, so the same cases hold on any
    // display that passed the size check in SetUp.
    EXPECT_EQ(FormRect(), c.Expected(FArea));
}

INSTANTIATE_TEST_SUITE_P(
    Display, PlacementRestore,
    testing::Values(TRestoreCase{"OffTheLeftEdge",
                                 {-500, 100, -100, 400},
                                 [](const RECT& A) {
                                     return RECT{A.left, 100, A.left + 400, 400};
                                 }},
                    TRestoreCase{"OffTheBottomRight",
                                 {1800, 900, 2200, 1200},
                                 [](const RECT& A) {
                                     return RECT{A.right - 400, A.bottom - 300, A.right, A.bottom};
                                 }},
                    TRestoreCase{"WiderThanTheArea",
                                 {100, 100, 2600, 400},
                                 [](const RECT& A) {
                                     return RECT{A.left, 100, A.left + 2500, 400};
                                 }},
                    TRestoreCase{"Inside",
                                 {120, 130, 520, 430},
                                 [](const RECT&) {
                                     return RECT{120, 130, 520, 430};
                                 }}),
    [](const testing::TestParamInfo<TRestoreCase>& Info) { return std::string(Info.param.Name); });

TEST_F(Placement, MissingKeysComeFromTheCurrentBounds) {
    TMyWindowBounds form(FForm, L"frmMain");
    // Right is present but empty and Bottom is missing, so both are taken from the form's current
    // rectangle {50, 60, 350, 260} while Left and Top come from the file.
    Given("[Place]\r\nfrmMain_Left=100\r\nfrmMain_Top=110\r\nfrmMain_Right=\r\n");
    TMyIniFile ini(FPath, tkAuto);
    RECT r{};
    // The section is named "place" here and "Place" in the file and below, so the lookup is
    // expected to ignore case. FitFormBounds only fills r, and RestoreFormBounds then moves the
    // window.
    ini.FitFormBounds(L"place", form, r);
    // Right and bottom are kept as absolute values and not carried over as a width, so the size
    // shrinks from 300 x 200 to 250 x 150.
    EXPECT_EQ(r, (RECT{100, 110, 350, 260})); // the odd size stays
    ini.RestoreFormBounds(L"Place", form);
    EXPECT_EQ(FormRect(), (RECT{100, 110, 350, 260}));

    // A first start: no keys, the current bounds fitted.
    SetWindowPos(FForm, nullptr, -50, -40, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    // The file has no Bounds section, so the current bounds, 200 x 100 at (-50, -40), are fitted
    // and move to the work area's top-left corner.
    ini.RestoreFormBounds(form);
    EXPECT_EQ(FormRect(), (RECT{FArea.left, FArea.top, FArea.left + 200, FArea.top + 100}));
}

TEST_F(Placement, ControlBoundsAreParentCoordinatesAndNotFitted) {
    TMyWindowBounds panel(FChild, L"pnlWindow");
    TMyWindowBounds form(FForm, L"frmMain");
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteControlBounds(form);
        ini.WriteControlBounds(panel);
    }
    // The form is written as its screen rectangle and the child as its rectangle in the parent's
    // client coordinates; the saved file ends with an empty line.
    EXPECT_EQ(ReadBytes(FPath), "[Bounds]\r\n" + Keys("frmMain", RECT{50, 60, 350, 260}) +
                                    Keys("pnlWindow", RECT{10, 20, 110, 70}) + "\r\n");

    Given("[Bounds]\r\npnlWindow_Left=-500\r\npnlWindow_Top=-500\r\npnlWindow_Right=-400\r\n");
    TMyIniFile ini(FPath, tkAuto);
    RECT r{};
    // Bottom is missing and comes from the child's current 70, and the other three values are
    // taken as they are, though negative, because control bounds are never fitted to a monitor.
    ini.ReadControlBounds(panel, r);
    EXPECT_EQ(r, (RECT{-500, -500, -400, 70}));
}

// What is saved at exit is where the form comes back: its normal bounds,
// whether it is minimised (its window rectangle is then the icon's), hidden
// in the notification area, or maximised.
struct TStateCase {
    const char* Name;
    std::vector<int> Shows; // ShowWindow commands, in order
};

void PrintTo(const TStateCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PlacementState : public Placement, public testing::WithParamInterface<TStateCase> {};

TEST_P(PlacementState, SavesTheNormalBounds) {
    // Applies each ShowWindow command in turn, so the window is in the named state when its bounds
    // are saved.
    for (int show : GetParam().Shows)
        ShowWindow(FForm, show);
    TMyWindowBounds form(FForm, L"frmMain");
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteControlBounds(form);
    }
    // In every state the saved rectangle is the one the form had when shown normally.
    EXPECT_EQ(ReadBytes(FPath), "[Bounds]\r\n" + Keys("frmMain", RECT{50, 60, 350, 260}) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    States, PlacementState,
    testing::Values(TStateCase{"Normal", {SW_SHOWNOACTIVATE}},
                    TStateCase{"Minimised", {SW_SHOWNOACTIVATE, SW_MINIMIZE}},
                    TStateCase{"Hidden", {SW_SHOWNOACTIVATE, SW_HIDE}},
                    TStateCase{"HiddenWhileMinimised", {SW_SHOWNOACTIVATE, SW_MINIMIZE, SW_HIDE}},
                    TStateCase{"Maximised", {SW_SHOWNOACTIVATE, SW_MAXIMIZE}}),
    [](const testing::TestParamInfo<TStateCase>& Info) { return std::string(Info.param.Name); });

// The normal bounds come in workspace coordinates, which start at the work
// area. The test display has no taskbar, so a monitor with one on the left
// and at the top stands in: the rectangle moves by the bar's width and height.
TEST_F(Placement, NormalBoundsAreMovedFromTheWorkAreaToTheScreen) {
    ShowWindow(FForm, SW_SHOWNOACTIVATE);
    // Minimising makes the window rectangle the icon's, so the value below can only come from the
    // normal bounds.
    ShowWindow(FForm, SW_MINIMIZE);
    const TFakeMonitor barOnTheLeftAndTop = {{0, 0, 1920, 1080}, {60, 40, 1920, 1080}};
    TFakeMonitors monitors({barOnTheLeftAndTop});
    // The normal bounds (50, 60) are relative to the work area at (60, 40), so on the screen they
    // become (110, 100), with the 300 x 200 size kept.
    EXPECT_EQ(TMyWindowBounds(FForm, L"frmMain").GetBoundsRect(), (RECT{110, 100, 410, 300}));
    // A child's bounds stay in its parent's client coordinates.
    EXPECT_EQ(TMyWindowBounds(FChild, L"pnlWindow").GetBoundsRect(), (RECT{10, 20, 110, 70}));
}

TEST_F(Placement, RectsAreFourIntegers) {
    // The file holds a value with a thousands separator and trailing text, a non-number, an empty
    // value, a missing Right key and a value beyond the int range.
    Given("[R]\r\nx_Left=1,000 px\r\nx_Top=xyz\r\nx_Bottom=\r\nbig_Left=3000000000\r\n");
    TMyIniFile ini(FPath, tkAuto);
    RECT r{};
    ini.ReadRect(L"R", L"x", r, RECT{-1, -2, -3, -4});
    // Traced per key: "1,000 px" reads as 1000 and "xyz" as 0, but the empty Bottom and the
    // missing Right fall back to the default's -4 and -3.
    EXPECT_EQ(r, (RECT{1000, 0, -3, -4}));
    r = RECT{5, 6, 7, 8};
    // A value that does not fit in an int throws ERangeError, and the check after it shows r is
    // left entirely unchanged.
    EXPECT_THROW(ini.ReadRect(L"R", L"big", r, RECT{}), ERangeError);
    EXPECT_EQ(r, (RECT{5, 6, 7, 8}));

    // The extremes INT_MIN and INT_MAX survive the round trip of writing and reading back.
    ini.WriteRect(L"W", L"y", RECT{INT_MIN, -1, 0, INT_MAX});
    ini.ReadRect(L"W", L"y", r, RECT{});
    EXPECT_EQ(r, (RECT{INT_MIN, -1, 0, INT_MAX}));
}

} // namespace
