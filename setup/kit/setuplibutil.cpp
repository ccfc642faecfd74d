/*
 * Reaches five kernel32 and two shell32 functions through two SysLibTable records, whose entries
 * SysLibTable_Entry gives by index. Each wrapper takes its entry and, where it may be null, either
 * calls the import-linked function of the same name (CreateFileA, FormatMessageW,
 * RemoveDirectoryA) or returns a failure value. The two version checks test the detected Windows
 * version type against an inclusive range.
 */
#include "setuplibutil.h"

#include "syslibtable.h"
#include "sysversionutil.h"

#include <shlobj.h>

namespace {

// Positions in kKernelNames and gKernelEntries; kSkEntryCount sizes both, so a new function needs
// its name at the same position and its enumerator before kSkEntryCount.
enum SetupKernelEntry : size_t {
    kSkCreateFileA,
    kSkFormatMessageW,
    kSkGetSystemWow64DirectoryA,
    kSkRemoveDirectoryA,
    kSkIsWow64Process,
    kSkEntryCount
};
enum SetupShellEntry : size_t { kSsSHGetFolderPathW, kSsSHChangeNotify, kSsEntryCount };

const char* const kKernelNames[kSkEntryCount] = {
    "CreateFileA",
    "FormatMessageW",
    "GetSystemWow64DirectoryA",
    "RemoveDirectoryA",
    "IsWow64Process",
};
const char* const kShellNames[kSsEntryCount] = { "SHGetFolderPathW", "SHChangeNotify" };

FARPROC gKernelEntries[kSkEntryCount];
FARPROC gShellEntries[kSsEntryCount];

SysLibTable gKernelTable
    = { { "Kernel32.DLL", nullptr }, kKernelNames, kSkEntryCount, gKernelEntries, {}, false };
SysLibTable gShellTable
    = { { "Shell32.DLL", "SHFolder.DLL" }, kShellNames, kSsEntryCount, gShellEntries, {}, false };

// Turns the table's FARPROC into the caller's function type; a null entry stays null, which every
// wrapper tests before calling.
template <class Fn> Fn TableProc(SysLibTable& table, size_t index)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SysLibTable_Entry(table, index)));
}

template <class Fn> Fn KernelProc(size_t index)
{
    return TableProc<Fn>(gKernelTable, index);
}

template <class Fn> Fn ShellProc(size_t index)
{
    return TableProc<Fn>(gShellTable, index);
}

// Inclusive at both ends: the range kWinVista to kWinServer2016 also holds those two types.
bool VersionTypeIn(int32_t first, int32_t last)
{
    WindowsVersionType type = SysUtil_GetWindowsVersionType();
    return type >= first && type <= last;
}

} // namespace

HANDLE SysUtil_CreateFileA(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
    DWORD disposition, DWORD flags, HANDLE templateFile)
{
    auto fn = KernelProc<decltype(&CreateFileA)>(kSkCreateFileA);
    // Without a table entry, the statically imported CreateFileA is called instead.
    return (fn ? fn : &CreateFileA)(path, access, share, security, disposition, flags, templateFile);
}

DWORD SysUtil_FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
    wchar_t* buffer, DWORD size, va_list* arguments)
{
    auto fn = KernelProc<decltype(&FormatMessageW)>(kSkFormatMessageW);
    return (fn ? fn : &FormatMessageW)(flags, source, messageId, languageId, buffer, size, arguments);
}

UINT SysUtil_GetSystemWow64DirectoryA(char* buffer, UINT size)
{
    auto fn = KernelProc<UINT(WINAPI*)(LPSTR, UINT)>(kSkGetSystemWow64DirectoryA);
    // No fallback here: the 0 return comes with ERROR_CALL_NOT_IMPLEMENTED so GetLastError
    // explains it.
    if (!fn) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    return fn(buffer, size);
}

BOOL SysUtil_RemoveDirectoryA(const char* path)
{
    auto fn = KernelProc<decltype(&RemoveDirectoryA)>(kSkRemoveDirectoryA);
    return (fn ? fn : &RemoveDirectoryA)(path);
}

BOOL SysUtil_IsWow64Process(HANDLE process, BOOL* wow64)
{
    *wow64 = FALSE;
    // *wow64 was cleared first, so a caller that reads it after a FALSE return sees false when the
    // function is missing.
    auto fn = KernelProc<BOOL(WINAPI*)(HANDLE, PBOOL)>(kSkIsWow64Process);
    return fn ? fn(process, wow64) : FALSE;
}

HRESULT SysUtil_SHGetFolderPathW(HWND window, int csidl, HANDLE token, DWORD flags, wchar_t* path)
{
    auto fn = ShellProc<decltype(&SHGetFolderPathW)>(kSsSHGetFolderPathW);
    return fn ? fn(window, csidl, token, flags, path) : E_FAIL;
}

bool SysUtil_SHChangeNotify(LONG eventId, UINT flags, const void* item1, const void* item2)
{
    auto fn = ShellProc<decltype(&SHChangeNotify)>(kSsSHChangeNotify);
    if (!fn)
        return false;
    // SHChangeNotify returns nothing, so true only means the call was made.
    fn(eventId, flags, item1, item2);
    return true;
}

bool SysUtil_IsVistaOrLater()
{
    return VersionTypeIn(kWinVista, kWinServer2016);
}

bool SysUtil_IsWindows8OrLater()
{
    return VersionTypeIn(kWin8, kWinServer2016);
}
