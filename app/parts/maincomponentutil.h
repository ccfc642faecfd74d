#pragma once

class TComponent;
class TControl;
class TImage;
class TShape;
class TWinControl;
class TclBoxCaptionButton;

// Part makers of the main application: each returns null (or false) when a
// control or its parts cannot be made.
TImage* MainComponent_NewHiddenImage(TWinControl* owner, int pngId);
bool MainComponent_CreateMsgDialog();
TclBoxCaptionButton* MainComponent_NewBoxButton(TWinControl* owner);
TShape* MainComponent_NewDialogTitleBar(TWinControl* owner);
