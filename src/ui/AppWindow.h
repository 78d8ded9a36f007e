#pragma once
// The hidden application window. It owns the main form and the message
// boxes, keeps pelk off the task bar (pelk lives in the notification area),
// and stands for the whole program when minimised: minimising it hides the
// forms it owns, restoring it shows the main form again.

#include <windows.h>

#include <string>

// Made with WS_EX_TOOLWINDOW, never shown by itself; null when it cannot be made.
HWND CreateApplicationWindow(HINSTANCE Instance, const std::wstring& Title);
// The form that restoring the application shows; null for none.
void SetApplicationMainForm(HWND Form);
// Minimises the application window and hides the main form with it, without
// activating anything when NoActivate.
void MinimizeApplication(HWND Application, bool NoActivate);
// Whether a show command asks for a program that starts minimised.
bool IsMinimizedShowCommand(int ShowCommand);
