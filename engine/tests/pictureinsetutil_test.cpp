/*
 * Checks how insets are worked out for a picture of a given aspect or for black bars found in a
 * snapshot, along with the near-black test both rely on. ForAspect and the Letterbox and Pillarbox
 * fits give symmetric insets. DetectBlackBars reads one sample column and the middle row through
 * the black-count helpers. Snapshot builds the grey test images with black bars.
 */
#include "pictureinsetutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PictureInset, AspectRatios)
{
    // Worked case: 1920 x 1080 at 21:9 gives a picture 1920 x 9 / 21 = 822 rows high, so 129 rows
    // above and below. At 4:3 the picture is 1440 wide, leaving 240 on each side. A zero in any
    // size gives no insets.
    struct Case {
        int32_t width, height, w, h;
        int32_t vertical, horizontal; // top = bottom, left = right
    } cases[] = {
        { 1920, 1080, 4, 3, 0, 240 },
        { 1920, 1080, 5, 4, 0, 285 },
        { 1920, 1080, 16, 9, 0, 0 },
        { 1920, 1080, 16, 10, 0, 96 },
        { 1920, 1080, 21, 9, 129, 0 },
        { 1920, 1080, 64, 27, 135, 0 },
        { 2560, 1080, 21, 9, 0, 20 },
        { 2560, 1080, 64, 27, 0, 0 },
        { 1280, 1024, 4, 3, 32, 0 },
        { 1280, 1024, 5, 4, 0, 0 },
        { 1280, 1024, 16, 9, 152, 0 },
        { 1920, 1080, 0, 9, 0, 0 },
        { 1920, 1080, 16, 0, 0, 0 },
        { 0, 0, 16, 9, 0, 0 },
        { 3840, 2160, 4, 3, 0, 480 },
        // 644 / 21 rounded to single precision, times 9, falls just below 276.
        { 644, 483, 21, 9, 104, 0 },
    };
    for (const Case& c : cases) {
        const PictureInsets in = PictureInset_ForAspect(c.width, c.height, c.w, c.h);
        EXPECT_EQ(in.Top, c.vertical) << c.width << "x" << c.height << " at " << c.w << ":" << c.h;
        EXPECT_EQ(in.Bottom, c.vertical) << c.width << "x" << c.height << " at " << c.w << ":" << c.h;
        EXPECT_EQ(in.Left, c.horizontal) << c.width << "x" << c.height << " at " << c.w << ":" << c.h;
        EXPECT_EQ(in.Right, c.horizontal) << c.width << "x" << c.height << " at " << c.w << ":" << c.h;
    }
}

TEST(PictureInset, EachFitReportsWhetherThePictureFits)
{
    // Prefilled with 7 so each successful fit shows every inset it sets. A 21:9 picture is wider
    // than the screen and cannot be pillarboxed, and a 4:3 picture cannot be letterboxed.
    PictureInsets in { 7, 7, 7, 7 };
    EXPECT_FALSE(PictureInset_Pillarbox(1920, 1080, 21, 9, in));
    EXPECT_TRUE(PictureInset_Letterbox(1920, 1080, 21, 9, in));
    EXPECT_EQ(in.Top, 129);
    EXPECT_EQ(in.Left, 0);
    EXPECT_FALSE(PictureInset_Letterbox(1920, 1080, 4, 3, in));
    EXPECT_TRUE(PictureInset_Pillarbox(1920, 1080, 16, 9, in));
    EXPECT_EQ(in.Left, 0) << "a picture that fills the screen needs no insets";
    EXPECT_EQ(in.Top, 0);
}

TEST(PictureInset, BlackTest)
{
    // Every channel at or below 7 counts as black whatever the top byte holds, while 8 in any
    // single channel is lit.
    for (uint32_t black : { 0x000000u, 0x070707u, 0xFF070707u, 0x000007u })
        EXPECT_TRUE(LedMonitor_IsBlack(black)) << std::hex << black;
    for (uint32_t lit : { 0x080000u, 0x000800u, 0x000008u, 0xFFFFFFu })
        EXPECT_FALSE(LedMonitor_IsBlack(lit)) << std::hex << lit;
}

