/*
 * Checks the colour path from a sampled pixel to the value sent to the LEDs. Each channel goes
 * through a per-colour percentage table, and the shared brightness scales HLS lightness before the
 * tables are applied. Colours whose three channels are all below 8 are cut to black. The tables,
 * the brightness and the hand-written HLS conversions are compared with exact values and with the
 * Windows ColorRGBToHLS and ColorHLSToRGB functions.
 */
#include "ledcolorutil.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <cstdio>

namespace {

// The tables and the brightness are process-wide; every test starts from the
// start-up configuration and leaves it behind.
class LedColor : public testing::Test {
protected:
    // SetUp and TearDown both restore red 100, green 70, blue 35 and brightness 100, because these
    // settings are shared by the whole process and would otherwise leak between tests.
    void SetUp() override { Configure(100, 70, 35, 100); }
    void TearDown() override { Configure(100, 70, 35, 100); }

    static void Configure(int red, int green, int blue, int brightness)
    {
        LedMonitor_SetRedScale(red);
        LedMonitor_SetGreenScale(green);
        LedMonitor_SetBlueScale(blue);
        LedMonitor_Brightness = brightness;
    }
};

TEST(LedColorScaleTable, EntriesForEachPercentage)
{
    // Table entries are index*percent/100, truncated, but a nonzero index never drops below 1. For
    // example, 70% of 255 is 178.5 and gives 178, 10% of 9 is 0.9 and gives 1, and 0% of 255 gives
    // 1. Index 0 stays 0.
    struct Case {
        int percent;
        int index;
        int expected;
    } cases[] = {
        { 100, 0, 0 },
        { 100, 1, 1 },
        { 100, 200, 200 },
        { 100, 255, 255 },
        { 70, 0, 0 },
        { 70, 1, 1 },
        { 70, 2, 1 },
        { 70, 3, 2 },
        { 70, 255, 178 },
        { 35, 2, 1 },
        { 35, 3, 1 },
        { 35, 100, 35 },
        { 35, 255, 89 },
        { 0, 0, 0 },
        { 0, 1, 1 },
        { 0, 255, 1 },
        { 10, 9, 1 },
        { 10, 10, 1 },
        { 10, 20, 2 },
    };
    for (const Case& c : cases) {
        uint8_t table[256];
        LedMonitor_BuildScaleTable(table, c.percent);
        EXPECT_EQ(table[c.index], c.expected) << c.percent << "% at " << c.index;
    }
}

TEST(LedColorPacking, ChannelsRoundTrip)
{
    EXPECT_EQ(LedMonitor_PackColor(0x12, 0x34, 0x56), 0x123456u);
    // Each channel is masked to its low byte, so 0x1FF becomes 0xFF, 0x100 becomes 0x00 and 0x101
    // becomes 0x01. Red lands in bits 16 to 23.
    EXPECT_EQ(LedMonitor_PackColor(0x1FF, 0x100, 0x101), 0xFF0001u) << "each channel is one byte";
    uint32_t r, g, b;
    // The top byte, 0xAA here, is ignored when unpacking.
    LedMonitor_UnpackColor(0xAA123456, r, g, b);
    EXPECT_EQ(r, 0x12u);
    EXPECT_EQ(g, 0x34u);
    EXPECT_EQ(b, 0x56u);
}

TEST_F(LedColor, OutputAtFullBrightness)
{
    // Traced with the fixture's tables, 0x804020 gives red 0x80 unchanged, green 64*0.7 = 44.8 →
    // 0x2C, and blue 32*0.35 = 11.2 → 0x0B.
    struct Case {
        uint32_t sampled;
        uint32_t sent;
    } cases[] = {
        { 0xFFFFFF, 0xFFB259 }, // white through red 100, green 70, blue 35
        { 0x070707, 0x000000 }, // every channel below 8
        { 0x000000, 0x000000 },
        { 0x080000, 0x080000 }, // one channel at 8 passes the cut-off
        { 0x000800, 0x000500 },
        { 0x000008, 0x000002 },
        { 0x070708, 0x070402 }, // below 8 is cut only when all three are
        { 0x804020, 0x802C0B },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LedMonitor_OutputColor(c.sampled), c.sent) << std::hex << c.sampled;
    }
}

