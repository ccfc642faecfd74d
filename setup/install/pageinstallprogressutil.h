#pragma once

#include "clpageinstallprogress.h"
#include "setupstepresult.h"

#include <cstdint>
#include <string>

bool PageInstallProgress_Create(clPageInstallProgress* page);
// Asks before replacing an installed version, then runs the installation
// and moves on to the Final page, or back to the Start page.
void PageInstallProgress_Show(clPageInstallProgress* page);
void PageInstallProgress_Hide(clPageInstallProgress* page);
void PageInstallProgress_UpdateTexts(clPageInstallProgress* page);
void PageInstallProgress_OnCancelClick(void* page, TObject* sender);

// Question 20039 in the current language: product title, installed and new
// version, the installed one first in French; empty when the text is missing.
std::wstring PageInstallProgress_ReplaceQuestion(uint32_t installedVersion);
// Shows a run's failure: a message id's text, else the system's text.
void PageInstallProgress_ShowFailure(SetupStepResult result);
