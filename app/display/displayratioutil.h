#pragma once

#include "colors.h"

#include <cstdint>

class clLedMonitor;

// The aspect-ratio row of the Display page: seven buttons, the chosen one
// disabled so that it shows white; Auto stays clickable while chosen.

constexpr int kRatioCount = 7;
constexpr int kRatioFullScreen = 5;
constexpr int kRatioAuto = 6;
constexpr int kRatioRowLeft = 379;
constexpr int kRatioRowTop = 404;
constexpr TColor kRatioNormalColor = 0x505050;
constexpr TColor kRatioDisabledColor = 0xFFFFFF;
constexpr TColor kRatioHoverColor = 0x808080;

struct DisplayRatio {
    const wchar_t* Caption; // null: the text of MessageId
    int MessageId;
    int32_t Width;
    int32_t Height;
};
// Null for an index outside the row.
const DisplayRatio* DisplayRatio_Get(int index);

struct RatioButtonLook {
    bool Enabled;
    TColor Normal;
    TColor Disabled;
    TColor Hover;
};
RatioButtonLook DisplayRatio_Look(int button, int chosen);

// The monitor's insets for ratio index: Full Screen clears them, a ratio
// narrows the picture (pillarbox, else letterbox); Auto and others leave them.
void DisplayRatio_Apply(clLedMonitor* monitor, int index);
