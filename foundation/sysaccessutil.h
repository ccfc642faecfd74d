#pragma once

#include "scopedwin.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// Result of a step that failed without giving an error code.
constexpr DWORD kSysUtilFailedWithoutCode = 0xFFFFFFFF;

// Adds one full-access entry for the local Users group to the file's or
// folder's DACL. 0 on success; refuses links (SysUtil_CheckPlainTarget).
DWORD SysUtil_GrantUsersFullAccess(const char* path);
DWORD SysUtil_GrantFileAccess(const char* path, const char* account, DWORD mask);

// True when the process token could be opened; each privilege the token
// holds is enabled, the others are silently left out.
bool SysUtil_EnableAllPrivileges();
bool SysUtil_SetAllPrivileges(HANDLE token, DWORD attributes);
bool SysUtil_SetPrivilege(HANDLE token, const char* name, DWORD attributes);

// One privilege of the process token enabled for the object's life and then
// put back as it was, so that it lends its rights to the opens of one task
// only; one that was enabled before stays enabled.
class SysUtilScopedPrivilege {
public:
    // With disableAfter the privilege ends disabled even where it was enabled
    // before (the setup programs enable every privilege at their start).
    explicit SysUtilScopedPrivilege(const char* name, bool disableAfter = false);
    ~SysUtilScopedPrivilege();
    SysUtilScopedPrivilege(const SysUtilScopedPrivilege&) = delete;
    SysUtilScopedPrivilege& operator=(const SysUtilScopedPrivilege&) = delete;

    // False when the token does not hold the privilege or could not be adjusted.
    bool Enabled() const { return IsEnabled; }

private:
    ScopedHandle Token;
    TOKEN_PRIVILEGES Previous {};
    LUID Luid {};
    bool DisableAfter = false;
    bool IsEnabled = false;
};

// Steps of the grant, each 0 or a Win32 error code.
using SysUtilBuffer = std::vector<uint8_t>;

// The account's explicit entries are replaced by one allow entry with the
// mask, placed after the other explicit entries and before the inherited ones.
DWORD SysUtil_BuildDacl(PACL oldDacl, PSID sid, DWORD mask, SysUtilBuffer& newDacl);
// Keeps an auto-inherited DACL auto-inherited and a protected one protected.
DWORD SysUtil_CopyDaclControl(PSECURITY_DESCRIPTOR oldDescriptor, PSECURITY_DESCRIPTOR newDescriptor);
DWORD SysUtil_GetAccountSid(const char* account, SysUtilBuffer& sid);
