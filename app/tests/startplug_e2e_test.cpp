// RIMO.exe with its terminal plugged in, or unplugged and plugged in again, at
// moments across its start: a user who plugs the terminal in right after
// starting the program, a hub that enumerates late at logon, a loose cable.
// Whenever the terminal ends up plugged in, it is opened once and lit.
#include "rimoprocesstest.h"

#include "dxgistandin.h"
#include "paintedscreen.h"
#include "terminalreportutil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBand = RGB(255, 0, 0);
constexpr uint32_t kBandLed = 0xFF0000;

// Moments in ms after the form shows (its first activation starts the
// sequence). Measured on a loaded machine: the devices were listed 0.4 to
// 0.7 s after it and the start ended 1.4 to 3 s after it.
struct StartRound {
    const wchar_t* Arguments;
    DWORD UnplugAtMs; // 0: unplugged before the program starts
    DWORD PlugAtMs;
};

std::string Describe(const StartRound& round)
{
    std::string text = round.Arguments[0] ? "\"/boot\", " : "plain, ";
    if (round.UnplugAtMs)
        text += "unplugged at " + std::to_string(round.UnplugAtMs) + " ms, ";
    return text + "plugged in at " + std::to_string(round.PlugAtMs) + " ms after the window showed";
}

class DeviceDuringStart : public RimoProcessTest {
protected:
    void SetUp() override
    {
        RimoProcessTest::SetUp();
        Desktop.Paint({ { { 0, 0, Desktop.Width, Desktop.Height }, RGB(0, 0, 0) },
            { { 0, 0, Desktop.Width, 20 }, kBand } });
        Desktop.Show(false);
    }
    // A still desktop with a band along the top: the top strip's 15 LEDs show it.
    bool TopStripLit() const
    {
        const std::vector<uint32_t> leds = Shown().Leds(1, 15);
        return leds.size() == 15
            && std::all_of(leds.begin(), leds.end(), [](uint32_t c) { return c == kBandLed; });
    }
    // The terminal's opens (each a client handle of its own) that drove its
    // headers from report index from on; the logo packet has an open of its own.
    size_t DrivingOpensSince(size_t from) const
    {
        std::vector<uint32_t> driving;
        const std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(Device);
        for (size_t i = from; i < reports.size(); ++i) {
            const std::vector<uint8_t>& b = reports[i].Bytes;
            const bool logo = b.size() > 4 && b[1] == TerminalCmd_SetMode && b[2] == TerminalChannel_Logo;
            if (!logo && std::find(driving.begin(), driving.end(), reports[i].Connection) == driving.end())
                driving.push_back(reports[i].Connection);
        }
        return driving.size();
    }
    static void PumpUntilMoment(ULONGLONG at)
    {
        PumpUntil([&] { return GetTickCount64() >= at; }, 60000);
    }

    void Run(const StartRound& round)
    {
        SCOPED_TRACE(Describe(round));
        ClearReports();
        if (round.UnplugAtMs)
            ASSERT_TRUE(PlugAgain(Device));
        else
            ASSERT_TRUE(Sim.Unplug(Device));
        ASSERT_TRUE(Rimo.Start(RimoBinDir, round.Arguments));
        ASSERT_TRUE(WaitFor([&] { return Form() && IsWindowVisible(Form()); }, 30000))
            << "the window shows the start";
        const ULONGLONG shown = GetTickCount64();
        if (round.UnplugAtMs) {
            PumpUntilMoment(shown + round.UnplugAtMs);
            ASSERT_TRUE(Sim.Unplug(Device));
        }
        PumpUntilMoment(shown + round.PlugAtMs);
        const size_t from = ReportCount(Device);
        ASSERT_TRUE(PlugAgain(Device));
        EXPECT_TRUE(WaitFor([&] { return TopStripLit(); }, 20000))
            << "lit; still dark " << (GetTickCount64() - shown)
            << " ms after the window showed: " << Shown().Describe();
        // Judged once the program has ended: a second open at any moment of its run counts.
        CloseAsSetupDoes();
        Rimo.Kill();
        ASSERT_TRUE(Sim.Flush());
        EXPECT_EQ(DrivingOpensSince(from), 1u) << "opened once: " << Shown().Describe();
    }

    PaintedScreen Desktop { StandinDxgi_OutputsArea() };
};

// Before the devices are listed, between their listing and the end of the
// start (the notices come while only the start's own pumps run), and after it.
TEST_F(DeviceDuringStart, ATerminalPluggedInAtAnyMomentOfTheStartIsLit)
{
    const StartRound rounds[] = {
        { L"", 0, 200 },
        { L"", 0, 600 },
        { L"", 0, 1000 },
        { L"", 0, 1400 },
        { L"", 0, 1800 },
        { L"", 0, 2400 },
        { L"", 0, 3200 },
        { L"/boot", 0, 800 },
        { L"/boot", 0, 1600 },
    };
    for (const StartRound& round : rounds) {
        Run(round);
        if (HasFatalFailure())
            return;
    }
}

// Listed at the start, gone inside it and back inside it or after it.
TEST_F(DeviceDuringStart, ATerminalUnpluggedAndPluggedAgainDuringTheStartIsLit)
{
    const StartRound rounds[] = {
        { L"", 800, 1400 },
        { L"", 1000, 4000 },
        { L"/boot", 900, 4000 },
    };
    for (const StartRound& round : rounds) {
        Run(round);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
