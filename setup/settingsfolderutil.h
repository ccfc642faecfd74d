#pragma once

#include "pinnedfolderutil.h"
#include "sysaccessutil.h"

#include <windows.h>

#include <string>
#include <vector>

// The settings folder {CommonAppData}\QUON\RIMO as the elevated setup programs
// work in it. Users may write there, so every step acts through handles of a
// pinned chain (PinnedFolderChain), never by path. Results are Win32 error
// codes, 0 for success; kPinnedFolderLinkRefused or
// ERROR_TOO_MANY_LINKS name a refused link.

// The main settings file of the settings folder.
constexpr char kSettingsFolderMainIni[] = "RIMO.ini";

// Opens {CommonAppData}, QUON and the product's folder; with create, missing
// folders are made. On failure the chain holds the levels that opened.
DWORD SettingsFolder_Pin(PinnedFolderChain& chain, bool create);

// Creates and pins the chain and secures both folders through their
// handles: the maker folder gets the administrators' protected DACL
// (SettingsFolder_MakerDacl) before the settings folder is made below it,
// the settings folder Users' entries (SettingsFolder_ProductDacl); a folder
// owned by someone else goes to the administrators. A folder already so is
// not written.
DWORD SettingsFolder_Prepare(PinnedFolderChain& chain);

// Writes one value into an ini file of the pinned folder, in place through
// one handle, and opens the file to the Users group; an unchanged value
// leaves the file untouched. The text is edited in memory (IniText), never
// in a file elsewhere. A link at the name is refused before anything is
// read; ERROR_FILE_TOO_LARGE for a file far above any settings file.
DWORD SettingsFolder_WriteIniString(const PinnedFolderChain& chain, const std::string& file,
                                    const std::string& section, const std::string& key, const std::string& value);
// Reads one value of an ini file of the pinned folder through its handle;
// *value holds the default on entry and keeps it when the key is missing.
// A link at the name is refused, ERROR_FILE_NOT_FOUND without a file.
DWORD SettingsFolder_ReadIniString(const PinnedFolderChain& chain, const std::string& file,
                                   const std::string& section, const std::string& key, std::string* value);

// Deletes the named files of the settings folder through their handles; 0
// when the folder or a file is missing. Every file is tried; the first error.
DWORD SettingsFolder_DeleteFiles(const std::vector<std::string>& names);
// Removes the settings folder and then the maker folder, each only when
// empty (an empty maker folder alone too); folders that stay are no error.
DWORD SettingsFolder_RemoveFolders();

// True when the owner is neither the administrators nor the system. The
// account the installer runs as counts as foreign too: what that account
// made unelevated, its unelevated programs still own. (Wine keeps no owner
// written by SetSecurityInfo, measured: there every folder stays the user's.)
bool SettingsFolder_IsForeignOwner(PSID owner);
// The maker folder's descriptor: owner Administrators; full access for the
// system and the administrators, read and list for Users; nothing inherited
// from a parent, so ProgramData's "Users may create" does not reach it.
constexpr char kSettingsFolderAdminSddl[] = "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
// Users' entries on the settings folder: full access to what it holds
// (inherit-only); on the folder itself list, read and add files, but no
// delete (no rename), no subfolders (no junctions), no change of its DACL.
constexpr char kSettingsFolderUsersSddl[] = "D:(A;;0x1200ab;;;BU)(A;OICIIO;FA;;;BU)";

// The DACLs the two folders get, from the ones they have. The fixed entries
// (the maker's above; Users' on the settings folder) replace every explicit
// allow entry of a trustee they name; any other trustee keeps only the
// reading part of an explicit allow entry; deny entries stay except against
// the administrators or the system; explicit denies come first. The maker
// folder keeps nothing inherited (it is protected), the settings folder keeps
// its inherited entries last. Other entry types are dropped.
DWORD SettingsFolder_MakerDacl(PACL current, SysUtilBuffer& dacl);
DWORD SettingsFolder_ProductDacl(PACL current, SysUtilBuffer& dacl);
