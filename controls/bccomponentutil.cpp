/*
 * Builds decorative TShape controls on an owner. A shared helper creates and parents each shape,
 * and each public function then sets its bounds, pen and brush. Both return null for a null owner
 * or a failed allocation.
 */
#include "bccomponentutil.h"

#include <new>

namespace {

// A shape owned by and placed on the owner; null when it cannot be made.
TShape* NewShapeOn(TWinControl* owner)
{
    if (!owner)
        return nullptr;
    auto* shape = new (std::nothrow) TShape(owner);
    if (shape)
        shape->SetParent(owner);
    return shape;
}

} // namespace

TShape* BcComponent_CreateFrameShape(TWinControl* owner, int penWidth, TColor penColor)
{
    TShape* shape = NewShapeOn(owner);
    if (!shape)
        return nullptr;
    // The frame starts at the owner's current client size, and the four anchors keep it matching
    // as the owner resizes.
    shape->SetBounds(0, 0, owner->GetClientWidth(), owner->GetClientHeight());
    shape->SetBrushStyle(bsClear);
    shape->SetPenWidth(penWidth);
    shape->SetPenColor(penColor);
    shape->SetAnchors(akLeft | akTop | akRight | akBottom);
    return shape;
}

TShape* BcComponent_CreateLineShape(TWinControl* owner, int top, int left, int width, TColor color)
{
    TShape* shape = NewShapeOn(owner);
    if (!shape)
        return nullptr;
    shape->SetPenColor(color);
    shape->SetBrushColor(color);
    // Brush and pen share one colour, so the one-pixel rectangle reads as a solid line.
    shape->SetBounds(left, top, width, 1);
    return shape;
}
