/*
 * Reads one WM_DROPFILES drop. The constructor stops further drops on the window, reads the drop
 * point and the paths, and frees the drop on every way out. The destructor, or the catch block
 * when reading throws, lets drops in again. FindControlAtPoint walks the child windows from the
 * top of their order down to the innermost visible one under a screen point.
 */
#include "controls/myDragAndDrop.h"

#include "lib/myHandle.h"

#include <vector>

TMyDropFiles::TMyDropFiles(HDROP Drop, HWND Window) : WindowHandle(Window), Target(Window) {
    DragAcceptFiles(WindowHandle, FALSE);
    // Whatever happens below, the drop's memory goes back.
    TMyScopeExit release([Drop] { DragFinish(Drop); });
    try {
        Read(Drop);
    } catch (...) {
        // No destructor runs for an object that was never made.
        DragAcceptFiles(WindowHandle, TRUE);
        throw;
    }
}

void TMyDropFiles::Read(HDROP Drop) {
    // DragQueryPoint gives the point in the client coordinates of the window that got the drop.
    InClientArea = DragQueryPoint(Drop, &DropPoint) != FALSE;
    POINT screen = DropPoint;
    ClientToScreen(WindowHandle, &screen);
    // When a child holds the point, DropPoint is made relative to that child's client area
    // instead.
    Target = FindControlAtPoint(screen, WindowHandle);
    if (Target != WindowHandle) {
        DropPoint = screen;
        ScreenToClient(Target, &DropPoint);
    }

    // An index of 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFileW(Drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(Drop, i, nullptr, 0);
        // The length leaves out the terminating zero, so one more character is made room for.
        std::vector<wchar_t> path(static_cast<size_t>(length) + 1, L'\0');
        const UINT copied = DragQueryFileW(Drop, i, path.data(), length + 1);
        Files.Add(std::wstring(path.data(), copied));
    }
}

TMyDropFiles::~TMyDropFiles() {
    DragAcceptFiles(WindowHandle, TRUE);
}

RECT GetControlScreenRect(HWND Control) {
    RECT r = {};
    GetWindowRect(Control, &r);
    return r;
}

RECT GetClientScreenRect(HWND Control) {
    RECT r = {};
    GetClientRect(Control, &r);
    MapWindowPoints(Control, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

HWND FindControlAtPoint(POINT Point, HWND Control) {
    const RECT bounds = GetControlScreenRect(Control);
    const RECT client = GetClientScreenRect(Control);
    // A point on the frame, outside the client area, belongs to Control itself, and no child is
    // searched.
    if (PtInRect(&bounds, Point) && !PtInRect(&client, Point)) return Control;
    // Children from the top of their order down: the first that holds the
    // point is the one the user sees there.
    for (HWND child = GetWindow(Control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const RECT r = GetControlScreenRect(child);
        if (PtInRect(&r, Point)) return FindControlAtPoint(Point, child);
    }
    return Control;
}
