// RIMO.exe against the simulated terminal, sent power events close together
// as the system sends them, and closed by the setup programs' message while
// it is still starting.
#include "rimoprocesstest.h"

#include "dxgistandin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class PowerAndStart : public RimoProcessTest {
protected:
    // The top strip follows a full-width band of the colour along the top.
    bool TopStripShows(PaintedScreen& desktop, COLORREF colour, uint32_t led)
    {
        desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
            { { 0, 0, desktop.Width, 20 }, colour } });
        desktop.Show(false);
        return WaitFor([&] { return LitLeds(1) == 15 && Shown().Led(1, 7) == led; }, 15000);
    }
};

TEST_F(PowerAndStart, TwoSuspendsInARowThenAResumeLightTheTerminalAgain)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(TopStripShows(desktop, RGB(255, 0, 0), 0xFF0000)) << Shown().Describe();
    const DWORD gaps[] = { 0, 80, 160, 240, 320, 400, 480, 560, 640, 700 };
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
        EXPECT_TRUE(
            TopStripShows(desktop, blue ? RGB(0, 0, 255) : RGB(255, 0, 0), blue ? 0x000059 : 0xFF0000))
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
    for (DWORD delay : { 0u, 100u, 300u, 800u, 1500u, 2500u }) {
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

namespace {

// The stand-in's outputs, read by RIMO.exe at each of its scans: "!" makes
// the scan fail, as on a machine whose outputs are not back from a wake yet.
class Wakes : public PowerAndStart {
protected:
    void SetUp() override
    {
        PowerAndStart::SetUp();
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        LayoutFile = std::string(temp) + "rimo_power_outputs.txt";
        ASSERT_TRUE(SetLayout("a"));
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, LayoutFile.c_str());
    }
    void TearDown() override
    {
        PowerAndStart::TearDown();
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, nullptr);
        DeleteFileA(LayoutFile.c_str());
    }
    bool SetLayout(const char* layout) const
    {
        FILE* f = std::fopen(LayoutFile.c_str(), "w");
        if (!f)
            return false;
        const bool written = std::fputs(layout, f) >= 0;
        return std::fclose(f) == 0 && written;
    }
    // As the system sends it: the call returns once the program has handled it.
    bool SendPower(WPARAM event)
    {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(Form(), WM_POWERBROADCAST, event, 0, SMTO_NORMAL, 60000, &result) != 0;
    }
    // Suspended, every strip dark as the whole report stream tells it.
    bool SuspendedDark()
    {
        return WaitFor(
            [&] { return LitLeds(0) == 0 && LitLeds(1) == 0 && LitLeds(2) == 0 && LitLeds(3) == 0; }, 20000);
    }
    // Each wake a new colour: an unchanged desktop sends no frame. The
    // terminal shows full blue as 0x000059.
    bool LitAgain(PaintedScreen& desktop, DWORD ms = 15000)
    {
        Blue = !Blue;
        desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
            { { 0, 0, desktop.Width, 20 }, Blue ? RGB(0, 0, 255) : RGB(255, 0, 0) } });
        desktop.Show(false);
        const uint32_t led = Blue ? 0x000059 : 0xFF0000;
        return WaitFor([&] { return LitLeds(1) == 15 && Shown().Led(1, 7) == led; }, ms);
    }

    std::string LayoutFile;
    bool Blue = true;
};

struct WakeRound {
    std::vector<WPARAM> Events;
    // Posted at once, so the second may be handled inside the first's pumps;
    // else sent one after the other as the system sends them.
    bool Posted;
    DWORD AsleepMs;
    // The outputs fail their scan while the resume is handled.
    bool OutputsLate;
};

std::string Describe(const WakeRound& round)
{
    std::string text = round.Posted ? "posted" : "sent";
    for (WPARAM event : round.Events)
        text += event == PBT_APMRESUMEAUTOMATIC ? " automatic" : " suspend";
    text += ", " + std::to_string(round.AsleepMs) + " ms asleep";
    return round.OutputsLate ? text + ", outputs late" : text;
}

} // namespace

TEST_F(Wakes, EveryWakeLightsTheTerminalAgainWhateverTheOrderGapAndNumberOfResumeEvents)
{
    const WPARAM A = PBT_APMRESUMEAUTOMATIC;
    const WPARAM S = PBT_APMRESUMESUSPEND;
    const WakeRound rounds[] = {
        { { A, S }, true, 0, false },
        { { A, S }, true, 300, false },
        { { A, S }, true, 300, false },
        { { A, S }, true, 1500, false },
        { { A, S }, true, 1500, false },
        { { A, S }, true, 6000, false },
        { { S, A }, true, 0, false },
        { { S, A }, true, 300, false },
        { { S, A }, true, 1500, false },
        { { S, A }, true, 6000, false },
        { { A, S }, false, 300, false },
        { { A, S }, false, 1500, false },
        { { S, A }, false, 300, false },
        { { S, A }, false, 1500, false },
        { { A }, false, 300, false },
        { { A }, true, 1500, false },
        { { S }, false, 300, false },
        { { S }, true, 1500, false },
        { { A, S }, false, 1500, true },
        { { S, A }, false, 300, true },
        { { S }, false, 300, true },
    };
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(LitAgain(desktop)) << Shown().Describe();
    for (const WakeRound& round : rounds) {
        SCOPED_TRACE(Describe(round));
        ASSERT_TRUE(SendPower(PBT_APMSUSPEND)) << "the window answers the suspend";
        ASSERT_TRUE(SuspendedDark()) << Shown().Describe();
        Sleep(round.AsleepMs);
        if (round.OutputsLate) {
            ASSERT_TRUE(SetLayout("!"));
        }
        for (WPARAM event : round.Events) {
            if (round.Posted)
                PostMessageW(Form(), WM_POWERBROADCAST, event, 0);
            else
                EXPECT_TRUE(SendPower(event));
        }
        // The resume has been handled: the outputs are back.
        if (round.OutputsLate) {
            ASSERT_TRUE(SetLayout("a"));
        }
        EXPECT_TRUE(LitAgain(desktop)) << "lit again after the wake: " << Shown().Describe();
        ASSERT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
    }
}

// The terminal unplugged while the machine sleeps and plugged in again a
// second after the wake: it is found by the rescan and lit.
TEST_F(Wakes, ATerminalUnpluggedWhileAsleepAndPluggedAfterTheWakeIsLit)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(LitAgain(desktop)) << Shown().Describe();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(SendPower(PBT_APMSUSPEND));
        ASSERT_TRUE(SuspendedDark()) << Shown().Describe();
        ASSERT_TRUE(Sim.Unplug(Device));
        Sleep(1500);
        PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
        Sleep(1000);
        ASSERT_TRUE(PlugAgain(Device));
        EXPECT_TRUE(LitAgain(desktop, 20000)) << "lit once plugged in: " << Shown().Describe();
    }
}

// A terminal whose writes stall across the suspend and the wake: once it
// takes reports again it is opened anew and lit.
TEST_F(Wakes, ATerminalThatStallsAcrossTheSuspendIsLitOnceItTakesReportsAgain)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(LitAgain(desktop)) << Shown().Describe();
    ASSERT_TRUE(Sim.StallWrites(Device, 8000));
    PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    Sleep(2000);
    PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    PostMessageW(Form(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    EXPECT_TRUE(LitAgain(desktop, 30000)) << "lit once the terminal takes reports: " << Shown().Describe();
}
