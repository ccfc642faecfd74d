/*
 * Loads PNG data into a TPngImage through Png_Decode, either from memory or from a resource
 * stream.
 */
#include "pngimage.h"

#include "resourcestream.h"

bool TPngImage::LoadFromMemory(const void* data, size_t size)
{
    return Png_Decode(static_cast<const uint8_t*>(data), size, pixels_);
}

bool TPngImage::LoadFromStream(TResourceStream& stream)
{
    if (!stream.Ok()) {
        pixels_ = PngPixels {};
        return false;
    }
    const size_t at = stream.Position();
    // Decodes from the current position to the end, then seeks to the end whether or not decoding
    // succeeded.
    const bool ok = LoadFromMemory(stream.Memory() + at, stream.Size() - at);
    stream.Seek(stream.Size());
    return ok;
}
