// RIMO.exe with its terminal unplugged and plugged in again 0 to 500 ms later,
// as a user does with a loose cable: once the removal is seen, the controller
// of the terminal that left sends nothing more, and the terminal plugged in
// again is driven by a controller of its own from its stored settings alone.
#include "rimoeditinge2e.h"

#include "dxgistandin.h"
#include "paintedscreen.h"
#include "terminalreportutil.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// What one open of the terminal wrote: the simulator numbers every client handle.
struct Connection {
    uint32_t Number = 0;
    std::vector<std::vector<uint8_t>> Reports;
};

bool IsHeaderMode(const std::vector<uint8_t>& b)
{
    return b.size() > 4 && b[1] == TerminalCmd_SetMode && b[2] < TerminalProtocolState::LogoChannel;
}
bool IsLogo(const std::vector<uint8_t>& b)
{
    return b.size() > 4 && b[1] == TerminalCmd_SetMode && b[2] == TerminalProtocolState::LogoChannel;
}
bool IsColours(const std::vector<uint8_t>& b)
{
    return b.size() > 4 && b[1] == TerminalCmd_DirectColors;
}

std::string Describe(const std::vector<Connection>& connections)
{
    std::ostringstream text;
    for (const Connection& c : connections) {
        int modes = 0, logos = 0, colours = 0;
        for (const std::vector<uint8_t>& b : c.Reports) {
            modes += IsHeaderMode(b);
            logos += IsLogo(b);
            colours += IsColours(b);
        }
        text << "\n  connection " << c.Number << ": " << c.Reports.size() << " reports, " << modes
             << " header modes, " << logos << " logo, " << colours << " colour runs";
    }
    return text.str();
}

// The four header resets of an open, each header off then direct, in order.
bool OpensWithTheHeaderResets(const Connection& c)
{
    if (c.Reports.size() < 8)
        return false;
    for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header) {
        const std::vector<uint8_t>& off = c.Reports[size_t(2 * header)];
        const std::vector<uint8_t>& direct = c.Reports[size_t(2 * header + 1)];
        if (!IsHeaderMode(off) || off[2] != header || off[4] != TerminalMode_Off || !IsHeaderMode(direct)
            || direct[2] != header || direct[4] != TerminalMode_Direct)
            return false;
    }
    return true;
}

class Replug : public RimoEditing {
protected:
    // The terminal's reports from index from on, by the open that wrote them,
    // in the order of each open's first report; opens that wrote before from
    // are left out (the unplug cut them).
    std::vector<Connection> ConnectionsSince(size_t from) const
    {
        std::vector<Connection> connections;
        const std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(Device);
        std::vector<uint32_t> before;
        for (size_t i = 0; i < from && i < reports.size(); ++i)
            before.push_back(reports[i].Connection);
        for (size_t i = from; i < reports.size(); ++i) {
            if (std::find(before.begin(), before.end(), reports[i].Connection) != before.end())
                continue;
            auto c = std::find_if(connections.begin(), connections.end(),
                [&](const Connection& k) { return k.Number == reports[i].Connection; });
            if (c == connections.end())
                c = connections.insert(connections.end(), Connection { reports[i].Connection, {} });
            c->Reports.push_back(reports[i].Bytes);
        }
        return connections;
    }
    // The open that drives the headers: the first to send header modes or colours.
    static const Connection* Driving(const std::vector<Connection>& connections)
    {
        for (const Connection& c : connections)
            if (std::any_of(c.Reports.begin(), c.Reports.end(),
                    [](const std::vector<uint8_t>& b) { return IsHeaderMode(b) || IsColours(b); }))
                return &c;
        return nullptr;
    }
    static TerminalProtocolState ShownBy(const Connection& c)
    {
        TerminalProtocolState state;
        for (const std::vector<uint8_t>& b : c.Reports)
            state.Apply(b.data(), b.size());
        return state;
    }
    // The top strip (header 1) shows the band along the top on every one of its 15 LEDs.
    static bool TopStripLit(const TerminalProtocolState& s)
    {
        const std::vector<uint32_t> leds = s.Leds(1, 15);
        return std::all_of(leds.begin(), leds.end(), [](uint32_t c) { return c == kBandLed; });
    }
    // An edit left unsaved: the top edge chosen (it shows white), then its LED 0 taken out.
    void EditTheTopStrip()
    {
        const std::string all(15, '#');
        ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == all; }))
            << "the top edge chosen: " << Shown().Describe();
        ASSERT_TRUE(Click(LedCheckCentre(0)));
        ASSERT_TRUE(WaitFor([&] { return LitPattern(1, 15) == "." + all.substr(1); }))
            << "LED 0 out, unsaved: " << Shown().Describe();
    }

    static constexpr COLORREF kBand = RGB(255, 0, 0);
    static constexpr uint32_t kBandLed = 0xFF0000;
};

