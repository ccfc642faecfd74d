/*
 * Tests SetupProcess_CloseApp and SetupProcess_CloseAppTries against a child program that opens a
 * window with the setup title and then closes, refuses, lingers or hangs as its arguments say. The
 * child's exit code is the number of WM_CLOSE messages it got, and the progress sink records each
 * position reported. Each test starts with no such window and the cancel flag clear, and the sink
 * and flag are reset afterwards.
 */
#include "bcsetuputil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Progress starts at 10 and the step covers 5 positions, so its end position is 15.
constexpr int kStart = 10;
constexpr int kCount = 5;
constexpr DWORD kExitWaitMs = 10000;

// Counts top-level windows of class TApplication with the setup title, each FindWindowExA search
// going on from the window found last.
int CountAppWindows()
{
    int count = 0;
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, "TApplication", kSetupAppTitle)) != nullptr)
        ++count;
    return count;
}

class CloseApp : public testing::Test {
protected:
    ProgressLog Log;
    void SetUp() override
    {
        SetupProcess_Cancelled = 0;
        SetupProcess_SetProgressSink(&ProgressLog::Sink, &Log);
        // A leftover window would be closed by the code under test and throw off every count.
        ASSERT_EQ(BcSetup_FindAppWindow(kSetupAppTitle), nullptr)
            << "a window of an earlier test is still there";
    }
    void TearDown() override
    {
        SetupProcess_SetProgressSink(nullptr, nullptr);
        SetupProcess_Cancelled = 0;
    }
    // Ends a copy that is still running and gives its WM_CLOSE count.
    static int EndAndCount(ChildProcess& app)
    {
        // WM_APP asks the child to exit even when it refuses WM_CLOSE.
        if (HWND window = BcSetup_FindAppWindow(kSetupAppTitle))
            PostMessageW(window, WM_APP, 0, 0);
        return app.WaitExit(kExitWaitMs);
    }
};

TEST_F(CloseApp, WithoutTheApplicationSucceedsAtOnce)
{
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), 0u);
    // With no window the step reports only its end position.
    EXPECT_EQ(Log.Positions, std::vector<int>({ kStart + kCount }));
}

TEST_F(CloseApp, ClosesAWindowThatClosesAtOnce)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/close 1");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), 0u);
    EXPECT_EQ(app.WaitExit(kExitWaitMs), 1) << "one WM_CLOSE";
    EXPECT_EQ(Log.Positions, std::vector<int>({ kStart, kStart + kCount }));
}

TEST_F(CloseApp, KeepsTryingUntilTheWindowCloses)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/close 3");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), 0u);
    EXPECT_EQ(app.WaitExit(kExitWaitMs), 3);
    // One position per try while the window stays, then the end: three closes give 10, 11, 12 and
    // 15.
    EXPECT_EQ(Log.Positions, std::vector<int>({ kStart, kStart + 1, kStart + 2, kStart + kCount }));
}

// Its file can go only once the process has ended, which may be after its window.
TEST_F(CloseApp, WaitsUntilTheApplicationsProcessHasEnded)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/linger 2500");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), 0u);
    // A wait of 0 that already returns the count shows the process had ended by the time the call
    // returned.
    EXPECT_EQ(app.WaitExit(0), 1) << "the step ended while the process still ran";
}

TEST_F(CloseApp, GivesUpOnAProcessThatOutlivesTheBound)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/linger 8000");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    EXPECT_EQ(
        SetupProcess_CloseAppTries(kSetupAppTitle, kStart, kCount, 2), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(app.WaitExit(kExitWaitMs), 1);
}

TEST_F(CloseApp, ClosesEveryCopy)
{
    ChildProcess first("RimoAppWindowStandin.exe", "/close 1");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    ChildProcess second("RimoAppWindowStandin.exe", "/close 2");
    // Waits up to 10 seconds, 400 times 25 ms, for the second window to appear.
    for (int i = 0; i < 400 && CountAppWindows() < 2; ++i)
        Sleep(25);
    ASSERT_EQ(CountAppWindows(), 2);
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), 0u);
    EXPECT_EQ(first.WaitExit(kExitWaitMs), 1);
    // The second copy closes only at its second WM_CLOSE, so the test asks for at least one.
    EXPECT_GE(second.WaitExit(kExitWaitMs), 1);
    EXPECT_EQ(BcSetup_FindAppWindow(kSetupAppTitle), nullptr);
}

TEST_F(CloseApp, CancelWhileTheApplicationRefusesGivesCancelled)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse /iconic");
    HWND window = WaitForAppWindow(kSetupAppTitle);
    ASSERT_TRUE(window);
    // The window exists before the stand-in minimises it.
    for (int i = 0; i < 1000 && !IsIconic(window); ++i)
        Sleep(10);
    ASSERT_TRUE(IsIconic(window));
    // The sink cancels at its second report, so the try at 11 is the last.
    Log.CancelAfter = 2;
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_EQ(Log.Positions, std::vector<int>({ kStart, kStart + 1 }));
    EXPECT_FALSE(IsIconic(window)) << "a minimised window is restored before it is asked";
    // Two WM_CLOSE messages went out, at 10 and 11, and none after the cancel.
    EXPECT_EQ(EndAndCount(app), 2) << "no try after the cancel";
}

TEST_F(CloseApp, GivesUpOnARefusingWindowAfterTheBound)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    constexpr int kTries = 7;
    EXPECT_EQ(SetupProcess_CloseAppTries(kSetupAppTitle, kStart, kCount, kTries),
        static_cast<DWORD>(ERROR_TIMEOUT));
    // The progress stops climbing at a + count.
    EXPECT_EQ(Log.Positions, std::vector<int>({ 10, 11, 12, 13, 14, 15, 15 }));
    // Each of the 7 tries sent a WM_CLOSE.
    EXPECT_EQ(EndAndCount(app), kTries);
}

// A plain send would never come back from a window that takes no messages.
TEST_F(CloseApp, AHungWindowDoesNotHangTheSetup)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/hang");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    EXPECT_EQ(
        SetupProcess_CloseAppTries(kSetupAppTitle, kStart, kCount, 2), static_cast<DWORD>(ERROR_TIMEOUT));
    // The two tries report 10 and 11, and each must time out instead of blocking.
    EXPECT_EQ(Log.Positions, std::vector<int>({ kStart, kStart + 1 }));
    // The hung child cannot be asked to leave, so it is killed.
    app.Terminate();
}

TEST_F(CloseApp, ACancelSetBeforehandStopsAtOnce)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/close 1");
    ASSERT_TRUE(WaitForAppWindow(kSetupAppTitle));
    SetupProcess_Cancelled = 1;
    EXPECT_EQ(SetupProcess_CloseApp(kSetupAppTitle, kStart, kCount), static_cast<DWORD>(ERROR_CANCELLED));
    // The cancel is seen before any progress report or message.
    EXPECT_TRUE(Log.Positions.empty());
    EXPECT_EQ(EndAndCount(app), 0) << "no WM_CLOSE was sent";
}

} // namespace