TEST_F(LedColor, BrightnessScalesLightnessBeforeTheTables)
{
    // Expected values are what the system's HLS conversions give for
    // lightness * brightness / 100.
    struct Case {
        uint32_t color;
        int brightness;
        uint32_t scaled;
    } cases[] = {
        { 0x0000FF, 10, 0x00001A },
        { 0x0000FF, 50, 0x000080 },
        { 0x00FF00, 99, 0x00FB00 },
        { 0xFF0000, 50, 0x800000 },
        { 0xFFFFFF, 10, 0x191919 },
        { 0xFFFFFF, 50, 0x7F7F7F },
        { 0x804020, 10, 0x0C0603 },
        { 0x804020, 50, 0x3F1F10 },
        { 0x804020, 99, 0x7D3F20 },
        { 0x123456, 50, 0x091A2B },
        { 0x123456, 99, 0x123354 },
        { 0x0A0B0C, 50, 0x050505 },
    };
    // Identity tables isolate the brightness step, so the expected values come from lightness
    // scaling alone.
    Configure(100, 100, 100, 100);
    for (const Case& c : cases) {
        EXPECT_EQ(LedMonitor_ApplyBrightness(c.color, c.brightness), c.scaled)
            << std::hex << c.color << " at " << std::dec << c.brightness << "%";
        LedMonitor_Brightness = c.brightness;
        EXPECT_EQ(LedMonitor_OutputColor(c.color), c.scaled) << "the pipeline uses the shared brightness";
        LedMonitor_Brightness = 100;
    }
    Configure(100, 70, 35, 50);
    // Brightness 50 turns white into 0x7F7F7F first. The tables then give 0x7F, 127*0.7 = 88 →
    // 0x58, and 127*0.35 = 44 → 0x2C.
    EXPECT_EQ(LedMonitor_OutputColor(0xFFFFFF), 0x7F582Cu) << "the tables apply after the brightness";
    EXPECT_EQ(LedMonitor_OutputColor(0x070707), 0u) << "the cut-off looks at the sampled colour";
}

// Our conversions must give exactly what the system's give, in both directions.
TEST(LedColorHls, MatchesTheSystemConversions)
{
    // One counter covers both loops. Every mismatch is counted, but only the first few are
    // printed, so a systematic error does not flood the output.
    int mismatches = 0;
    for (uint32_t r = 0; r < 256; ++r)
        for (uint32_t g = 0; g < 256; ++g)
            for (uint32_t b = 0; b < 256; b += 5) {
                // Builds a Windows COLORREF, which has red in the low byte, unlike
                // LedMonitor_PackColor.
                const uint32_t rgb = r | g << 8 | b << 16;
                WORD h, l, s;
                ColorRGBToHLS(rgb, &h, &l, &s);
                uint16_t oh, ol, os;
                LedColor_RgbToHls(rgb, oh, ol, os);
                if ((h != oh || l != ol || s != os) && ++mismatches <= 5)
                    ADD_FAILURE() << std::hex << rgb << std::dec << ": system " << h << "/" << l << "/" << s
                                  << ", ours " << oh << "/" << ol << "/" << os;
            }
    // Covers every hue and lightness from 0 to LedColor_HlsMax, with every fourth saturation to
    // keep the run short.
    for (int h = 0; h <= LedColor_HlsMax; ++h)
        for (int l = 0; l <= LedColor_HlsMax; ++l)
            for (int s = 0; s <= LedColor_HlsMax; s += 4) {
                const uint32_t expected = ColorHLSToRGB(h, l, s);
                const uint32_t ours = LedColor_HlsToRgb(h, l, s);
                if (expected != ours && ++mismatches <= 10)
                    ADD_FAILURE() << h << "/" << l << "/" << s << ": system " << std::hex << expected
                                  << ", ours " << ours;
            }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