TEST_F(Replug, TheLeavingTerminalSendsNothingAfterItsRemoval)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    // A still desktop with a band along the top: only a strip built anew sends it.
    desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
        { { 0, 0, desktop.Width, 20 }, kBand } });
    desktop.Show(false);
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // Beside the outputs, so that the clicks on the form leave the picture as it is.
    SetWindowPos(Form(), HWND_TOP, desktop.Width + 20, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return TopStripLit(Shown()); }, 15000)) << Shown().Describe();

    const struct {
        DWORD GapMs;
        bool UnsavedEdit;
    } rounds[] = { { 0, false }, { 0, true }, { 100, false }, { 100, true }, { 250, false }, { 250, true },
        { 500, false }, { 500, true } };
    for (const auto& round : rounds) {
        SCOPED_TRACE("plugged in again " + std::to_string(round.GapMs) + " ms after the unplug"
            + (round.UnsavedEdit ? ", with an unsaved edit" : ""));
        if (round.UnsavedEdit) {
            EditTheTopStrip();
            if (HasFatalFailure())
                return;
        }
        // Every report written before the mark lies before it.
        ASSERT_TRUE(Sim.Flush());
        const size_t from = ReportCount(Device);
        ASSERT_TRUE(Sim.Unplug(Device));
        Sleep(round.GapMs);
        ASSERT_TRUE(PlugAgain(Device));

        // The new controller's open comes after the old one was deleted: the
        // removal and the arrival are handled by one poll, in list order.
        std::vector<Connection> connections;
        const bool lit = WaitFor(
            [&] {
                connections = ConnectionsSince(from);
                const Connection* driving = Driving(connections);
                return driving && TopStripLit(ShownBy(*driving));
            },
            15000);
        EXPECT_TRUE(lit) << "the terminal plugged in again shows the band on its top strip:"
                         << Describe(connections);
        ASSERT_TRUE(Sim.Flush());
        connections = ConnectionsSince(from);

        // One open drives the headers, the logo packet has its own; a third
        // open writing is the leaving controller's.
        const Connection* driving = Driving(connections);
        ASSERT_NE(driving, nullptr) << Describe(connections);
        EXPECT_TRUE(OpensWithTheHeaderResets(*driving))
            << "the driving open starts with its header resets:" << Describe(connections);
        int drivers = 0, logoOnly = 0;
        for (const Connection& c : connections) {
            const bool logo = std::all_of(c.Reports.begin(), c.Reports.end(), IsLogo);
            logoOnly += logo;
            drivers += !logo;
        }
        EXPECT_EQ(drivers, 1) << "reports from an open other than the new terminal's:"
                              << Describe(connections);
        EXPECT_EQ(logoOnly, 1) << "the new terminal's logo packet:" << Describe(connections);
        // A dark run landing after the first colours would leave the still desktop's band dark.
        EXPECT_TRUE(TopStripLit(Shown())) << "still lit: " << Shown().Describe();
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
}

} // namespace
