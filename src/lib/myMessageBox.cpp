/*
 * Every box goes through MyMessageBox. It first brings the active form, or else the application
 * window, to the top. It then calls the replaceable MyMessageBoxW with the application window as
 * owner and MB_SETFOREGROUND added. The other three only add button flags (MB_OK, or MB_YESNO plus
 * the caller's) and return the id of the pressed button.
 */
#include "lib/myMessageBox.h"

#include "lib/myApp.h"

TMySystemCall<int(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Flags)> MyMessageBoxW{
    &MessageBoxW};

int MyMessageBox(const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
    HWND w = ActiveFormWindow();
    if (!w) w = ApplicationWindow();
    // Raise our own window first so that the box does not open behind it.
    if (w) SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The owner passed here is always the application window, even when it was a form that was
    // raised.
    return MyMessageBoxW(ApplicationWindow(), Text.c_str(), Caption.c_str(),
                         Flags | MB_SETFOREGROUND);
}

int MyShowMessage(const std::wstring& Text, const std::wstring& Caption) {
    return MyMessageBox(Text, Caption, MB_OK);
}

int MyConfirmEx(const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
    return MyMessageBox(Text, Caption, Flags | MB_YESNO);
}

int MyConfirm(const std::wstring& Text, const std::wstring& Caption) {
    return MyConfirmEx(Text, Caption, 0);
}
