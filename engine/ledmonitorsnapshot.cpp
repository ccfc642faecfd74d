/*
 * Captures what a monitor shows as a top-down 32-bit pixel buffer. A temporary capture form is
 * placed just right of the whole desktop at the monitor's size, the output is drawn into it, and
 * the window DC is copied through a compatible bitmap and read back with GetDIBits. Every failure
 * gives a null snapshot, and a form once created is always closed and deleted.
 */
#include "ledmonitorsnapshot.h"

#include "dxgicaptureform.h"
#include "dxgidrawutil.h"
#include "dxgikernelfun.h"
#include "forms.h"
#include "ledmonitor.h"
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
    // The count is multiplied in size_t; with nothrow a failed allocation gives null instead of
    // throwing.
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

LedMonitorSnapshot LedMonitor_Snapshot(const clLedMonitor* monitor)
{
    RECT desktop;
    if (!monitor || !monitor->Output || !DxgiGetDesktopRect(&desktop))
        return nullptr;
    TForm* form = CaptureForm_Create();
    if (!form)
        return nullptr;
    // Outside every monitor, so that the form does not draw itself.
    CaptureForm_ShowAt(form, desktop.right + 1, form->GetTop(), monitor->Width, monitor->Height);
    LedMonitorSnapshot pixels;
    // Pixels are read only when the output was drawn into the form; otherwise the snapshot stays
    // null.
    if (Dxgi_OutputDrawToWindow(monitor->Output, form->GetHandle()))
        pixels = LedMonitor_CaptureWindowBits(form->GetHandle(), monitor->Width, monitor->Height);
    form->Close();
    delete form;
    return pixels;
}
