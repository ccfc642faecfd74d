/*
 * Exercises the table that loads system modules and looks up function entries by name, and the
 * wrappers built on it. SysLibTable_Ensure fills a table, and SysLibTable_Entry then hands out
 * entries by index. The tests show that a failed fill is tried again, that each name is taken from
 * the first listed module that has it, and that modules come only from the system folder. The
 * wrapper tests make one entry absent at a time and check each fallback result, then compare
 * present wrappers with direct system calls.
 */
#include "missingentry.h"
#include "syslibtable.h"
#include "syslibutil.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cctype>
#include <cstring>

namespace {

// GetTickCount is in Kernel32 and SHGetFolderPathA is in Shell32, while the middle name is in
// neither, so the tables below hold hits from both modules and one miss.
const char* const kNames[] = { "GetTickCount", "NoSuchFunctionAnywhere", "SHGetFolderPathA" };

TEST(SysLibTable, MissingFirstModuleLeavesTheTableAbsentAndRetries)
{
    FARPROC entries[3] = {};
    SysLibTable table { { "NoSuchModule.DLL", "Kernel32.DLL" }, kNames, 3, entries, {}, false };
    // With the first module missing, the whole table fails and no entry is handed out, even though
    // the second module alone could supply some of them.
    EXPECT_FALSE(SysLibTable_Ensure(table));
    EXPECT_EQ(SysLibTable_Entry(table, 0), nullptr);
    // The next request asks again.
    table.ModuleNames[0] = "Kernel32.DLL";
    table.ModuleNames[1] = nullptr;
    // The failure is not remembered: after the module list is changed, the next Ensure loads the
    // table.
    EXPECT_TRUE(SysLibTable_Ensure(table));
    EXPECT_NE(SysLibTable_Entry(table, 0), nullptr);
}

TEST(SysLibTable, EntriesComeFromTheFirstModuleThatHasThem)
{
    FARPROC entries[3] = {};
    SysLibTable table { { "Kernel32.DLL", "Shell32.DLL" }, kNames, 3, entries, {}, false };
    ASSERT_TRUE(SysLibTable_Ensure(table));
    EXPECT_EQ(SysLibTable_Entry(table, 0), GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"));
    EXPECT_EQ(SysLibTable_Entry(table, 1), nullptr);
    // SHGetFolderPathA is not in Kernel32, so this hit shows that the lookup moves on to the
    // second module.
    EXPECT_NE(SysLibTable_Entry(table, 2), nullptr);
    EXPECT_EQ(SysLibTable_Entry(table, 3), nullptr) << "index past the table";
}

TEST(SysLibTable, ModulesComeOnlyFromTheSystemFolder)
{
    // A DLL that lies beside the program, not in System32, is not taken.
    HMODULE planted = LoadLibraryA("rimo_planted.dll");
    ASSERT_NE(planted, nullptr) << "the ordinary search finds the planted DLL";
    // The probe's reference is released before the table attempts its own load.
    FreeLibrary(planted);
    FARPROC entries[3] = {};
    SysLibTable table { { "rimo_planted.dll", nullptr }, kNames, 3, entries, {}, false };
    EXPECT_FALSE(SysLibTable_Ensure(table));
}

TEST(SysLibWrappers, MissingEntriesGiveTheirFallback)
{
    char path[MAX_PATH] = {};
    {
        // Each MissingEntry ends at its closing brace, before the next block makes another one.
        MissingEntry missing(SysLibId::Shell, kShGetFolderPathA);
        EXPECT_EQ(SysUtil_SHGetFolderPath(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path), S_FALSE);
        EXPECT_EQ(SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA), "") << "S_FALSE is no path";
    }
    {
        MissingEntry missing(SysLibId::Shell, kShCreateDirectoryExA);
        EXPECT_EQ(SysUtil_SHCreateDirectoryEx(nullptr, "C:\\never", nullptr), E_FAIL);
    }
    {
        MissingEntry missing(SysLibId::Shell, kShGetSpecialFolderLocation);
        LPITEMIDLIST list = nullptr;
        EXPECT_EQ(SysUtil_SHGetSpecialFolderLocation(nullptr, CSIDL_WINDOWS, &list), -1);
    }
    {
        MissingEntry missing(SysLibId::Shell, kShGetPathFromIDListA);
        EXPECT_FALSE(SysUtil_SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(path), path));
    }
    {
        MissingEntry missing(SysLibId::Shell, kShChangeNotifyRegister);
        EXPECT_EQ(SysUtil_SHChangeNotifyRegister(nullptr, 0, 0, 0, 0, nullptr), 0u);
    }
    {
        MissingEntry missing(SysLibId::Shell, kShChangeNotifyDeregister);
        EXPECT_FALSE(SysUtil_SHChangeNotifyDeregister(5));
    }
    {
        MissingEntry missing(SysLibId::Kernel32, kK32GetNativeSystemInfo);
        SYSTEM_INFO info {};
        EXPECT_FALSE(SysUtil_GetNativeSystemInfo(&info));
    }
    {
        MissingEntry missing(SysLibId::NtDll, kNtRtlGetNtVersionNumbers);
        DWORD major = 7, minor = 7, build = 7;
        // The outputs start at 7, so the zero sum shows that each one is written, not left alone,
        // when the entry is missing.
        SysUtil_GetNtVersionNumbers(&major, &minor, &build);
        EXPECT_EQ(major + minor + build, 0u);
    }
    {
        MissingEntry missing(SysLibId::Advapi32, kAdvSetSecurityDescriptorControl);
        SECURITY_DESCRIPTOR descriptor {};
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        EXPECT_FALSE(SysUtil_SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED));
        // Besides returning FALSE, the wrapper sets the last error to ERROR_PROC_NOT_FOUND.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    {
        // Kernel functions fall back to the static import.
        MissingEntry missing(SysLibId::Kernel32, kK32GetFileAttributesA);
        EXPECT_NE(SysUtil_GetFileAttributesA("C:\\windows"), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(SysLibWrappers, PresentEntriesReachTheSystem)
{
    char direct[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, direct), S_OK);
    EXPECT_EQ(SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA), direct);
    // An unknown folder id gives an empty string rather than an error value.
    EXPECT_EQ(SysUtil_GetFolderPath(-12345), "");
    // From here on, direct holds the Windows folder, which the drive letter and display name
    // checks use.
    ASSERT_NE(GetWindowsDirectoryA(direct, MAX_PATH), 0u);
    EXPECT_EQ(SysUtil_GetWindowsDirectory(), direct);
    EXPECT_EQ(SysUtil_GetWindowsDriveLetter(), static_cast<char>(toupper(direct[0])));
    EXPECT_FALSE(SysUtil_SHChangeNotifyDeregister(0));
    EXPECT_EQ(SysUtil_GetPidlPath(nullptr), "");
    SYSTEM_INFO info {};
    EXPECT_TRUE(SysUtil_GetNativeSystemInfo(&info));
    SHFILEINFOA shell {};
    EXPECT_FALSE(SysUtil_GetShellDisplayName(nullptr, &shell));
    EXPECT_TRUE(SysUtil_GetShellDisplayName(direct, &shell));
    // The shell display name of the Windows folder matches the last part of its path, ignoring
    // case.
    EXPECT_STRCASEEQ(shell.szDisplayName, strrchr(direct, '\\') + 1);
}

} // namespace
