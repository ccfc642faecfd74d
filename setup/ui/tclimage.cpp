/*
 * Forwards each virtual setter to the same member of TImage, so overrides such as TclCheckBox's
 * are reached through TclImage pointers while the base behaviour stays the same. TclResImage adds
 * a cached resource id so that art is loaded only when the id changes.
 */
#include "tclimage.h"

#include "bcimageutil.h"

TclImage::TclImage(TComponent* owner)
    : TImage(owner)
{
    // Calls the base setter directly; a virtual call in a constructor would not reach subclass
    // overrides anyway.
    TImage::SetAutoSize(true);
}

void TclImage::SetParent(TWinControl* parent)
{
    TImage::SetParent(parent);
}

void TclImage::SetAnchors(TAnchors anchors)
{
    TImage::SetAnchors(anchors);
}

void TclImage::SetVisible(bool visible)
{
    TImage::SetVisible(visible);
}

void TclImage::SetTop(int top)
{
    TImage::SetTop(top);
}

void TclImage::SetLeft(int left)
{
    TImage::SetLeft(left);
}

int TclImage::GetWidth() const
{
    return TImage::GetWidth();
}

void TclImage::SetWidth(int width)
{
    TImage::SetWidth(width);
}

int TclImage::GetHeight() const
{
    return TImage::GetHeight();
}

void TclImage::SetHeight(int height)
{
    TImage::SetHeight(height);
}

void TclImage::SetEnabled(bool enabled)
{
    TImage::SetEnabled(enabled);
}

void TclImage::SetAutoSize(bool autoSize)
{
    TImage::SetAutoSize(autoSize);
}

void TclResImage::SetResId(int32_t id)
{
    // ResId starts at -1, the same as unset ImageIds slots, so asking for an unset slot loads
    // nothing.
    if (id == ResId)
        return;
    ResId = id;
    BcImage_LoadImageResource(this, id, ImageKind);
}
