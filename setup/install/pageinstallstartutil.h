#pragma once

#include "clpageinstallstart.h"

bool PageInstallStart_Create(clPageInstallStart* page);
void PageInstallStart_Show(clPageInstallStart* page);
void PageInstallStart_Hide(clPageInstallStart* page);
void PageInstallStart_UpdateTexts(clPageInstallStart* page);
// Install is enabled only while the licence box is checked.
void PageInstallStart_UpdateInstallButton(clPageInstallStart* page);
void PageInstallStart_OnLicenseLinkClick(clPageInstallStart* page);
void PageInstallStart_OnQuitClick(clPageInstallStart* page);
void PageInstallStart_OnInstallClick(clPageInstallStart* page);

// Closure targets; the data is the page.
void PageInstallStart_OnLanguageChange(void* page, TObject* sender);
void PageInstallStart_OnLicenseCheckChange(void* page, TObject* sender);
void PageInstallStart_OnOptionsClick(void* page, TObject* sender);
