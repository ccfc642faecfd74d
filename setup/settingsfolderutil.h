#pragma once

#include "pinnedfolderutil.h"

#include <windows.h>

#include <string>
#include <vector>

// The settings folder {CommonAppData}\QUON\RIMO as the elevated setup programs
// work in it. Users may write there, so every step acts through handles of a
// pinned chain (PinnedFolderChain), never by path. Results are Win32 error
// codes, 0 for success; kPinnedFolderLinkRefused or
// ERROR_TOO_MANY_LINKS name a refused link.

// Opens {CommonAppData}, QUON and the product's folder; with create, missing
// folders are made. On failure the chain holds the levels that opened.
DWORD SettingsFolder_Pin(PinnedFolderChain& chain, bool create);

// Creates and pins the chain, gives a maker folder owned by someone else
// back to the administrators (owner and access), and opens the settings
// folder, not the maker folder, to the local Users group.
DWORD SettingsFolder_Prepare(PinnedFolderChain& chain);

// Writes one value into an ini file of the pinned folder, in place through
// one handle, and opens the file to the Users group; an unchanged value
// leaves the file untouched. The edit is made on a copy in the process's own
// temporary folder, never beside the file. A link at the name is refused
// before anything is read.
DWORD SettingsFolder_WriteIniString(const PinnedFolderChain& chain, const std::string& file,
                                    const std::string& section, const std::string& key, const std::string& value);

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
// The descriptor a reclaimed maker folder gets: owner Administrators; full
// access for the system and the administrators, read and list for Users;
// nothing inherited from a parent.
constexpr char kSettingsFolderAdminSddl[] = "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
