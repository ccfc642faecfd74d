/*
 * Reads, writes and deletes the product's registry entries: its key under the maker's key with its
 * Version value, its uninstall entry, and values of the Run and RunOnce keys. Paths are a parent
 * key, a backslash and a name, and most deletions go through helpers that act on both registry
 * views.
 */
#include "bcsetupregutil.h"

#include "sysregutil.h"
#include "sysviewutil.h"

namespace {

const char kMakerKey[] = "Software\\QUON";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// For example, SubKey("Software\\QUON", "RIMO") gives "Software\\QUON\\RIMO".
std::string SubKey(const char* path, const char* name)
{
    return std::string(path) + "\\" + name;
}

} // namespace

DWORD BcSetupReg_ReadVersion(const char* product)
{
    return SysUtil_RegReadDword(HKEY_LOCAL_MACHINE, SubKey(kMakerKey, product).c_str(), "Version", nullptr);
}

std::string BcSetupReg_ReadUninstallString(const char* product)
{
    return SysUtil_RegReadString(
        HKEY_LOCAL_MACHINE, SubKey(kUninstallKey, product).c_str(), "UninstallString", nullptr);
}

std::wstring BcSetupReg_ReadUninstallStringW(const char* product)
{
    DWORD error = 0;
    ScopedRegKey key(
        SysUtil_RegOpenKeyRead(HKEY_LOCAL_MACHINE, SubKey(kUninstallKey, product).c_str(), &error));
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer, so it only learns the type and byte size; a value that is
    // not REG_SZ gives an empty string.
    if (!key.Get() || RegQueryValueExW(key.Get(), L"UninstallString", nullptr, &type, nullptr, &size)
        || type != REG_SZ)
        return {};
    // One character beyond size/2 leaves room for a terminator even when the stored data lacks
    // one: 10 bytes give 6 characters.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(
            key.Get(), L"UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &size))
        return {};
    // The text is cut at its first null, dropping any stored terminator and the spare character.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

SetupStepResult BcSetupReg_DeleteUninstallKey(const char* product)
{
    return SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, kUninstallKey, product);
}

SetupStepResult BcSetupReg_DeleteRunValue(const char* name)
{
    // The HKLM result is ignored; only the HKCU deletion's result is returned.
    SysUtil_RegDeleteValueBothViews(HKEY_LOCAL_MACHINE, kRunKey, name);
    return SysUtil_RegDeleteValueBothViews(HKEY_CURRENT_USER, kRunKey, name);
}

bool BcSetupReg_SetRunOnceValue(const char* name, const char* data)
{
    return SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, kRunOnceKey, name, data) == 0;
}

std::string BcSetupReg_ReadRunOnceValue(const char* name)
{
    return SysUtil_RegReadString(HKEY_LOCAL_MACHINE, kRunOnceKey, name, nullptr);
}

SetupStepResult BcSetupReg_DeleteProductKey(const char* product)
{
    SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, kMakerKey, product);
    // Without a tree deletion: the maker key goes only when no other product's key is left.
    return static_cast<DWORD>(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kMakerKey, SysView_RegDefaultView(), 0));
}
