/*
 * Binds system functions by name at run time through four SysLibTable rows and wraps each in a
 * SysUtil_ function. A wrapper fetches its entry with SysLib_Proc, which loads the table on first
 * use. When the entry is null, some wrappers fall back to the function linked into the program and
 * others return a fixed failure value. The path helpers turn the fixed-size buffers of the shell
 * and Windows folder calls into std::string values that are empty on failure.
 */
#include "syslibutil.h"

#include "syslibtable.h"

#include <cctype>

#ifdef RIMO_32BIT
static_assert(sizeof(SHFILEINFOA) == 352, "SHFILEINFOA as the shell expects it");
#endif

namespace {

// Each names array is indexed by its entry enum, so its order must match that enum exactly;
// otherwise a function is cast to the wrong type.
const char* const kKernel32Names[kK32EntryCount] = {
    "CreateDirectoryA",
    "DeleteFileA",
    "SetFileAttributesA",
    "GetFileAttributesA",
    "GetLocaleInfoW",
    "GetNativeSystemInfo",
};
const char* const kNtDllNames[kNtEntryCount] = { "RtlGetNtVersionNumbers" };
const char* const kShellNames[kShEntryCount] = {
    "SHGetFolderPathA",
    "SHCreateDirectoryExA",
    "SHGetFileInfoA",
    "SHGetSpecialFolderLocation",
    "SHGetPathFromIDListA",
    "SHChangeNotifyRegister",
    "SHChangeNotifyDeregister",
};
const char* const kAdvapi32Names[kAdvEntryCount] = { "SetSecurityDescriptorControl" };

// Filled by the table load, one slot per name; a null slot means no module of the row exported
// that name.
FARPROC gKernel32Entries[kK32EntryCount];
FARPROC gNtDllEntries[kNtEntryCount];
FARPROC gShellEntries[kShEntryCount];
FARPROC gAdvapi32Entries[kAdvEntryCount];

// Indexed by SysLibId in SysLib_Table, so the row order must stay Kernel32, NtDll, Shell,
// Advapi32. The shell row looks in Shell32 first and in SHFolder only for entries Shell32 lacks;
// if Shell32 itself does not load, the whole row stays absent.
SysLibTable gTables[] = {
    { { "Kernel32.DLL", nullptr }, kKernel32Names, kK32EntryCount, gKernel32Entries, {}, false },
    { { "NtDll.DLL", nullptr }, kNtDllNames, kNtEntryCount, gNtDllEntries, {}, false },
    { { "Shell32.DLL", "SHFolder.DLL" }, kShellNames, kShEntryCount, gShellEntries, {}, false },
    { { "advapi32.DLL", nullptr }, kAdvapi32Names, kAdvEntryCount, gAdvapi32Entries, {}, false },
};

template <class Fn> Fn Kernel32Proc(size_t index)
{
    return SysLib_Proc<Fn>(SysLibId::Kernel32, index);
}

template <class Fn> Fn ShellProc(size_t index)
{
    return SysLib_Proc<Fn>(SysLibId::Shell, index);
}

} // namespace

SysLibTable& SysLib_Table(SysLibId id)
{
    return gTables[static_cast<size_t>(id)];
}

BOOL SysUtil_CreateDirectoryA(const char* path, SECURITY_ATTRIBUTES* attributes)
{
    auto fn = Kernel32Proc<decltype(&CreateDirectoryA)>(kK32CreateDirectoryA);
    // With no entry, the call goes to the function linked into the program, so this wrapper and
    // the three below it always call something.
    return (fn ? fn : &CreateDirectoryA)(path, attributes);
}

BOOL SysUtil_DeleteFileA(const char* path)
{
    auto fn = Kernel32Proc<decltype(&DeleteFileA)>(kK32DeleteFileA);
    return (fn ? fn : &DeleteFileA)(path);
}

BOOL SysUtil_SetFileAttributesA(const char* path, DWORD attributes)
{
    auto fn = Kernel32Proc<decltype(&SetFileAttributesA)>(kK32SetFileAttributesA);
    return (fn ? fn : &SetFileAttributesA)(path, attributes);
}

DWORD SysUtil_GetFileAttributesA(const char* path)
{
    auto fn = Kernel32Proc<decltype(&GetFileAttributesA)>(kK32GetFileAttributesA);
    return (fn ? fn : &GetFileAttributesA)(path);
}

int SysUtil_GetLocaleInfoW(LCID locale, LCTYPE type, wchar_t* data, int chars)
{
    auto fn = Kernel32Proc<decltype(&GetLocaleInfoW)>(kK32GetLocaleInfoW);
    return (fn ? fn : &GetLocaleInfoW)(locale, type, data, chars);
}

BOOL SysUtil_CopyFileA(const char* source, const char* target, BOOL failIfExists)
{
    // Called directly, not through a table.
    return CopyFileA(source, target, failIfExists);
}

bool SysUtil_GetNativeSystemInfo(SYSTEM_INFO* info)
{
    auto fn = Kernel32Proc<decltype(&GetNativeSystemInfo)>(kK32GetNativeSystemInfo);
    // Unlike the file wrappers, a missing function is reported as false, and info is left
    // untouched.
    if (!fn)
        return false;
    fn(info);
    return true;
}

