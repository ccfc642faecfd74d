#pragma once

#include "clpageinstalloptions.h"

bool PageInstallOptions_Create(clPageInstallOptions* page);
void PageInstallOptions_Show(clPageInstallOptions* page);
void PageInstallOptions_Hide(clPageInstallOptions* page);
void PageInstallOptions_UpdateTexts(clPageInstallOptions* page);
// Back to the Start page; the data is the page.
void PageInstallOptions_OnBackClick(void* page, TObject* sender);

// The options the run takes: both on while the page does not exist.
bool PageInstallOptions_DesktopChosen();
bool PageInstallOptions_AutoLaunchChosen();
