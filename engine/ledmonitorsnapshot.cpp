#include "ledmonitorsnapshot.h"

#include "scopedgdi.h"

#include <new>

LedMonitorSnapshot LedMonitor_CaptureWindowBits(HWND window, int32_t width, int32_t height)
{
    if (!window || width <= 0 || height <= 0)
        return nullptr;
    ScopedWindowDC windowDc(window);
    if (!windowDc.Get())
        return nullptr;
    ScopedMemoryDC memoryDc(windowDc.Get());
    ScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(windowDc.Get(), width, height));
    if (!memoryDc.Get() || !bitmap.Get())
        return nullptr;
    {
        ScopedSelectObject select(memoryDc.Get(), bitmap.Get());
        if (!select.Ok() || !BitBlt(memoryDc.Get(), 0, 0, width, height, windowDc.Get(), 0, 0, SRCCOPY))
            return nullptr;
    }
    LedMonitorSnapshot pixels(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
    if (!pixels)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The bitmap must not be selected into a DC while GetDIBits reads it.
    if (GetDIBits(memoryDc.Get(), bitmap.Get(), 0, height, pixels.get(), &info, DIB_RGB_COLORS) != height)
        return nullptr;
    return pixels;
}
