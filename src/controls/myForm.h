#pragma once
// The base of every top-level window of the program: one static window
// procedure finds the object through GWLP_USERDATA and forwards to OnMessage.
// No exception crosses into user32: they stop at this boundary.

#include <windows.h>

#include <string>

class TMyForm {
  public:
    TMyForm() = default;
    TMyForm(const TMyForm&) = delete;
    TMyForm& operator=(const TMyForm&) = delete;
    virtual ~TMyForm();

    HWND Handle() const { return FHandle; }

  protected:
    // Registers the class on first use and creates the window.
    bool CreateForm(const wchar_t* ClassName, const std::wstring& Caption, DWORD Style,
                    DWORD ExStyle, int X, int Y, int Width, int Height, HICON Icon);
    virtual LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Called when an exception reaches the window procedure.
    virtual void HandleException() noexcept;

  private:
    static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    HWND FHandle = nullptr;
};
