/*
 * Checks window capture and black-bar detection against a real top-most popup window. The window
 * procedure fills the client area with one colour and paints near-black bars whose sizes come from
 * the global Painted. Each test repaints and captures the client area with
 * LedMonitor_CaptureWindowBits. It then inspects single pixels or the insets
 * PictureInset_DetectBlackBars finds in the capture.
 */
#include "ledmonitorsnapshot.h"
#include "pictureinsetutil.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

constexpr int32_t Width = 320;
constexpr int32_t Height = 240;
constexpr COLORREF Picture = RGB(0x30, 0x80, 0xC0);
constexpr COLORREF Bar = RGB(6, 6, 6); // below the black cut-off

struct Bars {
    // top sizes both the top and bottom bars and left both side bars, so the picture is always
    // framed symmetrically.
    int32_t top, left;
};
// Global because PaintBars is a plain window procedure with no way to reach the fixture; Paint
// sets it before each repaint.
Bars Painted = { 0, 0 };

// Handles only WM_PAINT: the whole client area gets the picture colour first, then the four bars
// over it. A size of 0 gives empty rectangles, which FillRect leaves untouched.
LRESULT CALLBACK PaintBars(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH picture = CreateSolidBrush(Picture);
    HBRUSH bar = CreateSolidBrush(Bar);
    const RECT all { 0, 0, Width, Height };
    FillRect(dc, &all, picture);
    const RECT bars[] = { { 0, 0, Width, Painted.top }, { 0, Height - Painted.top, Width, Height },
        { 0, 0, Painted.left, Height }, { Width - Painted.left, 0, Width, Height } };
    for (const RECT& r : bars)
        FillRect(dc, &r, bar);
    // The brushes are made for each paint and deleted before returning, so repeated repaints do
    // not pile up GDI objects.
    DeleteObject(picture);
    DeleteObject(bar);
    EndPaint(window, &ps);
    return 0;
}

class SnapshotWindow : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PaintBars;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LedMonitorSnapshotTest";
        RegisterClassW(&wc);
        // WS_POPUP has no border or caption, so the client area is Width x Height. Topmost and
        // shown without activation, it stays above other windows without taking focus.
        Window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP, 40, 40, Width, Height,
            nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(Window, nullptr) << GetLastError();
        ShowWindow(Window, SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        if (Window)
            DestroyWindow(Window);
    }
    void Paint(Bars bars)
    {
        Painted = bars;
        // InvalidateRect marks the whole client area, and UpdateWindow delivers WM_PAINT at once.
        // GdiFlush then pushes out batched drawing, so the capture that follows sees the new bars.
        InvalidateRect(Window, nullptr, FALSE);
        UpdateWindow(Window);
        GdiFlush();
    }
    HWND Window = nullptr;
};

TEST_F(SnapshotWindow, ReadsTheClientAreaTopRowFirst)
{
    Paint({ 10, 0 });
    LedMonitorSnapshot pixels = LedMonitor_CaptureWindowBits(Window, Width, Height);
    ASSERT_NE(pixels, nullptr);
    // The mask drops the top byte so only the colour is compared.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x060606u);
    EXPECT_EQ(pixels[10 * Width + 5] & 0xFFFFFF, 0x3080C0u) << "0x00RRGGBB, blue in the low byte";
    // The bottom bar covers rows 230..239, so row 229 (Height - 11) is the last picture row.
    EXPECT_EQ(pixels[(Height - 1) * Width] & 0xFFFFFF, 0x060606u) << "the bottom bar is the last row";
    EXPECT_EQ(pixels[(Height - 11) * Width] & 0xFFFFFF, 0x3080C0u);
}

TEST_F(SnapshotWindow, BlackBarsOfAPaintedWindow)
{
    struct Case {
        // bars is what gets painted; top and left are the insets detection should report on both
        // sides.
        Bars bars;
        int32_t top, left;
    } cases[] = {
        { { 30, 0 }, 30, 0 },
        { { 0, 40 }, 0, 40 },
        { { 20, 25 }, 20, 25 },
        { { 0, 0 }, 0, 0 },
        { { 60, 0 }, 0, 0 }, // the whole first quarter of the sample column: no bar
        { { 59, 0 }, 59, 0 },
    };
    for (const Case& c : cases) {
        Paint(c.bars);
        LedMonitorSnapshot pixels = LedMonitor_CaptureWindowBits(Window, Width, Height);
        ASSERT_NE(pixels, nullptr);
        const PictureInsets in = PictureInset_DetectBlackBars(pixels.get(), Width, Height);
        EXPECT_EQ(in.Top, c.top) << "bars " << c.bars.top << "/" << c.bars.left;
        EXPECT_EQ(in.Bottom, c.top) << "bars " << c.bars.top << "/" << c.bars.left;
        EXPECT_EQ(in.Left, c.left) << "bars " << c.bars.top << "/" << c.bars.left;
        EXPECT_EQ(in.Right, c.left) << "bars " << c.bars.top << "/" << c.bars.left;
    }
}

TEST(Snapshot, NothingWithoutAWindowOrSize)
{
    EXPECT_EQ(LedMonitor_CaptureWindowBits(nullptr, 10, 10), nullptr);
    // The desktop window is a valid handle, so this case fails only on the zero width.
    EXPECT_EQ(LedMonitor_CaptureWindowBits(GetDesktopWindow(), 0, 10), nullptr);
}

} // namespace
