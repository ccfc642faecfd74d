#pragma once

#include <cstdint>

// Pixels by which each edge's sampling band moves inwards; top and bottom are
// always equal, and so are left and right.
struct PictureInsets {
    int32_t Top;
    int32_t Bottom;
    int32_t Left;
    int32_t Right;
};

// Insets that frame a picture of aspect ratio w:h on a width x height screen:
// a pillarbox when the picture fits the height, else a letterbox when it fits
// the width, else none. w or h 0 means the full screen.
PictureInsets PictureInset_ForAspect(int32_t width, int32_t height, int32_t w, int32_t h);
// One fit each; false when the picture is larger than the screen that way.
bool PictureInset_Pillarbox(int32_t width, int32_t height, int32_t w, int32_t h, PictureInsets& insets);
bool PictureInset_Letterbox(int32_t width, int32_t height, int32_t w, int32_t h, PictureInsets& insets);

// Snapshots are width x height pixels 0x00RRGGBB, top row first.
bool LedMonitor_IsBlack(uint32_t pixel);
// Black pixels down the column x from row y, or along the row y from column x,
// before the first one that is not black; 0 when all limit pixels are black.
int32_t LedMonitor_CountBlackRows(
    const uint32_t* pixels, int32_t rowLength, int32_t x, int32_t y, int32_t limit);
int32_t LedMonitor_CountBlackColumns(
    const uint32_t* pixels, int32_t rowLength, int32_t x, int32_t y, int32_t limit);

// Bars measured at the top of the column three quarters across and at the left
// of the middle row; the bottom and right bars are taken to be as wide.
PictureInsets PictureInset_DetectBlackBars(const uint32_t* pixels, int32_t width, int32_t height);
