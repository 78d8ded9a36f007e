/*
 * Paints a label in its own window class: the caption with margins, an optional frame, a drop
 * shadow or an embossed disabled look. Create copies the arguments into the fields before it makes
 * the window, and every other setter stores its value and repaints. Paint fills the background
 * and, when the layout is not top, measures through DoDrawText with DT_CALCRECT and shifts the
 * rectangle. It then draws through DoDrawText. FCaption follows the window text through
 * WM_SETTEXT.
 */
#include "controls/myLabel.h"

#include <algorithm>

namespace {

constexpr wchar_t kLabelClass[] = L"TMyLabel";

} // namespace

COLORREF ShadowColor(COLORREF Color) {
    // C - 32 is computed as an int, so max clamps it at 0 instead of wrapping: RGB(40, 200, 10)
    // becomes RGB(8, 168, 0).
    auto less = [](BYTE C) { return static_cast<BYTE>(std::max(C - 32, 0)); };
    return RGB(less(GetRValue(Color)), less(GetGValue(Color)), less(GetBValue(Color)));
}

bool TMyLabel::Create(const TMyLabelArgs& Args) {
    RegisterOwnClass(kLabelClass);
    FCaption = Args.Caption;
    FAlignment = Args.Alignment;
    FLayout = Args.Layout;
    FWordWrap = Args.WordWrap;
    FShowAccelChar = Args.ShowAccelChar;
    FSingleLine = Args.SingleLine;
    FEndEllipsis = Args.EndEllipsis;
    FBorder = Args.Border;
    FShadow = Args.Shadow;
    FDisabledStyle = Args.DisabledStyle;
    FLeftMargin = Args.LeftMargin;
    FTopMargin = Args.TopMargin;
    FRightMargin = Args.RightMargin;
    FBottomMargin = Args.BottomMargin;
    SetColor(Args.Color);
    PopupMenu = Args.PopupMenu;
    OnClick = Args.OnClick;
    OnDblClick = Args.OnDblClick;
    OnMouseDown = Args.OnMouseDown;
    return CreateHandle(PlacementOf(Args), kLabelClass, Args.Caption, 0, 0);
}

void TMyLabel::SetCaption(const std::wstring& Value) {
    // Through the window text, so that a caption set from outside shows too.
    if (Handle())
        SetWindowTextW(Handle(), Value.c_str());
    else
        FCaption = Value;
}

void TMyLabel::Changed() {
    Repaint();
}

void TMyLabel::SetBorder(TBorderStyle Value) {
    FBorder = Value;
    Changed();
}

void TMyLabel::SetDisabledStyle(bool Value) {
    FDisabledStyle = Value;
    Changed();
}

void TMyLabel::SetShadow(bool Value) {
    FShadow = Value;
    Changed();
    Invalidate();
}

void TMyLabel::SetSingleLine(bool Value) {
    FSingleLine = Value;
    Changed();
}

void TMyLabel::SetEndEllipsis(bool Value) {
    FEndEllipsis = Value;
    Changed();
}

void TMyLabel::SetLeftMargin(int Value) {
    FLeftMargin = Value;
    Changed();
}

void TMyLabel::SetRightMargin(int Value) {
    FRightMargin = Value;
    Changed();
}

void TMyLabel::SetTopMargin(int Value) {
    FTopMargin = Value;
    Changed();
}

void TMyLabel::SetBottomMargin(int Value) {
    FBottomMargin = Value;
    Changed();
}

