/*
 * Turns a sampled colour into the colour sent to the LEDs. OutputColor drops near-black.
 * CorrectColor then scales lightness by the global brightness through an integer HLS round trip on
 * a 0..240 scale, and maps each channel through its scale table. The tables start at 100 per cent,
 * which leaves values unchanged, and the per-channel setters rebuild them.
 */
#include "ledcolorutil.h"

#include <algorithm>

std::atomic<int32_t> LedMonitor_Brightness { 100 };

namespace {

constexpr int RgbMax = 255;
constexpr int HlsMax = LedColor_HlsMax;
// The hue given to greys, whose hue has no meaning.
constexpr int HueUndefined = HlsMax * 2 / 3;

// Filled before any LED thread runs and never changed afterwards.
uint8_t RedTable[256];
uint8_t GreenTable[256];
uint8_t BlueTable[256];

// Runs during static initialisation, so the tables hold identity values before any call.
struct ScaleTablesAtStart {
    ScaleTablesAtStart()
    {
        LedMonitor_BuildScaleTable(RedTable, 100);
        LedMonitor_BuildScaleTable(GreenTable, 100);
        LedMonitor_BuildScaleTable(BlueTable, 100);
    }
} scaleTablesAtStart;

int HueDelta(int cMax, int channel, int span)
{
    // Rounded form of (cMax - channel) * 40 / span.
    return ((cMax - channel) * (HlsMax / 6) + span / 2) / span;
}

int HueToChannel(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    // Piecewise: rises over the first sixth of the circle, stays at n2 until the half, then falls
    // until two-thirds.
    if (hue < HlsMax / 6)
        return n1 + ((n2 - n1) * hue + HlsMax / 12) / (HlsMax / 6);
    if (hue < HlsMax / 2)
        return n2;
    if (hue < HlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (HlsMax * 2 / 3 - hue) + HlsMax / 12) / (HlsMax / 6);
    return n1;
}

uint32_t ToByte(int hlsValue)
{
    // Rounds to nearest: 120 gives (120 * 255 + 120) / 240 = 128.
    int v = (hlsValue * RgbMax + HlsMax / 2) / HlsMax;
    return static_cast<uint32_t>(std::clamp(v, 0, RgbMax));
}

} // namespace

uint32_t LedMonitor_PackColor(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

void LedMonitor_UnpackColor(uint32_t color, uint32_t& red, uint32_t& green, uint32_t& blue)
{
    red = color >> 16 & 0xFF;
    green = color >> 8 & 0xFF;
    blue = color & 0xFF;
}

void LedMonitor_BuildScaleTable(uint8_t (&table)[256], int percent)
{
    for (int i = 0; i < 256; ++i) {
        // At 50 per cent, 255 becomes 127 and 1 becomes 0, which is then raised to 1.
        int v = percent == 100 ? i : i * percent / 100;
        if (v == 0 && i > 0)
            v = 1;
        table[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

void LedMonitor_SetRedScale(int percent)
{
    LedMonitor_BuildScaleTable(RedTable, percent);
}

void LedMonitor_SetGreenScale(int percent)
{
    LedMonitor_BuildScaleTable(GreenTable, percent);
}

void LedMonitor_SetBlueScale(int percent)
{
    LedMonitor_BuildScaleTable(BlueTable, percent);
}

uint32_t LedMonitor_OutputColor(uint32_t color)
{
    // The mask keeps the upper five bits of each channel, so 0x070707 gives 0 while 0x080000 goes
    // on.
    if ((color & 0xF8F8F8) == 0)
        return 0;
    return LedMonitor_CorrectColor(color);
}

uint32_t LedMonitor_CorrectColor(uint32_t color)
{
    int32_t brightness = LedMonitor_Brightness.load(std::memory_order_relaxed);
    // At 100 the HLS round trip is skipped, so it cannot shift the colour through rounding.
    if (brightness != 100)
        color = LedMonitor_ApplyBrightness(color, brightness);
    uint32_t red, green, blue;
    LedMonitor_UnpackColor(color, red, green, blue);
    return LedMonitor_PackColor(RedTable[red], GreenTable[green], BlueTable[blue]);
}

uint32_t LedMonitor_ApplyBrightness(uint32_t color, int32_t brightness)
{
    uint16_t hue, lightness, saturation;
    LedColor_RgbToHls(color, hue, lightness, saturation);
    // Lightness 120 at brightness 50 becomes 60; brightness above 100 is capped at 240.
    int scaled = std::clamp(lightness * brightness / 100, 0, HlsMax);
    return LedColor_HlsToRgb(hue, static_cast<uint16_t>(scaled), saturation);
}

void LedColor_RgbToHls(uint32_t rgb, uint16_t& hue, uint16_t& lightness, uint16_t& saturation)
{
    const int r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
    const int cMax = std::max({ r, g, b });
    const int cMin = std::min({ r, g, b });
    const int sum = cMax + cMin;
    // Rounded: white gives sum 510 and lightness 240.
    const int l = (sum * HlsMax + RgbMax) / (2 * RgbMax);
    lightness = static_cast<uint16_t>(l);
    if (cMax == cMin) {
        hue = HueUndefined;
        saturation = 0;
        return;
    }
    const int span = cMax - cMin;
    // The divisor depends on which half of the lightness range the colour lies in.
    const int room = l <= HlsMax / 2 ? sum : 2 * RgbMax - sum;
    saturation = static_cast<uint16_t>((span * HlsMax + room / 2) / room);

    const int rDelta = HueDelta(cMax, r, span);
    const int gDelta = HueDelta(cMax, g, span);
    const int bDelta = HueDelta(cMax, b, span);
    int h;
    // The sector with the largest channel sets the base: 0, 80 or 160.
    if (r == cMax)
        h = bDelta - gDelta;
    else if (g == cMax)
        h = HlsMax / 3 + rDelta - bDelta;
    else
        h = HlsMax * 2 / 3 + gDelta - rDelta;
    if (h < 0)
        h += HlsMax;
    if (h > HlsMax)
        h -= HlsMax;
    hue = static_cast<uint16_t>(h);
}

uint32_t LedColor_HlsToRgb(uint16_t hue, uint16_t lightness, uint16_t saturation)
{
    uint32_t r, g, b;
    if (saturation == 0) {
        // A grey with lightness 120 gives 127 in each channel.
        r = g = b = static_cast<uint32_t>(std::min(lightness * RgbMax / HlsMax, RgbMax));
    } else {
        const int l = lightness, s = saturation;
        const int n2 = l <= HlsMax / 2 ? (l * (HlsMax + s) + HlsMax / 2) / HlsMax
                                       : l + s - (l * s + HlsMax / 2) / HlsMax;
        const int n1 = 2 * l - n2;
        r = ToByte(HueToChannel(n1, n2, hue + HlsMax / 3));
        g = ToByte(HueToChannel(n1, n2, hue));
        b = ToByte(HueToChannel(n1, n2, hue - HlsMax / 3));
    }
    return r | g << 8 | b << 16;
}
