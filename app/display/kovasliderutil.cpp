/*
 * Converts between a slider position in min..max and the thumb's pixel offset in 0..usable,
 * through a units-per-pixel scale computed from the range and the usable width.
 */
#include "kovasliderutil.h"

int32_t KovaSlider_Limit(int32_t value, int32_t min, int32_t max)
{
    if (value <= min)
        return min;
    if (value >= max)
        return max;
    return value;
}

float KovaSlider_Scale(int32_t min, int32_t max, int32_t usable)
{
    // A slider no wider than its thumb has no range to divide.
    if (usable <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(max - min) / usable);
}

int32_t KovaSlider_ThumbX(int32_t position, int32_t min, int32_t max, float scale, int32_t usable)
{
    if (position <= min || usable <= 0)
        return 0;
    if (position >= max)
        return usable;
    if (scale == 0.0f)
        return 0;
    // With min 0, max 200 and usable 100, the scale is 2, so position 50 puts the thumb at offset
    // 25.
    return static_cast<int32_t>(static_cast<double>(position - min) / static_cast<double>(scale));
}

KovaSliderDrag KovaSlider_DragTo(int32_t x, int32_t usable, int32_t min, int32_t max, float scale)
{
    if (x <= 0)
        return { 0, min };
    if (x >= usable)
        return { usable, max };
    // The reverse of ThumbX: offset 25 at scale 2 with min 0 gives position 50. The result is
    // truncated toward zero, and the ends snap to min and max.
    return { x, static_cast<int32_t>(static_cast<double>(x) * static_cast<double>(scale) + min) };
}
