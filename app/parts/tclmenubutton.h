#pragma once

#include "tclcaptionbutton.h"

// A caption-only tab: as wide as its caption, never narrower than its minimum.
class TclMenuButton : public TclCaptionButton {
public:
    explicit TclMenuButton(TComponent* owner)
        : TclCaptionButton(owner)
    {
    }

    void SetupParts() override;
    void SetCaption(const std::wstring& text) override;
    void SetCaptionMinWidth(int pixels);
};
