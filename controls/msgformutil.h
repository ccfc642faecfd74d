#pragma once

#include "forms.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "tclcaptionbutton.h"
#include "tclmsgdialog.h"

// The message form that every program builds for its message box, with the
// program's own title bar and buttons.

struct MsgForm {
    TForm* Form = nullptr;
    // Its height places the icon and the drag strip; its minimum width
    // (Constraints) bounds the box's.
    TControl* TitleBar = nullptr;
    TImage* Icon = nullptr;
    TLabel* Text = nullptr;
    TclBoxCaptionButton* OkButton = nullptr;
    TclBoxCaptionButton* SecondButton = nullptr;
};

// The parts that differ per program; each returns null when it cannot make its part.
struct MsgFormMakers {
    TControl* (*NewTitleBar)(TWinControl* form);
    TclBoxCaptionButton* (*NewButton)(TWinControl* form);
};

constexpr TColor kMsgFormColor = 0xE6E6E6;
constexpr int kMsgFormFontHeight = 16;
// The icon starts this far below the title bar.
constexpr int kMsgFormIconGap = 24;
constexpr int kMsgFormTextMeasureWidth = 640;
constexpr int kMsgFormTextMeasureHeight = 480;

// Builds the form into parts; false when any part cannot be made (the parts
// made so far stay with the form, which the application owns).
bool MsgForm_Create(MsgForm* parts, const MsgFormMakers& makers, tclMsgDialog* dialog);
bool MsgForm_IsComplete(const MsgForm& parts);

void MsgForm_ApplyLanguageFont(MsgForm& parts);
void MsgForm_WrapText(MsgForm& parts);
int MsgForm_ComputeWidth(const MsgForm& parts);
// Places the text; the buttons' top.
int MsgForm_PlaceText(MsgForm& parts);
void MsgForm_Layout(MsgForm& parts);
void MsgForm_PlaceButtons(MsgForm& parts);
bool MsgForm_LoadIcon(MsgForm& parts, int bitmapId);
// A box with the text, the icon and the first button's caption; the second
// button shows only with a caption of its own.
void MsgForm_SetText(MsgForm& parts, const wchar_t* text, int iconId, const wchar_t* firstCaption,
    const wchar_t* secondCaption);
void MsgForm_Center(MsgForm& parts);
void MsgForm_ShowModal(MsgForm& parts);
void MsgForm_Close(MsgForm& parts);
// The form is modal and its modal loop was asked to end.
bool MsgForm_IsClosing(const MsgForm& parts);
