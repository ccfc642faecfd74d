#pragma once

#include "clpageinstallfinal.h"

bool PageInstallFinal_Create(clPageInstallFinal* page);
// The buttons, and the note of a link the installation refused.
void PageInstallFinal_Show(clPageInstallFinal* page);
void PageInstallFinal_Hide(clPageInstallFinal* page);
void PageInstallFinal_UpdateTexts(clPageInstallFinal* page);
// Each closes the form, which ends the program; nothing is started.
void PageInstallFinal_OnDoneClick(clPageInstallFinal* page);
void PageInstallFinal_OnRebootNowClick(clPageInstallFinal* page);
void PageInstallFinal_OnRebootLaterClick(clPageInstallFinal* page);
