/*
 * Implements the image check box. The state and the enabled flag pick one of six resource ids, and
 * each change of state, parent or enabled reloads the picture through SetResId. The box takes the
 * library's click event for itself: it moves the state on, then raises OnStateChange and the
 * user's OnClick.
 */
#include "tclcheckbox.h"

int TclCheckBox_ImageSlot(uint8_t state, bool enabled)
{
    int slot = TclCheckBox::kUncheckedEnabled;
    if (state == TclCheckBox::kChecked)
        slot = TclCheckBox::kCheckedEnabled;
    else if (state == TclCheckBox::kThird)
        slot = TclCheckBox::kThirdEnabled;
    // Each disabled slot follows its enabled one, so a checked, disabled box gives kCheckedEnabled
    // + 1, which is kCheckedDisabled.
    return enabled ? slot : slot + 1;
}

uint8_t TclCheckBox_ClickedState(uint8_t state)
{
    // A checked or third-state box goes back to unchecked.
    return state == TclCheckBox::kUnchecked ? TclCheckBox::kChecked : TclCheckBox::kUnchecked;
}

TclCheckBox::TclCheckBox(TComponent* owner)
    : TclResImage(owner)
{
    TControl::OnClick = MakeEvent<&TclCheckBox::ToggleClick>(this);
    SetCursor(crHandPoint);
}

void TclCheckBox::SetParent(TWinControl* parent)
{
    TclResImage::SetParent(parent);
    // Reloading here means the state's picture shows as soon as the box has a parent.
    ShowStateImage();
}

void TclCheckBox::SetEnabled(bool enabled)
{
    TclResImage::SetEnabled(enabled);
    ShowStateImage();
}

int32_t TclCheckBox::GetImageId() const
{
    return ImageIds[TclCheckBox_ImageSlot(State, GetEnabled())];
}

void TclCheckBox::SetState(uint8_t state)
{
    if (state > kThird || state == State)
        return;
    State = state;
    OnStateChange(this);
    ShowStateImage();
}

void TclCheckBox::ToggleClick(TObject*)
{
    State = TclCheckBox_ClickedState(State);
    OnStateChange(this);
    // Both events fire before the picture is reloaded.
    OnClick(this);
    ShowStateImage();
}

void TclCheckBox_SetChecked(TclCheckBox* box, bool checked)
{
    box->SetState(checked ? TclCheckBox::kChecked : TclCheckBox::kUnchecked);
}

bool TclCheckBox_IsChecked(const TclCheckBox* box)
{
    return box->State == TclCheckBox::kChecked || box->State == TclCheckBox::kThird;
}
