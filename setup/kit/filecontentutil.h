#pragma once

#include <windows.h>

#include <string>

// The content of an open file, read and written whole through its handle.
// Results are Win32 error codes, 0 for success.

// The whole content of an open file; ERROR_FILE_TOO_LARGE above the limit.
DWORD FileContent_ReadAll(HANDLE file, std::string* content, size_t limit);
// Writes the content from the file's start; ERROR_WRITE_FAULT when less went.
DWORD FileContent_WriteFromStart(HANDLE file, const std::string& content);
