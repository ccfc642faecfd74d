#include "irelterminalini.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const HeaderSettings& h)
{
    char text[IrelTerminal_LedMapTextLength + 1];
    IrelTerminal_LedMapToText(h, text);
    return text;
}

TEST(LedMapText, DecodesEitherCaseAndBadDigits)
{
    const struct {
        const char* Text;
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
        IrelTerminal_HeaderDefaults(h);
        IrelTerminal_LedMapClear(h, 5);
        const HeaderSettings before = h;
        EXPECT_FALSE(IrelTerminal_LedMapFromText(h, text)) << '"' << text << '"';
        EXPECT_EQ(std::memcmp(h.LedMap, before.LedMap, sizeof h.LedMap), 0) << '"' << text << '"';
    }
    HeaderSettings h;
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
    EXPECT_EQ(Text(h), "FF7F00000000000000000082");

    HeaderSettings back;
    ASSERT_TRUE(IrelTerminal_LedMapFromText(back, "ffffffffffffffffffffffff"));
    EXPECT_EQ(Text(back), "FFFFFFFFFFFFFFFFFFFFFFFF");
}

} // namespace
