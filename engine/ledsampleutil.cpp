/*
 * Maps LEDs to pixel boxes and reduces each box to one colour. A box is an LED's segment along an
 * edge, LedSample_Depth pixels deep and moved inward by the inset; its colour is the per-channel
 * mean of each line parallel to the edge, combined with weights that favour the line at the screen
 * edge. LedSample_FrameSampler wraps a frame held in memory as an LedBoxSampler, so the fill code
 * reads its boxes through a function pointer.
 */
#include "ledsampleutil.h"

#include "ledcolorutil.h"

namespace {

// The weights add up to 100, so the division in LedSample_WeighLines keeps each channel within 0
// to 255.
constexpr uint32_t LineWeights[LedSample_Depth] = { 50, 30, 10, 6, 4 };

bool IsHorizontal(LedEdge edge)
{
    return edge == LedEdge_Top || edge == LedEdge_Bottom;
}

// Mean of one line of the box: a row for top and bottom, a column for the sides.
void LineMean(const uint32_t* pixels, int32_t rowPitch, bool row, int32_t line, int32_t length, uint32_t& red,
    uint32_t& green, uint32_t& blue)
{
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int32_t k = 0; k < length; ++k) {
        // rowPitch counts pixels, not bytes; a row line steps along k, a column line steps one row
        // per k.
        uint32_t p = row ? pixels[line * rowPitch + k] : pixels[k * rowPitch + line];
        sr += p >> 16 & 0xFF;
        sg += p >> 8 & 0xFF;
        sb += p & 0xFF;
    }
    const uint32_t n = static_cast<uint32_t>(length);
    // Truncating mean, e.g. 10 and 11 give 10; length is above 0 because LedSample_BoxColor
    // rejects empty boxes.
    red = sr / n;
    green = sg / n;
    blue = sb / n;
}

} // namespace

int32_t LedSample_SegmentLength(LedEdge edge, int32_t width, int32_t height, int32_t activeCount)
{
    if (activeCount <= 0)
        return 0;
    // For the sides, a height of 1080 over 100 LEDs gives 10 pixels each.
    return (IsHorizontal(edge) ? width : height) / activeCount;
}

LedSampleBox LedSample_Box(
    LedEdge edge, int32_t start, int32_t segment, int32_t width, int32_t height, const PictureInsets& insets)
{
    const int32_t end = start + segment;
    switch (edge) {
    case LedEdge_Top:
        return { start, insets.Top, end, insets.Top + LedSample_Depth };
    case LedEdge_Bottom:
        // For a height of 1080 and no inset this is rows 1075 up to 1080, the bottom exclusive.
        return { start, height - insets.Bottom - LedSample_Depth, end, height - insets.Bottom };
    case LedEdge_Left:
        return { insets.Left, start, insets.Left + LedSample_Depth, end };
    case LedEdge_Right:
    default:
        return { width - insets.Right - LedSample_Depth, start, width - insets.Right, end };
    }
}

bool LedSample_BoxFits(const LedSampleBox& box, int32_t textureWidth, int32_t textureHeight)
{
    return box.Left >= 0 && box.Top >= 0 && box.Left < box.Right && box.Top < box.Bottom
        && box.Right <= textureWidth && box.Bottom <= textureHeight;
}

uint32_t LedSample_BoxColor(
    LedEdge edge, const uint32_t* pixels, int32_t rowPitch, int32_t boxWidth, int32_t boxHeight)
{
    const bool rows = IsHorizontal(edge);
    const int32_t depth = rows ? boxHeight : boxWidth;
    const int32_t length = rows ? boxWidth : boxHeight;
    // The depth must be exactly LedSample_Depth; any other box shape, or no pixels, yields 0.
    if (!pixels || depth != LedSample_Depth || length <= 0)
        return 0;
    // Bottom and right boxes hold their edge line last.
    const bool outerLast = edge == LedEdge_Bottom || edge == LedEdge_Right;
    uint32_t red[LedSample_Depth], green[LedSample_Depth], blue[LedSample_Depth];
    for (int32_t i = 0; i < LedSample_Depth; ++i) {
        const int32_t line = outerLast ? LedSample_Depth - 1 - i : i;
        LineMean(pixels, rowPitch, rows, line, length, red[i], green[i], blue[i]);
    }
    return LedMonitor_PackColor(
        LedSample_WeighLines(red), LedSample_WeighLines(green), LedSample_WeighLines(blue));
}

uint32_t LedSample_WeighLines(const uint32_t (&lines)[LedSample_Depth])
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < LedSample_Depth; ++i)
        sum += LineWeights[i] * lines[i];
    return sum / 100;
}

uint32_t LedSample_FrameBoxColor(void* context, LedEdge edge, const LedSampleBox& box)
{
    const LedSampleFrame* frame = static_cast<const LedSampleFrame*>(context);
    if (!frame || !frame->Pixels || !LedSample_BoxFits(box, frame->Width, frame->Height))
        return 0;
    // The offset is computed in 64 bits, so that Top times RowPitch cannot overflow int32 on large
    // frames.
    const uint32_t* origin = frame->Pixels + static_cast<int64_t>(box.Top) * frame->RowPitch + box.Left;
    return LedSample_BoxColor(edge, origin, frame->RowPitch, box.Right - box.Left, box.Bottom - box.Top);
}

LedBoxSampler LedSample_FrameSampler(LedSampleFrame& frame)
{
    // The sampler keeps the frame's address, so the frame must outlive every use of the returned
    // sampler.
    return { LedSample_FrameBoxColor, &frame, frame.Width, frame.Height };
}
