#pragma once

// The arithmetic of the Display page's strip buttons and header editor,
// without a window: where the buttons and LED checks stand, the header swap
// between edges and the map edits.

#include "irelterminalsettings.h"

#include <windows.h>

// Strip index: 0 Left, 1 Top, 2 Right, 3 Bottom.
constexpr int PageDisplay_StripCount = 4;
constexpr int PageDisplay_StripWidth = 96;
constexpr int PageDisplay_StripHeight = 30;
constexpr int PageDisplay_StripTops[PageDisplay_StripCount] = { 229, 170, 229, 288 };
// The side buttons reach this far into the selection rectangle.
constexpr int PageDisplay_StripInset = 18;

// The lefts of the four strip buttons, each width wide, on the selection rectangle.
void PageDisplay_StripLefts(const RECT& selection, int width, int lefts[PageDisplay_StripCount]);

// The edge field of strip 0..3 (StripLeft, StripTop, StripRight, StripBottom).
int32_t& PageDisplay_EdgeField(TerminalSettings& settings, int strip);
int32_t PageDisplay_EdgeHeader(const TerminalSettings& settings, int strip);

// The strip that holds header when the selected strip is to take it; -1
// when nothing changes (no choice, the strip's own header, or no edge has it).
int PageDisplay_SwapPartner(const TerminalSettings& settings, int strip, int header);
// Exchanges the headers of the two strips.
void PageDisplay_SwapEdges(TerminalSettings& settings, int strip, int partner);

// Three rows of thirty LED checks in groups of five.
constexpr int PageDisplay_LedCheckSize = 20;
POINT PageDisplay_LedCheckPos(int led);

// A new LED count resets the header first, so Reverse goes off and every LED is on.
void PageDisplay_SetLedCount(HeaderSettings& header, int count);
// Select all: clears all bits when the shown LEDs are all on (always at count 0), else sets all.
void PageDisplay_ToggleAllLeds(HeaderSettings& header);
