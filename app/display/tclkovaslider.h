#pragma once

#include "imagecontrol.h"
#include "labelcontrol.h"
#include "wincontrol.h"

#include <cstdint>

// A horizontal slider: track, a fill that grows up to the thumb, a 5-pixel
// thumb dragged with the mouse and a dark overlay over the fill while
// disabled. Unlike the kit's buttons it owns its parts as its own children.
// Min and Max are set directly by the user, Min not above Max.
class TclKovaSlider : public TWinControl {
public:
    explicit TclKovaSlider(TComponent* owner);
    ~TclKovaSlider() override;

    // False at the first part that cannot be made.
    bool CreateParts();
    void SetupParts();
    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetBounds(int left, int top, int width, int height) override;

    int32_t GetPosition() const;
    void SetPosition(int32_t value);

    TImage* Track = nullptr;
    TImage* Thumb = nullptr;
    TLabel* ThumbHit = nullptr;
    bool Hover = false;
    bool Dragging = false;
    TWinControl* FillPanel = nullptr;
    TImage* FillImage = nullptr;
    TImage* DisabledOverlay = nullptr;
    int32_t Position = 0;
    float Scale = 0.0f;
    int32_t Min = 0;
    int32_t Max = 100;
    TNotifyEvent OnChange;
    TNotifyEvent OnStartDrag;

private:
    int32_t Usable() const;
    void EnsureScale();
    void PlaceThumb();
    void MoveThumbTo(int32_t x);
    void UpdateLook();
    void ThumbEnter(TObject* sender);
    void ThumbLeave(TObject* sender);
    void ThumbDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ThumbMove(TObject* sender, TShiftState shift, int x, int y);
    void ThumbUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
};
