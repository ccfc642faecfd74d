#pragma once

#include "pngdecode.h"

#include <cstddef>
#include <cstdint>

class TResourceStream;

// A decoded PNG held until it is assigned to a picture.
class TPngImage {
public:
    // False when the data is not a PNG we can read; the image is then empty.
    bool LoadFromMemory(const void* data, size_t size);
    // Reads from the stream's position to its end.
    bool LoadFromStream(TResourceStream& stream);

    bool Empty() const { return pixels_.Argb.empty(); }
    int Width() const { return pixels_.Width; }
    int Height() const { return pixels_.Height; }
    const PngPixels& Pixels() const { return pixels_; }

private:
    PngPixels pixels_;
};
