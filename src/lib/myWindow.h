#pragma once
// Questions about windows of any process: which executable owns a window,
// what its class and text are, which window lies under a screen point, and
// whether a key or mouse button is held down. Failures give an empty text,
// a null handle or false; nothing here raises or shows a message.

#include <windows.h>

#include <string>

#include "lib/mySystemCall.h"

// Id of the process that created the window; 0 when unknown.
DWORD GetWindowProcessId(HWND Window);
// Full path of the executable of the window's process; empty when the
// process cannot be opened or asked.
std::wstring GetWindowExeName(HWND Window);
// The same for a process known by its id: read through the limited query
// right (which an elevated process grants as well), else through the
// module list.
std::wstring GetProcessExeName(DWORD ProcessId);
// The executable's Win32 path through a handle with at least
// PROCESS_QUERY_LIMITED_INFORMATION; empty when it cannot be read.
std::wstring QueryProcessImagePath(HANDLE Process);
// The same through GetModuleFileNameExW, which needs
// PROCESS_QUERY_INFORMATION | PROCESS_VM_READ; empty when it cannot be read.
std::wstring QueryProcessModulePath(HANDLE Process);
// The deepest visible window at a screen point, disabled controls included.
HWND GetWindowFromPoint(POINT Point);
std::wstring GetExeNameFromPoint(POINT Point);
std::wstring GetWindowClassName(HWND Window);
// The window text, also of controls of other processes (asked for with a
// time-out, so that a hung window cannot stop us).
std::wstring GetWindowCaption(HWND Window);
void SetWindowCaption(HWND Window, const std::wstring& Text);
// The cursor in screen coordinates; (0, 0) when it cannot be read.
POINT GetCursorPoint();
// True while the key is down. VK_LBUTTON and VK_RBUTTON name the primary and
// secondary buttons, whichever physical buttons the user has made them.
bool IsKeyDown(int Key);
// True while the key is down, or when it went down and up again since the
// last time it was asked for here (a tap between two polls). The first
// question about a key may report a press from before: ask once to forget it.
bool WasKeyPressed(int Key);
// Whether a window belongs to this process.
bool IsOwnWindow(HWND Window);
// Restores the window's owner (or the window itself) when it is minimised.
void RestoreWindow(HWND Window);

// GetModuleFileNameExW taken from "PSAPI.dll" at run time, so that the
// program does not depend on where a system keeps it (the program's own
// query loads it from the system folder only). The library is loaded
// at the first query and kept while the object lives; a load that fails is
// tried again at the next query.
class TMyModuleFileNameQuery {
  public:
    using TLoadLibraryProc = HMODULE(WINAPI*)(LPCSTR FileName);

    explicit TMyModuleFileNameQuery(TLoadLibraryProc LoadLibraryProc = &LoadLibraryA);
    TMyModuleFileNameQuery(const TMyModuleFileNameQuery&) = delete;
    TMyModuleFileNameQuery& operator=(const TMyModuleFileNameQuery&) = delete;
    ~TMyModuleFileNameQuery();

    // The path of the process's main executable into Buffer (Size characters
    // at most); its length, or 0 on any failure.
    DWORD Query(HANDLE Process, wchar_t* Buffer, DWORD Size);

  private:
    using TGetModuleFileNameExProc = DWORD(WINAPI*)(HANDLE Process, HMODULE Module, LPWSTR FileName,
                                                    DWORD Size);
    bool Bind();

    TLoadLibraryProc FLoadLibrary;
    HMODULE FLibrary = nullptr;
    TGetModuleFileNameExProc FGetModuleFileNameEx = nullptr;
};

// The system calls behind the queries above whose effects cannot always be
// produced at will (a process that may not be opened, swapped mouse
// buttons, a button held down).
extern TMySystemCall<HANDLE(DWORD Access, BOOL Inherit, DWORD ProcessId)> MyOpenProcess;
extern TMySystemCall<int(int Index)> MyGetSystemMetrics;
extern TMySystemCall<SHORT(int Key)> MyGetAsyncKeyState;
