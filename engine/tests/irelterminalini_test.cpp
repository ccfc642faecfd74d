/*
 * Tests the in-memory side of terminal settings, with no files involved. One part is the
 * 24-character hex text of an LED map, decoded and encoded; the other is
 * IrelTerminal_CorrectSettings, which brings each field that was read back into its range. The
 * text holds two hex digits per byte, with byte 0 first, and LED n is bit n % 8 of byte n / 8.
 */
#include "irelterminalini.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const HeaderSettings& h)
{
    // The buffer is one byte longer than the text, to hold the terminating null.
    char text[IrelTerminal_LedMapTextLength + 1];
    IrelTerminal_LedMapToText(h, text);
    return text;
}

TEST(LedMapText, DecodesEitherCaseAndBadDigits)
{
    const struct {
        const char* Text;
        // Bytes a case does not list are zero, so FF7F followed by zeros sets only bytes 0 and 1.
        uint8_t Bytes[IrelTerminal_LedMapBytes];
    } cases[] = {
        { "FF7F00000000000000000000", { 0xFF, 0x7F } },
        { "ffffffffffffffffffffffff",
            { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "00000000000000000000FF00", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0 } },
        { "aB0c9D000000000000000000", { 0xAB, 0x0C, 0x9D } },
        // A bad high digit sets the upper four bits, a bad low digit the whole byte.
        { "G50x A5G-G\xF0"
          "0000000000000",
            { 0xF5, 0xFF, 0xFA, 0xFF, 0xFF, 0xF0 } },
    };
    // For the bad-digit case: G5 gives F5, 0x gives FF, " A" (space, A) gives FA, and the byte
    // \xF0 followed by 0 gives F0.
    for (const auto& c : cases) {
        HeaderSettings h;
        IrelTerminal_LedMapClearAll(h);
        ASSERT_TRUE(IrelTerminal_LedMapFromText(h, c.Text)) << c.Text;
        for (int k = 0; k < IrelTerminal_LedMapBytes; ++k)
            EXPECT_EQ(h.LedMap[k], c.Bytes[k]) << c.Text << " byte " << k;
    }
}

TEST(LedMapText, OnlyTwentyFourCharactersAreTaken)
{
    for (const char* text : { "", "FF7F", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "00000000000000000000000",
             "0000000000000000000000000" }) {
        HeaderSettings h;
        // The defaults with LED 5 cleared give a known map, which a refused decode must leave
        // unchanged byte for byte.
        IrelTerminal_HeaderDefaults(h);
        IrelTerminal_LedMapClear(h, 5);
        const HeaderSettings before = h;
        EXPECT_FALSE(IrelTerminal_LedMapFromText(h, text)) << '"' << text << '"';
        EXPECT_EQ(std::memcmp(h.LedMap, before.LedMap, sizeof h.LedMap), 0) << '"' << text << '"';
    }
    HeaderSettings h;
    // A null text is refused as well.
    EXPECT_FALSE(IrelTerminal_LedMapFromText(h, nullptr));
}

TEST(LedMapText, EncodesUpperCaseByteZeroFirst)
{
    HeaderSettings h;
    IrelTerminal_LedMapClearAll(h);
    for (int led = 0; led < 15; ++led)
        IrelTerminal_LedMapSet(h, led);
    IrelTerminal_LedMapSet(h, 95);
    IrelTerminal_LedMapSet(h, 89);
    // LEDs 0 to 14 give FF 7F. LED 89 is bit 1 and LED 95 is bit 7 of byte 11, which together make
    // 82.
    EXPECT_EQ(Text(h), "FF7F00000000000000000082");

    HeaderSettings back;
    ASSERT_TRUE(IrelTerminal_LedMapFromText(back, "ffffffffffffffffffffffff"));
    // Lower case read in is written back in upper case.
    EXPECT_EQ(Text(back), "FFFFFFFFFFFFFFFFFFFFFFFF");
}

} // namespace

namespace {

TEST(TerminalSettingsRanges, ValuesOutsideTheirRangesAreCorrected)
{
    const int32_t huge = 2147483647;
    const int32_t tiny = -2147483647 - 1;
    // field, value read, value kept
    const struct {
        int32_t TerminalSettings::*Field;
        const char* Name;
        int32_t Read, Kept;
    } cases[] = {
        { &TerminalSettings::LogoEffect, "LogoEffect", 4, 2 },
        { &TerminalSettings::LogoEffect, "LogoEffect", -1, 2 },
        { &TerminalSettings::LogoEffect, "LogoEffect", 3, 3 },
        { &TerminalSettings::LogoEffect, "LogoEffect", 0, 0 },
        { &TerminalSettings::LogoColor, "LogoColor", 12, 0 },
        { &TerminalSettings::LogoColor, "LogoColor", 11, 11 },
        { &TerminalSettings::LogoColor, "LogoColor", tiny, 0 },
        { &TerminalSettings::Monitor, "Monitor", 7, 0 },
        { &TerminalSettings::Monitor, "Monitor", 6, 6 },
        { &TerminalSettings::Monitor, "Monitor", huge, 0 },
        { &TerminalSettings::StripLeft, "StripLeft", 4, 0 },
        { &TerminalSettings::StripLeft, "StripLeft", 3, 3 },
        { &TerminalSettings::StripTop, "StripTop", 7, 1 },
        { &TerminalSettings::StripTop, "StripTop", -5, 1 },
        { &TerminalSettings::StripRight, "StripRight", huge, 2 },
        { &TerminalSettings::StripRight, "StripRight", 0, 0 },
        { &TerminalSettings::StripBottom, "StripBottom", tiny, 3 },
        { &TerminalSettings::StripBottom, "StripBottom", 2, 2 },
    };
    // Each case starts from the defaults and changes one field. LogoEffect keeps 0 and 3 but not 4
    // or -1, LogoColor keeps 11 but not 12, Monitor keeps 6 but not 7, and StripLeft keeps 3 but
    // not 4. A value that is refused becomes the one IrelTerminal_SettingsInit gave the field: 2,
    // 0, 0, then 0, 1, 2 and 3 for left, top, right and bottom.
    for (const auto& c : cases) {
        TerminalSettings s;
        IrelTerminal_SettingsInit(s);
        s.*c.Field = c.Read;
        IrelTerminal_CorrectSettings(s);
        EXPECT_EQ(s.*c.Field, c.Kept) << c.Name << " read as " << c.Read;
    }

    const struct {
        int32_t Read, Kept;
    } counts[]
        = { { 120, 90 }, { -5, 0 }, { 90, 90 }, { 0, 0 }, { huge, 90 }, { tiny, 0 }, { 91, 90 }, { 37, 37 } };
    // LedCount is clamped instead of reset: anything above 90 becomes 90, anything below 0 becomes
    // 0, and 37 stays.
    for (const auto& c : counts) {
        TerminalSettings s;
        IrelTerminal_SettingsInit(s);
        s.Headers[3].LedCount = c.Read;
        IrelTerminal_CorrectSettings(s);
        EXPECT_EQ(s.Headers[3].LedCount, c.Kept) << "LedCount read as " << c.Read;
    }
}

} // namespace
