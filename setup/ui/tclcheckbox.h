#pragma once

#include "tclimage.h"

#include "events.h"

#include <cstdint>

// The wizard's three-state image check box: one bitmap per state and enabled
// flag, toggled by its own click.
class TclCheckBox : public TclResImage {
public:
    enum : uint8_t { kUnchecked = 0, kChecked = 1, kThird = 2 };
    // Slots of ImageIds.
    enum : int {
        kCheckedEnabled,
        kCheckedDisabled,
        kUncheckedEnabled,
        kUncheckedDisabled,
        kThirdEnabled,
        kThirdDisabled,
        kImageCount
    };

    explicit TclCheckBox(TComponent* owner);

    void SetParent(TWinControl* parent) override;
    void SetEnabled(bool enabled) override;
    virtual int32_t GetImageId() const;
    // States above kThird are ignored; an unchanged state raises no event.
    virtual void SetState(uint8_t state);
    void ToggleClick(TObject* sender);

    uint8_t State = kUnchecked;
    int32_t ImageIds[kImageCount] = { -1, -1, -1, -1, -1, -1 };
    // The user's click, after OnStateChange; the library's own click event
    // belongs to the box's toggle.
    TNotifyEvent OnClick;
    TNotifyEvent OnStateChange;

private:
    void ShowStateImage() { SetResId(GetImageId()); }
};

// The slot of ImageIds that shows a state.
int TclCheckBox_ImageSlot(uint8_t state, bool enabled);
// The state a click leads to: only an unchecked box becomes checked.
uint8_t TclCheckBox_ClickedState(uint8_t state);

void TclCheckBox_SetChecked(TclCheckBox* box, bool checked);
// Checked or in the third state.
bool TclCheckBox_IsChecked(const TclCheckBox* box);
