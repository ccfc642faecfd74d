// RIMO.exe ended as a user and the setup programs end it, against the
// simulated terminal: whatever lit the terminal last, every LED of every
// header is dark once the process has ended.
#include "rimoprocesstest.h"

#include "dxgistandin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Places on the main form: the Display page's top strip button (header 2)
// and the editor's direction check button.
constexpr POINT kTopStripCaption = { 21 + 868 / 2 - 20, 185 };
constexpr POINT kDirectionCheck = { 773 + 10, 495 + 10 };

// One simulated terminal switched on for monitor 1, and RIMO.exe lighting it.
class ShutDown : public RimoProcessTest {
protected:
    // The tray icon's menu by a right click, its last entry by the keyboard.
    void QuitFromTrayMenu()
    {
        SetForegroundWindow(Form());
        ASSERT_NE(OpenTrayMenu(), nullptr) << "the menu opened";
        Pump(200);
        PressKey(VK_UP);
        PressKey(VK_RETURN);
        EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "Quit ended the program with code 0";
    }
};

TEST_F(ShutDown, QuitDuringAnEditLeavesEveryLedDark)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitLeds(1) == 15; }))
        << "header 2 under edit lights white: " << Shown().Describe();
    QuitFromTrayMenu();
    ExpectAllDark();
}

TEST_F(ShutDown, QuitWithTheDirectionCheckOpenLeavesEveryLedDark)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitLeds(1) == 15; })) << Shown().Describe();
    // The check lights the header's first half red.
    ASSERT_TRUE(ClickUntil(kDirectionCheck, [&] { return LitLeds(1) == 7 && Shown().Led(1, 0) == 0xFF0000; }))
        << Shown().Describe();
    QuitFromTrayMenu();
    ExpectAllDark();
}

// The close the setup programs send, right after a display change: handled
// in the pumps of the rebuild that the change starts.
TEST_F(ShutDown, CloseRightAfterADisplayChangeLeavesEveryLedDark)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
        { { 0, 0, desktop.Width, 20 }, RGB(255, 0, 0) } });
    for (DWORD delay : { 0u, 50u, 100u, 150u, 200u }) {
        SCOPED_TRACE("close " + std::to_string(delay) + " ms after the display change");
        ASSERT_TRUE(StartRimo()) << Shown().Describe();
        desktop.Show(false);
        ASSERT_TRUE(WaitFor([&] { return LitLeds(1) == 15; }))
            << "the top strip follows the picture: " << Shown().Describe();
        SendMessageW(Form(), WM_DISPLAYCHANGE, 32, 0);
        if (delay)
            Sleep(delay);
        CloseAsSetupDoes();
        ExpectAllDark();
        Rimo.Kill();
    }
}

// A terminal that takes no report any more: the close the setup programs
// send must end the program long before the terminal would take one again.
TEST_F(ShutDown, CloseEndsWhileTheTerminalTakesNoWrite)
{
    constexpr DWORD stallMs = 120000;
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(Sim.StallWrites(Device, stallMs));
    Pump(500);
    PostMessageW(ApplicationWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Rimo.WaitForExit(stallMs / 2), 0u) << "ended with code 0 while every write still stalls";
}

} // namespace
