#pragma once
// One pelk per desktop session. A second start finds the main window of the
// first, hands its files over through the first's hidden message panel
// (which registers them), brings the first forward and ends without a window
// of its own. Files it could not hand over are named to the user.

#include <windows.h>

#include <string>

#include "lib/myWStrings.h"

// The mutex that marks the running instance, the main form's window class
// and the application title.
inline constexpr wchar_t kInstanceMutexName[] = L"yWO[nZlr83_";

// How long a second start waits for the first instance's window and panel
// when it finds the mutex before them (the first is still starting).
inline constexpr DWORD kFirstInstanceWaitMs = 10000;
// How long a hand-over may take before the second start gives up on it: as
// long as a person would wait for a busy program.
inline constexpr DWORD kHandOverWaitMs = 30000;

// True when another instance runs: it has then been handed this start's
// files (each a full path against this start's current folder), or the user
// has been told which of them were not registered, and it has been brought
// forward. False for the first instance, also when the first ends before its
// window appears.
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
// that holds one. Waits while the receiver deals with the text (it may ask
// the user something first), up to TimeoutMs while it does not answer at
// all. True when the receiver has taken the text.
bool SendPanelText(const std::wstring& Text, HWND Window, DWORD TimeoutMs = kHandOverWaitMs);
// The hand-over text of a list of tokens: each in quotes (a quote inside
// doubled), so that the receiver splits it into the same tokens.
std::wstring HandOverText(TMyWStrings& Tokens);
