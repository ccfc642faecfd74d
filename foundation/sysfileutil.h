#pragma once

#include <windows.h>

// Results are Win32 error codes, 0 for success. Paths are ANSI; the
// functions work on their own copies and never change the caller's text.

// The error says nothing is at the path (the file, or a folder on the way).
bool SysUtil_IsMissing(DWORD error);

// 0 when the folder exists or was created with its missing parents;
// ERROR_FILE_EXISTS (80) when a file has the name.
DWORD SysUtil_EnsureDirectory(const char* path);
// ERROR_PATH_NOT_FOUND (3) when a missing path has no parent to create.
DWORD SysUtil_CreateDirectoryChain(const char* path);
// Clears read-only and deletes; 0 when the file is gone or was never there.
DWORD SysUtil_DeleteFileForced(const char* path);
// Creates the parent folder and makes an existing file writable.
DWORD SysUtil_PrepareTargetFile(const char* path);
DWORD SysUtil_CopyFileForced(const char* source, const char* target);

// Refuses a path that could redirect a write or an access grant elsewhere:
// a reparse point (symbolic link, junction) or a file with more than one
// hard link. 0 for a plain file or folder and for a path that does not exist.
DWORD SysUtil_CheckPlainTarget(const char* path);

#ifndef ERROR_REPARSE_POINT_ENCOUNTERED
#define ERROR_REPARSE_POINT_ENCOUNTERED 4395L
#endif
