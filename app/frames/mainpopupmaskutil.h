#pragma once

#include <windows.h>

class TForm;

// The translucent mask that dims the main window under a modal pop-up.
bool MainPopupMask_Create(TForm* form);
void MainPopupMask_Show();
void MainPopupMask_Hide();
bool MainPopupMask_Visible();
// The mask's place on the form; false before it exists.
bool MainPopupMask_Bounds(RECT& bounds);
