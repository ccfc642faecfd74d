/*
 * Unit tests of the sampling arithmetic, apart from any capture. They cover the length of each
 * LED's segment along an edge, and where its box, five lines deep, lies given black-bar insets.
 * They also check whether a box fits the texture and how the lines of a box are weighed from the
 * screen edge inwards. Last, they check how a whole mapped box becomes one 0xRRGGBB colour. Boxes
 * are built by hand in small padded buffers so each step can be checked on its own.
 */
#include "ledsampleutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LedSample, SegmentLength)
{
    // The segment is the length along the strip (width for top and bottom, height for the sides)
    // divided by the active LEDs, truncated. For example, 1080 / 17 = 63.5 gives 63 and 3840 / 45
    // = 85.3 gives 85. No LEDs, or more LEDs than pixels as in 40 / 90, give 0.
    struct Case {
        LedEdge edge;
        int32_t width, height, active, segment;
    } cases[] = {
        { LedEdge_Top, 1920, 1080, 30, 64 },
        { LedEdge_Bottom, 1920, 1080, 30, 64 },
        { LedEdge_Left, 1920, 1080, 17, 63 },
        { LedEdge_Right, 1920, 1080, 90, 12 },
        { LedEdge_Top, 1920, 1080, 0, 0 },
        { LedEdge_Left, 50, 40, 90, 0 },
        { LedEdge_Top, 3840, 2160, 45, 85 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LedSample_SegmentLength(c.edge, c.width, c.height, c.active), c.segment)
            << c.width << "x" << c.height << " edge " << c.edge << " with " << c.active;
}

TEST(LedSample, BoxPerEdge)
{
    const PictureInsets none { 0, 0, 0, 0 };
    // Insets are top, bottom, left, right: bars 135 rows tall and 240 columns wide around a 1440 x
    // 810 picture.
    const PictureInsets bars { 135, 135, 240, 240 };
    struct Case {
        LedEdge edge;
        int32_t start;
        PictureInsets insets;
        LedSampleBox box;
    } cases[] = {
        { LedEdge_Top, 320, none, { 320, 0, 384, 5 } },
        { LedEdge_Bottom, 320, none, { 320, 1075, 384, 1080 } },
        { LedEdge_Left, 128, none, { 0, 128, 5, 192 } },
        { LedEdge_Right, 128, none, { 1915, 128, 1920, 192 } },
        { LedEdge_Top, 0, bars, { 0, 135, 64, 140 } },
        { LedEdge_Bottom, 0, bars, { 0, 940, 64, 945 } },
        { LedEdge_Left, 0, bars, { 240, 0, 245, 64 } },
        { LedEdge_Right, 0, bars, { 1675, 0, 1680, 64 } },
    };
    for (const Case& c : cases) {
        // The box lies five lines deep from the inset edge. The bottom box starts at 1080 - 135 -
        // 5 = 940 and the right one at 1920 - 240 - 5 = 1675. The inset on the other axis does not
        // move the start, so the barred top box still begins at x 0.
        const LedSampleBox b = LedSample_Box(c.edge, c.start, 64, 1920, 1080, c.insets);
        EXPECT_EQ(b.Left, c.box.Left) << "edge " << c.edge;
        EXPECT_EQ(b.Top, c.box.Top) << "edge " << c.edge;
        EXPECT_EQ(b.Right, c.box.Right) << "edge " << c.edge;
        EXPECT_EQ(b.Bottom, c.box.Bottom) << "edge " << c.edge;
        EXPECT_TRUE(LedSample_BoxFits(b, 1920, 1080)) << "edge " << c.edge;
    }
}

TEST(LedSample, BoxesOutsideTheTextureDoNotFit)
{
    // A box fits only when it is non-empty and lies within 0..width by 0..height; touching the far
    // edge, as 1915..1920 does, still fits.
    struct Case {
        LedSampleBox box;
        bool fits;
    } cases[] = {
        { { 0, 0, 1920, 1080 }, true },
        { { 1915, 1075, 1920, 1080 }, true },
        { { 64, 0, 64, 5 }, false }, // empty segment
        { { 0, 0, 64, 0 }, false },
        { { 0, 1078, 64, 1083 }, false },
        { { -3, 0, 2, 64 }, false },
        { { 1917, 0, 1922, 64 }, false },
        { { 0, -5, 64, 0 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LedSample_BoxFits(c.box, 1920, 1080), c.fits)
            << c.box.Left << "," << c.box.Top << "," << c.box.Right << "," << c.box.Bottom;
    // Insets deeper than the screen, and a texture smaller than the monitor.
    const PictureInsets deep { 1078, 1078, 1918, 1918 };
    EXPECT_FALSE(LedSample_BoxFits(LedSample_Box(LedEdge_Top, 0, 64, 1920, 1080, deep), 1920, 1080));
    EXPECT_FALSE(LedSample_BoxFits(LedSample_Box(LedEdge_Bottom, 0, 64, 1920, 1080, deep), 1920, 1080));
    EXPECT_FALSE(LedSample_BoxFits(LedSample_Box(LedEdge_Left, 0, 64, 1920, 1080, deep), 1920, 1080));
    EXPECT_FALSE(LedSample_BoxFits(LedSample_Box(LedEdge_Right, 0, 64, 1920, 1080, deep), 1920, 1080));
    const PictureInsets none { 0, 0, 0, 0 };
    // A right box placed for a 1920-wide monitor starts at 1915, beyond a 1280-wide texture.
    EXPECT_FALSE(LedSample_BoxFits(LedSample_Box(LedEdge_Right, 0, 64, 1920, 1080, none), 1280, 720));
}

TEST(LedSample, WeighLinesFromTheEdgeInwards)
{
    struct Case {
        uint32_t lines[LedSample_Depth];
        uint32_t value;
    } cases[] = {
        { { 200, 100, 0, 0, 0 }, 130 },
        { { 255, 255, 255, 255, 255 }, 255 },
        { { 0, 0, 0, 0, 255 }, 10 },
        { { 0, 0, 0, 255, 0 }, 15 },
        { { 0, 0, 255, 0, 0 }, 25 },
        { { 1, 1, 1, 1, 1 }, 1 },
        { { 1, 0, 0, 0, 0 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LedSample_WeighLines(c.lines), c.value) << c.lines[0] << "," << c.lines[1] << "...";
}

// A mapped box whose lines (rows or columns) have the given colours from the
// screen edge inwards, in a buffer with padding beyond the row ends.
struct MappedBox {
    MappedBox(LedEdge edge, int32_t length, const uint32_t (&lineColors)[LedSample_Depth])
    {
        // Top and bottom boxes are length wide and five rows deep; side boxes are five columns
        // wide and length tall.
        const bool rows = edge == LedEdge_Top || edge == LedEdge_Bottom;
        width = rows ? length : LedSample_Depth;
        height = rows ? LedSample_Depth : length;
        // Three padding pixels per row, so a reader that used width as the pitch would pick up the
        // white padding.
        pitch = width + 3;
        pixels.assign(static_cast<size_t>(pitch) * height, 0xFFFFFFFF); // padding must not be read
        // For bottom and right boxes the line at the screen edge is the last row or column in
        // memory. The index is flipped so lineColors[0] always lands on the screen edge.
        const bool outerLast = edge == LedEdge_Bottom || edge == LedEdge_Right;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                int32_t line = rows ? y : x;
                if (outerLast)
                    line = LedSample_Depth - 1 - line;
                pixels[y * pitch + x] = 0xFF000000 | lineColors[line];
            }
    }
    std::vector<uint32_t> pixels;
    int32_t width, height, pitch;
};

TEST(LedSample, BoxColorWeighsTheEdgeLineMost)
{
    const uint32_t lines[LedSample_Depth] = { 0xC864FF, 0x643200, 0x000000, 0x000000, 0x000000 };
    // The same lines through all four edges check that the box colour finds the outer line by
    // edge, not by memory order.
    for (LedEdge edge : { LedEdge_Top, LedEdge_Bottom, LedEdge_Left, LedEdge_Right }) {
        MappedBox box(edge, 64, lines);
        EXPECT_EQ(LedSample_BoxColor(edge, box.pixels.data(), box.pitch, box.width, box.height), 0x82417Fu)
            << "edge " << edge; // 200,100 -> 130; 100,50 -> 65; 255,0 -> 127
    }
}

TEST(LedSample, BoxColorTruncatesLineMeans)
{
    // A top box of two columns: each row is 1 and 2 in red, so every mean is 1.
    const uint32_t pixels[2 * LedSample_Depth] = { 0x010000, 0x020000, 0x010000, 0x020000, 0x010000, 0x020000,
        0x010000, 0x020000, 0x010000, 0x020000 };
    EXPECT_EQ(LedSample_BoxColor(LedEdge_Top, pixels, 2, 2, LedSample_Depth), 0x010000u);
    // The same ten values read as a left box of five columns by two rows.
    EXPECT_EQ(LedSample_BoxColor(LedEdge_Left, pixels, LedSample_Depth, LedSample_Depth, 2), 0x010000u)
        << "columns 1,2,1,2,1 of the first row and 2,1,2,1,2 of the second average to 1 each";
}

TEST(LedSample, EmptyOrMisshapenBoxIsBlack)
{
    const uint32_t white[LedSample_Depth] = { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF };
    // Zero pitch and width, a top box only one row tall, and a null pixel pointer all give 0.
    EXPECT_EQ(LedSample_BoxColor(LedEdge_Top, white, 0, 0, LedSample_Depth), 0u);
    EXPECT_EQ(LedSample_BoxColor(LedEdge_Top, white, LedSample_Depth, LedSample_Depth, 1), 0u);
    EXPECT_EQ(LedSample_BoxColor(LedEdge_Right, nullptr, 5, 5, 5), 0u);
}

} // namespace
