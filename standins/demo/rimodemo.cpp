// rimodemo.exe: the desktop of the demo run.
//   rimodemo paint       a full-screen picture whose edges move through the
//                        colours; RIMO's and Wine's tray window kept beside it
//                        (the run's screenshots come from termsim, with the LEDs)
//   rimodemo stop        closes RIMO the way the setup programs do, then the painter
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "dxgistandin.h"

namespace {

constexpr wchar_t QuitEventName[] = L"Local\\RimoDemo.quit";
constexpr int BandDepth = 80;
constexpr int Segments = 24;
constexpr UINT FrameMs = 100;
constexpr DWORD KeepBesideEveryMs = 1000;

DWORD Started = 0;

COLORREF Hue(double turns)
{
    const double h = (turns - std::floor(turns)) * 6.0;
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const int up = static_cast<int>(255 * f), down = static_cast<int>(255 * (1 - f));
    switch (sector) {
    case 0:
        return RGB(255, up, 0);
    case 1:
        return RGB(down, 255, 0);
    case 2:
        return RGB(0, 255, up);
    case 3:
        return RGB(0, down, 255);
    case 4:
        return RGB(up, 0, 255);
    default:
        return RGB(255, 0, down);
    }
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color)
{
    RECT rect = { l, t, r, b };
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Each edge a run of segments whose colours travel round the screen.
void PaintDesktop(HDC dc, int w, int h)
{
    const double t = (GetTickCount() - Started) / 8000.0;
    Fill(dc, 0, 0, w, h, RGB(24, 24, 32));
    for (int i = 0; i < Segments; ++i) {
        const double along = double(i) / Segments;
        const int x0 = w * i / Segments, x1 = w * (i + 1) / Segments;
        const int y0 = h * i / Segments, y1 = h * (i + 1) / Segments;
        Fill(dc, x0, 0, x1, BandDepth, Hue(t + along / 4));
        Fill(dc, x0, h - BandDepth, x1, h, Hue(t + 0.5 - along / 4));
        Fill(dc, 0, y0, BandDepth, y1, Hue(t + 0.75 - along / 4));
        Fill(dc, w - BandDepth, y0, w, y1, Hue(t + 0.25 + along / 4));
    }
}

LRESULT CALLBACK PainterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        PaintDesktop(dc, r.right, r.bottom);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Moves the window beside the outputs' area when it stands inside it and the
// screen has room there; top is where it goes from the screen's top, -1 for
// centred.
void MoveBeside(HWND window, const RECT& area, int top)
{
    RECT r;
    if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &r) || r.left >= area.right)
        return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (screenW - area.right < w)
        return;
    const int left = int(area.right) + (screenW - int(area.right) - w) / 2;
    SetWindowPos(window, nullptr, left, top >= 0 ? top : std::max(0, (screenH - h) / 2), 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// RIMO's window stands centred on the screen and Wine's tray window (shown
// when the display has no tray of its own) at its top left: both inside the
// outputs' area, where they would hide the moving picture from the LEDs.
// They go beside it, where screen.png still shows them.
void KeepWindowsBesideTheOutputs(const RECT& area)
{
    MoveBeside(FindWindowW(L"TForm", L"RIMO"), area, -1);
    MoveBeside(FindWindowW(L"__winex11_standalone_tray", nullptr), area, 0);
}

int Paint()
{
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, QuitEventName);
    Started = GetTickCount();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PainterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"RimoDemoDesktop";
    RegisterClassW(&wc);
    // The picture covers what the DXGI stand-in's outputs show, not the whole X screen.
    const RECT area = StandinDxgi_OutputsArea();
    const int w = area.right, h = area.bottom;
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"RIMO demo desktop",
        WS_POPUP, 0, 0, w, h, nullptr, nullptr, wc.hInstance, nullptr);
    if (!quit || !window)
        return 1;
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(window, 1, FrameMs, nullptr);
    DWORD lastKept = 0;
    for (;;) {
        DWORD wait = MsgWaitForMultipleObjects(1, &quit, FALSE, 100, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0)
            break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (GetTickCount() - lastKept >= KeepBesideEveryMs) {
            lastKept = GetTickCount();
            KeepWindowsBesideTheOutputs(area);
        }
    }
    DestroyWindow(window);
    CloseHandle(quit);
    return 0;
}

int Stop()
{
    HWND rimo = FindWindowW(L"TApplication", L"RIMO ");
    if (rimo) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(rimo, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    }
    HANDLE quit = OpenEventW(EVENT_MODIFY_STATE, FALSE, QuitEventName);
    if (quit) {
        SetEvent(quit);
        CloseHandle(quit);
    }
    return rimo ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "paint" && argc == 2)
        return Paint();
    if (verb == "stop")
        return Stop();
    std::fprintf(stderr, "usage: rimodemo paint | rimodemo stop\n");
    return 2;
}
