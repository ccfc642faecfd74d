#pragma once

#include "wincontrol.h"

#include <vector>

// What a window's control tree draws, read back without a screenshot.
struct TRenderedImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels; // top-down rows, 0x00RRGGBB

    // The pixel as a library colour (0x00BBGGRR); clNone outside the image.
    TColor Pixel(int x, int y) const;
};

// Paints the control's client area, its windowless children and its child
// windows (in their z-order) into a bitmap.
bool RenderControlTree(TWinControl* control, TRenderedImage& image);
