#pragma once

#include "bcimageutil.h"
#include "imagebuttons.h"

#include <new>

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
// A stretched image button on owner of the four PNG pictures from firstPng on
// (normal, hover, disabled, pressed); its place, size and state are the caller's.
TclImageButton* MainComponent_NewImageButton(TWinControl* owner, int firstPng);

// The same for a button class with more to set before its parts are made (a
// caption's colours): prepare(button) runs just before that.
template <typename Button, typename Prepare>
Button* MainComponent_NewPngButton(TWinControl* owner, int firstPng, Prepare prepare)
{
    auto* button = new (std::nothrow) Button(owner);
    if (!button)
        return nullptr;
    button->ImageKind = kBcImagePng;
    button->NormalImageId = firstPng;
    button->HoverImageId = firstPng + 1;
    button->DisabledImageId = firstPng + 2;
    button->PressedImageId = firstPng + 3;
    button->Stretch = true;
    prepare(button);
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    button->SetParent(owner);
    return button;
}
