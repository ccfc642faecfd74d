#pragma once

#include "combolanguageutil.h"
#include "events.h"
#include "labelcontrol.h"
#include "shapecontrol.h"
#include "tclcheckbox.h"
#include "wincontrol.h"

// The controls only the installer uses: the installation folder's display,
// the language combo (one of each per process) and the image check box.

constexpr int kInstallCheckBoxFirstImage = 21201;

bool InstallComponent_CreatePathDisplay(TWinControl* owner);
void InstallComponent_ShowPathDisplay(bool visible);
// The frame at x, its text 16 pixels further in.
void InstallComponent_SetPathDisplayLeft(int x);
TShape* InstallComponent_PathFrame();
TLabel* InstallComponent_PathText();

// Filled with the tables' own names (20001), the current language selected.
bool InstallComponent_CreateLanguageCombo(TWinControl* owner);
void InstallComponent_ShowLanguageCombo(bool visible);
void InstallComponent_SetLanguageComboLeft(int x);
void InstallComponent_SetLanguageComboOnChange(TNotifyEvent::Thunk code, void* data);
// The chosen row's language becomes current.
bool InstallComponent_SelectLanguage();
TLanguageCombo* InstallComponent_LanguageCombo();

// Unchecked, parented to the owner, with the six check pictures from 21201.
TclCheckBox* InstallComponent_CreateCheckBox(TWinControl* owner);
