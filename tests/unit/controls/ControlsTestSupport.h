#pragma once
// What the controls' tests share: a bitmap that a control draws itself
// into, message pumping with a limit, the hidden application window that
// owns the forms, a form that a test fills, and objects that count their lives.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "controls/myForm.h"
#include "lib/myWStrings.h"

bool operator==(const RECT& A, const RECT& B);
void PrintTo(const RECT& R, std::ostream* Out);

// A 32-bit bitmap of our own: a control's client area drawn through
// WM_PRINTCLIENT, or a blank one for a reference drawing.
class TRendering {
  public:
    TRendering(int Width, int Height, COLORREF Fill);
    // Window's client area, over a fill that shows what it left unpainted.
    explicit TRendering(HWND Window, COLORREF Fill = RGB(255, 0, 255));
    TRendering(const TRendering&) = delete;
    TRendering& operator=(const TRendering&) = delete;
    ~TRendering();

    HDC Dc() const { return FDc; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    COLORREF Pixel(int X, int Y) const;
    // The smallest rectangle around every pixel of Within that is not
    // Background; all zero when there is none.
    RECT Ink(COLORREF Background, const RECT& Within) const;
    RECT Ink(COLORREF Background) const { return Ink(Background, {0, 0, FWidth, FHeight}); }
    // Whether R holds the same pixels here and in Other.
    bool SameAs(const TRendering& Other, const RECT& R) const;
    // How many pixels of R have exactly this colour.
    int CountColor(COLORREF Color, const RECT& R) const;

  private:
    HDC FDc = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    uint32_t* FBits = nullptr;
    int FWidth = 0;
    int FHeight = 0;
};

// Handles this thread's messages until Done() holds; false when it did not
// within the limit.
bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs = 10000);

// The hidden window that owns the program's forms and message boxes, as
// the program's start makes it; gone with the object.
class TApplicationWindow {
  public:
    TApplicationWindow();
    TApplicationWindow(const TApplicationWindow&) = delete;
    TApplicationWindow& operator=(const TApplicationWindow&) = delete;
    ~TApplicationWindow();
    HWND Handle() const { return FHandle; }

  private:
    HWND FHandle = nullptr;
};

// A form whose controls a test makes itself.
class TTestForm : public TMyForm {
  public:
    ~TTestForm() override { DestroyHandle(); }
    // Made hidden at (40, 40), 400 x 300 design pixels unless Args say otherwise.
    bool Create(TMyFormArgs Args = {});
    using TMyForm::DoCreate;
};

// Counts its living instances, to see who frees what.
class TCounted : public TMyObject {
  public:
    explicit TCounted(int& Alive) : FAlive(Alive) { ++FAlive; }
    ~TCounted() override { --FAlive; }

  private:
    int& FAlive;
};

// The pixels of a DrawTextW call with the form's font on a background:
// the reference for what a control should have drawn.
void DrawReference(TRendering& Target, TMyFont& Font, const std::wstring& Text, RECT R, UINT Flags,
                   COLORREF Background, COLORREF TextColor);
