/*
 * Paints a control tree into an off-screen 32-bit DIB, copies its pixels out and reads single
 * pixels back as library colours.
 */
#include "renderhook.h"

#include <cstring>

TColor TRenderedImage::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return clNone;
    uint32_t p = Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    // Swaps red and blue: 0x00112233 becomes 0x00332211.
    return static_cast<TColor>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
}

bool RenderControlTree(TWinControl* control, TRenderedImage& image)
{
    int width = control->GetClientWidth();
    int height = control->GetClientHeight();
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so the first row of Pixels is the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    control->PaintTree(dc, true);
    // Flushes batched GDI drawing so the bits are complete before they are copied.
    GdiFlush();
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(image.Pixels.data(), bits, image.Pixels.size() * sizeof(uint32_t));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return true;
}
