#pragma once

#include "clpageinstallfinal.h"

void PageInstallFinal_Show(clPageInstallFinal* page);
void PageInstallFinal_UpdateTexts(clPageInstallFinal* page);
// Each closes the form, which ends the program; nothing is started.
void PageInstallFinal_OnDoneClick(clPageInstallFinal* page);
void PageInstallFinal_OnRebootNowClick(clPageInstallFinal* page);
void PageInstallFinal_OnRebootLaterClick(clPageInstallFinal* page);
