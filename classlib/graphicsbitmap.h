#pragma once

#include <windows.h>

#include <cstdint>

struct PngPixels;

// A 32-bit top-down DIB section. Pixels are 0xAARRGGBB with premultiplied
// alpha when HasAlpha(), else the alpha byte is 0: Wine's TransparentBlt
// compares whole 32-bit pixels with the key, alpha byte included (measured).
class TBitmap {
public:
    TBitmap() = default;
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // A new picture of the given size, every pixel 0 (clear black); false on
    // failure, leaving the bitmap empty. Width or height 0 gives an empty one.
    bool SetSize(int width, int height);
    void Clear();
    bool Assign(const TBitmap& other);
    bool LoadFromPng(const PngPixels& png);
    // A BITMAP resource of any colour depth, turned into 32 bits, opaque.
    bool LoadFromResourceID(HINSTANCE module, int id);

    bool Empty() const { return handle_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HBITMAP Handle() const { return handle_; }
    bool HasAlpha() const { return hasAlpha_; }
    uint32_t* Pixels() { return bits_; }
    const uint32_t* Pixels() const { return bits_; }
    // The stored pixel as a class-library colour, 0x00BBGGRR.
    uint32_t ColorAt(int x, int y) const;

    // Decoded from a PNG: its own alpha says what is see-through, never a colour key.
    bool FromPng() const { return fromPng_; }

    // Paints into `dc` over `dest`, stretched when the sizes differ. Pictures
    // with alpha are blended over what lies beneath; when `transparent` is set,
    // a bitmap (not a PNG) leaves out the pixels of its bottom-left pixel's colour.
    bool Draw(HDC dc, const RECT& dest, bool transparent) const;

private:
    HBITMAP handle_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    bool fromPng_ = false;

    void StripAlpha();
};
