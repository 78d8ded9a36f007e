#pragma once
// One pelk per desktop session. A second start finds the main window of the
// first, hands its command line over through the first's hidden message
// panel (which registers the files named in it), brings the first forward
// and ends without a window of its own.

#include <windows.h>

#include <string>

// The mutex that marks the running instance, the main form's window class
// and the application title.
inline constexpr wchar_t kInstanceMutexName[] = L"yWO[nZlr83_";

// True when another instance runs: it has then been handed this start's
// command line, or the user has been told, and brought forward. False for
// the first instance.
bool CheckPrevInstance(const std::wstring& MutexName, const std::wstring& ClassName,
                       const std::wstring& Title);
// Creates the named mutex; true when it existed already. The handle stays
// open for the life of the process: it is what marks this instance.
bool IsAlreadyRunning(const std::wstring& MutexName);
// The first top-level window whose class name is ClassName exactly (letter
// case counts) and that has no "TGrabHandle" window inside it (a form of
// that class being designed); null when there is none.
HWND FindPrevMainWindow(const std::wstring& ClassName);
// The first window inside Window whose class is "TMyMessagePanel"; null
// when there is none, and for a null Window.
HWND FindMessagePanel(HWND Window);
// Hands Text to a message panel: Window is the panel itself or a window
// that holds one. Returns when the receiver has dealt with the text (it may
// ask the user something first), or at once when it has stopped answering.
void SendPanelText(const std::wstring& Text, HWND Window);
