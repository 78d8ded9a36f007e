#pragma once
// A single system call that a test may replace: the program calls it through
// the object, a test puts its own function in for one scope.
//
//   extern TMySystemCall<HANDLE(DWORD, BOOL, DWORD)> MyOpenProcess;   // unit
//   TMySystemCall<...>::TOverride refuse(MyOpenProcess, &Refuse);     // test
//
// For a call whose answer the test cannot bring about otherwise (a process
// that may not be opened, swapped mouse buttons, a box that would block).

#include <windows.h>

#include <utility>

template <class TSignature> class TMySystemCall;

template <class TResult, class... TArgs> class TMySystemCall<TResult(TArgs...)> {
  public:
    using TProc = TResult(WINAPI*)(TArgs...);

    // OnChange runs whenever an override begins or ends, for a unit that
    // keeps what it got from the call before.
    explicit TMySystemCall(TProc System, void (*OnChange)() = nullptr)
        : FSystem(System), FCurrent(System), FOnChange(OnChange) {}
    TMySystemCall(const TMySystemCall&) = delete;
    TMySystemCall& operator=(const TMySystemCall&) = delete;

    TResult operator()(TArgs... Args) const { return FCurrent(std::forward<TArgs>(Args)...); }

    // Replaces the call until it goes out of scope, then puts back the one
    // before it; null stands for the system's own call.
    class TOverride {
      public:
        TOverride(TMySystemCall& Call, TProc Proc) : FCall(Call), FPrevious(Call.FCurrent) {
            Call.Set(Proc ? Proc : Call.FSystem);
        }
        TOverride(const TOverride&) = delete;
        TOverride& operator=(const TOverride&) = delete;
        ~TOverride() { FCall.Set(FPrevious); }

      private:
        TMySystemCall& FCall;
        TProc FPrevious;
    };

  private:
    void Set(TProc Proc) {
        if (FOnChange) FOnChange();
        FCurrent = Proc;
    }

    TProc FSystem;
    TProc FCurrent;
    void (*FOnChange)();
};
