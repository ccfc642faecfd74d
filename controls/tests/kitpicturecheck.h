#pragma once

// What picture a kit control's image part shows, compared with the art.

#include "graphicspicture.h"
#include "imagecontrol.h"
#include "pngimage.h"
#include "resourcestream.h"

#include <cstring>

// The image shows exactly the PNG stored under id in the test program.
inline bool ShowsPng(TImage* image, int id)
{
    TResourceStream stream(GetModuleHandleW(nullptr), id, L"BINRES");
    TPngImage png;
    TPicture expected;
    if (!image || !stream.Ok() || !png.LoadFromStream(stream) || !expected.Assign(png))
        return false;
    const TBitmap& shown = image->GetPicture()->Bitmap();
    const TBitmap& art = expected.Bitmap();
    if (shown.Empty() || shown.Width() != art.Width() || shown.Height() != art.Height())
        return false;
    size_t bytes = static_cast<size_t>(art.Width()) * static_cast<size_t>(art.Height()) * sizeof(uint32_t);
    return std::memcmp(shown.Pixels(), art.Pixels(), bytes) == 0;
}
