#pragma once

#include "tclcustomcontrol.h"

#include <cstdint>

class TLabel;

// The message frame: a large white text over the dimmed main window that says
// why the pages cannot be used. The frame itself draws nothing; it carries
// the place, size and visibility of the message, and the page list stays
// locked once while it is shown. Main thread only.
class TclFrameMessage : public TclCustomControl {
public:
    explicit TclFrameMessage(TComponent* owner)
        : TclCustomControl(owner)
    {
    }

    // Owned by the form, as the frame is.
    TLabel* TextLabel = nullptr;
    int32_t MessageId = 0;
};

// The one message frame; null before start step 40.
extern TclFrameMessage* FrameMessage;

// Needs the dimming mask: the frame covers it less 150 pixels on each side.
bool TclFrameMessage_Create();
TLabel* TclFrameMessage_NewLabel(TComponent* owner);
void TclFrameMessage_UpdateText();
void TclFrameMessage_Show();
void TclFrameMessage_ShowId(int32_t id);
void TclFrameMessage_Hide();
// On every language change: the shown text follows it.
void TclFrameMessage_RefreshText();
