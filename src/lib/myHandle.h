#pragma once
// Owners of the system's handles and modes, so that every way out of a
// function gives them back.

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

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

struct TMyComReleaser {
    void operator()(IUnknown* Object) const {
        if (Object) Object->Release();
    }
};
// An interface pointer that COM handed us: released once, however we leave.
template <class T> using TMyComPtr = std::unique_ptr<T, TMyComReleaser>;

// The screen's device context for a scope, for questions such as its DPI or
// a font's metrics. Null when the system gives none.
class TMyScreenDC {
  public:
    TMyScreenDC() : FDC(GetDC(nullptr)) {}
    TMyScreenDC(const TMyScreenDC&) = delete;
    TMyScreenDC& operator=(const TMyScreenDC&) = delete;
    ~TMyScreenDC() {
        if (FDC) ReleaseDC(nullptr, FDC);
    }
    HDC Handle() const { return FDC; }

  private:
    HDC FDC;
};

// COM on this thread for a scope. The apartment is left only when joining it
// succeeded (S_FALSE, already joined, counts too); a thread of another model
// keeps its own.
class TMyComScope {
  public:
    explicit TMyComScope(DWORD Model = COINIT_APARTMENTTHREADED)
        : FResult(CoInitializeEx(nullptr, Model)) {}
    TMyComScope(const TMyComScope&) = delete;
    TMyComScope& operator=(const TMyComScope&) = delete;
    ~TMyComScope() {
        if (SUCCEEDED(FResult)) CoUninitialize();
    }
    HRESULT Result() const { return FResult; }

  private:
    HRESULT FResult;
};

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
