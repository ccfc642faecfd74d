#pragma once

class TForm;

// The translucent mask that dims the main window under a modal pop-up.
bool MainPopupMask_Create(TForm* form);
void MainPopupMask_Show();
void MainPopupMask_Hide();
bool MainPopupMask_Visible();
