/*
 * Checks the display page's layout helpers against fixed pixel numbers: preview sizes from monitor
 * resolutions, where a view's frame, preview, check and label stand, how a row of views is centred
 * under the divider, the region outline drawn from picture insets, the monitor check's look, and
 * the selection code and span. Each test runs a table of cases through one helper and compares
 * every field, so a changed constant or rounding shows up as one failing row.
 */
#include "displaylayoututil.h"
#include "monitorarrangementutil.h"

#include <gtest/gtest.h>

namespace {

// The divider's left edge and width on the form; the row cases below centre their total inside it
// as 21 + (868 - total) / 2.
constexpr int kDividerLeft = 21;
constexpr int kDividerWidth = 868;

// The widths match the monitor's aspect at the 102-high preview of the later tests, rounded down:
// 1280x1024 gives 127.5 -> 127, 3440x1440 gives 243.7 -> 243.
TEST(DisplayLayout, PreviewWidthsFollowTheMonitorSizes)
{
    struct Case {
        int w, h, preview;
    } cases[] = {
        { 1920, 1080, 181 },
        { 2560, 1440, 181 },
        { 3440, 1440, 243 },
        { 1280, 1024, 127 },
        { 1024, 768, 136 },
    };
    for (const auto& c : cases) {
        int32_t pw = 0, ph = 0;
        // ASSERT ends the whole test at the first size the helper refuses, so no later case is
        // compared against zeroed outputs.
        ASSERT_TRUE(MonitorArrangement_PreviewSize(c.w, c.h, pw, ph)) << c.w << "x" << c.h;
        EXPECT_EQ(c.preview, pw) << c.w << "x" << c.h;
        // The height is one constant for every resolution; only the width varies.
        EXPECT_EQ(kPreviewHeight, ph);
    }
}

TEST(DisplayLayout, ViewPartsStandAroundThePreview)
{
    // A 181-wide preview at 100 with a 70-wide size label.
    const DisplayViewPlace v = DisplayLayout_PlaceView(100, 181, 70);
    // The preview keeps the given left and width, 100..281, and stands 102 high from 193.
    EXPECT_EQ((RECT { 100, 193, 281, 295 }).left, v.Preview.left);
    EXPECT_EQ(193, v.Preview.top);
    EXPECT_EQ(281, v.Preview.right);
    EXPECT_EQ(295, v.Preview.bottom);
    // The frame is the preview grown by 3 on every side: 97..284 is 187 wide and 190..298 is 108
    // high.
    EXPECT_EQ(97, v.Frame.left);
    EXPECT_EQ(190, v.Frame.top);
    EXPECT_EQ(187, v.Frame.right - v.Frame.left);
    EXPECT_EQ(108, v.Frame.bottom - v.Frame.top);
    // The check row is 30 below the preview bottom of 295, and the label row is 4 below the check.
    EXPECT_EQ(325, v.Check.y);
    EXPECT_EQ(329, v.Label.y);
    // The label is centred on the preview, 100 + 111 / 2 = 155, and the check stands 32 left of it
    // at 123.
    EXPECT_EQ(100 + (181 - 70) / 2, v.Label.x);
    EXPECT_EQ(v.Label.x - 32, v.Check.x);
    // A label wider than the preview: the halving goes towards zero.
    const DisplayViewPlace wide = DisplayLayout_PlaceView(100, 60, 75);
    // (60 - 75) / 2 is -7 in C++, not -8, so the label's left is 93.
    EXPECT_EQ(100 + (-15) / 2, wide.Label.x);
    EXPECT_EQ(93, wide.Label.x);
}

TEST(DisplayLayout, RowIsCentredOnTheDividerWithGaps)
{
    // Only the first count entries of widths and lefts are used; the trailing zeros are never
    // read.
    struct Case {
        int count;
        int widths[3];
        int lefts[3];
    } cases[] = {
        // total 187: 21 + (868 - 187) / 2 = 361; the preview stands 3 right of its frame
        { 1, { 181, 0, 0 }, { 361 + 3, 0, 0 } },
        // 187 + 22 + 187 = 396: frames at 257 and 466
        { 2, { 181, 181, 0 }, { 257 + 3, 466 + 3, 0 } },
        // heights differ: 181 and 127 wide, 187 + 22 + 133 = 342: frames at 284 and 493
        { 2, { 181, 127, 0 }, { 284 + 3, 493 + 3, 0 } },
        // three: 187 * 3 + 44 = 605: frames at 152, 361, 570
        { 3, { 181, 181, 181 }, { 152 + 3, 361 + 3, 570 + 3 } },
    };
    for (const auto& c : cases) {
        int frameLefts[3] = {};
        // Widths are preview widths, and each frame is 6 wider (3 per side), which is why the
        // totals in the cases add 187 or 133 per view.
        DisplayLayout_RowLefts(kDividerLeft, kDividerWidth, c.widths, c.count, frameLefts);
        for (int i = 0; i < c.count; ++i) {
            // The row gives frame lefts; the preview stands inside the frame.
            EXPECT_EQ(c.lefts[i], frameLefts[i] + kFrameBorder) << "count " << c.count << " view " << i;
        }
        // The gap is measured between frames, not previews; label width 0 leaves the frames
        // unchanged, and the 22 in the case totals must equal kViewGap.
        if (c.count > 1) {
            const DisplayViewPlace a = DisplayLayout_PlaceView(frameLefts[0] + kFrameBorder, c.widths[0], 0);
            const DisplayViewPlace b = DisplayLayout_PlaceView(frameLefts[1] + kFrameBorder, c.widths[1], 0);
            EXPECT_EQ(kViewGap, b.Frame.left - a.Frame.right);
        }
    }
}

TEST(DisplayLayout, RegionOutlineFromInsets)
{
    const RECT preview = { 364, 193, 364 + 181, 193 + 102 };
    // Each inset in monitor pixels is divided by s = monitor width / preview width as a float and
    // truncated. The vertical insets use the same width-based scale, and the fields run top,
    // bottom, left, right, as the last case shows with left 300 -> 21 and right 0.
    struct Case {
        int monitorWidth;
        MonitorInsetsPx insets;
        RECT outline;
    } cases[] = {
        // 1920 / 181 = 10.607735 (float): 135 / s = 12.73 -> 12
        { 1920, { 135, 135, 0, 0 }, { 364, 193 + 12, 364 + 181, 193 + 102 - 12 } },
        // no insets: the whole preview
        { 1920, { 0, 0, 0, 0 }, preview },
        // 3440 on 181: s = 19.005525; 13 / s = 0.68 -> 0
        { 3440, { 0, 0, 13, 13 }, preview },
        // 2560 / 181 = 14.143646; 180 / s = 12.73 -> 12; 300 / s = 21.2 -> 21
        { 2560, { 180, 180, 300, 0 }, { 364 + 21, 193 + 12, 364 + 181, 193 + 102 - 12 } },
    };
    for (const auto& c : cases) {
        const RECT r = DisplayLayout_RegionOutline(preview, c.monitorWidth, c.insets);
        EXPECT_EQ(c.outline.left, r.left) << c.monitorWidth;
        EXPECT_EQ(c.outline.top, r.top) << c.monitorWidth;
        EXPECT_EQ(c.outline.right, r.right) << c.monitorWidth;
        EXPECT_EQ(c.outline.bottom, r.bottom) << c.monitorWidth;
    }
}

TEST(DisplayLayout, RegionOutlineOfAPreviewWithoutWidthIsThePreview)
{
    const RECT empty = { 300, 193, 300, 295 };
    // A zero-width preview would make the scale 1920 / 0; the outline comes back as the preview,
    // insets ignored.
    const RECT r = DisplayLayout_RegionOutline(empty, 1920, { 135, 135, 10, 10 });
    EXPECT_EQ(300, r.left);
    EXPECT_EQ(300, r.right);
    EXPECT_EQ(193, r.top);
    const RECT preview = { 0, 0, 181, 102 };
    // Monitor width 0 gives a scale of 0, so no inset can be divided by it; the preview is
    // returned whole, right edge 181.
    const RECT noMonitor = DisplayLayout_RegionOutline(preview, 0, { 135, 135, 10, 10 });
    EXPECT_EQ(181, noMonitor.right);
}

TEST(DisplayLayout, MonitorCheckFollowsWhoDrivesTheMonitor)
{
    // Only compared, never used: two distinct addresses stand for two terminals.
    const auto* current = reinterpret_cast<const clLedStripController*>(0x1000);
    const auto* other = reinterpret_cast<const clLedStripController*>(0x2000);
    struct Case {
        const clLedStripController* current;
        const clLedStripController* driver;
        bool shown, checked;
    } cases[] = {
        { nullptr, nullptr, false, false },
        { nullptr, other, false, false },
        { current, nullptr, true, false },
        { current, current, true, true },
        { current, other, false, false },
    };
    // Counts cases only for the failure messages.
    int i = 0;
    for (const auto& c : cases) {
        const MonitorCheckLook look = DisplayLayout_CheckLook(c.current, c.driver);
        EXPECT_EQ(c.shown, look.Shown) << "case " << i;
        EXPECT_EQ(c.checked, look.Checked) << "case " << i;
        ++i;
    }
}

TEST(DisplayLayout, SelectionCodeAndSpan)
{
    // Chosen is a bit mask of views 0..2; single bits give codes 1 to 3, the pairs 0+1 and 1+2
    // give 4 and 5, and any mask holding views 0 and 2 gives 6, the full span 0..2.
    struct Case {
        unsigned chosen;
        int code;
        int first;
        int last;
    } cases[] = {
        { 0, 0, -1, -1 },
        { 1, 1, 0, 0 },
        { 2, 2, 1, 1 },
        { 4, 3, 2, 2 },
        { 3, 4, 0, 1 },
        { 6, 5, 1, 2 },
        { 5, 6, 0, 2 },
        { 7, 6, 0, 2 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, DisplayLayout_SelectionCode(c.chosen)) << "chosen " << c.chosen;
        int first = -1, last = -1;
        // Span succeeds for every code but 0, and for 0 first and last end at -1.
        EXPECT_EQ(c.code != 0, DisplayLayout_SelectionSpan(c.code, first, last)) << "code " << c.code;
        EXPECT_EQ(c.first, first) << "code " << c.code;
        EXPECT_EQ(c.last, last) << "code " << c.code;
    }
    // Starting at 9: codes outside 0..6 are refused.
    int first = 9, last = 9;
    EXPECT_FALSE(DisplayLayout_SelectionSpan(7, first, last));
    EXPECT_FALSE(DisplayLayout_SelectionSpan(-1, first, last));
}

} // namespace
