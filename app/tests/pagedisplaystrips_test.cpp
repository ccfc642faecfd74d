/*
 * Checks the Display page's strip helpers as plain functions with no form: where the four strip
 * buttons stand around a selection rectangle, how two edges exchange headers, where the LED check
 * boxes lie, and how the LED count and the select-all button change a header's LED map. The strips
 * are indexed left, top, right, bottom, in the order EdgesOf takes its edges and
 * PageDisplay_EdgeHeader reads them back.
 */
#include "pagedisplaystripsutil.h"

#include <gtest/gtest.h>

namespace {

TEST(PageDisplayStrips, ButtonsStandOnTheSelectionRectangle)
{
    // Rectangles as the Display page builds them for one monitor (code 1),
    // the first two (code 4) and all three (code 6).
    const struct {
        const char* Name;
        RECT Selection;
        // Expected lefts in strip order; across the cases strips 0 and 2 sit 78 left of the
        // selection's left edge and 18 left of its right edge, and strips 1 and 3 share one left
        // centred on the span, e.g. (100 + 520) / 2 - 48 = 262.
        int Lefts[PageDisplay_StripCount];
    } cases[] = {
        { "code 1", { 100, 150, 300, 320 }, { 22, 152, 282, 152 } },
        { "code 4", { 100, 150, 520, 320 }, { 22, 262, 502, 262 } },
        { "code 6", { 40, 150, 760, 320 }, { -38, 352, 742, 352 } },
        // An odd span halves towards zero, also when the button is wider than the span.
        { "odd span", { 100, 150, 301, 320 }, { 22, 152, 283, 152 } },
        { "narrow", { 100, 150, 151, 320 }, { 22, 78, 133, 78 } },
    };
    for (const auto& c : cases) {
        int lefts[PageDisplay_StripCount] = {};
        // The result is written into lefts, which starts zeroed so a strip left unwritten fails
        // its check.
        PageDisplay_StripLefts(c.Selection, PageDisplay_StripWidth, lefts);
        for (int i = 0; i < PageDisplay_StripCount; ++i)
            EXPECT_EQ(lefts[i], c.Lefts[i]) << c.Name << ", strip " << i;
    }
}

// Starts from the defaults so every other setting holds a known value, then puts each edge on the
// given header.
TerminalSettings EdgesOf(int left, int top, int right, int bottom)
{
    TerminalSettings settings;
    IrelTerminal_SettingsDefaults(settings);
    settings.StripLeft = left;
    settings.StripTop = top;
    settings.StripRight = right;
    settings.StripBottom = bottom;
    return settings;
}

TEST(PageDisplayStrips, HeaderSwapExchangesTwoEdges)
{
    const struct {
        const char* Name;
        int Strip, Header;
        // The strip whose edge holds the wanted header, or -1 when there is nothing to swap.
        int Partner;
        // Headers of the left, top, right and bottom edges after any swap; all three cases without
        // a partner keep the starting 0, 2, 1, 3.
        int After[PageDisplay_StripCount];
    } cases[] = {
        { "top takes left's header", 1, 0, 0, { 2, 0, 1, 3 } },
        { "bottom takes right's header", 3, 1, 2, { 0, 2, 3, 1 } },
        { "own header", 1, 2, -1, { 0, 2, 1, 3 } },
        { "no row chosen", 1, -1, -1, { 0, 2, 1, 3 } },
        { "no strip selected", -1, 0, -1, { 0, 2, 1, 3 } },
    };
    for (const auto& c : cases) {
        TerminalSettings settings = EdgesOf(0, 2, 1, 3);
        const int partner = PageDisplay_SwapPartner(settings, c.Strip, c.Header);
        EXPECT_EQ(partner, c.Partner) << c.Name;
        // Swaps only when a partner was found, so the cases without one check that the edges stay
        // as built.
        if (partner >= 0)
            PageDisplay_SwapEdges(settings, c.Strip, partner);
        for (int i = 0; i < PageDisplay_StripCount; ++i)
            EXPECT_EQ(PageDisplay_EdgeHeader(settings, i), c.After[i]) << c.Name << ", strip " << i;
    }
}

TEST(PageDisplayStrips, HeaderNoEdgeHoldsChangesNothing)
{
    // Two edges on one header (a record the reader would not produce) leave header 3 unheld.
    TerminalSettings settings = EdgesOf(0, 0, 1, 2);
    // Strip 0 asks for header 3, which no edge holds, so no partner is found.
    EXPECT_EQ(PageDisplay_SwapPartner(settings, 0, 3), -1);
}

TEST(PageDisplayStrips, LedChecksStandInGroupsOfFive)
{
    const struct {
        int Led;
        // Across the cases the boxes run 30 to a row, 20 px apart inside a group of five and 35 px
        // from one group to the next, with rows 31 px apart: LED 37 is row 1, group 1, place 2, so
        // x = 114 + 115 + 2 * 20 = 269 and y = 546 + 31 = 577.
        POINT Pos;
    } cases[] = {
        { 0, { 114, 546 } },
        { 4, { 194, 546 } },
        { 5, { 229, 546 } },
        { 29, { 769, 546 } },
        { 30, { 114, 577 } },
        { 37, { 269, 577 } },
        { 89, { 769, 608 } },
    };
    for (const auto& c : cases) {
        const POINT pos = PageDisplay_LedCheckPos(c.Led);
        EXPECT_EQ(pos.x, c.Pos.x) << "LED " << c.Led;
        EXPECT_EQ(pos.y, c.Pos.y) << "LED " << c.Led;
    }
}

TEST(PageDisplayStrips, NewCountClearsReverseAndLightsEveryLed)
{
    HeaderSettings header;
    IrelTerminal_HeaderDefaults(header);
    header.Reverse = true;
    // Leaves only LED 3 lit, so the check below shows that a new count sets every bit of the map,
    // not just the first forty.
    IrelTerminal_LedMapClearAll(header);
    IrelTerminal_LedMapSet(header, 3);
    PageDisplay_SetLedCount(header, 40);
    EXPECT_EQ(header.LedCount, 40);
    EXPECT_FALSE(header.Reverse);
    for (int led = 0; led < IrelTerminal_LedMapBits; ++led)
        EXPECT_TRUE(IrelTerminal_LedMapTest(header, led)) << "LED " << led;
}

// Counts over the whole map, so bits beyond LedCount are counted too.
int LitLeds(const HeaderSettings& header)
{
    int lit = 0;
    for (int led = 0; led < IrelTerminal_LedMapBits; ++led)
        lit += IrelTerminal_LedMapTest(header, led) ? 1 : 0;
    return lit;
}

// The select-all button looks only at the first LedCount LEDs to choose between clearing and
// setting, but it always writes the whole map.
TEST(PageDisplayStrips, SelectAllAlternatesAndClearsAtCountZero)
{
    HeaderSettings header;
    IrelTerminal_HeaderDefaults(header);
    header.LedCount = 20;
    // All twenty shown LEDs lit: the first press clears, the second sets all 96.
    PageDisplay_ToggleAllLeds(header);
    EXPECT_EQ(LitLeds(header), 0);
    PageDisplay_ToggleAllLeds(header);
    EXPECT_EQ(LitLeds(header), IrelTerminal_LedMapBits);
    // One shown LED off sets them all, whatever lies beyond the count.
    IrelTerminal_LedMapClearAll(header);
    IrelTerminal_LedMapSet(header, 0);
    IrelTerminal_LedMapSet(header, 50);
    PageDisplay_ToggleAllLeds(header);
    EXPECT_EQ(LitLeds(header), IrelTerminal_LedMapBits);

    // With no LED shown there is none left unlit, so each press clears.
    header.LedCount = 0;
    PageDisplay_ToggleAllLeds(header);
    EXPECT_EQ(LitLeds(header), 0);
    PageDisplay_ToggleAllLeds(header);
    EXPECT_EQ(LitLeds(header), 0) << "at count 0 every press clears";
}

} // namespace
