/*
 * Rectangle arithmetic and monitor queries, every query going through MonitorSystem(): the
 * instance installed by SetMonitorSystem, or else a function-local TSystemMonitors that forwards
 * to Win32. Sums and differences are taken in 64 bits and narrowed by ToInt, which raises
 * ERangeError when a result leaves the int range. TMyWindowBounds reads and sets a window's
 * rectangle, converting workspace coordinates to screen coordinates. The global MyScreen
 * enumerates the monitors during static initialisation, and each TMyMonitor copies its rectangles
 * once when it is made.
 */
#include "lib/myMonitor.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "lib/myErrors.h"
#include "lib/myInteger.h"

namespace {

class TSystemMonitors : public TMyMonitorSystem {
  public:
    HMONITOR MonitorFromRect(const RECT& R, DWORD Flags) override {
        return ::MonitorFromRect(&R, Flags);
    }
    HMONITOR MonitorFromPoint(POINT P, DWORD Flags) override {
        return ::MonitorFromPoint(P, Flags);
    }
    BOOL MonitorInfo(HMONITOR Monitor, MONITORINFO& Info) override {
        return ::GetMonitorInfoW(Monitor, &Info);
    }
    BOOL EnumMonitors(MONITORENUMPROC Proc, LPARAM Data) override {
        return ::EnumDisplayMonitors(nullptr, nullptr, Proc, Data);
    }
};

// Constant-initialised, so that the global screen object may ask through it
// while the other globals are still being built.
TMyMonitorSystem* GMonitorSystem = nullptr;

TMyMonitorSystem& SystemMonitors() {
    // A function-local static, built on the first call, so it exists even when MyScreen's
    // constructor asks for it during static initialisation.
    static TSystemMonitors system;
    return system;
}

int ToInt(int64_t Value) {
    if (Value < INT_MIN || Value > INT_MAX) throw ERangeError("integer overflow in a rectangle");
    return static_cast<int>(Value);
}

// Right and bottom are summed in 64 bits before the check, so Left = INT_MAX - 10 with Width = 20
// raises ERangeError instead of wrapping.
RECT MakeRect(int64_t Left, int64_t Top, int64_t Width, int64_t Height) {
    return RECT{ToInt(Left), ToInt(Top), ToInt(Left + Width), ToInt(Top + Height)};
}

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
    // Data is the TMyScreen that its constructor passed in; returning TRUE lets the enumeration go
    // on to the next monitor.
    auto* screen = reinterpret_cast<TMyScreen*>(Data);
    try {
        // Each TMyMonitor queries its monitor's rectangles as it is constructed.
        screen->Monitors.emplace_back(Monitor);
    } catch (...) {
        // Nothing may unwind through the system's enumeration; the list
        // simply ends short when memory runs out.
        return FALSE;
    }
    return TRUE;
}

} // namespace

TMyMonitorSystem& MonitorSystem() {
    return GMonitorSystem ? *GMonitorSystem : SystemMonitors();
}

TMyMonitorSystem* SetMonitorSystem(TMyMonitorSystem* System) {
    return std::exchange(GMonitorSystem, System);
}

int RectWidth(const RECT& R) {
    // The subtraction is done in 64 bits so that right = INT_MAX and left = INT_MIN cannot
    // overflow before ToInt checks the result.
    return ToInt(static_cast<int64_t>(R.right) - R.left);
}

int RectHeight(const RECT& R) {
    return ToInt(static_cast<int64_t>(R.bottom) - R.top);
}

RECT CenterRect(const RECT& Outer, const RECT& Inner) {
    const int64_t w = RectWidth(Inner);
    const int64_t h = RectHeight(Inner);
    // Integer division in C++ rounds toward zero, as the halves must.
    const int64_t left = Outer.left + (RectWidth(Outer) - w) / 2;
    const int64_t top = Outer.top + (RectHeight(Outer) - h) / 2;
    return MakeRect(left, top, w, h);
}

bool GetMonitorRects(HMONITOR Monitor, MONITORINFO& Info) {
    // Zero-filled first, so that for a null monitor every rectangle in Info is all zero.
    Info = MONITORINFO{};
    if (!Monitor) return false;
    Info.cbSize = sizeof(MONITORINFO);
    // The size of plain MONITORINFO, so GetMonitorInfoW fills no extended fields.
    static_assert(sizeof(MONITORINFO) == 40);
    return MonitorSystem().MonitorInfo(Monitor, Info) != FALSE;
}

