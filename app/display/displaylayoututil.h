#pragma once

#include <windows.h>

#include <cstdint>

// Placement of the Display page's monitor views, their region outlines and
// the monitor selection, as pure arithmetic the page applies.

constexpr int kViewTop = 193; // preview top
constexpr int kFrameBorder = 3; // selection frame round the preview
constexpr int kFrameHeight = 108;
constexpr int kPreviewHeight = 102; // MonitorArrangement_PreviewHeight
constexpr int kCheckBelowFrame = 27; // check top = frame bottom + 27
constexpr int kLabelBelowCheck = 4;
constexpr int kCheckLeftOfLabel = 32;
constexpr int kViewGap = 22; // between two frames of the row

struct DisplayViewPlace {
    RECT Preview; // left, top, right, bottom
    RECT Frame;
    POINT Check;
    POINT Label;
};

// Every part of a view whose preview stands at left with width, its size
// label labelWidth wide.
DisplayViewPlace DisplayLayout_PlaceView(int left, int width, int labelWidth);

// The left of each of count frames of the given preview widths, in a row
// centred on a divider; lefts[i] is the preview's left.
void DisplayLayout_RowLefts(
    int dividerLeft, int dividerWidth, const int* previewWidths, int count, int* lefts);

struct MonitorInsetsPx {
    int32_t Top, Bottom, Left, Right;
};
// The part of the preview the LED sampling reads, from the monitor's insets;
// the whole preview for a monitor or preview without width.
RECT DisplayLayout_RegionOutline(const RECT& preview, int32_t monitorWidth, const MonitorInsetsPx& insets);

class clLedStripController;
struct MonitorCheckLook {
    bool Shown;
    bool Checked;
};
// A monitor's check for the current terminal (null for none) and the
// terminal that drives the monitor (null for none).
MonitorCheckLook DisplayLayout_CheckLook(
    const clLedStripController* current, const clLedStripController* driver);

// Chosen views (bit 0 = view 1) to the arrangement code, 0 to 6.
int32_t DisplayLayout_SelectionCode(unsigned chosen);
// The first and last view (0-based) of the selection rectangle of a code;
// false for a code without one.
bool DisplayLayout_SelectionSpan(int32_t code, int& first, int& last);
