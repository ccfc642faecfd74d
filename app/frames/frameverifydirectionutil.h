#pragma once

class TForm;
class TLabel;
class TWinControl;
class TclCaptionCheckButton;
class TclFrameVerifyDirection;
class TclImageCaptionButton;
class clLedStripController;
struct HeaderSettings;

// The direction check's controls and state. Main thread only.
struct FrameVerifyParts {
    TForm* Form;
    TclFrameVerifyDirection* Frame;
    TLabel* Title;
    TLabel* Prompt;
    TclCaptionCheckButton* FirstOption;
    TclCaptionCheckButton* SecondOption;
    TclImageCaptionButton* OkButton;
    // The strip runs along a vertical screen edge: the question is top or
    // bottom half; otherwise left or right half.
    bool IsVertical;
    // The header under check, not owned; null while the check is closed.
    HeaderSettings* HeaderInTest;
};

// Start step 40: the frame on the form, hidden; false when a part cannot be made.
bool FrameVerifyDirection_Create(TForm* form);
const FrameVerifyParts& FrameVerifyDirection_Parts();
void FrameVerifyDirection_ResetParts();
// The frame's destructor: the record lets go of its controls.
void FrameVerifyDirection_FrameDestroyed(const TclFrameVerifyDirection* frame);

TLabel* FrameVerifyDirection_NewPromptLabel(TWinControl* parent);
TclImageCaptionButton* FrameVerifyDirection_NewOkButton(TWinControl* owner);
TclCaptionCheckButton* FrameVerifyDirection_NewOptionButton(TWinControl* owner);
bool FrameVerifyDirection_CreateControls();

void FrameVerifyDirection_UpdateTexts();
// Every language change: re-texts only an open check.
void FrameVerifyDirection_RefreshTexts();

void FrameVerifyDirection_CheckFirst();
void FrameVerifyDirection_CheckSecond();
void FrameVerifyDirection_PreselectFromReverse(const HeaderSettings* header);

// A strip along the top or bottom edge, and along the left or right edge.
// The header's first half lights red on its terminal; the page is locked
// until OK.
void FrameVerifyDirection_OpenHorizontal(HeaderSettings* header);
void FrameVerifyDirection_OpenVertical(HeaderSettings* header);
bool FrameVerifyDirection_IsOpen();
// While the check asks, its pattern stands on the terminals: whatever reset
// or darkened their headers (a release by the lighting service, the page
// left and entered again) shows it again through this. False, and nothing
// sent, while the check is closed.
bool FrameVerifyDirection_ShowPatternAgain();
// OK: the first option stores Reverse 0, the second 1; the header then shows
// its active LEDs white.
void FrameVerifyDirection_Confirm();
// A terminal leaves while its header is under check: the record would be
// freed under the check, so the check closes without storing anything.
void FrameVerifyDirection_OnTerminalRemoved(const clLedStripController* terminal);

void FrameVerifyDirection_OkClicked();
void FrameVerifyDirection_FirstClicked();
void FrameVerifyDirection_SecondClicked();
