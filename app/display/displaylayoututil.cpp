/*
 * Computes the pixel geometry of the Display page's monitor views from fixed constants. It covers
 * a view's preview, frame, check and label; the lefts of a row of views centred on a divider; and
 * the sampled-region outline scaled down from monitor pixels. It also gives a monitor check's
 * look, and maps between a chosen-views bit mask and an arrangement code with its first and last
 * view. Every function is pure arithmetic with no shared state.
 */
#include "displaylayoututil.h"

DisplayViewPlace DisplayLayout_PlaceView(int left, int width, int labelWidth)
{
    DisplayViewPlace place;
    place.Preview = { left, kViewTop, left + width, kViewTop + kPreviewHeight };
    const int frameTop = kViewTop - kFrameBorder;
    // The frame reaches kFrameBorder past the preview on each side: a preview at left 100 and 180
    // wide gives a frame from 97 to 283.
    place.Frame = { left - kFrameBorder, frameTop, left - kFrameBorder + width + 2 * kFrameBorder,
        frameTop + kFrameHeight };
    const int checkTop = frameTop + kFrameHeight + kCheckBelowFrame;
    // The label is centred under the preview, and the check sits kCheckLeftOfLabel to the label's
    // left at the same check top.
    const int labelLeft = left + (width - labelWidth) / 2;
    place.Label = { labelLeft, checkTop + kLabelBelowCheck };
    place.Check = { labelLeft - kCheckLeftOfLabel, checkTop };
    return place;
}

void DisplayLayout_RowLefts(
    int dividerLeft, int dividerWidth, const int* previewWidths, int count, int* lefts)
{
    if (count <= 0)
        return;
    // The total counts every frame (the preview plus both borders) and one gap between each pair
    // of neighbours. For widths 180 and 160 that is 186+166+22 = 374. A divider at 0 that is 1000
    // wide then puts lefts[0] at 313 and lefts[1] at 313+186+22 = 521.
    int total = kViewGap * (count - 1);
    for (int i = 0; i < count; ++i)
        total += previewWidths[i] + 2 * kFrameBorder;
    lefts[0] = dividerLeft + (dividerWidth - total) / 2;
    for (int i = 1; i < count; ++i)
        lefts[i] = lefts[i - 1] + previewWidths[i - 1] + 2 * kFrameBorder + kViewGap;
}

RECT DisplayLayout_RegionOutline(const RECT& preview, int32_t monitorWidth, const MonitorInsetsPx& insets)
{
    const int width = preview.right - preview.left;
    if (width <= 0 || monitorWidth <= 0)
        return preview;
    // s is monitor pixels per preview pixel. A 1920-wide monitor on a 192-wide preview gives 10,
    // so an inset of 140 shrinks that side of the outline by 14, truncated.
    const float s = static_cast<float>(monitorWidth) / static_cast<float>(width);
    const int t = static_cast<int>(static_cast<float>(insets.Top) / s);
    const int b = static_cast<int>(static_cast<float>(insets.Bottom) / s);
    const int l = static_cast<int>(static_cast<float>(insets.Left) / s);
    const int r = static_cast<int>(static_cast<float>(insets.Right) / s);
    return { preview.left + l, preview.top + t, preview.right - r, preview.bottom - b };
}

MonitorCheckLook DisplayLayout_CheckLook(
    const clLedStripController* current, const clLedStripController* driver)
{
    if (!current)
        return { false, false };
    if (!driver)
        return { true, false };
    if (driver == current)
        return { true, true };
    return { false, false }; // another terminal's monitor
}

int32_t DisplayLayout_SelectionCode(unsigned chosen)
{
    // Only the low three bits count. Each contiguous pick gets its own code, while views 1 and 3
    // alone (5) share code 6 with all three views (7).
    switch (chosen & 7u) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 3:
        return 4;
    case 6:
        return 5;
    case 5:
    case 7:
        return 6;
    default:
        return 0;
    }
}

bool DisplayLayout_SelectionSpan(int32_t code, int& first, int& last)
{
    // Row 0 is never read, so a code indexes its own row directly; for example, code 5 spans views
    // 1 to 2, 0-based.
    static const int kSpans[7][2]
        = { { -1, -1 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 0, 1 }, { 1, 2 }, { 0, 2 } };
    if (code < 1 || code > 6)
        return false;
    first = kSpans[code][0];
    last = kSpans[code][1];
    return true;
}
