#pragma once

#include "mainwindowcalls.h"

class TForm;
class TWinControl;
class TclImageButton;

// The three title-bar buttons of the main window: Settings, Minimize, Close.
// Their texts are their tooltips.

// An image button of the four pictures from firstImage on, 32 x 18 at top 6;
// null when its parts cannot be made.
TclImageButton* FormMain_NewTitleButton(TWinControl* owner, int firstImage);
bool FormMain_CreateTitleButtons(TForm* form);
void FormMain_ClearTitleButtons();
void FormMain_UpdateTitleTexts();

TclImageButton* FormMain_CloseButton();
TclImageButton* FormMain_MinimizeButton();
TclImageButton* FormMain_SettingsButton();
