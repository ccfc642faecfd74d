/*
 * Finds, loads and locks a module resource in three steps, and any failing step returns through
 * one helper that zeroes the size and records an error. SysUtil_LoadBinRes narrows this to a
 * numeric id of type BINRES in the program's own module and discards the error.
 */
#include "sysresutil.h"

namespace {

const void* Fail(DWORD* size, DWORD* error)
{
    *size = 0;
    *error = GetLastError();
    // A failing call that leaves no last error still reports a nonzero code, so a caller can test
    // the error against 0.
    if (*error == 0)
        *error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return nullptr;
}

} // namespace

const void* SysUtil_LoadResource(
    HMODULE module, const char* type, const char* name, DWORD* size, DWORD* error)
{
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return Fail(size, error);
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return Fail(size, error);
    DWORD bytes = SizeofResource(module, found);
    const void* data = LockResource(loaded);
    if (!data)
        return Fail(size, error);
    *size = bytes;
    *error = 0;
    return data;
}

const void* SysUtil_LoadBinRes(uint16_t id, DWORD* size)
{
    DWORD error = 0;
    return SysUtil_LoadResource(GetModuleHandleA(nullptr), "BINRES", MAKEINTRESOURCEA(id), size, &error);
}
