/*
 * TColor values and their conversion to the COLORREF that GDI takes.
 */
#pragma once

#include <windows.h>

#include <cstdint>

// 0x00BBGGRR; a set high bit names a system colour (0x80000000 | COLOR_xxx).
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;

// The plain RGB value GDI takes.
inline COLORREF ColorToRGB(TColor color)
{
    // A set high bit makes the value negative, and its low byte is the COLOR_ index: clBtnFace
    // gives GetSysColor(COLOR_BTNFACE). Other values keep only their low 24 bits, so clNone gives
    // 0xFFFFFF.
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}
