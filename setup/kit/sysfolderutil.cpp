/*
 * Returns shell and system folder paths as strings, empty when a lookup fails. The all-users
 * folders are tried only on NT, and the per-user CSIDL is used when that path is empty or the
 * system is not NT. The system32, Sysnative and drivers paths are built by appending a fixed tail
 * to a base folder, and they stay empty when the base is empty. The native system folder is chosen
 * by architecture: the system folder on x86, the Sysnative route on x64, and an empty path for any
 * other. Choices that depend on the registry or file view come from the SysView helpers, so a
 * 64-bit build picks the same folders a 32-bit program sees.
 */
#include "sysfolderutil.h"

#include "setuplibutil.h"
#include "syslibutil.h"
#include "sysversionutil.h"
#include "sysviewutil.h"

#include <shlobj.h>

namespace {

// Characters the WOW64 directory query may use; the buffer has one more, so its zero-initialised
// last character always terminates.
constexpr UINT kSysWow64Room = 512;
// SHCNF_PATHW with SHCNF_FLUSHNOWAIT: the notice is passed on without waiting.
constexpr UINT kNotifyPathFlags = 0x2005;

// Non-NT systems skip the first CSIDL; on NT an empty or failed lookup falls back as well.
std::string FolderOrFallback(int ntCsidl, int fallbackCsidl)
{
    std::string path;
    if (SysUtil_IsWindowsNt())
        path = SysUtil_GetFolderPath(ntCsidl);
    return path.empty() ? SysUtil_GetFolderPath(fallbackCsidl) : path;
}

// An empty base stays empty rather than becoming a bare tail such as "\system32".
std::string Below(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string() : folder + name;
}

} // namespace

std::string SysUtil_GetDesktopFolder()
{
    return SysUtil_GetFolderPath(CSIDL_DESKTOP);
}

std::string SysUtil_GetCommonDesktopFolder()
{
    return FolderOrFallback(CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOP);
}

std::string SysUtil_GetProgramsFolder()
{
    return FolderOrFallback(CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS);
}

std::string SysUtil_GetStartupFolder()
{
    return FolderOrFallback(CSIDL_COMMON_STARTUP, CSIDL_STARTUP);
}

std::string SysUtil_GetProgramFilesFolder()
{
    return SysUtil_GetFolderPath(SysView_ProgramFilesCsidl());
}

std::wstring SysUtil_GetFolderPathW(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (SysUtil_SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return path;
}

std::wstring SysUtil_GetDesktopFolderW()
{
    return SysUtil_GetFolderPathW(CSIDL_DESKTOP);
}

std::wstring SysUtil_GetCommonDesktopFolderW()
{
    std::wstring path;
    if (SysUtil_IsWindowsNt())
        path = SysUtil_GetFolderPathW(CSIDL_COMMON_DESKTOPDIRECTORY);
    return path.empty() ? SysUtil_GetDesktopFolderW() : path;
}

std::string SysUtil_GetSystem32Folder()
{
    return Below(SysUtil_GetWindowsDirectory(), "\\system32");
}

std::string SysUtil_GetSystemFolder()
{
    return SysUtil_GetFolderPath(CSIDL_SYSTEM);
}

std::string SysUtil_GetSysWow64Folder()
{
    char path[kSysWow64Room + 1] = {};
    UINT length = SysUtil_GetSystemWow64DirectoryA(path, kSysWow64Room);
    // Zero is failure, and a length at or above the room counts as not fitting, so the path is
    // rejected rather than returned cut short.
    if (length == 0 || length >= kSysWow64Room)
        return {};
    return path;
}

std::string SysUtil_GetSysnativeFolder()
{
    if (!SysUtil_IsVistaOrLater())
        return SysUtil_GetSysWow64Folder();
    if (!SysView_IsWow64Process())
        return SysUtil_GetSystem32Folder();
    return Below(SysUtil_GetWindowsDirectory(), "\\Sysnative");
}

std::string SysUtil_GetNativeSystemFolder()
{
    if (!SysUtil_IsWindowsNt())
        return SysUtil_GetSystem32Folder();
    switch (SysUtil_GetArchitecture()) {
    case kArchX86:
        return SysUtil_GetSystemFolder();
    case kArchX64:
        return SysUtil_GetSysnativeFolder();
    default:
        return {};
    }
}

std::string SysUtil_GetDriversFolder()
{
    return Below(SysUtil_GetNativeSystemFolder(), "\\drivers");
}

bool SysUtil_NotifyFolderUpdated(const wchar_t* folder)
{
    return SysUtil_SHChangeNotify(SHCNE_UPDATEDIR, kNotifyPathFlags, folder, nullptr);
}
