#pragma once
// The modal boxes through which the program tells or asks the user anything.
// Every box is owned by the application window and brought to the foreground,
// since the program usually lives hidden in the notification area.

#include <windows.h>

#include <string>

#include "lib/mySystemCall.h"

int MyMessageBox(const std::wstring& Text, const std::wstring& Caption, UINT Flags);
int MyShowMessage(const std::wstring& Text, const std::wstring& Caption);
int MyConfirmEx(const std::wstring& Text, const std::wstring& Caption, UINT Flags);
int MyConfirm(const std::wstring& Text, const std::wstring& Caption);

// The system call that shows the box. Tests put a recorder here to see what
// would be shown without blocking on a modal loop.
extern TMySystemCall<int(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Flags)> MyMessageBoxW;
