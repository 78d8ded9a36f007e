#pragma once
// Files dropped on a window: TMyDropFiles turns one WM_DROPFILES message
// into the list of dropped paths, with the point where they fell and the
// control under it.

#include <windows.h>
#include <shellapi.h>

#include "lib/myWStrings.h"

class TMyDropFiles {
  public:
    // Takes Drop, the word parameter of the WM_DROPFILES that Window
    // received, and releases it. Window takes no other drop until this
    // object goes.
    TMyDropFiles(HDROP Drop, HWND Window);
    TMyDropFiles(const TMyDropFiles&) = delete;
    TMyDropFiles& operator=(const TMyDropFiles&) = delete;
    ~TMyDropFiles();

    HWND WindowHandle = nullptr;
    // The dropped paths, in the order that the drop gives them.
    TMyWStrings Files;
    // Client coordinates of Target.
    POINT DropPoint = {};
    // The drop fell in the client area of WindowHandle.
    bool InClientArea = false;
    // The control under the drop point; WindowHandle when none further in.
    HWND Target = nullptr;

  private:
    void Read(HDROP Drop);
};

// A window's bounds, and its client area, in screen coordinates.
RECT GetControlScreenRect(HWND Control);
RECT GetClientScreenRect(HWND Control);
// The innermost visible window at a screen point, from Control down: a
// point on a window's frame is that window's; Control when no child of it
// holds the point.
HWND FindControlAtPoint(POINT Point, HWND Control);
