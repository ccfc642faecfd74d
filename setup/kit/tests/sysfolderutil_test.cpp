/*
 * Checks the folder getters against direct SysUtil_GetFolderPath calls with the matching CSIDL. It
 * also checks which Program Files and system folders a 32-bit or a 64-bit process gets on 64-bit
 * Windows, and the Windows version that is reported. Narrow and EndsWith support the comparisons.
 * Several tests branch on SysUtil_GetArchitecture and on sizeof(void*), because the expected paths
 * depend on both.
 */
#include "setuplibutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "syslibutil.h"
#include "sysversionutil.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

// Keeps only the low 8 bits of each UTF-16 unit, e.g. U+00E9 becomes the byte 0xE9 and U+4E00
// becomes 0x00, so only ASCII text comes through unchanged.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c);
    return out;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so text.size() - end.size() cannot wrap around when text is
    // shorter than end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ShellFolders, AreTheAllUsersFoldersOnNt)
{
    // The cases expect the all-users folders, so a non-NT result stops the test here.
    ASSERT_TRUE(SysUtil_IsWindowsNt());
    struct Case {
        const char* what;
        std::string folder;
        int csidl;
    };
    const Case cases[] = {
        { "desktop", SysUtil_GetDesktopFolder(), CSIDL_DESKTOP },
        { "common desktop", SysUtil_GetCommonDesktopFolder(), CSIDL_COMMON_DESKTOPDIRECTORY },
        { "programs", SysUtil_GetProgramsFolder(), CSIDL_COMMON_PROGRAMS },
        { "startup", SysUtil_GetStartupFolder(), CSIDL_COMMON_STARTUP },
        { "system", SysUtil_GetSystemFolder(), CSIDL_SYSTEM },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.folder.empty()) << c.what;
        EXPECT_EQ(c.folder, SysUtil_GetFolderPath(c.csidl)) << c.what;
    }
    // The per-user and all-users desktops must differ, which shows the common getter is not
    // returning the user desktop.
    EXPECT_NE(SysUtil_GetCommonDesktopFolder(), SysUtil_GetDesktopFolder());
    // The test folders are plain ASCII, so the UTF-16 forms compare directly.
    EXPECT_EQ(Narrow(SysUtil_GetDesktopFolderW()), SysUtil_GetDesktopFolder());
    EXPECT_EQ(Narrow(SysUtil_GetCommonDesktopFolderW()), SysUtil_GetCommonDesktopFolder());
    EXPECT_EQ(SysUtil_GetFolderPathW(-5), L"") << "an unknown folder";
}

// What the shipped 32-bit program gets on 64-bit Windows, in both flavours.
TEST(ShellFolders, ProgramFilesIsTheX86FolderOn64BitWindows)
{
    std::string folder = SysUtil_GetProgramFilesFolder();
    ASSERT_FALSE(folder.empty());
    if (SysUtil_GetArchitecture() == kArchX64) {
        EXPECT_TRUE(EndsWith(folder, "Program Files (x86)")) << folder;
        EXPECT_EQ(folder, SysUtil_GetFolderPath(CSIDL_PROGRAM_FILESX86));
    } else {
        EXPECT_EQ(folder, SysUtil_GetFolderPath(CSIDL_PROGRAM_FILES));
    }
}

TEST(SystemFolders, NativeSystemFolderIsReachedTheWayThe32BitProgramReachesIt)
{
    std::string windows = SysUtil_GetWindowsDirectory();
    ASSERT_FALSE(windows.empty());
    // The system32 path is built from the Windows directory with a lowercase name.
    EXPECT_EQ(SysUtil_GetSystem32Folder(), windows + "\\system32");
    ASSERT_TRUE(SysUtil_IsVistaOrLater());
    // Pointer size gives the bitness of this test process, which decides whether the Sysnative
    // alias applies.
    bool is64BitProcess = sizeof(void*) == 8;
    if (SysUtil_GetArchitecture() != kArchX64) {
        EXPECT_EQ(SysUtil_GetNativeSystemFolder(), SysUtil_GetSystemFolder());
    } else if (is64BitProcess) {
        // No Sysnative alias exists for a 64-bit process: system32 is already the native folder.
        EXPECT_EQ(SysUtil_GetSysnativeFolder(), windows + "\\system32");
        EXPECT_EQ(SysUtil_GetNativeSystemFolder(), windows + "\\system32");
    } else {
        // A 32-bit process on 64-bit Windows has its system32 redirected, so it reaches the native
        // folder through Sysnative.
        EXPECT_EQ(SysUtil_GetSysnativeFolder(), windows + "\\Sysnative");
        EXPECT_EQ(SysUtil_GetNativeSystemFolder(), windows + "\\Sysnative");
    }
    EXPECT_EQ(SysUtil_GetDriversFolder(), SysUtil_GetNativeSystemFolder() + "\\drivers");
    // Checks that the chosen alias actually resolves to an existing drivers directory.
    DWORD attributes = GetFileAttributesA(SysUtil_GetDriversFolder().c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        << SysUtil_GetDriversFolder();
    if (SysUtil_GetArchitecture() == kArchX64) {
        std::string wow64 = SysUtil_GetSysWow64Folder();
        // Only named: a prefix made without 32-bit Wine has no such folder on disk (measured).
        EXPECT_EQ(wow64, windows + "\\syswow64") << wow64;
    }
}

TEST(SystemVersion, TheSetupProgramsSeeWindows8OrLater)
{
    // The harness sets the prefix to Windows 10.
    EXPECT_EQ(SysUtil_GetWindowsVersionType(), kWin10);
    EXPECT_TRUE(SysUtil_IsWindows8OrLater());
    EXPECT_TRUE(SysUtil_IsVistaOrLater());
}

TEST(FolderNotice, ReachesTheShell)
{
    // Sends the common desktop path in UTF-16; true means the notice was passed to the shell.
    EXPECT_TRUE(SysUtil_NotifyFolderUpdated(SysUtil_GetCommonDesktopFolderW().c_str()));
}

} // namespace
