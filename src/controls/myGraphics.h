#pragma once
// Colours, fonts, the drawing surface of the controls, and the DPI by which
// design pixel values (all given at 96 DPI) are scaled.

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>

// An RGB value, or 0x80000000 with a system colour index (GetSysColor).
using TColor = DWORD;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clBtnText = 0x80000012;
constexpr TColor clBtnHighlight = 0x80000014;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

COLORREF ColorToRGB(TColor Color);

constexpr int kDesignDpi = 96;
// The window's DPI: GetDpiForWindow where the system has it, else the
// screen's LOGPIXELSY.
int WindowDpi(HWND Window);
// A design value (at 96 DPI) at Dpi.
int ScaleValue(int Value, int Dpi);

struct TMyGdiDeleter {
    void operator()(HGDIOBJ Object) const {
        if (Object) DeleteObject(Object);
    }
};
// A font, brush or bitmap of our own.
using TMyGdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, TMyGdiDeleter>;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

struct TMyFontArgs {
    const wchar_t* Name = nullptr; // null: the face of the system's GUI font
    int Height = -12;              // design pixels; negative: the character height, as in LOGFONT
    BYTE Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
};

// A font at one DPI. Each style variant (bold, strike-out ...) is made once,
// when first asked for, and kept until the font or its DPI changes.
class TMyFont {
  public:
    TMyFont() = default;
    TMyFont(const TMyFont&) = delete;
    TMyFont& operator=(const TMyFont&) = delete;

    void Assign(const TMyFontArgs& Args, int Dpi);
    void SetDpi(int Dpi);
    HFONT Handle(TFontStyles Style = 0);
    // Height of a line of text (tmHeight) at the current DPI.
    int LineHeight();

    TColor Color = clWindowText;

  private:
    TMyFontArgs FArgs;
    std::wstring FFaceName; // FArgs.Name may point to a caller's text
    int FDpi = kDesignDpi;
    std::array<TMyGdiObject, 16> FHandles;
};

// Draws on a device context with a font, a brush colour and a font colour,
// as an item or a label paints itself. The DC is handed back as it came.
class TMyCanvas {
  public:
    TMyCanvas(HDC Dc, TMyFont& Font);
    TMyCanvas(const TMyCanvas&) = delete;
    TMyCanvas& operator=(const TMyCanvas&) = delete;
    ~TMyCanvas();

    HDC Handle() const { return FDc; }

    struct TBrush {
        TColor Color = clWindow;
        bool Clear = false; // text without a background
    } Brush;
    struct TFont {
        TColor Color = clWindowText;
        TFontStyles Style = 0;
    } Font;

    void FillRect(const RECT& R);
    // DrawTextW with the canvas's font and colours; Length -1: up to the zero.
    int DrawString(const wchar_t* Text, int Length, RECT& R, UINT Flags);
    void DrawFocusRect(const RECT& R);
    // A one-pixel line through the points.
    void Polyline(const POINT* Points, int Count, TColor Color);

  private:
    HDC FDc;
    TMyFont& FFont;
    int FSaved;
};
