#pragma once

// A picture of bands along the four edges over the segments of LEDs 1 to 13
// of each 15-LED strip, and what the terminal shows for it through the
// 100/70/35 colour tables (white as 0xFFB259, blue as 0x000059); the corner
// LEDs 0 and 14 see black. Top header 1, bottom 3, left 0, right 2.
#include "paintedscreen.h"
#include "terminalprotocolsim.h"

#include <windows.h>

#include <cstdint>
#include <vector>

struct EdgePicture {
    const char* Name;
    COLORREF Top, Bottom, Left, Right;
    uint32_t TopLed, BottomLed, LeftLed, RightLed;
};

constexpr EdgePicture EdgePictureA = { "A", RGB(255, 255, 255), RGB(0, 0, 255), RGB(255, 0, 0),
    RGB(0, 255, 0), 0xFFB259, 0x000059, 0xFF0000, 0x00B200 };
constexpr EdgePicture EdgePictureB = { "B", RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 255, 0),
    RGB(0, 0, 255), 0xFF0000, 0xFFB259, 0x00B200, 0x000059 };
constexpr EdgePicture EdgePictureC = { "C", RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 255, 255),
    RGB(255, 0, 0), 0x000059, 0x00B200, 0xFFB259, 0xFF0000 };

// The areas to paint on a screen of width x height, black elsewhere.
inline std::vector<ScreenArea> EdgePicture_Areas(const EdgePicture& p, int width, int height)
{
    const int cx = width / 15, cy = height / 15;
    return { { { 0, 0, width, height }, RGB(0, 0, 0) }, { { cx, 0, 14 * cx, 20 }, p.Top },
        { { cx, height - 20, 14 * cx, height }, p.Bottom }, { { 0, cy, 20, 14 * cy }, p.Left },
        { { width - 20, cy, width, 14 * cy }, p.Right } };
}

inline bool EdgePicture_Shown(const TerminalProtocolState& s, const EdgePicture& p)
{
    const auto strip = [](uint32_t colour) {
        std::vector<uint32_t> leds(15, colour);
        leds.front() = leds.back() = 0;
        return leds;
    };
    return s.Leds(1, 15) == strip(p.TopLed) && s.Leds(3, 15) == strip(p.BottomLed)
        && s.Leds(0, 15) == strip(p.LeftLed) && s.Leds(2, 15) == strip(p.RightLed);
}
