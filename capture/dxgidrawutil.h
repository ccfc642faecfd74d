#pragma once
// Screen pictures of an output through GDI, for the monitor preview and snapshots.

#include <windows.h>

class clDxgiOutput;

void Dxgi_OutputDrawToDC(const clDxgiOutput* output, HDC dc, int x, int y, int width, int height);
bool Dxgi_OutputDrawToWindow(const clDxgiOutput* output, HWND window);
