#pragma once

#include <cstdint>
#include <string>

class TForm;
class TImage;

// The waiting panel over the main window while the start sequence runs: a
// background, a spinner of twelve pictures and the percentage reached.
bool PanelWaiting_Create(TForm* form);
void PanelWaiting_Show();
void PanelWaiting_Hide();
void PanelWaiting_SetProgress(int32_t percent);
void PanelWaiting_OnTimer();
void PanelWaiting_ShowPercent();

// The spinner's picture after this many ticks: 21441 to 21451, then 21452.
int PanelWaiting_SpinnerPicture(uint32_t frameCounter);
// The percentage as the label shows it: a bare number, nothing for 0.
std::wstring PanelWaiting_PercentText(int32_t percent);

// For tests: what the label shows and whether the panel is up.
std::wstring PanelWaiting_ShownText();
TImage* PanelWaiting_Spinner();
bool PanelWaiting_Visible();
