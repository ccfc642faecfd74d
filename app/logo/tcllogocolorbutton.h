#pragma once

#include "shapecontrol.h"
#include "tclcustombutton.h"

// A colour swatch of the logo page: a filled square whose outline marks the
// hover and, while the swatch is disabled, the selected colour.
class TclLogoColorButton : public TclCustomButton {
public:
    explicit TclLogoColorButton(TComponent* owner);

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    void SetHeight(int height) override;
    void SetWidth(int width) override;
    void BringPartsToFront() override;
    void SetupParts() override;
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;
    bool CreateParts() override;

    TShape* Swatch = nullptr;
    TColor FaceColor = 0xFFFFFF;
    TColor ShadeColor = 0;
    TColor BorderColor = 0xFFFFFF;
    bool Selected = false;
    int PenWidth = 2;
    int PreviewImage = 0;

private:
    bool Paint(TColor brush, TColor outline);
};

constexpr TColor LogoColorButton_HoverOutline = 0x808080;
