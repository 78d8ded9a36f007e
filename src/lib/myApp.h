#pragma once
// What the foundation needs to know of the running application: the window
// that owns its message boxes and a way to let the user interface breathe
// during long operations. The application registers its window at start.

#include <windows.h>

#include <string>

// The window that owns the program's message boxes; null until registered.
HWND ApplicationWindow();
void SetApplicationWindow(HWND Window);

// The program's active window on this thread, or null when none is active
// (the main window hidden in the notification area).
HWND ActiveFormWindow();

// Dispatches every pending message of this thread. A WM_QUIT met here is
// posted again so that the message loop still ends the program.
void ProcessMessages();

// The full path of Module (null: the program itself), however long: the
// buffer grows until the path fits. Empty when the system cannot tell.
std::wstring ModuleFileName(HMODULE Module = nullptr);
