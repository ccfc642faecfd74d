#pragma once

#include "batchfolderutil.h"

#include <windows.h>

#include <string>

// The batch file that removes the uninstaller and its folder once the
// uninstaller has ended, run at once or at the next Windows start.

// The system's own folders, taken from the system, never from the
// environment, which an elevated process inherits from its user.
struct SetupRebootActionFolders {
    std::wstring System;
    std::wstring Windows;
};
SetupRebootActionFolders SetupRebootAction_SystemFolders();

// The batch text for the uninstaller (a full path) and the batch's own path,
// in the OEM code page cmd reads a batch in, each line ended by CR LF; every
// '%' of a path doubled so that cmd keeps it. The batch sets the variables
// that choose programs from the system folders first and calls every
// program by its full path, so nothing a user put in the environment runs.
// 0, ERROR_INVALID_NAME (nothing built) for a path that would end its
// quoting or a system folder that cmd would read unquoted,
// ERROR_NO_UNICODE_TRANSLATION for a path the OEM code page cannot hold
// exactly. The batch leaves the uninstaller and its folder alone when the
// product's uninstall entry exists again by then and the program file is
// back beside the uninstaller (a reinstall into the same folder before the
// restart the removal asked for); after a reinstall elsewhere they go.
// It ends by starting a helper that removes the batch's folder, tried every
// two seconds until it is gone, for about a minute at most: Wine's cmd holds
// the batch open until it ends (measured), and so may a scanner on Windows.
DWORD SetupRebootAction_BuildBatch(const SetupRebootActionFolders& folders, const std::wstring& uninstaller,
    const std::wstring& batchPath, std::string* text);
// The same with the system's folders.
DWORD SetupRebootAction_BuildBatch(
    const std::wstring& uninstaller, const std::wstring& batchPath, std::string* text);
// The environment block the batch's cmd gets: the same system values the
// batch sets, and nothing else.
std::wstring SetupRebootAction_SystemEnvironment(const SetupRebootActionFolders& folders);
// This program's own file: the uninstaller the batch removes.
std::wstring SetupRebootAction_OwnPath();

// Names tried in turn for the batch's folder; an empty name ends the tries.
using SetupRebootActionNameSource = std::wstring (*)(void* data);

// Writes the batch for the uninstaller into a new folder below parent, made
// create-new with an administrators-only access list relative to the held
// parent, which is taken as it resolves (an administrator may have moved it
// through a link): a name where anything already is (a folder, a file, a
// link, whoever made it) is left alone and the next name is tried, up to 16.
// The batch's path, below the parent's final path, goes to *batchPath.
// 0, ERROR_ALREADY_EXISTS when every name was taken, or the error.
DWORD SetupRebootAction_WriteBatchIn(const std::wstring& parent, const std::wstring& uninstaller,
    SetupRebootActionNameSource nextName, void* data, std::wstring* batchPath);
// The same in {CommonAppData}\RIMO-Uninstall-{16 random hex digits}: every
// user may create there, so no fixed name could be relied on. Where the
// common data folder resolves to a path the batch cannot name (a letter
// outside the OEM code page), the folder goes below the fallback parent.
DWORD SetupRebootAction_WriteBatch(const std::wstring& uninstaller, std::wstring* batchPath);
// {Windows}\Temp, the system's own temporary folder.
std::wstring SetupRebootAction_FallbackParent();
// Writes the batch and starts it hidden; 0 or the error.
DWORD SetupRebootAction_RunBatchNow(const std::wstring& uninstaller);
// Writes the batch and registers it to run once at the next start; 0 or the
// error. The batch's path must also be exact in the ANSI code page.
DWORD SetupRebootAction_RunBatchAfterReboot(const std::wstring& uninstaller);
