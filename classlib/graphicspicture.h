#pragma once

#include "graphicsbitmap.h"

class TPngImage;

// What an image control shows: one bitmap, taken as a copy of whatever is
// assigned. Whoever shows the picture learns of every change through the
// change hook.
class TPicture {
public:
    using ChangeHook = void (*)(void* data);

    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    bool Assign(const TPicture& other);
    bool Assign(const TPngImage& png);
    bool Assign(const TBitmap& bitmap);
    bool LoadFromResourceID(HINSTANCE module, int id);
    void Clear();

    bool Empty() const { return bitmap_.Empty(); }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    const TBitmap& Bitmap() const { return bitmap_; }

    void SetOnChange(ChangeHook hook, void* data)
    {
        hook_ = hook;
        hookData_ = data;
    }

private:
    bool Changed(bool result);

    TBitmap bitmap_;
    ChangeHook hook_ = nullptr;
    void* hookData_ = nullptr;
};
