/*
 * Draws a text label as a windowless graphic control. When autosize is on, the text is measured
 * with the label's font on a screen DC through DrawText with DT_CALCRECT, and AdjustSize puts that
 * measured height (and, when not word-wrapping, width) in place of the requested ones. Setters
 * that change the text's size call AdjustBounds and repaint, and the others only repaint. Paint
 * fills the background unless the label is transparent, shifts the text for vertical layout and
 * draws disabled text twice.
 */
#include "labelcontrol.h"

namespace {

// Holds the screen DC for a single measurement and releases it on every exit; copying is deleted
// so it is released once.
class ScreenDc {
public:
    ScreenDc()
        : FDc(GetDC(nullptr))
    {
    }
    ~ScreenDc()
    {
        // GetDC can fail and give null, and then there is nothing to release.
        if (FDc)
            ReleaseDC(nullptr, FDc);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return FDc; }

private:
    HDC FDc;
};

} // namespace

TLabel::TLabel(TComponent* owner)
    : TGraphicControl(owner)
{
    FAutoSize = true;
    // The library's default size, before the first measurement.
    SetBounds(0, 0, 65, 17);
}

UINT TLabel::TextFlags() const
{
    // DT_NOPREFIX makes '&' print as itself rather than mark an accelerator.
    UINT flags = DT_EXPANDTABS | DT_NOPREFIX;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    if (FAlignment == taCenter)
        flags |= DT_CENTER;
    else if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    return flags;
}

SIZE TLabel::Measure(int width)
{
    std::wstring text = GetText();
    // An empty label is measured as one space, so an autosized empty label keeps a line's height.
    if (text.empty())
        text = L" ";
    ScreenDc screen;
    TCanvas canvas(screen.Get());
    canvas.Font.Assign(*GetFont());
    // Without wrapping, width 0 makes DT_CALCRECT report the single-line extent; with wrapping,
    // the given width decides the line breaks and so the height.
    RECT r = { 0, 0, FWordWrap ? width : 0, 0 };
    canvas.DrawText(text, r, TextFlags() | DT_CALCRECT);
    return SIZE { r.right - r.left, r.bottom - r.top };
}

void TLabel::AdjustSize(int& width, int& height)
{
    if (!FAutoSize)
        return;
    const SIZE size = Measure(width);
    // A wrapping label keeps the caller's width and takes only the height.
    if (!FWordWrap)
        width = size.cx;
    height = size.cy;
}

void TLabel::AdjustBounds()
{
    if (FAutoSize)
        SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TLabel::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged()
{
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool transparent)
{
    if (transparent == FTransparent)
        return;
    FTransparent = transparent;
    Invalidate();
}

void TLabel::SetWordWrap(bool wordWrap)
{
    if (wordWrap == FWordWrap)
        return;
    FWordWrap = wordWrap;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout)
{
    if (layout == FLayout)
        return;
    FLayout = layout;
    Invalidate();
}

void TLabel::Paint()
{
    TCanvas* canvas = GetCanvas();
    RECT r = { 0, 0, FWidth, FHeight };
    if (!FTransparent) {
        canvas->Brush.Color = GetColor();
        canvas->Brush.Style = bsSolid;
        canvas->FillRect(r);
    }
    const std::wstring text = GetText();
    if (text.empty())
        return;
    canvas->Font.Assign(*GetFont());
    const UINT flags = TextFlags();
    if (FLayout != tlTop) {
        RECT calc = r;
        canvas->DrawText(text, calc, flags | DT_CALCRECT);
        // With FHeight 40 and text 16 high, spare is 24, so centre moves the text down 12 and
        // bottom moves it down 24; a negative spare moves it up.
        const int spare = FHeight - (calc.bottom - calc.top);
        OffsetRect(&r, 0, FLayout == tlCenter ? spare / 2 : spare);
    }
    if (FEnabled) {
        canvas->DrawText(text, r, flags);
        return;
    }
    // The library's disabled look: a highlight shadow under grey text.
    OffsetRect(&r, 1, 1);
    canvas->Font.SetColor(clSystemColor | COLOR_BTNHIGHLIGHT);
    canvas->DrawText(text, r, flags);
    OffsetRect(&r, -1, -1);
    canvas->Font.SetColor(clSystemColor | COLOR_BTNSHADOW);
    canvas->DrawText(text, r, flags);
}
