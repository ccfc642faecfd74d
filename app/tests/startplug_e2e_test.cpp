// RIMO.exe with its terminal plugged in, or unplugged and plugged in again, at
// moments across its start: a user who plugs the terminal in right after
// starting the program, a hub that enumerates late at logon, a loose cable.
// Whenever the terminal ends up plugged in, it is opened once and lit.
#include "rimoprocesstest.h"

#include "appinstanceutil.h"

#include "dxgistandin.h"
#include "paintedscreen.h"
#include "terminalreportutil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBand = RGB(255, 0, 0);
constexpr uint32_t kBandLed = 0xFF0000;

// States of the start, as the platform and the window show them.
enum class Moment {
    None, // for an unplug: plugged in before the program starts, never unplugged
    AsListingBegins, // the start's device enumeration has begun and not yet read the device tree
    AsListed, // the enumeration has read the tree: a change comes only as a notice, inside the start
    Started, // the start is done
};

struct StartRound {
    const wchar_t* Arguments;
    Moment Unplug;
    Moment Plug;
    // The system sends its notices with a time-out: none of the unplug's and
    // only the device-tree change of the plug-in reach a busy program.
    bool NoticesLost = false;
};

const char* Name(Moment moment)
{
    switch (moment) {
    case Moment::AsListingBegins:
        return "as the start's device listing begins";
    case Moment::AsListed:
        return "once the start has listed the devices";
    case Moment::Started:
        return "once the start is done";
    default:
        return "before the program starts";
    }
}

std::string Describe(const StartRound& round)
{
    std::string text = round.Arguments[0] ? "\"/boot\", " : "plain, ";
    if (round.Unplug != Moment::None)
        text += std::string("unplugged ") + Name(round.Unplug) + ", ";
    text += std::string("plugged in ") + Name(round.Plug);
    return round.NoticesLost ? text + ", the device notices lost" : text;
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
    void TearDown() override
    {
        Sim.ReleaseEnumerations();
        Sim.SetBroadcast(true);
        Sim.SetInterfaceBroadcast(true);
        RimoProcessTest::TearDown();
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
    bool StartDone() const
    {
        HWND app = ApplicationWindow();
        return app && AppInstance_State(app) == AppInstanceState::Started;
    }

    // The start's device enumeration held at the point of the moment, the
    // start's first; nothing held for the other moments.
    void HoldFor(Moment moment)
    {
        if (moment == Moment::AsListingBegins) {
            ASSERT_TRUE(Sim.HoldEnumerations(simtable::EnumerationHold::BeforeListing));
        }
        if (moment == Moment::AsListed) {
            ASSERT_TRUE(Sim.HoldEnumerations(simtable::EnumerationHold::AfterListing));
        }
    }
    // Waits for the moment; the enumeration stays held.
    void ReachMoment(Moment moment)
    {
        if (moment == Moment::Started) {
            Sim.ReleaseEnumerations();
            ASSERT_TRUE(WaitFor([&] { return StartDone(); }, 30000)) << "the start finished";
            return;
        }
        ASSERT_TRUE(WaitFor([&] { return Sim.EnumerationHeld(); }, 30000)) << "the start lists the devices";
        ASSERT_FALSE(StartDone()) << "held inside the start";
    }

    void Run(const StartRound& round)
    {
        SCOPED_TRACE(Describe(round));
        ClearReports();
        if (round.Unplug != Moment::None)
            ASSERT_TRUE(PlugAgain(Device));
        else
            ASSERT_TRUE(Sim.Unplug(Device));
        ASSERT_NO_FATAL_FAILURE(HoldFor(round.Unplug != Moment::None ? round.Unplug : round.Plug));
        ASSERT_TRUE(Rimo.Start(RimoBinDir, round.Arguments));
        if (round.Unplug != Moment::None) {
            ASSERT_NO_FATAL_FAILURE(ReachMoment(round.Unplug));
            Sim.SetBroadcast(!round.NoticesLost);
            ASSERT_TRUE(Sim.Unplug(Device));
            Sim.SetBroadcast(true);
            if (round.Plug != round.Unplug)
                Sim.ReleaseEnumerations();
        }
        ASSERT_NO_FATAL_FAILURE(ReachMoment(round.Plug));
        const size_t from = ReportCount(Device);
        Sim.SetInterfaceBroadcast(!round.NoticesLost);
        ASSERT_TRUE(PlugAgain(Device));
        Sim.SetInterfaceBroadcast(true);
        Sim.ReleaseEnumerations();
        const ULONGLONG plugged = GetTickCount64();
        EXPECT_TRUE(WaitFor([&] { return TopStripLit(); }, 20000))
            << "lit; still dark " << (GetTickCount64() - plugged)
            << " ms after the plug: " << Shown().Describe();
        // Judged once the program has ended: a second open at any moment of its run counts.
        CloseAsSetupDoes();
        Rimo.Kill();
        ASSERT_TRUE(Sim.Flush());
        EXPECT_EQ(DrivingOpensSince(from), 1u) << "opened once: " << Shown().Describe();
    }

    PaintedScreen Desktop { StandinDxgi_OutputsArea() };
};

// As the start begins to list the devices (listed), once it has listed them
// (the notices come while only the start's own pumps run) and after it.
TEST_F(DeviceDuringStart, ATerminalPluggedInAtAnyMomentOfTheStartIsLit)
{
    const StartRound rounds[] = {
        { L"", Moment::None, Moment::AsListingBegins },
        { L"", Moment::None, Moment::AsListed },
        { L"", Moment::None, Moment::Started },
        { L"/boot", Moment::None, Moment::AsListingBegins },
        { L"/boot", Moment::None, Moment::AsListed },
        { L"/boot", Moment::None, Moment::Started },
    };
    for (const StartRound& round : rounds) {
        Run(round);
        if (HasFatalFailure())
            return;
    }
}

// Listed at the start, gone inside it and back inside it or after it; gone
// unnoticed, the start offers it while it cannot be read, and the plug-in
// that follows lights it all the same.
TEST_F(DeviceDuringStart, ATerminalUnpluggedAndPluggedAgainDuringTheStartIsLit)
{
    const StartRound rounds[] = {
        { L"", Moment::AsListed, Moment::AsListed },
        { L"", Moment::AsListed, Moment::Started },
        { L"/boot", Moment::AsListed, Moment::Started },
        { L"", Moment::AsListed, Moment::Started, true },
    };
    for (const StartRound& round : rounds) {
        Run(round);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
