#pragma once

#include "forms.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "setupbuttonsutil.h"
#include "shapecontrol.h"
#include "stepindicatorsutil.h"
#include "tclcaptionbutton.h"
#include "tclprogressbar.h"

#include <cstdint>
#include <string>

// The wizard's form, frame parts, dialog buttons, progress bar and step
// indicators as both setup programs make them; creators give null or false
// when a control cannot be made.

constexpr int kSetupProductVersion = 10201;
// The product title of the setup texts, with its trailing blank.
constexpr const wchar_t* kSetupProductTitle = L"RIMO ";

constexpr int kSetupFormWidth = 500;
constexpr int kSetupFormHeight = 400;
constexpr int kSetupBandHeight = 30;
constexpr int kSetupTitleTop = 50;
constexpr int kSetupVersionTop = 10;
constexpr int kSetupVersionLeft = 101;
constexpr int kSetupProductImageLeft = 22;
constexpr int kSetupButtonsTop = 368;
constexpr int kSetupStepIndicatorsTop = 100;
constexpr int kSetupStepIndicatorsLeft = 32;
constexpr int kSetupStartPictureTop = 140;
constexpr int kSetupStartPictureLeftInstall = 166;
constexpr int kSetupStartPictureLeftUninstall = 108;
constexpr int kSetupWideButtonWidth = 200;

bool SetupComponent_SetupForm(TForm* form);
bool SetupComponent_CreateFrame(SetupFrame* frame, TForm* form);
TShape* SetupComponent_CreateTopBar(TWinControl* owner);
TLabel* SetupComponent_CreateVersionLabel(TWinControl* owner);
TImage* SetupComponent_CreateProductImage(TWinControl* owner);
// The program's own start picture at the given left.
void SetupComponent_PlaceStartPicture(SetupFrame* frame, int left);
// Made, placed and hidden; null when an item cannot be made.
StepIndicators* SetupComponent_CreateStepIndicators(TForm* form, int32_t count);
bool SetupComponent_AfterCreatePages();

TclBoxCaptionButton* SetupComponent_CreateDialogButton(TWinControl* owner);
TclBoxCaptionButton* SetupComponent_CreateMsgDialogButton(TWinControl* owner);
void SetupComponent_WidenButton(TclBoxCaptionButton* button);

// The program's one progress bar: made once, true at once when it exists.
bool SetupComponent_CreateProgressBar(TWinControl* owner);
TclStdProgressBar* SetupComponent_ProgressBar();
void SetupComponent_SetProgressBarTop(int y);
void SetupComponent_ShowProgressBar(bool visible);
// Sets the position and lets messages through once.
void SetupComponent_SetProgress(int percent);

// The final pages' line that says what a completed run refused, wrapped
// below the start picture; hidden until SetupComponent_ShowNote.
constexpr int kSetupNoteTop = 221;
constexpr int kSetupNoteLeft = 64;
constexpr int kSetupNoteWidth = 372;
TLabel* SetupComponent_CreateNoteLabel(TWinControl* owner);
// The system's text of the error as the note, shown; 0 (or an error without
// a text) hides it.
void SetupComponent_ShowNote(TLabel* note, DWORD error);

// The table text of the id filled with the product title; empty when the id
// has no text.
std::wstring SetupComponent_FormatProductMessage(int32_t id);
void SetupComponent_ShowMemoryError();
