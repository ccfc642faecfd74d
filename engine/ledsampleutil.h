#pragma once

#include "pictureinsetutil.h"

#include <cstdint>

// Screen edges in the order every frame walks them.
enum LedEdge : int32_t { LedEdge_Top = 0, LedEdge_Bottom = 1, LedEdge_Left = 2, LedEdge_Right = 3 };

constexpr int32_t LedSample_Depth = 5;

// A sampling box in texture pixels, right and bottom exclusive.
struct LedSampleBox {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

// Pixels per LED along an edge: the monitor's width for top and bottom, its
// height for the sides, divided among the active LEDs (0 when there are none).
int32_t LedSample_SegmentLength(LedEdge edge, int32_t width, int32_t height, int32_t activeCount);

// The five-pixel-deep box of the LED whose segment starts at start, with its
// outer line the first one inside the edge's inset.
LedSampleBox LedSample_Box(
    LedEdge edge, int32_t start, int32_t segment, int32_t width, int32_t height, const PictureInsets& insets);

// A box can be copied only when it is non-empty and lies inside the texture;
// insets wider than the screen would otherwise reach outside it.
bool LedSample_BoxFits(const LedSampleBox& box, int32_t textureWidth, int32_t textureHeight);

// The colour of a mapped box (32-bit pixels, 0xAARRGGBB, rowPitch in pixels):
// per channel the truncated mean of each of the five lines along the edge,
// weighted 50/30/10/6/4 per cent from the edge inwards. 0 for an empty box.
uint32_t LedSample_BoxColor(
    LedEdge edge, const uint32_t* pixels, int32_t rowPitch, int32_t boxWidth, int32_t boxHeight);

// (50a + 30b + 10c + 6d + 4e) / 100, a the line at the screen edge.
uint32_t LedSample_WeighLines(const uint32_t (&lines)[LedSample_Depth]);

// Reads the weighted colour of one box of the current frame; 0 when the box
// cannot be read. The frame is TextureWidth x TextureHeight pixels.
struct LedBoxSampler {
    uint32_t (*Sample)(void* context, LedEdge edge, const LedSampleBox& box);
    void* Context;
    int32_t TextureWidth;
    int32_t TextureHeight;
};

// A frame in memory: 32-bit pixels 0xAARRGGBB, rowPitch pixels per row.
struct LedSampleFrame {
    const uint32_t* Pixels;
    int32_t Width;
    int32_t Height;
    int32_t RowPitch;
};

uint32_t LedSample_FrameBoxColor(void* frame, LedEdge edge, const LedSampleBox& box);
LedBoxSampler LedSample_FrameSampler(LedSampleFrame& frame);
