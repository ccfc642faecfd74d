/*
 * Implements TCanvas's drawing on its device context: each call does nothing without a DC, makes
 * the GDI objects it needs for that call only and puts the DC's previous selections back before
 * returning. ScopedGdiObject deletes what OwnPen and OwnBrush create, and ScopedSelect restores
 * the previous selection. ShapeTools combines both for the shape calls.
 */
#include "canvas.h"

namespace {

class ScopedSelect {
public:
    // A null object selects nothing, and a failed SelectObject leaves FOld null, so nothing is put
    // back.
    ScopedSelect(HDC dc, HGDIOBJ object)
        : FDc(dc)
        , FOld(object ? SelectObject(dc, object) : nullptr)
    {
    }
    ~ScopedSelect()
    {
        if (FOld)
            SelectObject(FDc, FOld);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC FDc;
    HGDIOBJ FOld;
};

class ScopedGdiObject {
public:
    explicit ScopedGdiObject(HGDIOBJ object)
        : FObject(object)
    {
    }
    ~ScopedGdiObject()
    {
        if (FObject)
            DeleteObject(FObject);
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
    HGDIOBJ Get() const { return FObject; }

private:
    HGDIOBJ FObject;
};

HGDIOBJ OwnPen(const TPen& pen)
{
    // A clear pen gives null so that ShapeTools selects the stock NULL_PEN; any other style draws
    // solid.
    return pen.Style == psClear ? nullptr : CreatePen(PS_SOLID, pen.Width, ColorToRGB(pen.Color));
}

HGDIOBJ OwnBrush(const TBrush& brush)
{
    return brush.Style == bsClear ? nullptr : CreateSolidBrush(ColorToRGB(brush.Color));
}

// Pen and brush selected for one shape call; clear styles use the stock null objects.
class ShapeTools {
public:
    ShapeTools(HDC dc, const TPen& pen, const TBrush& brush)
        : FPen(OwnPen(pen))
        , FBrush(OwnBrush(brush))
        , FSelPen(dc, FPen.Get() ? FPen.Get() : GetStockObject(NULL_PEN))
        , FSelBrush(dc, FBrush.Get() ? FBrush.Get() : GetStockObject(NULL_BRUSH))
    {
    }

private:
    // Members are destroyed in reverse order, so both selections are undone before the pen and
    // brush are deleted; GDI objects should not be deleted while selected into a DC.
    ScopedGdiObject FPen;
    ScopedGdiObject FBrush;
    ScopedSelect FSelPen;
    ScopedSelect FSelBrush;
};

} // namespace

void TCanvas::FillRect(const RECT& rect)
{
    // A clear brush fills nothing; otherwise a brush is made for this call and deleted at its end.
    if (!FHandle || Brush.Style == bsClear)
        return;
    ScopedGdiObject brush(CreateSolidBrush(ColorToRGB(Brush.Color)));
    ::FillRect(FHandle, &rect, static_cast<HBRUSH>(brush.Get()));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!FHandle)
        return;
    ShapeTools tools(FHandle, Pen, Brush);
    ::Rectangle(FHandle, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    if (!FHandle)
        return;
    ShapeTools tools(FHandle, Pen, Brush);
    ::RoundRect(FHandle, left, top, right, bottom, cornerWidth, cornerHeight);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!FHandle)
        return;
    ShapeTools tools(FHandle, Pen, Brush);
    ::Ellipse(FHandle, left, top, right, bottom);
}

void TCanvas::MoveTo(int x, int y)
{
    if (FHandle)
        MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    if (!FHandle)
        return;
    // A clear brush, as a line needs only the pen; MoveTo's position lives in the DC between the
    // two calls.
    ShapeTools tools(FHandle, Pen, TBrush { clWhite, bsClear });
    ::LineTo(FHandle, x, y);
}

void TCanvas::TextOut(int x, int y, const std::wstring& text)
{
    if (!FHandle)
        return;
    ScopedSelect font(FHandle, Font.Handle());
    // Only the font is put back afterwards; the text colour and background mode stay set on the
    // DC.
    SetTextColor(FHandle, ColorToRGB(Font.GetColor()));
    if (Brush.Style == bsClear) {
        SetBkMode(FHandle, TRANSPARENT);
    } else {
        SetBkMode(FHandle, OPAQUE);
        SetBkColor(FHandle, ColorToRGB(Brush.Color));
    }
    ::TextOutW(FHandle, x, y, text.c_str(), static_cast<int>(text.size()));
}

int TCanvas::DrawText(const std::wstring& text, RECT& rect, UINT format)
{
    if (!FHandle)
        return 0;
    ScopedSelect font(FHandle, Font.Handle());
    SetTextColor(FHandle, ColorToRGB(Font.GetColor()));
    SetBkMode(FHandle, TRANSPARENT);
    return ::DrawTextW(FHandle, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

SIZE TCanvas::TextExtent(const std::wstring& text)
{
    SIZE size = { 0, 0 };
    // Without a DC of its own the canvas measures on the screen's DC; the inner block puts the
    // font back before that DC is released.
    HDC dc = FHandle ? FHandle : GetDC(nullptr);
    {
        ScopedSelect font(dc, Font.Handle());
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    if (!FHandle)
        ReleaseDC(nullptr, dc);
    return size;
}
