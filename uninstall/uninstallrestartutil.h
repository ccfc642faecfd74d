#pragma once

#include <windows.h>

// The uninstaller's one call that restarts Windows.

using UninstallExitWindowsFn = BOOL(WINAPI*)(UINT flags, DWORD reason);
// ExitWindowsEx; tests replace it, since under Wine the real call restarts
// the shared prefix (running its RunOnce entries) and returns success
// without the shutdown privilege.
extern UninstallExitWindowsFn UninstallExitWindowsCall;

// Asks Windows to restart; on ERROR_PRIVILEGE_NOT_HELD every privilege of the
// process token is enabled and the request made once more. 0, or the error
// of the last request, for the caller to show.
DWORD UninstallRestart_RestartWindows();
