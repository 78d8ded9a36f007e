#pragma once
// Rectangles and monitors: fitting a window onto the work area of the monitor
// it belongs on, centring one rectangle in another, and the list of display
// monitors. A width or height that does not fit 32 bits raises ERangeError.

#include <windows.h>

#include <string>
#include <vector>

// The monitor queries of the system. Every routine below asks through
// MonitorSystem(), so that a test can stand in for monitors the machine does
// not have (a second screen, a taskbar on the left).
class TMyMonitorSystem {
  public:
    TMyMonitorSystem() = default;
    TMyMonitorSystem(const TMyMonitorSystem&) = delete;
    TMyMonitorSystem& operator=(const TMyMonitorSystem&) = delete;
    virtual ~TMyMonitorSystem() = default;

    virtual HMONITOR MonitorFromRect(const RECT& R, DWORD Flags) = 0;
    virtual HMONITOR MonitorFromPoint(POINT P, DWORD Flags) = 0;
    // GetMonitorInfoW: Info.cbSize is set by the caller.
    virtual BOOL MonitorInfo(HMONITOR Monitor, MONITORINFO& Info) = 0;
    // EnumDisplayMonitors over the whole desktop, no device context.
    virtual BOOL EnumMonitors(MONITORENUMPROC Proc, LPARAM Data) = 0;
};

TMyMonitorSystem& MonitorSystem();
// Returns the previous one so it can be put back; null puts back the system's.
TMyMonitorSystem* SetMonitorSystem(TMyMonitorSystem* System);

int RectWidth(const RECT& R);
int RectHeight(const RECT& R);
// A rectangle of Inner's size centred in Outer (halves rounded toward zero).
RECT CenterRect(const RECT& Outer, const RECT& Inner);
// The work area (without taskbar and docked bars); all zero for a null monitor.
RECT MonitorWorkArea(HMONITOR Monitor);
// Of the monitor that R overlaps most, or the nearest one.
RECT WorkAreaOfRect(const RECT& R);
RECT WorkAreaAtPoint(POINT P);
// Info zero-filled, then GetMonitorInfo with cbSize 40; false for a null monitor.
bool GetMonitorRects(HMONITOR Monitor, MONITORINFO& Info);
// R moved, never resized, onto the work area of its monitor: inside it where
// it fits, else against the area's left or top edge.
RECT FitRectToWorkArea(const RECT& R);

// What placement needs of a form or a control: the component name that its
// settings keys are formed from, and its bounds (screen coordinates for a
// top-level window, the parent's client coordinates for a child).
class TMyBoundsControl {
  public:
    virtual ~TMyBoundsControl() = default;
    virtual std::wstring GetName() const = 0;
    virtual RECT GetBoundsRect() const = 0;
    virtual void SetBoundsRect(const RECT& R) = 0;
};

// A window seen as a control of the given name. The bounds of a top-level
// window are its normal (restored) rectangle in screen coordinates, also while
// it is minimised, maximised or hidden; a child's are its window rectangle in
// the parent's client coordinates.
class TMyWindowBounds : public TMyBoundsControl {
  public:
    TMyWindowBounds(HWND Window, std::wstring Name);

    std::wstring GetName() const override { return FName; }
    RECT GetBoundsRect() const override;
    void SetBoundsRect(const RECT& R) override;

  private:
    HWND FWindow;
    std::wstring FName;
};

class TMyMonitor {
  public:
    explicit TMyMonitor(HMONITOR Monitor);

    HMONITOR Handle = nullptr;
    RECT MonitorRect{};
    RECT WorkRect{};
};

// The display monitors in the order the system reports them, taken when the
// object is made.
class TMyScreen {
  public:
    TMyScreen();

    std::vector<TMyMonitor> Monitors;
};

extern TMyScreen MyScreen;
