// The bounds, visibility and colour of controls, and the layout of their
// children: aligned strips in creation order, anchors, and scaling to a
// new DPI.

#include "controls/myControl.h"

#include <algorithm>

#include "controls/myForm.h"

namespace {

// Origin and size are scaled each on its own, so a control keeps its scaled design size wherever
// the edges round. For example, 96 to 144 DPI turns left 10, width 50 into left 15, width 75.
RECT ScaledRect(const RECT& R, int OldDpi, int NewDpi) {
    const int left = MulDiv(R.left, NewDpi, OldDpi);
    const int top = MulDiv(R.top, NewDpi, OldDpi);
    return RECT{left, top, left + MulDiv(R.right - R.left, NewDpi, OldDpi),
                top + MulDiv(R.bottom - R.top, NewDpi, OldDpi)};
}

} // namespace

// ---------------------------------------------------------------------------
// Bounds, state and layout

RECT TMyControl::GetBoundsRect() const {
    // Without a window the result is the all-zero rect.
    RECT r = {};
    if (!FHandle) return r;
    GetWindowRect(FHandle, &r);
    // For a window that is not a child, GetParent answers its owner, so only WS_CHILD windows are
    // mapped to the parent's client area; forms stay in screen coordinates.
    HWND parent = (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD) ? GetParent(FHandle) : nullptr;
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void TMyControl::SetBoundsRect(const RECT& R) {
    SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

// A placement by hand becomes the new anchor origin, and later parent resizes are measured from
// it. An aligned control makes the parent lay out again, and that may override the size on the
// aligned axis.
void TMyControl::SetBounds(int Left, int Top, int Width, int Height) {
    ApplyBounds(Left, Top, Width, Height);
    RecordAnchorOrigin();
    if (FParent && FAlign != alNone) FParent->Realign();
}

// Layout moves come through here and not through SetBounds, so they leave the anchor origin alone.
// An unchanged rect sends nothing to the window, and a negative size is clamped to 0.
void TMyControl::ApplyBounds(int Left, int Top, int Width, int Height) {
    if (!FHandle) return;
    const RECT now = GetBoundsRect();
    if (now.left == Left && now.top == Top && now.right - now.left == Width &&
        now.bottom - now.top == Height)
        return;
    SetWindowPos(FHandle, nullptr, Left, Top, std::max(Width, 0), std::max(Height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

int TMyControl::Width() const {
    const RECT r = GetBoundsRect();
    return r.right - r.left;
}

int TMyControl::Height() const {
    const RECT r = GetBoundsRect();
    return r.bottom - r.top;
}

// The client rect always starts at 0, so its right edge is the width; 0 without a window.
int TMyControl::ClientWidth() const {
    RECT r = {};
    if (FHandle) GetClientRect(FHandle, &r);
    return r.right;
}

int TMyControl::ClientHeight() const {
    RECT r = {};
    if (FHandle) GetClientRect(FHandle, &r);
    return r.bottom;
}

POINT TMyControl::ClientToScreen(POINT P) const {
    if (FHandle) ::ClientToScreen(FHandle, &P);
    return P;
}

POINT TMyControl::ScreenToClient(POINT P) const {
    if (FHandle) ::ScreenToClient(FHandle, &P);
    return P;
}

void TMyControl::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    FAlign = Value;
    RecordAnchorOrigin();
    if (FParent) FParent->Realign();
}

// The new anchors are measured from where the control is now.
void TMyControl::SetAnchors(TAnchors Value) {
    FAnchors = Value;
    RecordAnchorOrigin();
}

// Only the control's own WS_VISIBLE style counts, not whether its ancestors show.
bool TMyControl::Visible() const {
    return FHandle && (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_VISIBLE);
}

void TMyControl::SetVisible(bool Value) {
    if (!FHandle || Value == Visible()) return;
    // SW_SHOWNA shows the window without activating it. Realign skips hidden controls, so an
    // aligned control's strip is given up or taken back here.
    ShowWindow(FHandle, Value ? SW_SHOWNA : SW_HIDE);
    if (FParent && FAlign != alNone) FParent->Realign();
}

bool TMyControl::Enabled() const {
    return FHandle && IsWindowEnabled(FHandle);
}

void TMyControl::SetEnabled(bool Value) {
    if (FHandle) EnableWindow(FHandle, Value);
}

// FBrush is dropped so that no brush of the old colour stays.
void TMyControl::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    FBrush.reset();
    Invalidate();
}

TMyFont& TMyControl::Font() {
    if (TMyForm* form = Form()) return form->FFont;
    static TMyFont noFormFont; // a control without a form shows the system's GUI font
    return noFormFont;
}

int TMyControl::Dpi() {
    TMyForm* form = Form();
    return form ? form->FDpi : kDesignDpi;
}

bool TMyControl::Focused() const {
    return FHandle && GetFocus() == FHandle;
}

void TMyControl::SetFocus() {
    if (FHandle) ::SetFocus(FHandle);
}

void TMyControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

// RDW_UPDATENOW paints before returning, unlike Invalidate, which only marks the window.
void TMyControl::Repaint() {
    if (FHandle)
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Without a window or a parent, the old origin stays.
void TMyControl::RecordAnchorOrigin() {
    if (!FHandle || !FParent) return;
    FAnchorOrigin.Bounds = GetBoundsRect();
    FAnchorOrigin.ParentSize = SIZE{FParent->ClientWidth(), FParent->ClientHeight()};
}

// Nothing moves while the form's FLayoutLock is above 0. Each strip takes its edge from the
// shrinking area. For a 400x300 client with a top control of height 30, a bottom control of height
// 20, a left control of width 100 and a client control, these are placed at (0,0,400x30),
// (0,280,400x20), (0,30,100x250) and (100,30,300x250).
void TMyControl::Realign() {
    if (!FHandle || FControls.empty()) return;
    if (TMyForm* form = Form(); form && form->FLayoutLock > 0) return;
    RECT area = {};
    GetClientRect(FHandle, &area);
    auto place = [&](TMyControl& c, TAlign align) {
        const int w = c.Width();
        const int h = c.Height();
        const int areaW = std::max<int>(area.right - area.left, 0);
        const int areaH = std::max<int>(area.bottom - area.top, 0);
        switch (align) {
        case alTop:
            c.ApplyBounds(area.left, area.top, areaW, h);
            area.top += h;
            break;
        case alBottom:
            c.ApplyBounds(area.left, area.bottom - h, areaW, h);
            area.bottom -= h;
            break;
        case alLeft:
            c.ApplyBounds(area.left, area.top, w, areaH);
            area.left += w;
            break;
        case alRight:
            c.ApplyBounds(area.right - w, area.top, w, areaH);
            area.right -= w;
            break;
        case alClient:
            // The client area is not shrunk, so several visible client controls all get the same
            // rect.
            c.ApplyBounds(area.left, area.top, areaW, areaH);
            break;
        default:
            break;
        }
    };
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        // The outermost of the bottom and right strips is the last one made.
        const bool reversed = align == alBottom || align == alRight;
        const int n = static_cast<int>(FControls.size());
        for (int k = 0; k < n; ++k) {
            TMyControl& c = *FControls[reversed ? n - 1 - k : k];
            if (c.FAlign == align && c.Visible()) place(c, align);
        }
    }
    // This runs after the aligned strips. Controls anchored left and top keep their place and are
    // not touched.
    for (TMyControl* c : FControls)
        if (c->FAlign == alNone && c->FAnchors != (akLeft | akTop)) LayoutAnchored(*c);
}

// The child's origin is shifted by how much the parent's client size changed since the origin was
// recorded. For example, with origin left 300, width 80 and a parent grown from 400 to 500 (delta
// 100), a right anchor gives left 400, left plus right gives width 180, and neither gives left
// 350.
void TMyControl::LayoutAnchored(TMyControl& Child) {
    const RECT& o = Child.FAnchorOrigin.Bounds;
    const int dw = ClientWidth() - Child.FAnchorOrigin.ParentSize.cx;
    const int dh = ClientHeight() - Child.FAnchorOrigin.ParentSize.cy;
    auto axis = [](int Start, int Size, int Delta, bool Near, bool Far, int& NewStart,
                   int& NewSize) {
        NewStart = Start;
        NewSize = Size;
        if (Near && Far)
            NewSize = Size + Delta;
        else if (Far)
            NewStart = Start + Delta;
        else if (!Near)
            NewStart = Start + Delta / 2;
    };
    int left, width, top, height;
    const TAnchors a = Child.FAnchors;
    axis(o.left, o.right - o.left, dw, a & akLeft, a & akRight, left, width);
    axis(o.top, o.bottom - o.top, dh, a & akTop, a & akBottom, top, height);
    Child.ApplyBounds(left, top, width, height);
}

// The parent goes first, so its children lay out in its new client size.
void TMyControl::RealignTree() {
    Realign();
    for (TMyControl* c : FControls)
        c->RealignTree();
}

void TMyControl::ChangeScale(int, int) {}

// The form itself gets no WM_SETFONT. Each child's bounds and anchor origin are scaled by the same
// ratio, so a later LayoutAnchored does not compare a scaled parent size with an unscaled origin.
// A child is moved before its own children are scaled.
void TMyControl::ScaleTree(int OldDpi, int NewDpi) {
    ChangeScale(OldDpi, NewDpi);
    if (FHandle && !AsForm())
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
    for (TMyControl* c : FControls) {
        const RECT b = ScaledRect(c->GetBoundsRect(), OldDpi, NewDpi);
        c->ApplyBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
        c->FAnchorOrigin.Bounds = ScaledRect(c->FAnchorOrigin.Bounds, OldDpi, NewDpi);
        c->FAnchorOrigin.ParentSize.cx = MulDiv(c->FAnchorOrigin.ParentSize.cx, NewDpi, OldDpi);
        c->FAnchorOrigin.ParentSize.cy = MulDiv(c->FAnchorOrigin.ParentSize.cy, NewDpi, OldDpi);
        c->ScaleTree(OldDpi, NewDpi);
    }
}
