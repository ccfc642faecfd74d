#pragma once

#include "setupstepresult.h"

#include <cstdint>

// The uninstall sequence: everything the installer wrote and the tray
// application left behind, except the uninstaller file and its folder.

// 0, 1223 when cancelled before the driver step, or the first failing
// step's error; *restart is set when Windows must restart to unload the driver.
// From the driver step on the run always completes with 0; a link the
// settings steps refused goes to *refused (when given, else 0 there).
SetupStepResult UninstallProcess_Run(uint8_t* restart, SetupStepResult* refused = nullptr);
void UninstallProcess_Cancel();

SetupStepResult UninstallProcess_DeleteShortcuts(int a);
// RIMO.exe and the bridge, then the scratch files an ended install left in
// the installation folder (through the held folder; one another program
// maps goes at the next restart, and the folder after it).
SetupStepResult UninstallProcess_DeleteProgramFiles();
SetupStepResult UninstallProcess_DeleteGuides(int a, int count);
// A language's guide (none in this product) or, for null, the one in the installation folder.
SetupStepResult UninstallProcess_DeleteGuide(const char* language);
// The settings files, then their folders below the common application data,
// each through handles of the pinned folder chain (the folder is open to every
// user, the uninstaller is elevated): a link is removed as a link or refused,
// never followed. 0, or the error of what was refused or failed; the
// removal's folders that stay because they hold something are no error.
SetupStepResult UninstallProcess_DeleteSettings();
SetupStepResult UninstallProcess_RemoveSettingsFolders();
