#pragma once
// TMyLabel: a label that shows a wide caption with inner margins, single
// line and end-ellipsis switches, an optional one-pixel frame, an optional
// drop shadow and an embossed look when disabled. The caption is held wide
// (it is also the window's text, so other programs can read it).

#include <windows.h>

#include <string>

#include "controls/myControl.h"

enum TAlignment : unsigned char { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : unsigned char { tlTop, tlCenter, tlBottom };

struct TMyLabelArgs {
    std::wstring Name{};
    TMyControl* Parent = nullptr;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TMyBoundsArgs Bounds{};
    bool Visible = true;
    std::wstring Caption{};
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    bool WordWrap = false;
    bool ShowAccelChar = true; // "&" underlines the next character
    bool SingleLine = false;
    bool EndEllipsis = false;
    TBorderStyle Border = bsNone;
    bool Shadow = false;
    bool DisabledStyle = true;
    // Design pixels.
    int LeftMargin = 0;
    int TopMargin = 0;
    int RightMargin = 0;
    int BottomMargin = 0;
    TColor Color = clBtnFace;
    TMyPopupMenu* PopupMenu = nullptr;
    TMyNotifyEvent OnClick{};
    TMyNotifyEvent OnDblClick{};
    TMyMouseEvent OnMouseDown{};
};

class TMyLabel : public TMyControl {
  public:
    bool Create(const TMyLabelArgs& Args);

    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& Value);

    // Each writer repaints the label at once.
    TBorderStyle Border() const { return FBorder; }
    void SetBorder(TBorderStyle Value);
    bool DisabledStyle() const { return FDisabledStyle; }
    void SetDisabledStyle(bool Value);
    bool Shadow() const { return FShadow; }
    void SetShadow(bool Value);
    bool SingleLine() const { return FSingleLine; }
    void SetSingleLine(bool Value);
    bool EndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int Value);
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int Value);
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int Value);
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int Value);

    // Measures (DT_CALCRECT in Flags: R grows to the text and the margins)
    // or draws the caption inside R less the margins and the frame.
    void DoDrawText(TMyCanvas& Canvas, RECT& R, UINT Flags);
    // The whole label as WM_PAINT draws it: background, caption placed by
    // Alignment and Layout, frame.
    void Paint(HDC Dc);

  protected:
    LRESULT OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;

  private:
    void Changed();

    std::wstring FCaption;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    TBorderStyle FBorder = bsNone;
    bool FDisabledStyle = true;
    bool FShadow = false;
    bool FSingleLine = false;
    bool FEndEllipsis = false;
    int FLeftMargin = 0;
    int FRightMargin = 0;
    int FTopMargin = 0;
    int FBottomMargin = 0;
};

// The shadow of a text colour: each of red, green and blue less 32, at least 0.
COLORREF ShadowColor(COLORREF Color);
