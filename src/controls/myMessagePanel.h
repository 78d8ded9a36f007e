#pragma once
// TMyMessagePanel: a hidden child window through which another process
// hands text to this one. The sender sets the panel's window text (UTF-7,
// so that any text passes as plain ASCII through an ANSI WM_SETTEXT); the
// panel decodes it and reports it through OnTextChange. A second start of
// pelk finds the panel of the first by its class name.

#include <windows.h>

#include <functional>
#include <string>

inline constexpr wchar_t kMessagePanelClassName[] = L"TMyMessagePanel";

class TMyMessagePanel;
using TMyTextChangeEvent = std::function<void(TMyMessagePanel& Sender, const std::wstring& Text)>;

class TMyMessagePanel {
  public:
    TMyMessagePanel() = default;
    TMyMessagePanel(const TMyMessagePanel&) = delete;
    TMyMessagePanel& operator=(const TMyMessagePanel&) = delete;
    ~TMyMessagePanel();

    // Creates the panel as a hidden child of Parent at (-1, -1), without size.
    bool Create(HWND Parent);
    HWND Handle() const { return FHandle; }

    // Called with the decoded text after every WM_SETTEXT.
    TMyTextChangeEvent OnTextChange;

  private:
    static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
    // The window text, decoded from UTF-7.
    std::wstring DecodedText() const;

    HWND FHandle = nullptr;
};
