/*
 * Computes the insets that move each edge's sampling band inwards. They come either from a known
 * aspect ratio fitted to the screen, or from a snapshot by counting black pixels in from the top
 * and left.
 */
#include "pictureinsetutil.h"

#include "sse2mathcheck.h"

namespace {

// The scale is rounded to single precision before the multiplication, so
// 1920 / 21 is 91.42857 and a 21:9 picture on 1080p is 822 pixels high.
int32_t FitLength(int32_t screenAcross, int32_t ratioAcross, int32_t ratioAlong)
{
    const float scale = static_cast<float>(screenAcross) / static_cast<float>(ratioAcross);
    return static_cast<int32_t>(static_cast<double>(ratioAlong) * static_cast<double>(scale));
}

int32_t CountBlack(
    const uint32_t* pixels, int32_t rowLength, int32_t x, int32_t y, int32_t limit, int32_t dx, int32_t dy)
{
    for (int32_t n = 0; n < limit; ++n) {
        // The row offset is computed in 64 bits, so y times rowLength cannot overflow int32.
        const uint32_t pixel = pixels[static_cast<int64_t>(y + n * dy) * rowLength + x + n * dx];
        if (!LedMonitor_IsBlack(pixel))
            return n;
    }
    return 0;
}

} // namespace

bool PictureInset_Pillarbox(int32_t width, int32_t height, int32_t w, int32_t h, PictureInsets& insets)
{
    // This is the content width at full height: 1920 x 1080 with 4:3 gives 1080 / 3 * 4 = 1440,
    // leaving 240 on each side.
    const int32_t content = FitLength(height, h, w);
    if (content > width)
        return false;
    const int32_t side = (width - content) / 2;
    insets = { 0, 0, side, side };
    return true;
}

bool PictureInset_Letterbox(int32_t width, int32_t height, int32_t w, int32_t h, PictureInsets& insets)
{
    // 21:9 on 1920 x 1080 fails the pillarbox test with a width of 2520, and here gives 822 rows
    // and bars of 129.
    const int32_t content = FitLength(width, w, h);
    if (content > height)
        return false;
    const int32_t bar = (height - content) / 2;
    insets = { bar, bar, 0, 0 };
    return true;
}

PictureInsets PictureInset_ForAspect(int32_t width, int32_t height, int32_t w, int32_t h)
{
    PictureInsets insets { 0, 0, 0, 0 };
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0)
        return insets;
    // Pillarbox is tried first, so a picture of the screen's own ratio, such as 16:9 on 1920 x
    // 1080, gives side insets of 0.
    if (PictureInset_Pillarbox(width, height, w, h, insets))
        return insets;
    if (PictureInset_Letterbox(width, height, w, h, insets))
        return insets;
    return { 0, 0, 0, 0 };
}

bool LedMonitor_IsBlack(uint32_t pixel)
{
    // The mask drops the top byte and the three low bits of each colour byte, so any channel below
    // 8 still counts as black.
    return (pixel & 0xF8F8F8) == 0;
}

int32_t LedMonitor_CountBlackRows(
    const uint32_t* pixels, int32_t rowLength, int32_t x, int32_t y, int32_t limit)
{
    return CountBlack(pixels, rowLength, x, y, limit, 0, 1);
}

int32_t LedMonitor_CountBlackColumns(
    const uint32_t* pixels, int32_t rowLength, int32_t x, int32_t y, int32_t limit)
{
    return CountBlack(pixels, rowLength, x, y, limit, 1, 0);
}

PictureInsets PictureInset_DetectBlackBars(const uint32_t* pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 0 || height <= 0)
        return { 0, 0, 0, 0 };
    // A band that is black for its whole limit counts as 0, so an all-dark screen gives no insets.
    const int32_t rows = LedMonitor_CountBlackRows(pixels, width, width / 4 * 3, 0, height / 4);
    const int32_t columns = LedMonitor_CountBlackColumns(pixels, width, 0, height / 2, width / 2);
    return { rows, rows, columns, columns };
}
