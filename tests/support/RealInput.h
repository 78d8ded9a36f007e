#pragma once
// Real mouse input, as the user gives it: the system moves the pointer and
// presses the button, so windows see what they would see from a mouse.

#include <windows.h>

// The pointer to a point on the screen.
inline void MouseTo(POINT P) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(P.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(P.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(INPUT));
}

// The left button pressed or released where the pointer is.
inline void LeftButton(bool Down) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(INPUT));
}
