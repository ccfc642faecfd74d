/*
 * Builds rectangles, full-width bands and resource images on top of the kit's line-shape and image
 * helpers, passing on a null when a helper fails. The band creators also return null for a null
 * control, span the client width, anchor to the sides so they stretch with the form, and are sent
 * behind the other controls.
 */
#include "setupshapeutil.h"

#include "bccomponentutil.h"
#include "bcimageutil.h"

TShape* BcComponent_CreateRectShape(
    TWinControl* owner, int top, int left, int height, int width, TColor color)
{
    // A line shape made at the width, then given the height, becomes the rectangle.
    TShape* shape = BcComponent_CreateLineShape(owner, top, left, width, color);
    if (shape)
        shape->SetHeight(height);
    return shape;
}

TShape* Form_CreateTopBand(TWinControl* control, int y, int height, TColor color)
{
    if (!control)
        return nullptr;
    TShape* band = BcComponent_CreateRectShape(control, y, 0, height, control->GetClientWidth(), color);
    if (!band)
        return nullptr;
    band->SetAnchors(akLeft | akTop | akRight);
    band->SendToBack();
    return band;
}

TShape* Form_CreateBottomBand(TWinControl* control, int height, TColor color)
{
    if (!control)
        return nullptr;
    // The top is the client height minus the band height, so a 30-high band on a 400-high client
    // starts at 370.
    TShape* band = BcComponent_CreateRectShape(
        control, control->GetClientHeight() - height, 0, height, control->GetClientWidth(), color);
    if (!band)
        return nullptr;
    band->SetAnchors(akLeft | akRight | akBottom);
    band->SendToBack();
    return band;
}

TImage* BcImage_CreateResourceImageKind(TWinControl* owner, int id, uint8_t kind)
{
    // Created empty with kBcImageNone, then loaded with the requested kind.
    TImage* image = BcImage_CreateResourceImage(owner, kBcImageNone);
    if (image)
        BcImage_LoadImageResource(image, id, kind);
    return image;
}
