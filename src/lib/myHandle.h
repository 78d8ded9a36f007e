#pragma once
// Owners of the system's handles and modes, so that every way out of a
// function gives them back.

#include <windows.h>

#include <memory>
#include <utility>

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

// Runs a callable when the scope ends, however it ends; for the odd clean-up
// that has no owner type of its own. The callable must not throw.
template <class TAction> class TMyScopeExit {
  public:
    explicit TMyScopeExit(TAction Action) : FAction(std::move(Action)) {}
    TMyScopeExit(const TMyScopeExit&) = delete;
    TMyScopeExit& operator=(const TMyScopeExit&) = delete;
    ~TMyScopeExit() { FAction(); }

  private:
    TAction FAction;
};
