#pragma once
// Where the program's libraries come from. People run pelk from their
// downloads folder, where a file named like a system library may lie beside
// it, and Windows looks in the program's own folder first for any library
// that is not one of its KnownDLLs. So pelk.exe imports only KnownDLLs; every
// other system library is loaded here, from the system folder only, once, and
// kept for the rest of the run.

#include <windows.h>

#include "lib/mySystemCall.h"

// The library search of the whole process, as early at start as possible:
// the system folder only (where the system has SetDefaultDllDirectories),
// the safe search mode, and the current folder out of the search. Each step
// the system lacks is skipped silently.
void HardenLibrarySearch();

// The system library Name ("version.dll") from the system folder, loaded at
// the first request; null when it cannot be loaded (asked for once only).
HMODULE SystemLibrary(const wchar_t* Name);
// An entry point of a system library; null when it or its library is missing.
FARPROC SystemProc(const wchar_t* Library, const char* ProcName);
template <class TProc> TProc SystemProc(const wchar_t* Library, const char* ProcName) {
    // Through void* so that compilers accept the cast between function types.
    return reinterpret_cast<TProc>(reinterpret_cast<void*>(SystemProc(Library, ProcName)));
}

// The load call behind SystemLibrary, replaceable so that a test can see what
// is asked for. Replacing it (and putting it back) forgets and frees the
// libraries loaded so far.
extern TMySystemCall<HMODULE(LPCWSTR FileName, HANDLE File, DWORD Flags)> MyLoadLibraryEx;
