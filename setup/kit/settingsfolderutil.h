#pragma once

#include "pinnedfolderutil.h"

#include <windows.h>

#include <string>
#include <vector>

// The settings folder {CommonAppData}\QUON\RIMO as the elevated setup programs
// work in it. Users may write there, so every step acts through handles of a
// pinned chain (PinnedFolderChain), never by path. Results are Win32 error
// codes, 0 for success; kPinnedFolderLinkRefused or
// ERROR_TOO_MANY_LINKS name a refused link, kSettingsFolderNotReclaimed a
// folder that refuses the administrators and could not be taken back.

// The main settings file of the settings folder.
constexpr char kSettingsFolderMainIni[] = "RIMO.ini";
// A settings folder that gives the administrators no access and whose
// ownership could not be taken back ("The file cannot be accessed by the
// system.").
constexpr DWORD kSettingsFolderNotReclaimed = ERROR_CANT_ACCESS_FILE;

// Opens {CommonAppData}, QUON and the product's folder; with create, missing
// folders are made. On failure the chain holds the levels that opened.
DWORD SettingsFolder_Pin(PinnedFolderChain& chain, bool create);

// Creates and pins the chain and secures both folders through their
// handles: the maker folder gets the administrators' protected DACL
// (SettingsFolderAcl_MakerDacl) before the settings folder is made below it,
// the settings folder Users' entries (SettingsFolderAcl_ProductDacl); a
// folder owned by someone else goes to the administrators, also one that
// gives them no access at all (its ownership is taken back first). A folder
// already so is not written. Scratch files an earlier run's crash left
// (PinnedFile_IsScratchName) are deleted.
DWORD SettingsFolder_Prepare(PinnedFolderChain& chain);

// Writes one value into an ini file of the pinned folder, and opens the file
// to the Users group; an unchanged value leaves the file untouched. The text
// is edited in memory in the file's own encoding, as the tray application
// edits it (IniBytes_SetValues), and the file replaced whole through the held
// folder (PinnedFile_WriteAll), never through a file elsewhere; a file that
// cannot be replaced whole keeps its old content and the error says so. A
// link at the name is refused before anything is read; ERROR_FILE_TOO_LARGE
// for a file far above any settings file.
DWORD SettingsFolder_WriteIniString(const PinnedFolderChain& chain, const std::string& file,
    const std::string& section, const std::string& key, const std::string& value);
// Reads one value of an ini file of the pinned folder through its handle, in
// the file's own encoding (IniBytes_ReadString); *value holds the default on
// entry and keeps it when the key is missing.
// A link at the name is refused, ERROR_FILE_NOT_FOUND without a file.
DWORD SettingsFolder_ReadIniString(const PinnedFolderChain& chain, const std::string& file,
    const std::string& section, const std::string& key, std::string* value);

// The name of a scratch copy the tray application's settings writes make
// (GetTempFileNameA with the prefix "ini": "ini", one to four hex digits,
// ".tmp", in any letter case); one that stays was left by a crash.
bool SettingsFolder_IsAppScratchName(const std::wstring& name);
// Deletes the named files of the settings folder through their handles, and
// every scratch file a crash left there (the tray application's and the
// setup programs'); 0 when the folder or a file is missing. A folder that
// refuses the administrators is taken back first. Every file is tried; the
// first error.
DWORD SettingsFolder_DeleteFiles(const std::vector<std::string>& names);
// Removes the settings folder and then the maker folder, each only when
// empty (an empty maker folder alone too); folders that stay are no error.
DWORD SettingsFolder_RemoveFolders();
