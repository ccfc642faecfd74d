#pragma once

#include "setupstepresult.h"

// Saves {folder}\{name}.LNK pointing at the target, working in the target's
// folder, with the arguments (null for none); the folder is made when
// missing and an existing link is overwritten. 0, the folder's error, 206
// (ERROR_FILENAME_EXCED_RANGE) for a link path longer than MAX_PATH, or the
// shell link's HRESULT.
SetupStepResult BcShortcut_Create(
    const char* target, const char* name, const char* folder, const char* arguments);
SetupStepResult BcShortcut_CreateInStartup(const char* target, const char* name, const char* arguments);
SetupStepResult BcShortcut_DeleteFromStartup(const char* name);
// The startup shortcut "RIMO" that starts the target with "/boot".
SetupStepResult AppSetupIni_CreateBootShortcut(const char* target);
