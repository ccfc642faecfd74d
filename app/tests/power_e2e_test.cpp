// RIMO.exe against the simulated terminal, sent power events close together
// as the system sends them, and closed by the setup programs' message while
// it is still starting.
#include "rimoprocesstest.h"

#include "dxgistandin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PowerAndStart : public RimoProcessTest {
protected:
    // The top strip follows a full-width band of the colour along the top.
    bool TopStripShows(PaintedScreen& desktop, COLORREF colour, uint32_t led)
    {
        desktop.Paint({{{0, 0, desktop.Width, desktop.Height}, RGB(0, 0, 0)}, {{0, 0, desktop.Width, 20}, colour}});
        desktop.Show(false);
        return WaitFor([&] { return LitLeds(1) == 15 && Shown().Led(1, 7) == led; }, 15000);
    }
};

TEST_F(PowerAndStart, TwoSuspendsInARowThenAResumeLightTheTerminalAgain)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(TopStripShows(desktop, RGB(255, 0, 0), 0xFF0000)) << Shown().Describe();
    const DWORD gaps[] = {0, 80, 160, 240, 320, 400, 480, 560, 640, 700};
    int round = 0;
    for (DWORD gap : gaps) {
        SCOPED_TRACE("second suspend " + std::to_string(gap) + " ms after the first");
        const size_t from = ReportCount(Device);
        PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        Sleep(gap);
        PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
        PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        EXPECT_TRUE(WaitFor([&] { return DirectResets(from) >= 4; }, 15000))
            << "the resume opened the terminal again: " << Shown().Describe();
        // Each round a new colour: an unchanged desktop sends no frame. The
        // terminal shows full blue as 0x000059.
        const bool blue = ++round % 2 != 0;
        EXPECT_TRUE(TopStripShows(desktop, blue ? RGB(0, 0, 255) : RGB(255, 0, 0), blue ? 0x000059 : 0xFF0000))
            << "lit again after the resume: " << Shown().Describe();
        ASSERT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
    }
}

} // namespace

// The close the setup programs send, at moments from the application
// window's first appearance (the main form is still being built then) to the
// end of the start (measured: the form shows within 0.3 s of the window).
TEST_F(PowerAndStart, CloseAtAnyMomentOfTheStartEndsTheProgramDark)
{
    for (DWORD delay : {0u, 100u, 300u, 800u, 1500u, 2500u}) {
        SCOPED_TRACE("close " + std::to_string(delay) + " ms after the application window appeared");
        // Each round judged by its own reports: a round that failed left its LEDs lit.
        ClearReports();
        ASSERT_TRUE(Rimo.Start(RimoBinDir, L""));
        ASSERT_TRUE(WaitFor([&] { return ApplicationWindow() != nullptr; }, 30000));
        if (delay)
            Sleep(delay);
        PostMessageW(ApplicationWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "ended by the close with code 0";
        ExpectAllDark();
        Rimo.Kill();
    }
}
