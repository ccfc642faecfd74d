/*
 * Geometry and settings edits for the Display page's strip buttons and header editor, with no
 * window involved. Button lefts come from the selection rectangle, and LED check positions come
 * from the LED index. A shared template maps a strip index to its edge field, so the const and
 * non-const accessors cannot disagree. A header swap takes two calls: SwapPartner finds the edge
 * to trade with, then SwapEdges exchanges the two fields.
 */
#include "pagedisplaystripsutil.h"

#include <utility>

namespace {

constexpr int LedChecksTop = 546;
constexpr int LedChecksRowStep = 31;
constexpr int LedChecksLeft = 114;
constexpr int LedChecksGroupStep = 115;
constexpr int LedChecksPerRow = 30;
constexpr int LedChecksPerGroup = 5;

} // namespace

// With selection left 100, right 500 and width 96: centred is 100 + (400 - 96) / 2 = 252, so
// lefts[0] is 100 + 18 - 96 = 22 (right end 118, 18 px inside) and lefts[2] is 500 - 18 = 482.
void PageDisplay_StripLefts(const RECT& selection, int width, int lefts[PageDisplay_StripCount])
{
    // Integer division truncates towards zero, as the centring asks.
    const int centred = selection.left + (selection.right - selection.left - width) / 2;
    lefts[0] = selection.left + PageDisplay_StripInset - width;
    lefts[1] = centred;
    lefts[2] = selection.right - PageDisplay_StripInset;
    lefts[3] = centred;
}

namespace {

// Any index other than 0, 1 or 2 falls to StripBottom.
template <typename Settings> auto& EdgeOf(Settings& settings, int strip)
{
    switch (strip) {
    case 0:
        return settings.StripLeft;
    case 1:
        return settings.StripTop;
    case 2:
        return settings.StripRight;
    default:
        return settings.StripBottom;
    }
}

} // namespace

int32_t& PageDisplay_EdgeField(TerminalSettings& settings, int strip)
{
    return EdgeOf(settings, strip);
}

int32_t PageDisplay_EdgeHeader(const TerminalSettings& settings, int strip)
{
    return EdgeOf(settings, strip);
}

int PageDisplay_SwapPartner(const TerminalSettings& settings, int strip, int header)
{
    if (strip < 0 || strip >= PageDisplay_StripCount)
        return -1;
    // Returning -1 here tells the caller to leave the settings as they are.
    if (header == -1 || header == PageDisplay_EdgeHeader(settings, strip))
        return -1;
    for (int d = 0; d < PageDisplay_StripCount; ++d) {
        if (PageDisplay_EdgeHeader(settings, d) == header)
            return d;
    }
    return -1;
}

void PageDisplay_SwapEdges(TerminalSettings& settings, int strip, int partner)
{
    std::swap(PageDisplay_EdgeField(settings, strip), PageDisplay_EdgeField(settings, partner));
}

POINT PageDisplay_LedCheckPos(int led)
{
    // For LED 37, inRow is 7, which is group 1, place 2: x = 114 + 115 + 40 = 269, y = 546 + 31 =
    // 577.
    const int inRow = led % LedChecksPerRow;
    return POINT { LedChecksLeft + LedChecksGroupStep * (inRow / LedChecksPerGroup)
            + PageDisplay_LedCheckSize * (inRow % LedChecksPerGroup),
        LedChecksTop + LedChecksRowStep * (led / LedChecksPerRow) };
}

void PageDisplay_SetLedCount(HeaderSettings& header, int count)
{
    IrelTerminal_HeaderDefaults(header);
    // The count is written last, so it stands whatever the defaults hold for it.
    header.LedCount = count;
}

void PageDisplay_ToggleAllLeds(HeaderSettings& header)
{
    if (IrelTerminal_LedMapIsAllOn(header))
        IrelTerminal_LedMapClearAll(header);
    else
        IrelTerminal_LedMapSetAll(header);
}
