#pragma once
// The main window of pelk.

#include "controls/myForm.h"

// The main form's window class; a second start finds the first by it.
inline constexpr wchar_t kMainFormClassName[] = L"TRev_ERIREzeVuzirIr";
// The application title: captions of the program's message boxes.
inline constexpr wchar_t kApplicationTitle[] = L"pelk";

class TRev_ERIREzeVuzirIr : public TMyForm {
  public:
    // Creates the window, owned by the application window, still hidden.
    bool Create(HWND Owner);
    void Show();

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;
};
