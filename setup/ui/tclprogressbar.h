#pragma once

#include "tclcustomcontrol.h"

#include "colors.h"
#include "labelcontrol.h"
#include "shapecontrol.h"

#include <string>

// A progress bar made of parts; the base keeps the position only.
class TclCustomProgressBar : public TclCustomControl {
public:
    explicit TclCustomProgressBar(TComponent* owner)
        : TclCustomControl(owner)
    {
    }

    void SetParent(TWinControl* parent) override;
    virtual void SetupParts() { }
    virtual float GetPosition() const { return Position; }
    virtual void SetPosition(float percent) { Position = percent; }
    virtual bool CreateParts() { return true; }

    float Position = 0;
};

// A frame, a fill growing inside it and the percentage centred below.
class TclStdProgressBar : public TclCustomProgressBar {
public:
    explicit TclStdProgressBar(TComponent* owner)
        : TclCustomProgressBar(owner)
    {
    }
    ~TclStdProgressBar() override;

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    void SetHeight(int height) override;
    void SetWidth(int width) override;
    void SetupParts() override;
    // Clamped to 0..100.
    void SetPosition(float percent) override;
    bool CreateParts() override;

    TShape* Frame = nullptr;
    TShape* Fill = nullptr;
    TLabel* Label = nullptr;
    TColor FrameColor = clBlack;
    TColor FillColor = clBlack;
    TColor TextColor = clBlack;
};

float ProgressBar_ClampPercent(float percent);
// The fill's width inside a frame of that width (one pixel inside each edge).
int ProgressBar_FillWidth(float percent, int frameWidth);
// "37.00 %": two decimals, rounded half up, then a blank and a percent sign.
std::wstring ProgressBar_FormatPercent(float percent);
