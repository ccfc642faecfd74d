/*
 * Checks which Windows version numbers, and which pairings of processor architecture and version
 * type, the message dialog counts as supported, and that the host passes all three system checks.
 * Each row puts its inputs in the failure message, so a failing case can be found from the output
 * alone.
 */
#include "tclmsgdialog.h"

#include <gtest/gtest.h>

namespace {

TEST(SupportedWindows, BuildNumbers)
{
    struct Case {
        uint32_t Major, Minor;
        bool Supported;
    } cases[] = {
        { 6, 2, true }, { 6, 3, true }, { 10, 0, true }, { 10, 1, false }, { 11, 0, false },
        { 0, 0, true }, // numbers unavailable
    };
    // The table expects 0.0, which means the system reported no numbers, to count as supported
    // rather than rejected.
    for (const auto& c : cases)
        EXPECT_EQ(c.Supported, TclMsgDialog_IsSupportedBuildNumbers(c.Major, c.Minor))
            << c.Major << "." << c.Minor;
}

TEST(SupportedWindows, VersionsAndArchitectures)
{
    struct Case {
        WinArchitecture Architecture;
        WindowsVersionType Type;
        bool Supported;
    } cases[] = {
        { kArchX86, kWin8, true },
        { kArchX86, kWin10, true },
        { kArchX64, kWinServer2012, true },
        { kArchX64, kWin81, true },
        { kArchX64, kWinServer2016, true },
        { kArchX86, kWinServer2008R2, false },
        { kArchX64, kWin7, false },
        { kArchX64, kWinUnknown, false },
        { kArchArm64, kWin10, false },
        { kArchIa64, kWinServer2012, false },
        { kArchOther, kWin10, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Supported, TclMsgDialog_IsSupportedOn(c.Architecture, c.Type))
            << "architecture " << c.Architecture << ", version type " << c.Type;
}

// The harness's prefix reports Windows 10 (10.0) on x64.
TEST(SupportedWindows, ThisSystemIsSupported)
{
    // These read the live system, so they pass only on a host that matches the harness described
    // above.
    EXPECT_TRUE(TclMsgDialog_IsSupportedWindows());
    EXPECT_TRUE(TclMsgDialog_IsSupportedX64());
    EXPECT_TRUE(TclMsgDialog_IsSupportedBuild());
}

} // namespace
