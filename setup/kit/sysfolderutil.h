#pragma once

#include <string>

// Shell and system folders of the setup programs as values owned by the
// caller; empty when the folder cannot be had.

std::string SysUtil_GetDesktopFolder();
// The all-users folders on NT, the user's own elsewhere or when those fail.
std::string SysUtil_GetCommonDesktopFolder();
std::string SysUtil_GetProgramsFolder();
std::string SysUtil_GetStartupFolder();
// The Program Files folder a 32-bit program gets ("Program Files (x86)" on 64-bit Windows).
std::string SysUtil_GetProgramFilesFolder();

std::wstring SysUtil_GetFolderPathW(int csidl);
std::wstring SysUtil_GetDesktopFolderW();
std::wstring SysUtil_GetCommonDesktopFolderW();

// Windows folder + "\system32".
std::string SysUtil_GetSystem32Folder();
std::string SysUtil_GetSystemFolder();
std::string SysUtil_GetSysWow64Folder();
// The folder through which a 32-bit program reaches the native system32:
// "Sysnative" under WOW64; a process without redirection uses system32 itself.
std::string SysUtil_GetSysnativeFolder();
std::string SysUtil_GetNativeSystemFolder();
std::string SysUtil_GetDriversFolder();

// Tells the shell that the folder's content changed; false when the system
// lacks the notice.
bool SysUtil_NotifyFolderUpdated(const wchar_t* folder);
