#pragma once

// The logo swatches as the user sees them, written as red, green, blue.

#include "colors.h"
#include "terminalreportutil.h"

constexpr TColor Rgb(int r, int g, int b)
{
    return static_cast<TColor>(r | g << 8 | b << 16);
}

// Face, shade (disabled) and outline (selected) of each LogoColor.
struct LogoSwatchColors {
    TColor Face, Shade, Outline;
};
inline constexpr LogoSwatchColors kSwatches[IrelTerminal_LogoColorCount] = {
    { Rgb(255, 0, 0), Rgb(77, 0, 0), Rgb(255, 255, 255) },
    { Rgb(255, 255, 0), Rgb(77, 77, 0), Rgb(255, 255, 255) },
    { Rgb(0, 255, 0), Rgb(0, 77, 0), Rgb(255, 255, 255) },
    { Rgb(0, 255, 255), Rgb(0, 77, 77), Rgb(255, 255, 255) },
    { Rgb(0, 0, 255), Rgb(0, 0, 77), Rgb(255, 255, 255) },
    { Rgb(255, 0, 255), Rgb(77, 0, 77), Rgb(255, 255, 255) },
    { Rgb(255, 255, 255), Rgb(77, 77, 77), Rgb(48, 48, 48) },
    { Rgb(241, 90, 36), Rgb(73, 27, 11), Rgb(255, 255, 255) },
    { Rgb(0, 104, 55), Rgb(0, 31, 17), Rgb(255, 255, 255) },
    { Rgb(81, 0, 255), Rgb(24, 0, 77), Rgb(255, 255, 255) },
    { Rgb(158, 0, 93), Rgb(48, 0, 28), Rgb(255, 255, 255) },
    { Rgb(96, 96, 96), Rgb(29, 29, 29), Rgb(255, 255, 255) },
};
