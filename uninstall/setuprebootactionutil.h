#pragma once

#include <windows.h>

#include <string>

// The batch file that removes the uninstaller and its folder once the
// uninstaller has ended, run at once or at the next Windows start.

constexpr char kRunOnceValueName[] = "RIMO";

// The batch text for the uninstaller (a full path) and the batch's own path,
// in the OEM code page cmd reads a batch in, each line ended by CR LF; every
// '%' of a path doubled so that cmd keeps it. 0, ERROR_INVALID_NAME (nothing
// built) for a path that would end its quoting or a batch folder that cmd
// would read unquoted, ERROR_NO_UNICODE_TRANSLATION for a path the OEM code
// page cannot hold exactly.
DWORD SetupRebootAction_BuildBatch(const std::wstring& uninstaller, const std::wstring& batchPath, std::string* text);
// {CommonAppData}\RIMO-Uninstall: made for the batch, only administrators
// may write there. Empty when the common data folder is unknown.
std::wstring SetupRebootAction_GetBatchFolder();
// The batch folder + "\RIMO Delete Files.bat"; empty when the folder is unknown.
std::wstring SetupRebootAction_GetBatchPath();
// This program's own file: the uninstaller the batch removes.
std::wstring SetupRebootAction_OwnPath();

// Writes the batch for the uninstaller into the batch folder, which it makes
// with an administrators-only access list. A link at the folder's place
// gives ERROR_CANT_ACCESS_FILE, a folder that is not ours
// ERROR_ALREADY_EXISTS; nothing is then written. 0 or the error.
DWORD SetupRebootAction_WriteBatch(const std::wstring& uninstaller);
// Writes the batch and starts it hidden; 0 or the error.
DWORD SetupRebootAction_RunBatchNow(const std::wstring& uninstaller);
// Writes the batch and registers it to run once at the next start; 0 or the error.
DWORD SetupRebootAction_RunBatchAfterReboot(const std::wstring& uninstaller);
