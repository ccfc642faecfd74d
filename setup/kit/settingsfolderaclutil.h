#pragma once

#include "sysaccessutil.h"

#include <windows.h>

// The descriptors of the settings folders {CommonAppData}\QUON and
// {CommonAppData}\QUON\RIMO: the rules that make their DACLs from the ones
// they have, and the writes through a folder's handle. Results are Win32
// error codes, 0 for success.

enum class SettingsFolderLevel { Maker, Product };

// The maker folder's descriptor: owner Administrators; full access for the
// system and the administrators, read and list for Users; nothing inherited
// from a parent, so ProgramData's "Users may create" does not reach it.
constexpr char kSettingsFolderAdminSddl[] = "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
// Users' entries on the settings folder: full access to what it holds
// (inherit-only); on the folder itself list, read and add files, but no
// delete (no rename), no subfolders (no junctions), no change of its DACL.
constexpr char kSettingsFolderUsersSddl[] = "D:(A;;0x1200ab;;;BU)(A;OICIIO;FA;;;BU)";

// True when the owner is neither the administrators nor the system. The
// account the installer runs as counts as foreign too: what that account
// made unelevated, its unelevated programs still own. (Wine keeps no owner
// written by SetSecurityInfo, measured: there every folder stays the user's.)
bool SettingsFolderAcl_IsForeignOwner(PSID owner);

// The DACLs the two folders get, from the ones they have. The fixed entries
// (the maker's above; Users' on the settings folder) replace every explicit
// allow entry of a trustee they name; any other trustee keeps only the
// reading part of an explicit allow entry; deny entries stay except against
// the administrators or the system; explicit denies come first. The maker
// folder keeps nothing inherited (it is protected), the settings folder keeps
// its inherited entries last. Other entry types are dropped.
DWORD SettingsFolderAcl_MakerDacl(PACL current, SysUtilBuffer& dacl);
DWORD SettingsFolderAcl_ProductDacl(PACL current, SysUtilBuffer& dacl);

// Gives the folder (a handle with READ_CONTROL and WRITE_DAC, and
// WRITE_OWNER for a foreign owner) its level's DACL, and a folder owned by
// someone else to the administrators; a folder already so is not written.
DWORD SettingsFolderAcl_Secure(HANDLE folder, SettingsFolderLevel level);

// True when an open of a settings folder failed in a way that taking the
// folder back can mend: its DACL gives the administrators nothing (a user
// made it and took their access away).
bool SettingsFolderAcl_NeedsReclaim(DWORD openError);
// Makes the administrators the owner of what the handle (WRITE_OWNER only,
// granted by SeTakeOwnershipPrivilege whatever the DACL says) names; the
// owner may then read and rewrite the DACL.
DWORD SettingsFolderAcl_TakeOwnership(HANDLE folder);
// SeTakeOwnershipPrivilege enabled for one take-back and disabled once that
// ends, also where the program's start had enabled it: left enabled, it would
// give every later open that asks for WRITE_OWNER that right whatever the DACL says. Enabled() is false when
// the token does not hold it (an account that is no administrator).
class SettingsFolderAclOwnershipPrivilege : public SysUtilScopedPrivilege {
public:
    SettingsFolderAclOwnershipPrivilege()
        : SysUtilScopedPrivilege("SeTakeOwnershipPrivilege", true)
    {
    }
};
