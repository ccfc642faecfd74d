#pragma once

#include <windows.h>

// System functions of the setup programs reached through run-time tables
// (kernel32 and shell32), each with its documented fallback when missing.

HANDLE SysUtil_CreateFileA(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
    DWORD disposition, DWORD flags, HANDLE templateFile);
DWORD SysUtil_FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
    wchar_t* buffer, DWORD size, va_list* arguments);
// 0 when the system lacks the function.
UINT SysUtil_GetSystemWow64DirectoryA(char* buffer, UINT size);
BOOL SysUtil_RemoveDirectoryA(const char* path);
// False (and *wow64 false) when the system lacks the function.
BOOL SysUtil_IsWow64Process(HANDLE process, BOOL* wow64);
// E_FAIL when the system lacks the function.
HRESULT SysUtil_SHGetFolderPathW(HWND window, int csidl, HANDLE token, DWORD flags, wchar_t* path);
// False when the system lacks the function.
bool SysUtil_SHChangeNotify(LONG eventId, UINT flags, const void* item1, const void* item2);

// Detected Windows version (foundation) of type 7 to 16 / 11 to 16.
bool SysUtil_IsVistaOrLater();
bool SysUtil_IsWindows8OrLater();
