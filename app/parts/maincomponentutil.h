#pragma once

class TComponent;
class TControl;
class TImage;
class TShape;
class TWinControl;
class TclBoxCaptionButton;
class TclImageButton;

// Part makers of the main application: each returns null (or false) when a
// control or its parts cannot be made.
TImage* MainComponent_NewHiddenImage(TWinControl* owner, int pngId);
bool MainComponent_CreateMsgDialog();
TclBoxCaptionButton* MainComponent_NewBoxButton(TWinControl* owner);
TShape* MainComponent_NewDialogTitleBar(TWinControl* owner);
// A stretched image button on owner of the four PNG pictures from firstPng on
// (normal, hover, disabled, pressed); its place, size and state are the caller's.
TclImageButton* MainComponent_NewImageButton(TWinControl* owner, int firstPng);
