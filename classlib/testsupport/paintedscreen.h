#pragma once

#include <windows.h>

#include <vector>

// A rectangle of one colour on the screen.
struct ScreenArea {
    RECT Rect;
    COLORREF Color;
};

// A window over the area a capture sees (the whole screen, or the part of it
// that a stand-in's outputs cover) that shows rectangles of one colour each,
// in coordinates of that area, so that a test can paint what the capture must
// see. Not topmost: the windows of the program under test show above it.
class PaintedScreen {
public:
    explicit PaintedScreen(RECT area)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"UiTestPaintedScreen";
        RegisterClassW(&wc);
        Width = area.right - area.left;
        Height = area.bottom - area.top;
        Window = CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"", WS_POPUP, area.left, area.top,
            Width, Height, nullptr, nullptr, wc.hInstance, nullptr);
        if (Window)
            SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        Paint({ { { 0, 0, Width, Height }, RGB(0, 0, 0) } });
    }
    ~PaintedScreen()
    {
        if (Window)
            DestroyWindow(Window);
    }
    PaintedScreen(const PaintedScreen&) = delete;
    PaintedScreen& operator=(const PaintedScreen&) = delete;

    // Shown without taking the activation, and lowest of the desktop's windows when asked.
    void Show(bool bottom)
    {
        if (!Window)
            return;
        SetWindowPos(Window, bottom ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(Window);
    }
    // The areas in order, later ones over earlier ones; drawn at once.
    void Paint(std::vector<ScreenArea> areas)
    {
        Areas = std::move(areas);
        if (!Window)
            return;
        InvalidateRect(Window, nullptr, FALSE);
        UpdateWindow(Window);
        PutOnScreen();
    }

    HWND Window = nullptr;
    int Width = 0;
    int Height = 0;

private:
    // Wine copies a window's pixels to the X screen when a thread of the process
    // waits for messages, and EndPaint skips its copy within 50 ms of such a wait.
    // Measured: another thread's wait during the paint left a picture torn at a
    // random row on the screen (its top still black), and a one-shot read of the
    // screen saw it (106 of 200 paints with a thread waiting beside, none with
    // this wait). A wait of our own copies the finished picture; nothing draws
    // into it before the next paint.
    static void PutOnScreen()
    {
        GdiFlush();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    }
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<PaintedScreen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != WM_PAINT || !self)
            return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        for (const ScreenArea& a : self->Areas) {
            HBRUSH brush = CreateSolidBrush(a.Color);
            FillRect(dc, &a.Rect, brush);
            DeleteObject(brush);
        }
        EndPaint(window, &ps);
        return 0;
    }
    std::vector<ScreenArea> Areas;
};
