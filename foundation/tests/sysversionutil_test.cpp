/*
 * Pins down how the platform id, the version numbers, the server flag and the processor map to a
 * version type, an architecture and a display name, with one table row per case.
 * SysUtil_ClassifyWindowsVersion works only on the values it is given, and
 * SysUtil_WindowsVersionNameOf builds the name from its result, so the table does not depend on
 * the host. A second test reads the running system through the getters and shows that a later
 * explicit detection does not run again.
 */
#include "sysversionutil.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

constexpr uint16_t kIntel = PROCESSOR_ARCHITECTURE_INTEL;
constexpr uint16_t kAmd64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr uint16_t kArm64 = 12;

TEST(WindowsVersion, ClassifiesEveryRowByMajorVersionFirst)
{
    struct Case {
        uint32_t platform, major, minor;
        bool server;
        uint16_t processor;
        WindowsVersionType type;
        WinArchitecture architecture;
        const wchar_t* name;
    };
    // NT rows: 5.1 stays XP even for a server, 5.2 is XP only on a workstation, and 6.4 reads like
    // 6.3. Server 2016 comes only from exactly 10.0 with the server flag; other majors above 6,
    // and 10.1, give kWin10 whatever the flag. Processor 6 gives kArchIa64, and processor 5 gives
    // kArchOther, which is still named 32-bits.
    constexpr uint32_t kNt = VER_PLATFORM_WIN32_NT;
    constexpr uint32_t k9x = VER_PLATFORM_WIN32_WINDOWS;
    // On the 9x platform, minor 0, 10 or 90 picks 95, 98 or ME, and major 5 gives kWinUnknown; any
    // other platform id, such as 3, gives kWinUnknown with kArchOther.
    const Case cases[] = {
        { k9x, 4, 0, false, kIntel, kWin95, kArchX86, L"Windows 95" },
        { k9x, 4, 10, false, kIntel, kWin98, kArchX86, L"Windows 98" },
        { k9x, 4, 90, false, kIntel, kWinMe, kArchX86, L"Windows ME" },
        { k9x, 5, 0, false, kIntel, kWinUnknown, kArchOther, L"This Windows version" },
        { 3, 10, 0, false, kAmd64, kWinUnknown, kArchOther, L"This Windows version" },
        // Before 4 the server flag is dropped; up to 5.0 the architecture is fixed.
        { kNt, 3, 51, true, kAmd64, kWinNt4, kArchX86, L"Windows NT" },
        { kNt, 4, 0, true, kAmd64, kWinNt4, kArchX86, L"Windows NT Server" },
        { kNt, 5, 0, false, kAmd64, kWin2000, kArchX86, L"Windows 2000" },
        { kNt, 5, 0, true, kAmd64, kWin2000, kArchX86, L"Windows 2000 Server" },
        { kNt, 5, 1, true, kIntel, kWinXp, kArchX86, L"Windows XP (32-bits)" },
        { kNt, 5, 2, false, kAmd64, kWinXp, kArchX64, L"Windows XP (x64)" },
        { kNt, 5, 2, true, kIntel, kWinServer2003, kArchX86, L"Windows Server 2003 (32-bits)" },
        { kNt, 6, 0, false, kIntel, kWinVista, kArchX86, L"Windows Vista (32-bits)" },
        { kNt, 6, 0, true, kAmd64, kWinServer2008, kArchX64, L"Windows Server 2008 (x64)" },
        { kNt, 6, 1, false, kAmd64, kWin7, kArchX64, L"Windows 7 (x64)" },
        { kNt, 6, 1, true, 6, kWinServer2008R2, kArchIa64, L"Windows Server 2008 R2 (ia64)" },
        { kNt, 6, 2, false, kIntel, kWin8, kArchX86, L"Windows 8 (32-bits)" },
        { kNt, 6, 2, true, kAmd64, kWinServer2012, kArchX64, L"Windows Server 2012 (x64)" },
        { kNt, 6, 3, false, kAmd64, kWin81, kArchX64, L"Windows 8.1 (x64)" },
        { kNt, 6, 3, true, kAmd64, kWinServer2012R2, kArchX64, L"Windows Server 2012 R2 (x64)" },
        { kNt, 6, 4, false, kIntel, kWin81, kArchX86, L"Windows 8.1 (32-bits)" },
        { kNt, 6, 4, true, kIntel, kWinServer2012R2, kArchX86, L"Windows Server 2012 R2 (32-bits)" },
        { kNt, 10, 0, false, kAmd64, kWin10, kArchX64, L"Windows 10 (x64)" },
        { kNt, 10, 0, false, kArm64, kWin10, kArchArm64, L"Windows 10 (arm64)" },
        { kNt, 10, 0, true, kIntel, kWinServer2016, kArchX86, L"Windows Server 2016 (32-bits)" },
        { kNt, 10, 0, true, kArm64, kWinServer2016, kArchArm64, L"Windows Server 2016 (32-bits)" },
        { kNt, 10, 1, true, kAmd64, kWin10, kArchX64, L"Windows 10 (x64)" },
        { kNt, 7, 0, false, kAmd64, kWin10, kArchX64, L"Windows 10 (x64)" },
        { kNt, 11, 0, true, kAmd64, kWin10, kArchX64, L"Windows 10 (x64)" },
        { kNt, 10, 0, false, 5, kWin10, kArchOther, L"Windows 10 (32-bits)" },
    };
    for (const Case& c : cases) {
        WindowsVersionClass found
            = SysUtil_ClassifyWindowsVersion({ c.platform, c.major, c.minor, c.server, c.processor });
        // The trace is set before the checks, so any failing row reports its platform and version.
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << " version " << c.major << "."
                                        << c.minor << (c.server ? " server" : ""));
        EXPECT_EQ(found.Type, c.type);
        EXPECT_EQ(found.Architecture, c.architecture);
        // The name is built from the type and architecture that were found, not the expected ones,
        // so a misclassified row fails here too.
        EXPECT_EQ(SysUtil_WindowsVersionNameOf(found.Type, found.Architecture, found.IsServer), c.name);
    }
}

TEST(WindowsVersion, DetectsTheRunningSystemOnce)
{
    // The harness's prefix claims Windows 10 workstation; GetVersionExA alone would say 6.2.
    EXPECT_EQ(SysUtil_GetWindowsVersionType(), kWin10);
    EXPECT_TRUE(SysUtil_IsWindowsNt());
    EXPECT_EQ(SysUtil_GetArchitecture(), kArchX64);
    EXPECT_EQ(SysUtil_GetWindowsVersionName(), L"Windows 10 (x64)");
    SysUtil_DetectWindowsVersion();
    // The explicit call after the getters leaves the count at 1, so detection runs once per
    // process however often it is asked for.
    EXPECT_EQ(SysUtil_WindowsVersionDetections(), 1);
}

} // namespace
