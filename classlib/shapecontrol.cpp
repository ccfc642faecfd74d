/*
 * Setters store the shape, pen or brush and invalidate the control; Paint draws with the stored
 * pen and brush.
 */
#include "shapecontrol.h"

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner)
{
    // The library's default size for a new shape.
    SetBounds(0, 0, 65, 65);
}

void TShape::SetShape(TShapeType shape)
{
    if (shape == FShape)
        return;
    FShape = shape;
    Invalidate();
}

void TShape::SetPen(const TPen& pen)
{
    FPen = pen;
    Invalidate();
}

void TShape::SetBrush(const TBrush& brush)
{
    FBrush = brush;
    Invalidate();
}

void TShape::SetPenColor(TColor color)
{
    FPen.Color = color;
    Invalidate();
}

void TShape::SetPenWidth(int width)
{
    // A negative width is stored as 0.
    FPen.Width = width < 0 ? 0 : width;
    Invalidate();
}

void TShape::SetBrushColor(TColor color)
{
    FBrush.Color = color;
    Invalidate();
}

void TShape::SetBrushStyle(TBrushStyle style)
{
    FBrush.Style = style;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->Pen = FPen;
    canvas->Brush = FBrush;
    const int x = FPen.Width / 2;
    const int y = x;
    // With a 65-pixel side and pen width 3, x = 1 and w = 63, so the rectangle spans 1 to 64; with
    // pen width 0 it spans 0 to 65.
    int w = FWidth - FPen.Width + 1;
    int h = FHeight - FPen.Width + 1;
    if (FPen.Width == 0) {
        --w;
        --h;
    }
    if (FShape == stRectangle) {
        canvas->Rectangle(x, y, x + w, y + h);
        return;
    }
    // For w = 63 and h = 41 the corner is 10.
    const int corner = (w < h ? w : h) / 4;
    canvas->RoundRect(x, y, x + w, y + h, corner, corner);
}
