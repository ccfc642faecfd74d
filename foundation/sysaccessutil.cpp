/*
 * Grants an account access through a file's DACL and adjusts the process token's privileges.
 * SysUtil_GrantFileAccess reads the file's DACL and looks up the account's SID. It then builds a
 * new DACL in which one allow entry, placed before the inherited entries, replaces the account's
 * explicit allow and deny entries. The new DACL goes into a fresh descriptor that keeps the old
 * inheritance control bits, and that descriptor is written back. Each step returns 0 or a Win32
 * error code: kSysUtilFailedWithoutCode when the system gives none, and ERROR_INSUFFICIENT_BUFFER
 * when a buffer cannot be allocated.
 */
#include "sysaccessutil.h"

#include "scopedwin.h"
#include "sysfileutil.h"
#include "syslibutil.h"
#include "sysversionutil.h"

#include <new>

namespace {

// Names tried by SysUtil_SetAllPrivileges, one at a time in this order.
const char* const kPrivilegeNames[] = {
    "SeShutdownPrivilege",
    "SeBackupPrivilege",
    "SeRestorePrivilege",
    "SeSystemtimePrivilege",
    "SeAssignPrimaryTokenPrivilege",
    "SeAuditPrivilege",
    "SeChangeNotifyPrivilege",
    "SeCreatePagefilePrivilege",
    "SeCreatePermanentPrivilege",
    "SeCreateTokenPrivilege",
    "SeDebugPrivilege",
    "SeEnableDelegationPrivilege",
    "SeImpersonatePrivilege",
    "SeIncreaseBasePriorityPrivilege",
    "SeIncreaseQuotaPrivilege",
    "SeLoadDriverPrivilege",
    "SeLockMemoryPrivilege",
    "SeMachineAccountPrivilege",
    "SeManageVolumePrivilege",
    "SeProfileSingleProcessPrivilege",
    "SeRemoteShutdownPrivilege",
    "SeSecurityPrivilege",
    "SeSyncAgentPrivilege",
    "SeSystemEnvironmentPrivilege",
    "SeSystemProfilePrivilege",
    "SeTakeOwnershipPrivilege",
    "SeTcbPrivilege",
    "SeUndockPrivilege",
    "SeUnsolicitedInputPrivilege",
};

DWORD LastErrorOr(DWORD fallback)
{
    DWORD error = GetLastError();
    // Zero would read as success to every caller, so a failure without a code reports the
    // fallback.
    return error ? error : fallback;
}

bool ZeroedBuffer(SysUtilBuffer& buffer, size_t bytes)
{
    try {
        // Allocation failure comes back as false rather than an exception, so callers can turn it
        // into an error code.
        buffer.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

DWORD GetFileSecurityDescriptor(const char* path, SysUtilBuffer& descriptor)
{
    DWORD needed = 0;
    // The first call asks only for the size; success without a buffer is not expected and counts
    // as a failure.
    if (GetFileSecurityA(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed))
        return kSysUtilFailedWithoutCode;
    DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER)
        return error ? error : kSysUtilFailedWithoutCode;
    if (!ZeroedBuffer(descriptor, needed))
        return ERROR_INSUFFICIENT_BUFFER;
    if (!GetFileSecurityA(path, DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

DWORD NewAcl(DWORD bytes, BYTE revision, SysUtilBuffer& acl)
{
    if (!ZeroedBuffer(acl, bytes))
        return ERROR_INSUFFICIENT_BUFFER;
    if (!InitializeAcl(reinterpret_cast<PACL>(acl.data()), bytes, revision))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

DWORD CopyAce(PACL acl, BYTE revision, void* ace)
{
    auto* header = static_cast<ACE_HEADER*>(ace);
    // MAXDWORD as the index appends after the entries already added, so successive calls keep the
    // order of the old list.
    if (!AddAce(acl, revision, MAXDWORD, ace, header->AceSize))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

// Only allow and deny entries are known to hold their SID at SidStart.
bool IsAccountEntry(const ACE_HEADER* header, PSID sid)
{
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
        return false;
    // Denied entries share the allowed layout up to SidStart, so one cast serves both.
    const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
    return EqualSid(const_cast<DWORD*>(&ace->SidStart), sid) != FALSE;
}

// Copies the explicit entries before the first inherited one, without the
// account's own; *next is the index where the copy stopped.
DWORD CopyLeadingAces(PACL oldDacl, PSID sid, PACL newDacl, DWORD* next)
{
    *next = 0;
    if (!oldDacl)
        return 0;
    for (; *next < oldDacl->AceCount; ++*next) {
        void* ace = nullptr;
        if (!GetAce(oldDacl, *next, &ace))
            return LastErrorOr(kSysUtilFailedWithoutCode);
        auto* header = static_cast<ACE_HEADER*>(ace);
        // The copy stops at the first inherited entry; the caller inserts the new allow entry at
        // that point.
        if (header->AceFlags & INHERITED_ACE)
            return 0;
        if (IsAccountEntry(header, sid))
            continue;
        DWORD error = CopyAce(newDacl, oldDacl->AclRevision, ace);
        if (error)
            return error;
    }
    return 0;
}

DWORD CopyTrailingAces(PACL oldDacl, DWORD first, PACL newDacl)
{
    if (!oldDacl)
        return 0;
    // From the first inherited entry on, every entry is copied, the account's included.
    for (DWORD i = first; i < oldDacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(oldDacl, i, &ace))
            return LastErrorOr(kSysUtilFailedWithoutCode);
        DWORD error = CopyAce(newDacl, oldDacl->AclRevision, ace);
        if (error)
            return error;
    }
    return 0;
}

DWORD BytesInUse(PACL dacl, DWORD* bytes)
{
    *bytes = sizeof(ACL);
    if (!dacl)
        return 0;
    ACL_SIZE_INFORMATION info {};
    if (!GetAclInformation(dacl, &info, sizeof(info), AclSizeInformation))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    *bytes = info.AclBytesInUse;
    return 0;
}

DWORD FillDacl(PACL oldDacl, PSID sid, DWORD mask, PACL newDacl)
{
    DWORD firstInherited = 0;
    DWORD error = CopyLeadingAces(oldDacl, sid, newDacl, &firstInherited);
    if (error)
        return error;
    // Example: old [deny X, allow account, inherited allow account, inherited Y] becomes [deny X,
    // new allow account, inherited allow account, inherited Y].
    if (!AddAccessAllowedAce(newDacl, ACL_REVISION, mask, sid))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return CopyTrailingAces(oldDacl, firstInherited, newDacl);
}

DWORD OldDacl(PSECURITY_DESCRIPTOR descriptor, PACL* dacl)
{
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    *dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, dacl, &defaulted))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    // A DACL reported absent, like a null one, is treated as empty, so the new DACL then holds
    // only the account's entry.
    if (!present)
        *dacl = nullptr;
    return 0;
}

DWORD BuildSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, PACL dacl)
{
    if (!InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    if (!SetSecurityDescriptorDacl(descriptor, TRUE, dacl, FALSE))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

DWORD GrantOnDescriptor(const char* path, PSECURITY_DESCRIPTOR oldDescriptor, PSID sid, DWORD mask)
{
    PACL oldDacl = nullptr;
    DWORD error = OldDacl(oldDescriptor, &oldDacl);
    if (error)
        return error;
    SysUtilBuffer newDacl;
    error = SysUtil_BuildDacl(oldDacl, sid, mask, newDacl);
    if (error)
        return error;
    SECURITY_DESCRIPTOR descriptor {};
    // newDacl lives until this function returns, past the SetFileSecurityA call that reads it
    // through the descriptor, which holds only a pointer to it.
    error = BuildSecurityDescriptor(&descriptor, reinterpret_cast<PACL>(newDacl.data()));
    if (!error)
        error = SysUtil_CopyDaclControl(oldDescriptor, &descriptor);
    if (error)
        return error;
    if (!SetFileSecurityA(path, DACL_SECURITY_INFORMATION, &descriptor))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

} // namespace

DWORD SysUtil_GetAccountSid(const char* account, SysUtilBuffer& sid)
{
    DWORD sidBytes = 0;
    DWORD domainChars = 0;
    SID_NAME_USE use {};
    // Called with no buffers to learn both sizes; success here would be unexpected and counts as a
    // failure.
    if (LookupAccountNameA(nullptr, account, nullptr, &sidBytes, nullptr, &domainChars, &use))
        return kSysUtilFailedWithoutCode;
    DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER)
        return error ? error : kSysUtilFailedWithoutCode;
    SysUtilBuffer domain;
    // The domain name goes into a buffer one byte larger than reported and is then discarded.
    if (!ZeroedBuffer(sid, sidBytes) || !ZeroedBuffer(domain, domainChars + 1))
        return ERROR_INSUFFICIENT_BUFFER;
    if (!LookupAccountNameA(nullptr, account, sid.data(), &sidBytes, reinterpret_cast<char*>(domain.data()),
            &domainChars, &use))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

DWORD SysUtil_BuildDacl(PACL oldDacl, PSID sid, DWORD mask, SysUtilBuffer& newDacl)
{
    DWORD bytes = 0;
    DWORD error = BytesInUse(oldDacl, &bytes);
    if (error)
        return error;
    // Adds room for one more allow entry: the structure ends in the SID's first DWORD, which the
    // full SID length replaces. Dropped entries only leave spare room.
    bytes += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
    // An old DACL with object entries keeps its higher revision.
    BYTE revision = oldDacl && oldDacl->AclRevision > ACL_REVISION ? oldDacl->AclRevision : ACL_REVISION;
    error = NewAcl(bytes, revision, newDacl);
    if (!error)
        error = FillDacl(oldDacl, sid, mask, reinterpret_cast<PACL>(newDacl.data()));
    // On failure the output buffer is emptied, so a caller never gets a half-filled DACL.
    if (error)
        newDacl.clear();
    return error;
}

DWORD SysUtil_CopyDaclControl(PSECURITY_DESCRIPTOR oldDescriptor, PSECURITY_DESCRIPTOR newDescriptor)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(oldDescriptor, &control, &revision))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    SECURITY_DESCRIPTOR_CONTROL bits = 0;
    // When the old DACL is auto-inherited, both auto-inherit bits are set and the protected bit is
    // not checked. Otherwise a protected DACL keeps its protected bit; with neither, the new
    // descriptor stays as built.
    if (control & SE_DACL_AUTO_INHERITED)
        bits = SE_DACL_AUTO_INHERIT_REQ | SE_DACL_AUTO_INHERITED;
    else if (control & SE_DACL_PROTECTED)
        bits = SE_DACL_PROTECTED;
    if (!bits)
        return 0;
    // Cleared first, so a failing call that sets no error reports kSysUtilFailedWithoutCode rather
    // than a stale code.
    SetLastError(0);
    if (!SysUtil_SetSecurityDescriptorControl(newDescriptor, bits, bits))
        return LastErrorOr(kSysUtilFailedWithoutCode);
    return 0;
}

DWORD SysUtil_GrantFileAccess(const char* path, const char* account, DWORD mask)
{
    // On a system that is not NT, nothing is changed and the call reports success.
    if (!SysUtil_IsWindowsNt())
        return 0;
    DWORD error = SysUtil_CheckPlainTarget(path);
    if (error)
        return error;
    SysUtilBuffer oldDescriptor;
    error = GetFileSecurityDescriptor(path, oldDescriptor);
    if (error)
        return error;
    SysUtilBuffer sid;
    error = SysUtil_GetAccountSid(account, sid);
    if (error)
        return error;
    // Both buffers stay alive through GrantOnDescriptor, which reads the old descriptor and the
    // SID in place.
    return GrantOnDescriptor(path, oldDescriptor.data(), sid.data(), mask);
}

DWORD SysUtil_GrantUsersFullAccess(const char* path)
{
    // The name "users" is looked up on the local system, and that account is granted GENERIC_ALL.
    return SysUtil_GrantFileAccess(path, "users", GENERIC_ALL);
}

bool SysUtil_SetPrivilege(HANDLE token, const char* name, DWORD attributes)
{
    TOKEN_PRIVILEGES privileges {};
    if (!LookupPrivilegeValueA(nullptr, name, &privileges.Privileges[0].Luid))
        return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = attributes;
    // Success here does not mean the privilege was granted; the token may lack it.
    return AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != FALSE;
}

SysUtilScopedPrivilege::SysUtilScopedPrivilege(const char* name, bool disableAfter)
    : DisableAfter(disableAfter)
{
    TOKEN_PRIVILEGES wanted {};
    // If the token cannot be opened or the name is unknown, nothing is adjusted.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, Token.Receive())
        || !LookupPrivilegeValueA(nullptr, name, &Luid))
        return;
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Luid = Luid;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The previous state lists only what the call changed: nothing for a
    // privilege enabled already. AdjustTokenPrivileges also succeeds for a
    // privilege the token lacks; only the last error tells.
    DWORD size = sizeof(Previous);
    SetLastError(0);
    bool adjusted
        = AdjustTokenPrivileges(Token.Get(), FALSE, &wanted, sizeof(Previous), &Previous, &size) != FALSE;
    if (!adjusted)
        Previous.PrivilegeCount = 0;
    IsEnabled = adjusted && GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

SysUtilScopedPrivilege::~SysUtilScopedPrivilege()
{
    // With DisableAfter set, a privilege enabled here is turned off outright, even if it was
    // already on before.
    if (DisableAfter && IsEnabled) {
        TOKEN_PRIVILEGES disabled {};
        disabled.PrivilegeCount = 1;
        disabled.Privileges[0].Luid = Luid;
        AdjustTokenPrivileges(Token.Get(), FALSE, &disabled, 0, nullptr, nullptr);
        return;
    }
    // Otherwise only the changes recorded in Previous are undone, so an already enabled privilege
    // stays on.
    if (Previous.PrivilegeCount)
        AdjustTokenPrivileges(Token.Get(), FALSE, &Previous, 0, nullptr, nullptr);
}

bool SysUtil_SetAllPrivileges(HANDLE token, DWORD attributes)
{
    // A privilege the token lacks is simply not granted.
    for (const char* name : kPrivilegeNames)
        SysUtil_SetPrivilege(token, name, attributes);
    // Always true; a failure for one name does not stop the others.
    return true;
}

bool SysUtil_EnableAllPrivileges()
{
    ScopedHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Receive()))
        return false;
    SysUtil_SetAllPrivileges(token.Get(), SE_PRIVILEGE_ENABLED);
    return true;
}