RECT MonitorWorkArea(HMONITOR Monitor) {
    MONITORINFO info;
    // The result is not checked; for a null monitor the zero-filled rcWork comes back.
    GetMonitorRects(Monitor, info);
    return info.rcWork;
}

RECT WorkAreaOfRect(const RECT& R) {
    return MonitorWorkArea(MonitorSystem().MonitorFromRect(R, MONITOR_DEFAULTTONEAREST));
}

RECT WorkAreaAtPoint(POINT P) {
    return MonitorWorkArea(MonitorSystem().MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST));
}

RECT FitRectToWorkArea(const RECT& R) {
    const int64_t w = RectWidth(R);
    const int64_t h = RectHeight(R);
    const RECT a = WorkAreaOfRect(R);
    const int64_t aw = RectWidth(a);
    const int64_t ah = RectHeight(a);
    // In a work area at left 0 and 1000 wide, a rectangle 300 wide at left 800 is clamped into
    // 0..700 and lands at 700; one 1000 or wider goes to the area's left edge.
    const int64_t left = w < aw ? ClampInt64(R.left, a.left, a.left + aw - w) : a.left;
    const int64_t top = h < ah ? ClampInt64(R.top, a.top, a.top + ah - h) : a.top;
    return MakeRect(left, top, w, h);
}

TMyWindowBounds::TMyWindowBounds(HWND Window, std::wstring Name)
    : FWindow(Window), FName(std::move(Name)) {}

RECT TMyWindowBounds::GetBoundsRect() const {
    HWND parent = GetAncestor(FWindow, GA_PARENT);
    // Only a window with WS_CHILD that also has a parent is measured against that parent.
    if ((GetWindowLongPtrW(FWindow, GWL_STYLE) & WS_CHILD) && parent) {
        RECT r{};
        if (!GetWindowRect(FWindow, &r)) return RECT{};
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        // Maps from screen coordinates (null source) to the parent's client coordinates.
        MapWindowPoints(nullptr, parent, corners, 2);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    // The normal (restored) rectangle whatever the state: the window rectangle
    // of a minimised window is its icon's, of a maximised one the screen's.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    // When the placement cannot be read, an all-zero rectangle comes back.
    if (!GetWindowPlacement(FWindow, &placement)) return RECT{};
    RECT r = placement.rcNormalPosition;
    // https://learn.microsoft.com/windows/win32/api/winuser/ns-winuser-windowplacement
    // Workspace coordinates, except for tool windows: relative to the work
    // area of the monitor, which a taskbar on the left or top moves.
    if (GetWindowLongPtrW(FWindow, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return r;
    MONITORINFO info;
    // When the monitor's information cannot be read, the rectangle is returned unshifted.
    if (!GetMonitorRects(MonitorSystem().MonitorFromRect(r, MONITOR_DEFAULTTOPRIMARY), info))
        return r;
    // With a 48-pixel taskbar on the left, rcWork.left is 48 and rcMonitor.left 0, so dx = 48 and
    // a workspace left of 0 becomes screen x 48.
    const int64_t dx = static_cast<int64_t>(info.rcWork.left) - info.rcMonitor.left;
    const int64_t dy = static_cast<int64_t>(info.rcWork.top) - info.rcMonitor.top;
    return RECT{ToInt(r.left + dx), ToInt(r.top + dy), ToInt(r.right + dx), ToInt(r.bottom + dy)};
}

void TMyWindowBounds::SetBoundsRect(const RECT& R) {
    // Position and size only: the z-order and the active window stay as they are.
    SetWindowPos(FWindow, nullptr, R.left, R.top, RectWidth(R), RectHeight(R),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TMyMonitor::TMyMonitor(HMONITOR Monitor) : Handle(Monitor) {
    MONITORINFO info;
    GetMonitorRects(Monitor, info);
    MonitorRect = info.rcMonitor;
    WorkRect = info.rcWork;
}

TMyScreen::TMyScreen() {
    // The list is filled during the constructor, in the order the system enumerates the monitors.
    MonitorSystem().EnumMonitors(AddMonitor, reinterpret_cast<LPARAM>(this));
}

TMyScreen MyScreen;
