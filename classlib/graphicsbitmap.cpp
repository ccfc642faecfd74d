/*
 * Wraps a 32-bit top-down DIB section whose pixel memory is written directly. SetSize allocates
 * and zeroes it. The loaders fill it either from decoded PNG pixels, premultiplied, or from a
 * bitmap resource converted by GetDIBits. hasAlpha_ and fromPng_ steer Draw, which selects the
 * bitmap into a temporary memory DC and then alpha-blends, colour-key blits or stretch-copies it.
 * Each reload starts with Clear, so a failure after sizing leaves an empty bitmap.
 */
#include "graphicsbitmap.h"

#include "pngdecode.h"

#include <cstring>

namespace {

// Memory DC that puts back the object first replaced by Select before deleting itself, so the
// bitmap is deselected and the DC's own default object is restored.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible)
        : dc_(CreateCompatibleDC(compatible))
    {
    }
    ~MemoryDc()
    {
        if (old_)
            SelectObject(dc_, old_);
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    bool Select(HGDIOBJ obj)
    {
        if (!dc_)
            return false;
        HGDIOBJ old = SelectObject(dc_, obj);
        // Only the first replaced object is kept: that is the DC's original, which must be back in
        // place before DeleteDC.
        if (!old_)
            old_ = old;
        return old != nullptr;
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// Example: 0x80FF4020 (alpha 128) gives red (255*128+127)/255 = 128, green (64*128+127)/255 = 32
// and blue (32*128+127)/255 = 16, so 0x80802010. The +127 rounds to the nearest value.
uint32_t Premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8)
        | scale(argb & 0xFF);
}

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down: row 0 is the top, and pixel (x, y) sits at index y
    // * width + x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

} // namespace

TBitmap::~TBitmap()
{
    Clear();
}

void TBitmap::Clear()
{
    if (handle_)
        DeleteObject(handle_);
    handle_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
    hasAlpha_ = false;
    fromPng_ = false;
}

bool TBitmap::SetSize(int width, int height)
{
    Clear();
    // Zero width or height succeeds with an empty bitmap; a negative size fails.
    if (width <= 0 || height <= 0)
        return width >= 0 && height >= 0;
    BITMAPINFO bi = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle || !bits) {
        if (handle)
            DeleteObject(handle);
        return false;
    }
    handle_ = handle;
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    // The byte count is computed in size_t so that large pictures do not overflow int.
    std::memset(bits_, 0, size_t(width) * height * sizeof(uint32_t));
    return true;
}

bool TBitmap::Assign(const TBitmap& other)
{
    if (&other == this)
        return true;
    if (!SetSize(other.width_, other.height_))
        return false;
    // An empty source was sized 0 x 0 and left this bitmap empty, so there is nothing to copy.
    if (other.bits_)
        std::memcpy(bits_, other.bits_, size_t(width_) * height_ * sizeof(uint32_t));
    hasAlpha_ = other.hasAlpha_;
    fromPng_ = other.fromPng_;
    return true;
}

bool TBitmap::LoadFromPng(const PngPixels& png)
{
    if (!SetSize(png.Width, png.Height))
        return false;
    const size_t count = size_t(png.Width) * png.Height;
    // The decoder must supply at least Width * Height pixels; a short buffer leaves an empty
    // bitmap.
    if (png.Argb.size() < count) {
        Clear();
        return false;
    }
    bool anyClear = false;
    for (size_t i = 0; i < count; ++i) {
        bits_[i] = Premultiply(png.Argb[i]);
        anyClear |= (png.Argb[i] >> 24) != 255;
    }
    // An all-opaque PNG is drawn like an ordinary bitmap, which is faster.
    hasAlpha_ = anyClear;
    fromPng_ = true;
    // Opaque pictures get the alpha byte zeroed, so they take the layout the colour-key path
    // expects.
    if (!hasAlpha_)
        StripAlpha();
    return true;
}

bool TBitmap::LoadFromResourceID(HINSTANCE module, int id)
{
    HBITMAP loaded = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!loaded)
        return false;
    BITMAP info {};
    bool ok = GetObjectW(loaded, sizeof info, &info) == sizeof info && SetSize(info.bmWidth, info.bmHeight);
    if (ok) {
        BITMAPINFO bi = TopDown32(width_, height_);
        HDC screen = GetDC(nullptr);
        // GetDIBits converts the resource into this bitmap's 32-bit top-down layout and returns
        // the number of rows copied. Anything short of the full height counts as failure.
        ok = GetDIBits(screen, loaded, 0, UINT(height_), bits_, &bi, DIB_RGB_COLORS) == height_;
        ReleaseDC(nullptr, screen);
    }
    DeleteObject(loaded);
    if (!ok) {
        Clear();
        return false;
    }
    return true;
}

void TBitmap::StripAlpha()
{
    for (size_t i = 0, n = size_t(width_) * height_; i < n; ++i)
        bits_[i] &= 0x00FFFFFFu;
}

uint32_t TBitmap::ColorAt(int x, int y) const
{
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint32_t p = bits_[size_t(y) * width_ + x];
    // Swaps the red and blue bytes: the stored 0x00RRGGBB becomes 0x00BBGGRR.
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

bool TBitmap::Draw(HDC dc, const RECT& dest, bool transparent) const
{
    if (!handle_)
        return false;
    MemoryDc source(dc);
    if (!source.Select(handle_))
        return false;
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    if (hasAlpha_) {
        BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        // gdi32's own entries: msimg32 is no known DLL, so importing it would let a
        // same-named file beside the program load first.
        return GdiAlphaBlend(dc, dest.left, dest.top, w, h, source.Get(), 0, 0, width_, height_, blend);
    }
    // The key is the bottom-left pixel, row height_ - 1 in this top-down layout.
    if (transparent && !fromPng_) {
        return GdiTransparentBlt(
            dc, dest.left, dest.top, w, h, source.Get(), 0, 0, width_, height_, ColorAt(0, height_ - 1));
    }
    // COLORONCOLOR drops pixels when shrinking instead of blending them.
    SetStretchBltMode(dc, COLORONCOLOR);
    return StretchBlt(dc, dest.left, dest.top, w, h, source.Get(), 0, 0, width_, height_, SRCCOPY);
}
