/*
 * Requests a Windows restart through a replaceable call. When that call lacks the privilege, it
 * enables every privilege and tries exactly once more.
 */
#include "uninstallrestartutil.h"

#include "sysaccessutil.h"

UninstallExitWindowsFn UninstallExitWindowsCall = ExitWindowsEx;

namespace {

DWORD RequestRestart()
{
    if (UninstallExitWindowsCall(EWX_REBOOT, 0))
        return 0;
    DWORD error = GetLastError();
    // A failure that sets no last error still returns a nonzero code.
    return error ? error : ERROR_GEN_FAILURE;
}

} // namespace

DWORD UninstallRestart_RestartWindows()
{
    DWORD error = RequestRestart();
    if (error != ERROR_PRIVILEGE_NOT_HELD)
        return error;
    SysUtil_EnableAllPrivileges();
    return RequestRestart();
}
