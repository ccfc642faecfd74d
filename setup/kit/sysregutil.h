#pragma once

#include <windows.h>

#include <string>

// Registry access of the setup programs. Results are Win32 errors (0 for
// success); names are ANSI. Calls without a view argument use the view the
// shipped 32-bit program gets (SysView_RegDefaultView); the caller closes
// every key it receives.

// Owns an open registry key.
class ScopedRegKey {
public:
    explicit ScopedRegKey(HKEY key = nullptr)
        : Key(key)
    {
    }
    ~ScopedRegKey() { Close(); }
    ScopedRegKey(const ScopedRegKey&) = delete;
    ScopedRegKey& operator=(const ScopedRegKey&) = delete;

    HKEY Get() const { return Key; }
    HKEY* Receive() { return &Key; }
    LONG Close()
    {
        LONG result = Key ? RegCloseKey(Key) : ERROR_SUCCESS;
        Key = nullptr;
        return result;
    }

private:
    HKEY Key;
};

// ERROR_BAD_FORMAT (11) when the value is not a REG_DWORD, whatever its size.
DWORD SysUtil_RegQueryDword(HKEY key, const char* name, DWORD* value);
// A required type other than 0 that differs from the stored one gives 11.
// The data is allocated with SysUtil_AllocZeroed (free it with
// SysUtil_FreeMem), null for an empty value; string data always ends with
// terminators, also when it was stored without (the size stays the stored
// one). ERROR_NO_SYSTEM_RESOURCES (1450) when no buffer can be had. Every
// out argument may be null.
DWORD SysUtil_RegQueryValue(
    HKEY key, const char* name, DWORD requiredType, DWORD* type, void** data, DWORD* size);
// Writes only when type, size or bytes differ from the stored value.
DWORD SysUtil_RegSetValueIfChanged(HKEY key, const char* name, DWORD type, const void* data, DWORD size);
DWORD SysUtil_RegSetString(HKEY key, const char* name, const char* text);
DWORD SysUtil_RegSetDword(HKEY key, const char* name, DWORD value);

// Deletes the sub-key with everything below it; 0 when it is already gone.
DWORD SysUtil_RegDeleteKeyTree(HKEY key, const char* subKey);
// The same in the given view (KEY_WOW64_32KEY, KEY_WOW64_64KEY), kept on every nested open.
DWORD SysUtil_RegDeleteKeyTreeInView(HKEY key, const char* subKey, REGSAM view);
// The sub-key tree under root\path, first in the 64-bit view, then in the
// 32-bit one; the 32-bit view's open error or the result of closing it.
DWORD SysUtil_RegDeleteKeyBothViews(HKEY root, const char* path, const char* subKey);

HKEY SysUtil_RegOpenOrCreateKey(HKEY key, const char* path, DWORD* error);
HKEY SysUtil_RegOpenKeyRead(HKEY key, const char* path, DWORD* error);

// The REG_SZ value of root\path; empty with the error in *error (when given) on failure.
std::string SysUtil_RegReadString(HKEY root, const char* path, const char* name, DWORD* error);
// 0 on error.
DWORD SysUtil_RegReadDword(HKEY root, const char* path, const char* name, DWORD* error);
// Opens or creates root\path and writes the REG_SZ value with its terminator, always.
DWORD SysUtil_RegWriteString(HKEY root, const char* path, const char* name, const char* text);
bool SysUtil_RegValueExists(HKEY key, const char* name);
// Deletes the value in the 64-bit view, then in the 32-bit one. A key or
// value already missing counts as deleted; else the 32-bit view's open error.
DWORD SysUtil_RegDeleteValueBothViews(HKEY root, const char* path, const char* name);
