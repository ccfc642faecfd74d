#pragma once

#include <windows.h>

#include <string>

// The batch file that removes the uninstaller and its folder once the
// uninstaller has ended, run at once or at the next Windows start.

constexpr char kRunOnceValueName[] = "RIMO";

// The batch text for the installation folder and the batch's own path: four
// lines, each ended by CR LF; every '%' of a path doubled so that cmd keeps
// it. False (and nothing built) when a path holds a double quote, CR or LF,
// which would end its quoting.
bool SetupRebootAction_BuildBatch(const std::string& installDir, const std::string& batchPath, std::string* text);
// {CommonAppData}\RIMO Delete Files.bat; empty when the folder is unknown.
std::string SetupRebootAction_GetBatchPath();
// Writes the batch for the cached installation folder as a new file that only
// SYSTEM and the administrators may change: the folder is open to every
// user and the batch runs elevated. A link at the path, or an old file that
// cannot be deleted, leaves nothing written. 0 or the error.
DWORD SetupRebootAction_WriteBatch(const std::string& batchPath);
// Writes the batch and starts it hidden; failures are not reported.
void SetupRebootAction_RunBatchNow();
// Writes the batch and registers it to run once at the next start; true when registered.
bool SetupRebootAction_RunBatchAfterReboot();
