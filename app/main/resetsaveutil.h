#pragma once

#include "events.h"

class TForm;
class TclImageCaptionButton;

// RESET and SAVE at the bottom of the main window. RESET is always enabled;
// SAVE only while there are changes to store.

// An image caption button in the bottom buttons' look, hidden; null when its
// parts cannot be made.
TclImageCaptionButton* FormMain_NewBottomButton(TForm* owner);
bool FormMain_CreateResetSave(TForm* form, const TNotifyEvent& onReset, const TNotifyEvent& onSave);
void FormMain_ClearResetSave();
void FormMain_UpdateResetSaveTexts();
void FormMain_EnableSave();
void FormMain_DisableSave();
TclImageCaptionButton* FormMain_ResetButton();
TclImageCaptionButton* FormMain_SaveButton();
