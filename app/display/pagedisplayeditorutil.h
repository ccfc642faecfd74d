#pragma once

// The Display page's strip buttons round the chosen monitors, the header list
// under an open strip button and the header editor below the rule. Every
// change enters edit mode and goes at once into the current terminal's
// settings record; nothing is written to disk here. Main thread only.

#include "buttonsutil.h"

#include <windows.h>

class TForm;
class TImage;
class TLabel;
class TObject;
class TclCheckButton;
class TclImageButton;
class TclIntEdit;
class TclListBox;
class TclStripButton;
class clLedStripController;
class clPageDisplay;
struct HeaderSettings;

constexpr int PageDisplay_LedCheckCount = 90;

// The page state's strip buttons (Left, Top, Right, Bottom; the group's
// selected index is the edge under edit, -1 for none) and header list.
struct DisplayStripButtons {
    ButtonGroup StripButtons;
    TclListBox* HeaderList = nullptr;
};

// The page state's header editor; check n stands for bit n of the LED map.
struct DisplayHeaderEditor {
    TLabel* HeaderLabel = nullptr;
    TLabel* LedNumLabel = nullptr;
    TImage* LedCountFrame = nullptr;
    TclIntEdit* LedCountEdit = nullptr;
    TclImageButton* SelectAllButton = nullptr;
    TclImageButton* ReverseButton = nullptr;
    TImage* LedMapFrame = nullptr;
    TclCheckButton* LedChecks[PageDisplay_LedCheckCount] = {};
};

// What the functions below work on: the main form (owner and parent of every
// control, and the font the texts follow), the page whose handlers the
// controls call, the page's current terminal (asked at each use, so a
// terminal chosen or removed later is seen) and the two parts of the page
// state. Bound once, before the controls are made.
struct DisplayStripsContext {
    TForm* Form = nullptr;
    clPageDisplay* Page = nullptr;
    clLedStripController* (*Terminal)() = nullptr;
    DisplayStripButtons* Strips = nullptr;
    DisplayHeaderEditor* Editor = nullptr;
};
void PageDisplay_BindStrips(const DisplayStripsContext& context);

// Makers, all controls hidden; false at the first one that cannot be made.
bool PageDisplay_CreateStrips();
bool PageDisplay_CreateHeaderEditor();

// The strip buttons on the selection rectangle; null (no chosen monitor or
// no terminal) hides them. The header list hides and the selection clears.
void PageDisplay_PlaceStripsOn(const RECT* selection);
// The same on the page's selection rectangle.
void PageDisplay_PlaceStrips();
// Edge 0..3 selected and highlighted, -1 none; the editor follows.
void PageDisplay_SelectStrip(int strip);
void PageDisplay_ShowHeaderEditor();
// In edit mode, the header under edit lit white again (every header dark
// without one): for terminals whose headers were reset under the editor.
void PageDisplay_RelightEditedHeader();
// The edge's header (-1 for none) taken from the list's chosen row by
// exchange with the edge that held it.
void PageDisplay_SwapHeader();
void PageDisplay_UpdateStripTexts();
void PageDisplay_UpdateHeaderEditorTexts();

// The page's Hide: buttons, list and editor hidden, the selection cleared.
void PageDisplay_HideStrips();
// Lock of the page and a click on the window's background.
void PageDisplay_CloseStripDropDowns();
// Lock and Unlock of the page.
void PageDisplay_SetLedCountEnabled(bool enabled);

// The handlers' work; a sender that is none of the page's controls does nothing.
void PageDisplay_StripClicked(TObject* sender);
void PageDisplay_StripDropDownChanged(TObject* sender);
void PageDisplay_SelectAllLeds();
void PageDisplay_LedCheckClicked(TObject* sender);
void PageDisplay_LedCountChanged();
// Reverse: the direction check for the header, which stores its answer as Reverse.
void PageDisplay_CheckDirection();

// The header under edit: the current terminal's header that the selected
// strip shows; null without a terminal or a selected strip.
HeaderSettings* PageDisplay_EditedHeader();
int PageDisplay_SelectedStrip();
TclStripButton* PageDisplay_StripButton(int strip);
