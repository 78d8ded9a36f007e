#pragma once
// Stand-ins for effects a test cannot observe for real without blocking the
// run, installed through the same seams that the production code goes through.

#include <windows.h>

#include <string>
#include <vector>

#include "lib/myMessageBox.h"

// Records every message box instead of showing it, answering with Answer.
// One at a time; the previous box procedure is put back on destruction.
class TMessageBoxRecorder {
  public:
    struct TBox {
        HWND Owner;
        std::wstring Text;
        std::wstring Caption;
        UINT Flags;
    };

    explicit TMessageBoxRecorder(int Answer = IDOK);
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;
    ~TMessageBoxRecorder();

    int Answer;
    std::vector<TBox> Boxes;
    // The boxes' texts, in the order they were shown.
    std::vector<std::wstring> Texts() const;

  private:
    static int WINAPI Record(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Flags);
    decltype(MyMessageBoxW)::TOverride FOverride;
};
