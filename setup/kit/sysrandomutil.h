#pragma once

#include <windows.h>

#include <string>

// Bytes from the system's preferred random generator; false when it cannot
// be had (the caller then has no unpredictable name and must not go on).
bool SysUtil_RandomBytes(unsigned char* bytes, ULONG count);
// count random bytes as lower-case hex digits; empty on failure.
std::wstring SysUtil_RandomHex(ULONG count);
