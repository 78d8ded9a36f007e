#pragma once
// Owners of the system's handles and modes, so that every way out of a
// function gives them back.

#include <windows.h>

#include <memory>

struct TMyHandleCloser {
    void operator()(HANDLE Handle) const {
        if (Handle && Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
    }
};
// A file, process or other kernel handle.
using TMyHandle = std::unique_ptr<void, TMyHandleCloser>;

struct TMyFindCloser {
    void operator()(HANDLE Handle) const {
        if (Handle && Handle != INVALID_HANDLE_VALUE) FindClose(Handle);
    }
};
// A FindFirstFileW search.
using TMyFindHandle = std::unique_ptr<void, TMyFindCloser>;

// Sets the process's error mode for a scope, e.g. to keep the system from
// asking for a missing disk, and puts the caller's mode back.
class TMyErrorModeScope {
  public:
    explicit TMyErrorModeScope(UINT Mode) : FPrevious(SetErrorMode(Mode)) {}
    TMyErrorModeScope(const TMyErrorModeScope&) = delete;
    TMyErrorModeScope& operator=(const TMyErrorModeScope&) = delete;
    ~TMyErrorModeScope() { SetErrorMode(FPrevious); }

  private:
    UINT FPrevious;
};
