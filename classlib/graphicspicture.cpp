/*
 * Keeps its own TBitmap copy of whatever is assigned or loaded. Each load or clear passes its
 * result through Changed, which calls the hook if one is set, even after a failed load, and
 * returns that result unchanged.
 */
#include "graphicspicture.h"

#include "pngimage.h"

bool TPicture::Changed(bool result)
{
    if (hook_)
        hook_(hookData_);
    return result;
}

bool TPicture::Assign(const TPicture& other)
{
    if (&other == this)
        return true;
    return Assign(other.bitmap_);
}

bool TPicture::Assign(const TPngImage& png)
{
    if (png.Empty()) {
        bitmap_.Clear();
        return Changed(true);
    }
    return Changed(bitmap_.LoadFromPng(png.Pixels()));
}

bool TPicture::Assign(const TBitmap& bitmap)
{
    return Changed(bitmap_.Assign(bitmap));
}

bool TPicture::LoadFromResourceID(HINSTANCE module, int id)
{
    return Changed(bitmap_.LoadFromResourceID(module, id));
}

void TPicture::Clear()
{
    bitmap_.Clear();
    Changed(true);
}