HRESULT SysUtil_SHGetFolderPath(HWND window, int csidl, HANDLE token, DWORD flags, char* path)
{
    auto fn = ShellProc<decltype(&SHGetFolderPathA)>(kShGetFolderPathA);
    return fn ? fn(window, csidl, token, flags, path) : S_FALSE;
}

int SysUtil_SHCreateDirectoryEx(HWND window, const char* path, const SECURITY_ATTRIBUTES* attributes)
{
    auto fn = ShellProc<decltype(&SHCreateDirectoryExA)>(kShCreateDirectoryExA);
    // E_FAIL for a missing function is not one of the results SysUtil_EnsureDirectory accepts, so
    // it moves on to its own folder chain.
    return fn ? fn(window, path, attributes) : E_FAIL;
}

DWORD_PTR SysUtil_SHGetFileInfo(const char* path, DWORD attributes, SHFILEINFOA* info, UINT flags)
{
    *info = SHFILEINFOA {};
    auto fn = ShellProc<decltype(&SHGetFileInfoA)>(kShGetFileInfoA);
    return (fn ? fn : &SHGetFileInfoA)(path, attributes, info, sizeof(*info), flags);
}

HRESULT SysUtil_SHGetSpecialFolderLocation(HWND window, int csidl, LPITEMIDLIST* list)
{
    auto fn = ShellProc<decltype(&SHGetSpecialFolderLocation)>(kShGetSpecialFolderLocation);
    // -1 as an HRESULT has its high bit set, so FAILED() holds for a missing function.
    return fn ? fn(window, csidl, list) : static_cast<HRESULT>(-1);
}

BOOL SysUtil_SHGetPathFromIDList(LPCITEMIDLIST list, char* path)
{
    auto fn = ShellProc<decltype(&SHGetPathFromIDListA)>(kShGetPathFromIDListA);
    return fn ? fn(list, path) : FALSE;
}

ULONG SysUtil_SHChangeNotifyRegister(
    HWND window, int sources, LONG events, UINT message, int count, const SHChangeNotifyEntry* entries)
{
    auto fn = ShellProc<decltype(&SHChangeNotifyRegister)>(kShChangeNotifyRegister);
    // A missing function gives 0, the same as a failed registration, and
    // SysUtil_SHChangeNotifyDeregister treats 0 as nothing to remove.
    return fn ? fn(window, sources, events, message, count, entries) : 0;
}

BOOL SysUtil_SHChangeNotifyDeregister(ULONG id)
{
    // Returns without loading the shell table.
    if (id == 0)
        return FALSE;
    auto fn = ShellProc<decltype(&SHChangeNotifyDeregister)>(kShChangeNotifyDeregister);
    return fn ? fn(id) : FALSE;
}

bool SysUtil_SetSecurityDescriptorControl(
    PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL mask, SECURITY_DESCRIPTOR_CONTROL bits)
{
    using Fn = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, SECURITY_DESCRIPTOR_CONTROL, SECURITY_DESCRIPTOR_CONTROL);
    auto fn = SysLib_Proc<Fn>(SysLibId::Advapi32, kAdvSetSecurityDescriptorControl);
    if (!fn) {
        // Sets a last error so that callers reading GetLastError after false see why the call
        // failed.
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    return fn(descriptor, mask, bits) != FALSE;
}

void SysUtil_GetNtVersionNumbers(DWORD* major, DWORD* minor, DWORD* build)
{
    *major = *minor = *build = 0;
    using Fn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    auto fn = SysLib_Proc<Fn>(SysLibId::NtDll, kNtRtlGetNtVersionNumbers);
    if (!fn)
        return;
    fn(major, minor, build);
    *build &= 0xFFFF; // the high bits flag checked or free builds
}

std::string SysUtil_GetFolderPath(int csidl)
{
    char path[MAX_PATH] = {};
    // S_FALSE means the folder is unknown or the function is missing: no path.
    if (SysUtil_SHGetFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return path;
}

std::string SysUtil_GetPidlPath(LPCITEMIDLIST list)
{
    if (!list)
        return {};
    char path[MAX_PATH] = {};
    if (!SysUtil_SHGetPathFromIDList(list, path))
        return {};
    return path;
}

bool SysUtil_GetShellDisplayName(const char* path, SHFILEINFOA* info)
{
    if (!path)
        return false;
    // With SHGFI_DISPLAYNAME alone, the result is nonzero on success and 0 on failure, and only
    // the display name field of info is filled.
    return SysUtil_SHGetFileInfo(path, 0, info, SHGFI_DISPLAYNAME) != 0;
}

std::string SysUtil_GetWindowsDirectory()
{
    char path[513] = {};
    // Only 512 of the 513 bytes are offered. A path that does not fit makes the call return the
    // size it needs, which is 512 or more, so an overlong path gives empty rather than a cut one.
    UINT length = GetWindowsDirectoryA(path, 512);
    if (length == 0 || length >= 512)
        return {};
    return path;
}

char SysUtil_GetWindowsDriveLetter()
{
    std::string folder = SysUtil_GetWindowsDirectory();
    if (folder.empty())
        return 0;
    // c:\Windows gives C; the first character is taken as it is, so the result is a drive letter
    // only when the path starts with one.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])));
}

BOOL SysUtil_SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    return SetLayeredWindowAttributes(window, key, alpha, flags);
}
