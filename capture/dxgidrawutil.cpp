/*
 * Copies an output's desktop area from a screen device context into another DC or a window's whole
 * client area, at the size asked.
 */
#include "dxgidrawutil.h"

#include "dxgikernelfun.h"

void Dxgi_OutputDrawToDC(const clDxgiOutput* output, HDC dc, int x, int y, int width, int height)
{
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!screen)
        return;
    const RECT r = DxgiOutputDesktopRect(output);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Same size gives a straight copy, with CAPTUREBLT taking in layered windows; otherwise
    // HALFTONE averages pixels while scaling.
    if (w == width && h == height) {
        BitBlt(dc, x, y, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, x, y, width, height, screen, r.left, r.top, w, h, SRCCOPY);
    }
    DeleteDC(screen);
}

bool Dxgi_OutputDrawToWindow(const clDxgiOutput* output, HWND window)
{
    if (!window)
        return false;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    RECT client;
    GetClientRect(window, &client);
    Dxgi_OutputDrawToDC(output, dc, 0, 0, client.right, client.bottom);
    ReleaseDC(window, dc);
    return true;
}
