/*
 * Wraps TIniFile so that each call reads or writes one value, or one section, of an ini file named
 * by path. Reads return the caller's default without opening the file when the path is empty or
 * has no attributes. Every write first passes MayWrite, which asks SysUtil_CheckPlainTarget about
 * the path and leaves the refusal's code as the last error. Single-value writes then skip storing
 * a value equal to the one already there, and each stored write opens the file to the Users group.
 * Booleans are kept as the text TRUE or FALSE.
 */
#include "bcinifileutila.h"

#include "inifiles.h"
#include "sysaccessutil.h"
#include "sysfileutil.h"
#include "syslibutil.h"

#include <windows.h>

#include <vector>

namespace {

bool FileExists(const std::string& path)
{
    // Any failure to get attributes counts as absent, so the reads fall back to their defaults.
    return !path.empty() && SysUtil_GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The settings folder is writable by every user: a planted link would make
// an elevated writer change, and open to all, a file it points to.
// A refusal leaves its reason as the last error, for the caller's report.
bool MayWrite(const std::string& path)
{
    // An empty path is refused with ERROR_PATH_NOT_FOUND so the caller still finds a reason; any
    // non-zero code from the check is a refusal.
    DWORD error = path.empty() ? ERROR_PATH_NOT_FOUND : SysUtil_CheckPlainTarget(path.c_str());
    if (error)
        SetLastError(error);
    return error == 0;
}

bool IsTrueText(const std::string& text)
{
    // Compared after upper-casing, so "true" and "True" count too, while "1" or "yes" read as
    // false.
    return BcIniFile_UpperCase(text) == "TRUE";
}

const char* BoolText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

void GrantWritten(const std::string& path)
{
    // The settings must stay writable for the unelevated program; a failed grant is ignored.
    SysUtil_GrantUsersFullAccess(path.c_str());
}

} // namespace

std::string BcIniFile_ReadString(const std::string& path, const std::string& section, const std::string& key,
    const std::string& defaultValue)
{
    // An empty key is answered with the default without opening the file.
    if (key.empty() || !FileExists(path))
        return defaultValue;
    return TIniFile(path).ReadString(section, key, defaultValue);
}

bool BcIniFile_ReadBool(
    const std::string& path, const std::string& section, const std::string& key, bool defaultValue)
{
    // The default goes in as its text, so a missing key passes through the same comparison: a
    // default of true reads as "TRUE" and thus as true.
    return IsTrueText(BcIniFile_ReadString(path, section, key, BoolText(defaultValue)));
}

int32_t BcIniFile_ReadInteger(
    const std::string& path, const std::string& section, const std::string& key, int32_t defaultValue)
{
    if (!FileExists(path))
        return defaultValue;
    return TIniFile(path).ReadInteger(section, key, defaultValue);
}

bool BcIniFile_WriteString(
    const std::string& path, const std::string& section, const std::string& key, const std::string& value)
{
    if (!MayWrite(path))
        return false;
    TIniFile file(path);
    // An absent key reads as empty here, so writing an empty value to an absent key leaves the
    // file as it is and reports success.
    if (file.ReadString(section, key, std::string()) == value)
        return true;
    // On a failed write the grant is skipped and the failure is returned.
    if (!file.WriteString(section, key, value))
        return false;
    GrantWritten(path);
    return true;
}

bool BcIniFile_WriteBool(
    const std::string& path, const std::string& section, const std::string& key, bool value)
{
    return BcIniFile_WriteString(path, section, key, BoolText(value));
}

bool BcIniFile_WriteInteger(
    const std::string& path, const std::string& section, const std::string& key, int32_t value)
{
    if (!MayWrite(path))
        return false;
    TIniFile file(path);
    // A default unequal to the value, so an absent key is always written.
    if (file.ReadInteger(section, key, value != 0 ? 0 : -1) == value)
        return true;
    // For example, value 0 is compared against a default of -1 and value 5 against a default of 0,
    // so a missing key never matches.
    if (!file.WriteInteger(section, key, value))
        return false;
    GrantWritten(path);
    return true;
}

bool BcIniFile_WriteValues(const std::string& path, const std::vector<TIniValue>& values)
{
    if (!MayWrite(path))
        return false;
    // Unlike the single-value writes, this one does not first compare with what is stored.
    if (!TIniFile(path).WriteValues(values))
        return false;
    GrantWritten(path);
    return true;
}

TIniPairs BcIniFile_ReadSection(const std::string& path, const std::string& section)
{
    // A missing file gives empty pairs, so the Section* reads then return their defaults.
    if (!FileExists(path))
        return TIniPairs();
    return TIniFile(path).ReadSection(section);
}

std::string BcIniFile_SectionString(
    const TIniPairs& pairs, const std::string& key, const std::string& defaultValue)
{
    // Same empty-key rule as BcIniFile_ReadString; the integer variant below has no such check.
    if (key.empty())
        return defaultValue;
    return IniPairs_ReadString(pairs, key, defaultValue);
}

bool BcIniFile_SectionBool(const TIniPairs& pairs, const std::string& key, bool defaultValue)
{
    return IsTrueText(BcIniFile_SectionString(pairs, key, BoolText(defaultValue)));
}

int32_t BcIniFile_SectionInteger(const TIniPairs& pairs, const std::string& key, int32_t defaultValue)
{
    return IniPairs_ReadInteger(pairs, key, defaultValue);
}

std::string BcIniFile_UpperCase(const std::string& text)
{
    // CharUpperBuffA converts in place, so it works on a copy and the caller's text stays
    // unchanged; the call is skipped for empty text.
    std::vector<char> copy(text.begin(), text.end());
    if (!copy.empty())
        CharUpperBuffA(copy.data(), static_cast<DWORD>(copy.size()));
    return std::string(copy.begin(), copy.end());
}
