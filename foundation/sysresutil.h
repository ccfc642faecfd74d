#pragma once

#include <windows.h>

#include <cstdint>

// Resource data stays in the loaded module: read it in place, never free it.
// On failure: null, size 0 and the error of the failing call.
const void* SysUtil_LoadResource(
    HMODULE module, const char* type, const char* name, DWORD* size, DWORD* error);
// A resource of type "BINRES" with a numeric id in the program's own module.
const void* SysUtil_LoadBinRes(uint16_t id, DWORD* size);
