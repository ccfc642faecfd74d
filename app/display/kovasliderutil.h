#pragma once

#include <cstdint>

// The slider's arithmetic between a Position in Min..Max and a thumb offset
// in pixels; usable is the slider's width less the thumb's.

int32_t KovaSlider_Limit(int32_t value, int32_t min, int32_t max);
// Units of Position per pixel in single precision; 0 (not computable) when
// the thumb has no room to move.
float KovaSlider_Scale(int32_t min, int32_t max, int32_t usable);
// The thumb's offset for a position; 0 while the scale is 0.
int32_t KovaSlider_ThumbX(int32_t position, int32_t min, int32_t max, float scale, int32_t usable);

struct KovaSliderDrag {
    int32_t X;
    int32_t Position;
};
// Where a drag to offset x puts the thumb and which position that gives.
KovaSliderDrag KovaSlider_DragTo(int32_t x, int32_t usable, int32_t min, int32_t max, float scale);
