#pragma once

#include "tclmenubutton.h"

#include <cstdint>

// An aspect-ratio choice of the Display page: a caption tab with the ratio
// it narrows the sampled picture to (0:0 for Full Screen and Auto).
class TclRatioButton : public TclMenuButton {
public:
    explicit TclRatioButton(TComponent* owner)
        : TclMenuButton(owner)
    {
    }

    int32_t RatioWidth = 0;
    int32_t RatioHeight = 0;
};
