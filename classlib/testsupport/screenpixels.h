#pragma once

// Reading the screen back, for tests and for the demo's screenshots: no class
// library, only GDI.

#include <windows.h>

#include <cstdint>
#include <vector>

// A rectangle of what a device context shows, row by row (0x00RRGGBB);
// empty when unreadable.
inline std::vector<uint32_t> DcPixels(HDC source, POINT origin, int width, int height)
{
    std::vector<uint32_t> pixels;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, source, origin.x, origin.y, SRCCOPY)) {
            GdiFlush();
            const auto* p = static_cast<const uint32_t*>(bits);
            pixels.assign(p, p + static_cast<size_t>(width) * height);
            // Colours only: a blit into a 32-bit DIB promises nothing for the fourth byte.
            for (uint32_t& c : pixels)
                c &= 0xFFFFFF;
        }
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    return pixels;
}

// A screen rectangle's pixels, as the screen shows them.
inline std::vector<uint32_t> ScreenPixels(POINT origin, int width, int height)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return {};
    std::vector<uint32_t> pixels = DcPixels(screen, origin, width, height);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A window's client area as the window itself holds it, whether or not the
// screen shows it yet.
inline std::vector<uint32_t> WindowPixels(HWND window, int width, int height)
{
    HDC dc = GetDC(window);
    if (!dc)
        return {};
    std::vector<uint32_t> pixels = DcPixels(dc, POINT { 0, 0 }, width, height);
    ReleaseDC(window, dc);
    return pixels;
}
