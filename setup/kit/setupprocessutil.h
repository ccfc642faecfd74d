#pragma once

#include "setupstepresult.h"

#include <string>

// The steps of the install and uninstall sequences. Each cancellable step
// returns 1223 without doing anything when the cancel flag is set.

// Receives every progress position a step sets (the progress pages show it
// and let window messages through).
using SetupProgressSink = void (*)(void* data, int position);
void SetupProcess_SetProgressSink(SetupProgressSink sink, void* data);
void SetupProcess_SetProgress(int position);

// Tries of SetupProcess_CloseApp before it gives up with ERROR_TIMEOUT.
constexpr int kSetupCloseAppMaxTries = 30;
// Closes every running application window with the title and waits until
// their processes have ended too; the progress climbs from a to a + count
// while it waits and is a + count when done. ERROR_TIMEOUT after the tries.
SetupStepResult SetupProcess_CloseApp(const char* title, int a, int count);
SetupStepResult SetupProcess_CloseAppTries(const char* title, int a, int count, int maxTries);

// The folder of an uninstall command (quotes stripped); empty unless that is
// an absolute folder below a root.
std::string SetupProcess_FolderOfUninstallString(const std::string& command);
// The folder the product's uninstall entry names, else {Program Files}\{product};
// empty when the Program Files folder cannot be had.
std::string SetupProcess_GetInstallDirOf(const char* product);
// The installation folder of "RIMO": found on first use, and again by each
// install run (SetupProcess_FindInstallDir); the same text in between.
std::string SetupProcess_GetInstallDir();
// Whether the installation folder is the folder its text names, for every
// program and batch of the setup programs: ERROR_INVALID_NAME when a folder
// name ends in a dot or a blank (every path call drops them, so the files
// would go to the folder without them, and its uninstaller with them);
// ERROR_NO_UNICODE_TRANSLATION when the OEM code page, in which the
// uninstaller's batch is written, cannot hold it exactly; else 0.
SetupStepResult SetupProcess_CheckFolderName(const std::wstring& folder);
// Finds the installation folder of "RIMO" again from one read of the
// product's uninstall entry and judges that folder, which
// SetupProcess_GetInstallDir gives from then on: *nameCheck is
// ERROR_NO_UNICODE_TRANSLATION when the entry names a path the ANSI code
// page cannot hold exactly (the folder worked with would be another one),
// else SetupProcess_CheckFolderName of the folder.
std::string SetupProcess_FindInstallDir(SetupStepResult* nameCheck);

SetupStepResult SetupProcess_ExtractResource(const char* path, WORD id);
SetupStepResult SetupProcess_CreateDesktopShortcut(const char* target, const char* name);
// In {Programs}\{sub}\{folder}, or {Programs}\{folder} for a null sub; a null name does nothing.
SetupStepResult SetupProcess_CreateProgramsShortcut(
    const char* sub, const char* folder, const char* name, const char* target);

SetupStepResult SetupProcess_DeleteRunValue(const char* name);
SetupStepResult SetupProcess_DeleteFile(const char* folder, const char* name);
SetupStepResult SetupProcess_DeleteDesktopShortcut(const char* name);
SetupStepResult SetupProcess_DeleteStartupShortcut(const char* name);
SetupStepResult SetupProcess_DeleteProgramsShortcut(const char* sub, const char* folder, const char* name);
// Removes the Programs sub-folder when it is empty; never fails the sequence.
SetupStepResult SetupProcess_RemoveProgramsFolder(const char* sub, const char* folder);
// The first of the results that names a refused link (kPinnedFolderLinkRefused,
// ERROR_TOO_MANY_LINKS for a hard link) or a settings folder that refuses the
// administrators and could not be taken back (kSettingsFolderNotReclaimed);
// 0 when none does. What the settings steps refused is reported; their other
// failures are ignored.
SetupStepResult SetupProcess_LinkRefusal(SetupStepResult first, SetupStepResult second = 0);
// Up to count + 1 queries 20 ms apart; ERROR_TIMEOUT when still not stopped.
SetupStepResult SetupProcess_WaitServiceStopped(const char* name, int count);
