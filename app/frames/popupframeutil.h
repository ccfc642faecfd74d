#pragma once

#include "forms.h"

#include <cstdint>
#include <new>

class TLabel;
class TWinControl;
class TclCustomButton;
class TclCustomFrame;
class TclImageCaptionButton;

// What the main window's pop-up frames share: their place on the form, their
// wide caption button and the way their texts follow the language.

struct PopupFrameOrigin {
    int Left;
    int Top;
};

// Centred, truncated toward zero (a frame larger than the window goes to
// negative coordinates, as the window would show it).
PopupFrameOrigin PopupFrame_CenteredOrigin(
    int windowWidth, int windowHeight, int frameWidth, int frameHeight);
void PopupFrame_CenterOnForm(TclCustomFrame* frame, const TForm* form);

// A pop-up frame owned by and parented to the form, hidden; null without memory.
template <class Frame> Frame* PopupFrame_NewHidden(TForm* form)
{
    if (!form)
        return nullptr;
    auto* frame = new (std::nothrow) Frame(form);
    if (!frame)
        return nullptr;
    frame->SetParent(form);
    frame->Hide();
    return frame;
}

// The MANUAL and OK button: 130 x 30, caption over the picture, the arrow
// cursor; null when it cannot be made.
TclImageCaptionButton* PopupFrame_NewWideButton(TWinControl* owner);

// The form font's character set and name, then the message's text (empty
// when no table has one).
void PopupFrame_SetLabelText(TLabel* label, const TForm* form, int32_t messageId);
void PopupFrame_SetButtonText(TclCustomButton* button, const TForm* form, int32_t messageId);

// The page list's lock and unlock, while a pop-up is open.
void PopupFrame_LockPages();
void PopupFrame_UnlockPages();