// A W x H snapshot, lit grey, with black bars of the given sizes, and optional
// single pixels painted on top.
struct Snapshot {
    // Bars use 0x050505, which passes LedMonitor_IsBlack, on a 0x808080 background that fails it.
    Snapshot(int32_t w, int32_t h, int32_t bar, int32_t side)
        : width(w)
        , height(h)
        , pixels(w * h, 0x808080)
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (y < bar || y >= h - bar || x < side || x >= w - side)
                    At(x, y) = 0x050505;
    }
    uint32_t& At(int32_t x, int32_t y) { return pixels[y * width + x]; }
    int32_t width, height;
    std::vector<uint32_t> pixels;
};

TEST(PictureInset, DetectBlackBars)
{
    struct Case {
        const char* what;
        int32_t bar, side;
        int32_t logoRow; // a bright pixel in the sample column, or -1
        int32_t vertical, horizontal;
    } cases[] = {
        { "letterbox of 100 rows", 100, 0, -1, 100, 0 },
        { "pillarbox of 40 columns", 0, 40, -1, 0, 40 },
        { "both", 60, 25, -1, 60, 25 },
        { "no bars", 0, 0, -1, 0, 0 },
        { "sample column black for its whole first quarter", 120, 0, -1, 0, 0 },
        { "black all over", 480, 320, -1, 0, 0 },
        { "a logo inside the bar shortens it", 100, 0, 30, 30, 0 },
    };
    // A count that reaches its limit, the 120-row first quarter or the 160 columns, counts as no
    // bar, so a 120-row bar and an all-black snapshot both give 0.
    for (const Case& c : cases) {
        Snapshot s(320, 480, c.bar, c.side); // sample column x 240, 120 rows; middle row 240, 160 columns
        // The bright pixel stops the top count at row 30. The expected Bottom of 30 shows that the
        // top count is used for both edges.
        if (c.logoRow >= 0)
            s.At(240, c.logoRow) = 0xFFFFFF;
        const PictureInsets in = PictureInset_DetectBlackBars(s.pixels.data(), s.width, s.height);
        EXPECT_EQ(in.Top, c.vertical) << c.what;
        EXPECT_EQ(in.Bottom, c.vertical) << c.what;
        EXPECT_EQ(in.Left, c.horizontal) << c.what;
        EXPECT_EQ(in.Right, c.horizontal) << c.what;
    }
}

TEST(PictureInset, OnlyTheSampleLinesCount)
{
    Snapshot s(320, 480, 0, 0);
    // Columns 239 and 241 sit beside the sample column at 240, so their black rows must not count.
    for (int32_t y = 0; y < 50; ++y)
        s.At(239, y) = s.At(241, y) = 0; // black beside the sample column, not in it
    for (int32_t x = 0; x < 30; ++x)
        s.At(x, 240) = 0; // black in the middle row only
    const PictureInsets in = PictureInset_DetectBlackBars(s.pixels.data(), s.width, s.height);
    EXPECT_EQ(in.Top, 0);
    EXPECT_EQ(in.Left, 30);
    // The arguments read as stride 320, column 0, row 240 and limit 20. The row's 30 black pixels
    // pass the limit, so the result is 0.
    EXPECT_EQ(LedMonitor_CountBlackColumns(s.pixels.data(), 320, 0, 240, 20), 0)
        << "limit reached: all black";
    // Column 239 is black for rows 0-49 under a limit of 60, so counting stops at the first grey
    // pixel with 50.
    EXPECT_EQ(LedMonitor_CountBlackRows(s.pixels.data(), 320, 239, 0, 60), 50);
}

} // namespace