void TMyLabel::DoDrawText(TMyCanvas& Canvas, RECT& R, UINT Flags) {
    const bool measuring = (Flags & DT_CALCRECT) != 0;
    std::wstring text = FCaption;
    // An empty label measures one line high.
    if (measuring && (text.empty() || (FShowAccelChar && text == L"&"))) text += L' ';
    // These bits are rebuilt from the fields on each call, whatever the caller passed for them.
    if (!FShowAccelChar) Flags |= DT_NOPREFIX;
    if (FSingleLine)
        Flags |= DT_SINGLELINE;
    else
        Flags &= ~static_cast<UINT>(DT_SINGLELINE);
    if (FEndEllipsis)
        Flags |= DT_END_ELLIPSIS;
    else
        Flags &= ~static_cast<UINT>(DT_END_ELLIPSIS);
    const int length = static_cast<int>(text.size());
    const int left = Scale(FLeftMargin);
    const int top = Scale(FTopMargin);
    const int right = Scale(FRightMargin);
    const int bottom = Scale(FBottomMargin);
    const TColor fontColor = Font().Color;
    Canvas.Font.Color = fontColor;
    // The normal look is used whenever the label is enabled, and also when it is disabled unless
    // DisabledStyle asks for the embossed look.
    if (Enabled() || !FDisabledStyle) {
        if (!measuring) {
            // When drawing only, R shrinks by the scaled margins and, with a frame, by one more
            // pixel per side, so the text stays off the frame line.
            R.left += left;
            R.top += top;
            R.right -= right;
            R.bottom -= bottom;
            if (FBorder == bsSingle) InflateRect(&R, -1, -1);
            if (FShadow) {
                // The shadow is drawn first, one pixel down and right in the darker colour, so the
                // main text drawn next lies over it.
                OffsetRect(&R, 1, 1);
                Canvas.Font.Color = ShadowColor(ColorToRGB(fontColor));
                Canvas.DrawString(text.c_str(), length, R, Flags);
                Canvas.Font.Color = fontColor;
                OffsetRect(&R, -1, -1);
            }
        }
        Canvas.DrawString(text.c_str(), length, R, Flags);
        if (measuring) {
            // DT_CALCRECT fitted R to the text, so the margins and the frame are added back. A
            // text of 50×16 with margins of 4 at 96 DPI and a frame gives right = left + 60 and
            // bottom = top + 26.
            R.right += left + right;
            R.bottom += top + bottom;
            if (FBorder == bsSingle) {
                R.right += 2;
                R.bottom += 2;
            }
        }
    } else {
        // Embossed: a highlight copy one pixel down and right, then a shadow copy in place over
        // it. This branch applies neither the margins nor the frame inset.
        OffsetRect(&R, 1, 1);
        Canvas.Font.Color = clBtnHighlight;
        Canvas.DrawString(text.c_str(), length, R, Flags);
        OffsetRect(&R, -1, -1);
        Canvas.Font.Color = clBtnShadow;
        Canvas.DrawString(text.c_str(), length, R, Flags);
    }
    if (!measuring && FBorder == bsSingle) {
        const int w = ClientWidth();
        const int h = ClientHeight();
        // Ending on the start point closes the frame. The end pixel that Polyline leaves out is
        // the corner it has already drawn.
        const POINT frame[] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
        Canvas.Polyline(frame, 5, clBtnShadow);
    }
}

void TMyLabel::Paint(HDC Dc) {
    RECT client = {};
    GetClientRect(Handle(), &client);
    TMyCanvas canvas(Dc, Font());
    canvas.Brush.Color = Color();
    canvas.FillRect(client);
    // The background is already filled, so the text is drawn transparent over it.
    canvas.Brush.Clear = true;
    static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // The array follows the order of TAlignment: taLeftJustify, taRightJustify, taCenter.
    const UINT flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | kAlignments[FAlignment];
    RECT r = client;
    if (FLayout != tlTop) {
        RECT measured = r;
        DoDrawText(canvas, measured, flags | DT_CALCRECT);
        // The measured rectangle starts at the client top, so this is the free height. A client
        // 100 high with a text 30 high shifts by 35 for tlCenter and by 70 for tlBottom.
        const int space = client.bottom - measured.bottom;
        OffsetRect(&r, 0, FLayout == tlBottom ? space : space / 2);
    }
    DoDrawText(canvas, r, flags);
}

LRESULT TMyLabel::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_SETTEXT: {
        // The caption is stored before the default handling sets the window text, and a null text
        // becomes empty.
        FCaption = LParam ? reinterpret_cast<const wchar_t*>(LParam) : L"";
        const LRESULT r = TMyControl::OnMessage(Msg, WParam, LParam);
        Repaint();
        return r;
    }
    case WM_SIZE: {
        // The caption is placed by the whole size (centred, ellipsis): what
        // was drawn for the old size is stale everywhere, not only in the
        // part that the new size uncovers.
        const LRESULT r = TMyControl::OnMessage(Msg, WParam, LParam);
        Invalidate();
        return r;
    }
    case WM_SETFONT:
        // Marks the label for repaint, then goes on to the default handling.
        Invalidate();
        break;
    case WM_ERASEBKGND:
        return 1; // Paint fills the background
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // WParam carries the DC to draw into.
        Paint(reinterpret_cast<HDC>(WParam));
        return 0;
    }
    return TMyControl::OnMessage(Msg, WParam, LParam);
}
