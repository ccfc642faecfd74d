/*
 * Shows a TPicture in a windowless control: the constructor registers PictureChanged with this as
 * its context, so every picture change reapplies the bounds under AutoSize and repaints, and Paint
 * draws the bitmap either scaled to the control or at its own size from the top left.
 */
#include "imagecontrol.h"

TImage::TImage(TComponent* owner)
    : TGraphicControl(owner)
{
    // The library's default size for a new image.
    SetBounds(0, 0, 105, 105);
    FPicture.SetOnChange(&TImage::PictureChanged, this);
}

void TImage::PictureChanged(void* self)
{
    auto* image = static_cast<TImage*>(self);
    if (image->FAutoSize)
        image->SetBounds(image->FLeft, image->FTop, image->FWidth, image->FHeight);
    image->Invalidate();
}

void TImage::SetStretch(bool stretch)
{
    // An unchanged value returns early, so no repaint is requested.
    if (stretch == FStretch)
        return;
    FStretch = stretch;
    Invalidate();
}

void TImage::SetTransparent(bool transparent)
{
    if (transparent == FTransparent)
        return;
    FTransparent = transparent;
    Invalidate();
}

void TImage::AdjustSize(int& width, int& height)
{
    if (!FAutoSize || FPicture.Empty())
        return;
    width = FPicture.Width();
    height = FPicture.Height();
}

void TImage::Paint()
{
    if (FPicture.Empty())
        return;
    // For a 105x105 control and a 40x30 picture, the target is {0,0,105,105} with Stretch and
    // {0,0,40,30} without it.
    RECT dest
        = FStretch ? RECT { 0, 0, FWidth, FHeight } : RECT { 0, 0, FPicture.Width(), FPicture.Height() };
    FPicture.Bitmap().Draw(GetCanvas()->GetHandle(), dest, FTransparent);
}
