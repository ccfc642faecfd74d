#pragma once

#include <windows.h>

// Whole-file writing, resource extraction and folder removal of the setup
// programs. Results are Win32 errors, 0 for success; paths are ANSI.

// ERROR_PATH_NOT_FOUND (3) for a null path; ERROR_WRITE_FAULT (29) when the
// system writes fewer bytes than asked. A failure leaves an empty or shortened file.
DWORD SysUtil_WriteFile(const char* path, const void* data, DWORD size);

DWORD SysUtil_GetResourceSize(HMODULE module, const char* type, const char* name, DWORD* size);
// Size of the program's own "BINRES" resource with the id; 0 when there is none.
DWORD SysUtil_GetBinResSize(WORD id);
// Writes the "BINRES" resource with the id of the module file (loaded as
// data only) or, for a null module file, of the program itself.
DWORD SysUtil_ExtractBinRes(const char* moduleFile, const char* path, WORD id);

// Clears the folder's attributes and removes it. 0 when it is missing or
// removed; else the error (a folder that is not empty is not removed).
DWORD SysUtil_RemoveDirectoryForced(const char* path);
