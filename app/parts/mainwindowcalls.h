#pragma once

#include "clcustompage.h"

#include <windows.h>

#include <string>

class TForm;
class TImage;
class clLedStripController;

// What the pages and the pop-up frames ask of the main window, declared down
// here so that they include none of its headers; the main window's units
// define them. Main thread only.

// The main window's page list and form; null before the main form makes them
// and after it is destroyed.
clCustomPageList* MainUi_Pages();
TForm* MainUi_Form();

// A pop-up frame or a modal box is open over the main window: what it asks
// must be answered before anything else runs on the window.
bool MainUi_ModalOpen();

// Every change on a page starts edit mode; SAVE or RESET ends it.
void MainUi_BeginEdit();
// "The system's text" for an error code, without the trailing line break.
std::wstring MainUi_SystemErrorText(DWORD error);

// The chosen terminal tab's terminal, the one the pages show and edit; null
// when no tab is chosen.
extern clLedStripController* CurrentTerminal;

// The window's background picture, whose click the shown page may take.
TImage* FormMain_Background();
// Pressed: the Settings title button shows its pressed picture and ignores
// clicks while the settings frame is open.
void FormMain_SetSettingsPressed(bool pressed);
