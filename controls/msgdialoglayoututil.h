#pragma once

// Layout of a message box: the icon at the left, the text right of it, one
// centred button or two at the right edge. Pure arithmetic on the parts'
// sizes, shared by every program's message form.

struct MsgDialogParts {
    int TitleBarMinWidth;
    int IconTop;
    int IconWidth;
    int IconHeight;
    int TextWidth;
    int TextHeight;
    int FirstButtonWidth;
    int FirstButtonHeight;
    int SecondButtonWidth;
    bool SecondButtonVisible;
};

struct MsgDialogPlaces {
    int ClientWidth;
    int ClientHeight;
    int IconLeft;
    int TextLeft;
    int TextTop;
    int ButtonsTop;
    int FirstButtonLeft;
    int SecondButtonLeft; // only with the second button visible
};

constexpr int kMsgDialogIconLeft = 16;
constexpr int kMsgDialogBelowButtons = 16;

int MsgDialogLayout_ComputeWidth(const MsgDialogParts& parts);
int MsgDialogLayout_TextLeft(const MsgDialogParts& parts);
// The first button's left, and the second's into secondLeft when it is visible.
int MsgDialogLayout_PlaceButtons(const MsgDialogParts& parts, int clientWidth, int* secondLeft);
// The buttons' top; the text's top into textTop.
int MsgDialogLayout_PlaceText(const MsgDialogParts& parts, int* textTop);
MsgDialogPlaces MsgDialogLayout_Compute(const MsgDialogParts& parts);
