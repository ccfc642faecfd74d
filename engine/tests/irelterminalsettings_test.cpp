/*
 * Checks that terminal settings start from fixed defaults and that each header's LED map works as
 * a bitmap. LED n sits in byte n/8 at bit n%8. Indices outside 0..95 are ignored by every map
 * call, and the all-on check looks only at the first LedCount bits. Init sets every field, while
 * Defaults resets everything except IsStart.
 */
#include "irelterminalsettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A default header has 15 LEDs, is not reversed, and has every map byte at 0xFF, so all of its
// LEDs are on.
void ExpectDefaultHeader(const HeaderSettings& h)
{
    EXPECT_EQ(h.LedCount, 15);
    EXPECT_FALSE(h.Reverse);
    for (uint8_t byte : h.LedMap)
        EXPECT_EQ(byte, 0xFF);
}

TEST(TerminalSettings, InitGivesTheDefaults)
{
    TerminalSettings s;
    // Filling with 0x5A first means each checked field must have been written by Init rather than
    // left over from the stack.
    std::memset(&s, 0x5A, sizeof s);
    IrelTerminal_SettingsInit(s);
    EXPECT_FALSE(s.IsStart);
    EXPECT_EQ(s.LogoEffect, 2);
    EXPECT_EQ(s.LogoColor, 0);
    EXPECT_EQ(s.Monitor, 0);
    EXPECT_EQ(s.StripLeft, 0);
    EXPECT_EQ(s.StripTop, 1);
    EXPECT_EQ(s.StripRight, 2);
    EXPECT_EQ(s.StripBottom, 3);
    for (const HeaderSettings& h : s.Headers)
        ExpectDefaultHeader(h);
}

TEST(TerminalSettings, DefaultsKeepIsStart)
{
    TerminalSettings s;
    IrelTerminal_SettingsInit(s);
    // Change fields in both the top level and one header so the test can see that Defaults reaches
    // the headers too.
    s.IsStart = true;
    s.LogoColor = 7;
    s.Headers[2].LedCount = 90;
    s.Headers[2].Reverse = true;
    IrelTerminal_LedMapClearAll(s.Headers[2]);
    IrelTerminal_SettingsDefaults(s);
    EXPECT_TRUE(s.IsStart);
    EXPECT_EQ(s.LogoColor, 0);
    ExpectDefaultHeader(s.Headers[2]);
}

TEST(TerminalSettings, LedMapSingleLeds)
{
    HeaderSettings h;
    IrelTerminal_HeaderDefaults(h);
    IrelTerminal_LedMapClearAll(h);
    for (uint8_t byte : h.LedMap)
        EXPECT_EQ(byte, 0);

    IrelTerminal_LedMapSet(h, 0);
    // LED 9 is byte 9/8 = 1, bit 9%8 = 1, giving 0x02. LED 95 is byte 11, bit 7, giving 0x80,
    // which is the highest index accepted.
    IrelTerminal_LedMapSet(h, 9);
    IrelTerminal_LedMapSet(h, 95);
    EXPECT_EQ(h.LedMap[0], 0x01);
    EXPECT_EQ(h.LedMap[1], 0x02);
    EXPECT_EQ(h.LedMap[11], 0x80);
    EXPECT_TRUE(IrelTerminal_LedMapTest(h, 9));
    EXPECT_FALSE(IrelTerminal_LedMapTest(h, 8));
    IrelTerminal_LedMapClear(h, 9);
    EXPECT_FALSE(IrelTerminal_LedMapTest(h, 9));
    EXPECT_EQ(h.LedMap[1], 0x00);
}

TEST(TerminalSettings, LedIndexOutsideTheMapChangesNothing)
{
    HeaderSettings h;
    IrelTerminal_HeaderDefaults(h);
    HeaderSettings before = h;
    // Negative indices and indices from 96 up must neither change the map nor read as set.
    for (int led : { -1, 96, 1000, -1000 }) {
        IrelTerminal_LedMapClear(h, led);
        EXPECT_FALSE(IrelTerminal_LedMapTest(h, led)) << led;
    }
    EXPECT_EQ(std::memcmp(h.LedMap, before.LedMap, sizeof h.LedMap), 0);
    IrelTerminal_LedMapClearAll(h);
    IrelTerminal_LedMapSet(h, 96);
    IrelTerminal_LedMapSet(h, -1);
    for (uint8_t byte : h.LedMap)
        EXPECT_EQ(byte, 0);
}

TEST(TerminalSettings, AllOnCountsOnlyTheHeadersLeds)
{
    HeaderSettings h;
    IrelTerminal_HeaderDefaults(h);
    IrelTerminal_LedMapClearAll(h);
    for (int i = 0; i < 15; ++i)
        IrelTerminal_LedMapSet(h, i);
    // Only bits 0 to 14 count for 15 LEDs, so the unused bits in byte 1 do not matter.
    EXPECT_TRUE(IrelTerminal_LedMapIsAllOn(h)) << "bit 15 is clear but outside 15 LEDs";
    IrelTerminal_LedMapClear(h, 14);
    EXPECT_FALSE(IrelTerminal_LedMapIsAllOn(h));
    IrelTerminal_LedMapSet(h, 14);
    IrelTerminal_LedMapClear(h, 0);
    EXPECT_FALSE(IrelTerminal_LedMapIsAllOn(h));

    h.LedCount = 0;
    // With zero LEDs there is nothing to check, so the answer is true.
    EXPECT_TRUE(IrelTerminal_LedMapIsAllOn(h));
    h.LedCount = 90;
    IrelTerminal_LedMapSetAll(h);
    EXPECT_TRUE(IrelTerminal_LedMapIsAllOn(h));
    IrelTerminal_LedMapClear(h, 89);
    EXPECT_FALSE(IrelTerminal_LedMapIsAllOn(h));
}

} // namespace
