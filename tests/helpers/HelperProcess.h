#pragma once
// The helper program, started by a test and ended with the object.

#include <windows.h>

#include <string>

#include "HelperNames.h"

// Full path of pelk_test_helper.exe, built beside the tests.
std::wstring HelperPath();

class THelperProcess {
  public:
    // Starts the helper with the argument text; see Started().
    explicit THelperProcess(const std::wstring& Arguments);
    // Starts another test program (a full path) the same way.
    THelperProcess(const std::wstring& Program, const std::wstring& Arguments);
    THelperProcess(const THelperProcess&) = delete;
    THelperProcess& operator=(const THelperProcess&) = delete;
    ~THelperProcess();

    bool Started() const { return FProcess != nullptr; }
    DWORD ProcessId() const { return FProcessId; }
    // Its first top-level window of this class (and caption, when given);
    // null when none appears in time.
    HWND WaitForWindow(const std::wstring& ClassName, const std::wstring& Caption = L"") const;

  private:
    HANDLE FProcess = nullptr;
    DWORD FProcessId = 0;
};
