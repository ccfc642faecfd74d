#pragma once

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

// Thin wrappers over system functions reached through the run-time tables;
// each gives its documented fallback when the function is missing.

BOOL SysUtil_CreateDirectoryA(const char* path, SECURITY_ATTRIBUTES* attributes);
BOOL SysUtil_DeleteFileA(const char* path);
BOOL SysUtil_SetFileAttributesA(const char* path, DWORD attributes);
DWORD SysUtil_GetFileAttributesA(const char* path);
int SysUtil_GetLocaleInfoW(LCID locale, LCTYPE type, wchar_t* data, int chars);
BOOL SysUtil_CopyFileA(const char* source, const char* target, BOOL failIfExists);
// False when the system lacks the function.
bool SysUtil_GetNativeSystemInfo(SYSTEM_INFO* info);

HRESULT SysUtil_SHGetFolderPath(HWND window, int csidl, HANDLE token, DWORD flags, char* path);
int SysUtil_SHCreateDirectoryEx(HWND window, const char* path, const SECURITY_ATTRIBUTES* attributes);
DWORD_PTR SysUtil_SHGetFileInfo(const char* path, DWORD attributes, SHFILEINFOA* info, UINT flags);
HRESULT SysUtil_SHGetSpecialFolderLocation(HWND window, int csidl, LPITEMIDLIST* list);
BOOL SysUtil_SHGetPathFromIDList(LPCITEMIDLIST list, char* path);
ULONG SysUtil_SHChangeNotifyRegister(
    HWND window, int sources, LONG events, UINT message, int count, const SHChangeNotifyEntry* entries);
BOOL SysUtil_SHChangeNotifyDeregister(ULONG id);

bool SysUtil_SetSecurityDescriptorControl(
    PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL mask, SECURITY_DESCRIPTOR_CONTROL bits);
// The kernel's own version numbers, which no compatibility shim lowers; all 0
// when unavailable. Only the low 16 bits of the build are kept.
void SysUtil_GetNtVersionNumbers(DWORD* major, DWORD* minor, DWORD* build);

// Paths as values owned by the caller; empty on failure.
std::string SysUtil_GetFolderPath(int csidl);
std::string SysUtil_GetPidlPath(LPCITEMIDLIST list);
std::string SysUtil_GetWindowsDirectory();
bool SysUtil_GetShellDisplayName(const char* path, SHFILEINFOA* info);
// Upper-case drive letter of the Windows folder; 0 on failure.
char SysUtil_GetWindowsDriveLetter();
BOOL SysUtil_SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
