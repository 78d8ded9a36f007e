/*
 * Converts TColor values to GDI colours, finds a window's DPI and scales 96-DPI design values to
 * it. It also keeps each style variant of a font as a GDI font made on demand, and wraps a device
 * context for drawing. Assign and SetDpi drop the cached handles, and Handle rebuilds one when it
 * is next asked for. TMyCanvas saves the DC's state when constructed and restores it when
 * destroyed. Each DrawString selects the font for the canvas's current style and sets its colours
 * again.
 */
#include "controls/myGraphics.h"

#include "lib/myHandle.h"

COLORREF ColorToRGB(TColor Color) {
    // A set high bit marks a system colour, and the low byte is its index: clBtnFace (0x8000000F)
    // reads GetSysColor(15).
    if (Color & 0x80000000) return GetSysColor(static_cast<int>(Color & 0xFF));
    return Color & 0xFFFFFF;
}

int WindowDpi(HWND Window) {
    // GetDpiForWindow came with Windows 10 1607; earlier systems scale by
    // the screen's DPI alone.
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up on the first call only and kept in the static for every later call.
    static const auto getDpiForWindow =
        reinterpret_cast<TGetDpiForWindow>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && Window) {
        const UINT dpi = getDpiForWindow(Window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    TMyScreenDC screen;
    const int dpi = screen.Handle() ? GetDeviceCaps(screen.Handle(), LOGPIXELSY) : 0;
    // With neither source available, the design DPI is returned, so values stay unscaled.
    return dpi > 0 ? dpi : kDesignDpi;
}

int ScaleValue(int Value, int Dpi) {
    // MulDiv rounds to the nearest value: 12 at 144 DPI gives 18, and -12 at 120 DPI gives -15.
    // The sign is kept, which LOGFONT reads as a character height.
    return MulDiv(Value, Dpi, kDesignDpi);
}

void TMyFont::Assign(const TMyFontArgs& Args, int Dpi) {
    FArgs = Args;
    FFaceName = Args.Name ? Args.Name : L"";
    FArgs.Name = nullptr;
    Color = Args.Color;
    FDpi = Dpi;
    for (auto& h : FHandles)
        h.reset();
}

void TMyFont::SetDpi(int Dpi) {
    if (Dpi == FDpi) return;
    FDpi = Dpi;
    for (auto& h : FHandles)
        h.reset();
}

HFONT TMyFont::Handle(TFontStyles Style) {
    // The four style bits pick one of 16 cached slots, and any higher bits are ignored.
    TMyGdiObject& slot = FHandles[Style & 15];
    if (!slot) {
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        // A named face starts from a zeroed LOGFONT, so only the given name is used and nothing
        // else of the GUI font. Copying at most LF_FACESIZE-1 characters leaves the zero
        // terminator in place.
        if (!FFaceName.empty()) {
            lf = LOGFONTW{};
            FFaceName.copy(lf.lfFaceName, LF_FACESIZE - 1);
        }
        lf.lfHeight = ScaleValue(FArgs.Height, FDpi);
        lf.lfCharSet = FArgs.Charset;
        lf.lfWeight = (Style & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (Style & fsItalic) ? TRUE : FALSE;
        lf.lfUnderline = (Style & fsUnderline) ? TRUE : FALSE;
        lf.lfStrikeOut = (Style & fsStrikeOut) ? TRUE : FALSE;
        lf.lfQuality = DEFAULT_QUALITY;
        slot.reset(CreateFontIndirectW(&lf));
    }
    return static_cast<HFONT>(slot.get());
}

int TMyFont::LineHeight() {
    TMyScreenDC dc;
    HGDIOBJ old = SelectObject(dc.Handle(), Handle());
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc.Handle(), &tm);
    SelectObject(dc.Handle(), old);
    return tm.tmHeight;
}

TMyCanvas::TMyCanvas(HDC Dc, TMyFont& Font) : FDc(Dc), FFont(Font), FSaved(SaveDC(Dc)) {
    // this-> names the member, because the parameter Font hides it.
    this->Font.Color = Font.Color;
}

TMyCanvas::~TMyCanvas() {
    RestoreDC(FDc, FSaved);
}

void TMyCanvas::FillRect(const RECT& R) {
    // The DC's own brush: no brush object per item.
    SetDCBrushColor(FDc, ColorToRGB(Brush.Color));
    ::FillRect(FDc, &R, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

int TMyCanvas::DrawString(const wchar_t* Text, int Length, RECT& R, UINT Flags) {
    SelectObject(FDc, FFont.Handle(Font.Style));
    SetTextColor(FDc, ColorToRGB(Font.Color));
    SetBkColor(FDc, ColorToRGB(Brush.Color));
    SetBkMode(FDc, Brush.Clear ? TRANSPARENT : OPAQUE);
    return ::DrawTextW(FDc, Text, Length, &R, Flags);
}

void TMyCanvas::DrawFocusRect(const RECT& R) {
    ::DrawFocusRect(FDc, &R);
}

void TMyCanvas::Polyline(const POINT* Points, int Count, TColor Color) {
    SelectObject(FDc, GetStockObject(DC_PEN));
    SetDCPenColor(FDc, ColorToRGB(Color));
    ::Polyline(FDc, Points, Count);
}
