/*
 * Tests the terminal LED strip controller against TerminalSimulator, which serves simulated HID
 * devices and records every output report each one receives, together with its connection. Each
 * test builds a device object from the simulator's interface path, reads its capabilities and asks
 * IrelLedStripController_New for a controller, which only a terminal gets. Colour sends travel as
 * reports, and Shown replays them through TerminalProtocolState to read back what the headers
 * show. The cases cover recognition, the mode commands an open sends before any colours, the
 * splitting and ordering of runs across threads, unplugging and replugging, stalled writes,
 * terminals that are leaving, the logo packet, and three monitors sharing one header.
 */
#include "irelcontrolfun.h"

#include "devicemanager.h"
#include "hidwritewatchutil.h"

#include "irelterminalid.h"
#include "ledmonitor.h"
#include "ledstriputil.h"
#include "strutil.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "winhid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A device object as the device manager makes it: the interface path without
// its prefix, upper case.
clWinHid* NewHid(const std::string& interfacePath)
{
    // Drops the first four characters of the interface path and upper-cases the rest. The zeroed
    // buffer is one byte longer than the path, so the copy ends with a terminator.
    std::string path = interfacePath.substr(4);
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::toupper(c); });
    char* owned = static_cast<char*>(SysUtil_AllocZeroed(path.size() + 1));
    std::memcpy(owned, path.c_str(), path.size());
    clWinHid* hid = new clWinHid;
    hid->SetPath(owned);
    return hid;
}

// Builds n colours counting up from base: Ramp(3, 0x204060) gives 0x204060, 0x204061, 0x204062.
// Because every value differs, the tests can see order and reversal.
std::vector<LedColor> Ramp(int n, LedColor base)
{
    std::vector<LedColor> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back(base + static_cast<LedColor>(i));
    return colors;
}

// Polls pred every 5 ms until it holds or ms milliseconds have passed, and returns false on
// timeout; pred is always called at least once.
template <typename Pred> bool WaitFor(Pred pred, DWORD ms = 5000)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!pred()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(5);
    }
    return true;
}

// The eight mode commands of a freshly opened handle (each header off, then
// direct), then one colour report.
void ExpectModeCommandsThenColours(const std::vector<TerminalSimulator::Report>& reports)
{
    // Report 2h turns header h off and report 2h + 1 puts it in direct mode. Byte 1 holds the
    // command, byte 2 the header and byte 4 the mode.
    ASSERT_EQ(reports.size(), 9u);
    for (int header = 0; header < 4; ++header) {
        const std::vector<uint8_t>& off = reports.at(2 * header).Bytes;
        const std::vector<uint8_t>& direct = reports.at(2 * header + 1).Bytes;
        EXPECT_EQ(off[1], TerminalCmd_SetMode) << "report " << 2 * header;
        EXPECT_EQ(off[2], header);
        EXPECT_EQ(off[4], TerminalMode_Off);
        EXPECT_EQ(direct[1], TerminalCmd_SetMode) << "report " << 2 * header + 1;
        EXPECT_EQ(direct[2], header);
        EXPECT_EQ(direct[4], TerminalMode_Direct);
    }
    EXPECT_EQ(reports.at(8).Bytes[1], TerminalCmd_DirectColors) << "the colours come last";
}

class TerminalController : public ::testing::Test {
protected:
    // Each test starts with one plugged terminal, its device object with capabilities read, and a
    // controller for it; any failed step stops the test.
    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        Device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.Plug(Device));
        Hid.reset(NewHid(Sim.InterfacePath(Device)));
        ASSERT_TRUE(Hid->ReadCaps());
        Terminal.reset(IrelLedStripController_New(Hid.get()));
        ASSERT_NE(Terminal, nullptr);
    }
    void TearDown() override
    {
        // The controller is destroyed before the device object it uses, and both go before the
        // simulator stops.
        Terminal.reset();
        Hid.reset();
        Sim.Stop();
    }

    // What the terminal shows after every report it has received.
    TerminalProtocolState Shown() const
    {
        // Replays every report of the fixture's device in arrival order, so the state is what the
        // terminal shows after the last report.
        TerminalProtocolState state;
        for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device))
            state.Apply(r.Bytes.data(), r.Bytes.size());
        return state;
    }
    // Every report the calls before sent is recorded at the flush: none.
    void ExpectNoReports(const char* what)
    {
        ASSERT_TRUE(Sim.Flush()) << what;
        EXPECT_EQ(Sim.ReportCount(), 0u) << what;
    }

    TerminalSimulator Sim;
    int Device = -1;
    std::unique_ptr<clWinHid> Hid;
    std::unique_ptr<clIrelLedStripController> Terminal;
};

// Each rejected device is checked both through IrelControl_IsTerminal and through the constructor
// function, and must be left without output buffers. Flipping the lowest bit of the product id
// makes that case differ from the terminal in the product id alone.
TEST_F(TerminalController, OnlyTheTerminalGetsAController)
{
    TerminalSimulator::Spec shortReports = TerminalSimulator::TerminalSpec();
    shortReports.OutputReportLength = 64;
    TerminalSimulator::Spec otherProduct = TerminalSimulator::TerminalSpec();
    otherProduct.ProductId ^= 1;
    const struct {
        const char* Name;
        TerminalSimulator::Spec Spec;
        bool Plugged;
    } cases[] = {
        { "other device", TerminalSimulator::OtherSpec(), true },
        { "64-byte output reports", shortReports, true },
        { "other product id", otherProduct, true },
        { "unplugged terminal", TerminalSimulator::TerminalSpec(), false },
    };
    for (const auto& c : cases) {
        const int device = Sim.AddDevice(c.Spec);
        if (c.Plugged) {
            ASSERT_TRUE(Sim.Plug(device));
        }
        std::unique_ptr<clWinHid> hid(NewHid(Sim.InterfacePath(device)));
        hid->ReadCaps();
        EXPECT_FALSE(IrelControl_IsTerminal(hid.get())) << c.Name;
        EXPECT_EQ(IrelLedStripController_New(hid.get()), nullptr) << c.Name;
        EXPECT_EQ(hid->OutputReport, nullptr) << c.Name << ": no buffers for a device that is not kept";
    }
    // The fixture's terminal, by contrast, has four headers, belongs to its device object, starts
    // with IsStart false and answers to both class names.
    EXPECT_TRUE(IrelControl_IsTerminal(Hid.get()));
    EXPECT_EQ(Terminal->HeaderCount, 4);
    EXPECT_TRUE(Terminal->OwnsDevice(Hid.get()));
    EXPECT_FALSE(Terminal->Settings.IsStart);
    EXPECT_EQ(Hid->Handle, INVALID_HANDLE_VALUE) << "the check closes its handle";
    EXPECT_TRUE(Terminal->IsClass("clIrelLedStripController"));
    EXPECT_TRUE(Terminal->IsClass("clLedStripController"));
}

TEST_F(TerminalController, OpenPutsEveryHeaderUnderDirectControl)
{
    // Open sends eight reports of TerminalReport_Size bytes, two per header in header order. An
    // even k turns the header off and an odd k sets direct mode, with header k / 2 in byte 2 and
    // every byte not set here zero.
    ASSERT_TRUE(Terminal->Open());
    ASSERT_TRUE(Sim.WaitForReports(8, 5000));
    const std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(Device);
    ASSERT_EQ(reports.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        const std::vector<uint8_t>& bytes = reports[static_cast<size_t>(k)].Bytes;
        std::vector<uint8_t> expected(TerminalReport_Size, 0);
        expected[0] = 0xEC;
        expected[1] = 0x3B;
        expected[2] = static_cast<uint8_t>(k / 2);
        expected[4] = k % 2 ? 0xFF : 0x00;
        EXPECT_EQ(bytes, expected) << "report " << k;
    }
    // Afterwards all four headers are in direct mode with 90 dark LEDs each, and no logo state is
    // set.
    const TerminalProtocolState shown = Shown();
    for (int h = 0; h < 4; ++h) {
        EXPECT_TRUE(shown.IsDirect(h)) << h;
        EXPECT_EQ(shown.Leds(h, 90), std::vector<LedColor>(90, 0)) << "header " << h << " lights nothing";
    }
    EXPECT_FALSE(shown.LogoState().Set);

    // A second Open on an open terminal keeps its handle but sends the eight mode commands again,
    // 16 reports in all.
    const HANDLE handle = Hid->Handle;
    ASSERT_TRUE(Terminal->Open());
    EXPECT_EQ(Hid->Handle, handle) << "an open terminal keeps its handle";
    EXPECT_TRUE(Sim.WaitForReports(16, 5000)) << "and resets the four headers again";
}

TEST_F(TerminalController, ColourRunsShowOnTheTerminal)
{
    // A 45-colour run takes three reports and an empty run one, hence 8 + 3 + 3 + 1. Header 2
    // shows three dark LEDs before the ramp at offset 3, header 1 shows the ramp reversed, header
    // 3 receives only the empty run, and header 0 stays dark.
    ASSERT_TRUE(Terminal->Open());
    const std::vector<LedColor> colors = Ramp(45, 0x204060);
    EXPECT_TRUE(Terminal->SendColors(2, 3, colors.data(), 45));
    EXPECT_TRUE(Terminal->SendColorsReversed(1, 0, colors.data(), 45));
    EXPECT_TRUE(Terminal->SendColors(3, 0, nullptr, 0));
    ASSERT_TRUE(Sim.WaitForReports(8 + 3 + 3 + 1, 5000));
    const TerminalProtocolState shown = Shown();
    std::vector<LedColor> expected(3, 0);
    expected.insert(expected.end(), colors.begin(), colors.end());
    EXPECT_EQ(shown.Leds(2, 48), expected);
    EXPECT_EQ(shown.Leds(1, 45), std::vector<LedColor>(colors.rbegin(), colors.rend()));
    EXPECT_EQ(shown.Leds(0, 90), std::vector<LedColor>(90, 0));
    EXPECT_EQ(shown.HeaderAt(3).Runs, 1);
    // No report arrived cut off, unknown to the protocol state or ignored by it.
    EXPECT_EQ(shown.Broken + shown.Unknown + shown.Ignored, 0);
}

// Three threads each send 30 runs of 90 colours to their own header at the same time. A 90-colour
// run takes five reports, so 8 + 3 * 30 * 5 = 458 reports are awaited, and each header must end on
// the colour of run 29.
TEST_F(TerminalController, RunsFromThreeThreadsArriveWholeAndInOrder)
{
    ASSERT_TRUE(Terminal->Open());
    constexpr int Runs = 30;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([this, t] {
            for (int run = 0; run < Runs; ++run) {
                // Red names the thread, green the run.
                const std::vector<LedColor> colors(90, static_cast<LedColor>((t + 1) << 16 | run << 8));
                // Thread 1's run 4, for example, sends 0x020400 to every LED of header 1.
                Terminal->SendColors(t, 0, colors.data(), 90);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(Sim.WaitForReports(8 + 3 * Runs * 5, 20000));

    const TerminalProtocolState shown = Shown();
    EXPECT_EQ(shown.Broken, 0) << "a run was cut by another thread's reports";
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(shown.HeaderAt(t).Runs, Runs) << "header " << t;
        EXPECT_EQ(shown.Leds(t, 90),
            std::vector<LedColor>(90, static_cast<LedColor>((t + 1) << 16 | (Runs - 1) << 8)));
    }
    // Each header's runs arrived in the order they were sent.
    int nextRun[3] = { 0, 0, 0 };
    for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device)) {
        // Only a report that ends a run, marked by the last flag in byte 2, is looked at. The low
        // four bits of byte 2 name the header, and byte 6 carries the run number, which must count
        // up from 0 for each header.
        if (r.Bytes[1] != TerminalCmd_DirectColors || !(r.Bytes[2] & TerminalDirect_LastFlag))
            continue;
        const int header = r.Bytes[2] & 0x0F;
        EXPECT_EQ(r.Bytes[6], nextRun[header]) << "header " << header;
        ++nextRun[header];
    }
}

// With the terminal unplugged before any open, the open, a send and a header reset all fail, and
// no report is recorded.
TEST_F(TerminalController, UnpluggedTerminalFailsAndSendsNothing)
{
    ASSERT_TRUE(Sim.Unplug(Device));
    EXPECT_FALSE(Terminal->Open());
    EXPECT_EQ(Hid->Handle, INVALID_HANDLE_VALUE);
    const LedColor one = 0xFFFFFF;
    EXPECT_FALSE(Terminal->SendColors(0, 0, &one, 1));
    EXPECT_FALSE(Terminal->ResetHeader(0));
    ExpectNoReports("an unplugged terminal");

    // A controller with no device object returns false from every call that has a result; its
    // Close and its logo send simply return.
    clIrelLedStripController orphan(nullptr);
    EXPECT_FALSE(orphan.Open());
    EXPECT_FALSE(orphan.ResetHeader(0));
    EXPECT_FALSE(orphan.SendColors(0, 0, &one, 1));
    orphan.Close();
    IrelTerminal_SendLogoEffect(&orphan);
}

// Disappear removes the terminal after a successful open. Writes on the old handle then fail and
// return false, and Close leaves no handle behind.
TEST_F(TerminalController, WritesFailAfterTheTerminalIsGone)
{
    ASSERT_TRUE(Terminal->Open());
    ASSERT_TRUE(Sim.WaitForReports(8, 5000));
    ASSERT_TRUE(Sim.Disappear(Device));
    const std::vector<LedColor> colors = Ramp(45, 0x101010);
    EXPECT_FALSE(Terminal->SendColors(0, 0, colors.data(), 45)) << "a failed write is not success";
    EXPECT_FALSE(Terminal->ResetHeader(1));
    Terminal->Close();
    EXPECT_EQ(Hid->Handle, INVALID_HANDLE_VALUE);
}

// After Close the handle is invalid. The next send opens the device again and sends the new
// handle's mode commands before the colour, which lands on LED 7 of header 0.
TEST_F(TerminalController, ClosedTerminalOpensAgainOnTheNextSend)
{
    ASSERT_TRUE(Terminal->Open());
    Terminal->Close();
    EXPECT_EQ(Hid->Handle, INVALID_HANDLE_VALUE);
    const LedColor one = 0x00FF00;
    EXPECT_TRUE(Terminal->SendColors(0, 7, &one, 1));
    // The open's eight mode commands, the reopened handle's eight, the colour.
    ASSERT_TRUE(Sim.WaitForReports(17, 5000));
    EXPECT_EQ(Shown().Led(0, 7), one);
}

// A colour send on a handle whose headers were not put in direct mode (closed
// since, or the open failed while every pipe of the device was taken) opens
// it and sends the eight mode commands before the colours.
TEST_F(TerminalController, ColoursNeverPrecedeTheModeCommandsOfTheirHandle)
{
    const struct {
        const char* Name;
        bool Busy;
    } cases[] = {
        { "closed after an open", false },
        { "open failed while the device was busy", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Busy) {
            std::vector<HANDLE> taken;
            // Every instance, also the one the simulator still puts back after the
            // last case's close: one listening again later would take the open.
            EXPECT_TRUE(WaitFor([&] {
                // taken keeps the handles from earlier polls, so the count grows until it reaches
                // PipeInstances.
                for (HANDLE h; (h = DeviceManager_CreateFile(Hid->Path, false)) != INVALID_HANDLE_VALUE;)
                    taken.push_back(h);
                return taken.size() == size_t(TerminalSimulator::PipeInstances);
            })) << taken.size()
                << " pipe instances taken";
            EXPECT_FALSE(Terminal->Open()) << "every pipe instance taken by " << taken.size() << " handles";
            // The handles are given back so that the send below can find a free instance.
            for (HANDLE h : taken)
                CloseHandle(h);
        } else {
            ASSERT_TRUE(Terminal->Open());
            ASSERT_TRUE(Sim.WaitForReports(8, 5000)) << "the open's own mode commands";
            Terminal->Close();
        }
        // Only the reports of the send below are counted: eight mode commands, then one colour
        // report.
        Sim.ClearReports();
        const LedColor one = 0x00FF00;
        // Until the simulator listens again on the pipes the handles left, a
        // send finds the device busy and sends nothing.
        EXPECT_TRUE(WaitFor([&] { return Terminal->SendColors(2, 7, &one, 1); }));
        ASSERT_TRUE(Sim.WaitForReports(9, 5000)) << Sim.ReportCount() << " reports";
        ExpectModeCommandsThenColours(Sim.ReportsOf(Device));
        EXPECT_EQ(Shown().Led(2, 7), one);
        // Closed at the end of each case, so the next case starts with no handle.
        Terminal->Close();
    }
}

// A handle to a removed device never works again, even with the device back at
// the same path: the first send after it fails, drops the handle, and the next
// opens the device anew with the mode commands first. A write the watch
// cancelled (a slow terminal) keeps the handle and its headers' mode.
TEST_F(TerminalController, HandleOfAnUnpluggedTerminalIsReplacedAfterTheReplug)
{
    const LedColor one = 0x3060C0;
    // Each case opens the terminal, disturbs it, then retries a send until one succeeds. Reopens
    // tells whether that send comes on a new handle with the mode commands first, or on the old
    // handle with its colours alone.
    const struct {
        const char* Name;
        std::function<void()> Disturb;
        bool Reopens;
    } cases[] = {
        { "present terminal", [] {}, false },
        { "unplugged and plugged again",
            [&] {
                ASSERT_TRUE(Sim.Unplug(Device));
                ASSERT_TRUE(Sim.Plug(Device));
            },
            true },
        { "a send while unplugged, then plugged again",
            [&] {
                ASSERT_TRUE(Sim.Unplug(Device));
                EXPECT_FALSE(Terminal->SendColors(1, 0, &one, 1));
                EXPECT_FALSE(Terminal->SendColors(1, 0, &one, 1)) << "and the reopen fails";
                ASSERT_TRUE(Sim.Plug(Device));
            },
            true },
        { "write cancelled by the watch",
            [&] {
                // The stall outlasts the write watch's limit by 300 ms, so the watch cancels the
                // write and the send fails with ERROR_OPERATION_ABORTED.
                ASSERT_TRUE(Sim.StallWrites(Device, HidWriteWatch_LimitMs + 300));
                EXPECT_FALSE(Terminal->SendColors(1, 0, &one, 1));
                EXPECT_EQ(Hid->LastWriteError, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Terminal->Open());
        ASSERT_TRUE(Sim.WaitForReports(8, 5000));
        const HANDLE opened = Hid->Handle;
        c.Disturb();
        Sim.ClearReports();
        EXPECT_TRUE(WaitFor([&] { return Terminal->SendColors(2, 7, &one, 1); }));
        if (c.Reopens) {
            ASSERT_TRUE(Sim.WaitForReports(9, 5000)) << Sim.ReportCount() << " reports";
            ExpectModeCommandsThenColours(Sim.ReportsOf(Device));
            EXPECT_EQ(Shown().Led(2, 7), one);
        } else {
            // With the handle kept, the single report is header 2's colours, flagged as the last
            // of the run.
            ASSERT_TRUE(Sim.Flush());
            ASSERT_EQ(Sim.ReportCount(), 1u);
            const std::vector<uint8_t> colours = Sim.ReportsOf(Device).at(0).Bytes;
            EXPECT_EQ(colours[1], TerminalCmd_DirectColors) << "colours alone";
            EXPECT_EQ(colours[2], 2 | TerminalDirect_LastFlag);
            EXPECT_EQ(Hid->Handle, opened) << "the handle is kept";
        }
        // Closing and clearing between cases makes each case's first open send, and be checked
        // for, its own eight mode commands.
        Terminal->Close();
        Sim.ClearReports();
    }
}

// A leaving terminal (its device known removed, or the controller on its way
// out of the list) never opens a device again: with the terminal plugged in
// again at the same path, nothing it does reaches it. Only a handle still open
// to the present terminal carries its last sends, so that its strips go dark.
TEST_F(TerminalController, ALeavingTerminalNeverOpensTheDeviceAgain)
{
    // Each 15-colour dark run goes out as a single report, which the count of four reports below
    // relies on.
    const LedColor dark[15] = {};
    const struct {
        const char* Name;
        std::function<void()> Leave;
        bool KeepsItsHandle; // the handle opened before stays the terminal's
    } cases[] = {
        { "removal noticed, then plugged again",
            [&] {
                ASSERT_TRUE(Sim.Unplug(Device));
                Hid->SetRemoved();
                ASSERT_TRUE(Sim.Plug(Device));
            },
            false },
        { "a send found it gone, removal noticed, plugged again",
            [&] {
                ASSERT_TRUE(Sim.Unplug(Device));
                EXPECT_FALSE(Terminal->SendColors(1, 0, dark, 15));
                Hid->SetRemoved();
                ASSERT_TRUE(Sim.Plug(Device));
            },
            false },
        { "plugged again before the removal was noticed",
            [&] {
                ASSERT_TRUE(Sim.Unplug(Device));
                ASSERT_TRUE(Sim.Plug(Device));
                Hid->SetRemoved();
            },
            false },
        { "taken out of the list, handle closed",
            [&] {
                Terminal->Close();
                Terminal->Leave();
            },
            false },
        { "taken out of the list, then unplugged and plugged again",
            [&] {
                Terminal->Leave();
                ASSERT_TRUE(Sim.Unplug(Device));
                ASSERT_TRUE(Sim.Plug(Device));
            },
            false },
        { "taken out of the list with its handle open", [&] { Terminal->Leave(); }, true },
    };
    // Each case builds a fresh device object and controller, opens it and lights LED 0 of header
    // 1. The connection of that last report therefore names the handle opened before leaving.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Terminal.reset(); // before the device object it refers to
        Hid.reset(NewHid(Sim.InterfacePath(Device)));
        ASSERT_TRUE(Hid->ReadCaps());
        Terminal.reset(IrelLedStripController_New(Hid.get()));
        ASSERT_NE(Terminal, nullptr);
        ASSERT_TRUE(Terminal->Open());
        const LedColor lit = 0x30C060;
        ASSERT_TRUE(Terminal->SendColors(1, 0, &lit, 1));
        ASSERT_TRUE(Sim.WaitForReports(9, 5000));
        const uint32_t opened = Sim.ReportsOf(Device).back().Connection;

        c.Leave();
        EXPECT_TRUE(Terminal->Leaving());
        // Only what the leaving terminal does from here is counted.
        ASSERT_TRUE(Sim.Flush());
        Sim.ClearReports();
        // From here on every call runs against the leaving terminal. The open fails and the send
        // succeeds only where the old handle is still open; the reset, the reversed send and the
        // logo send follow so that any report they produce is counted below.
        EXPECT_FALSE(Terminal->Open()) << "a leaving terminal opens nothing";
        EXPECT_EQ(Terminal->SendColors(1, 0, dark, 15), c.KeepsItsHandle);
        Terminal->ResetHeader(2);
        Terminal->SendColorsReversed(3, 0, dark, 15);
        IrelTerminal_SendLogoEffect(Terminal.get());
        Terminal->Close();
        EXPECT_FALSE(Terminal->SendColors(1, 0, dark, 15)) << "closed, it stays closed";
        EXPECT_EQ(Hid->Handle, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(Sim.Flush());

        const std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(Device);
        // Without a kept handle nothing may reach the terminal, not even on a connection the
        // replug opened anew.
        if (!c.KeepsItsHandle) {
            EXPECT_TRUE(reports.empty())
                << reports.size() << " reports, the first on connection "
                << (reports.empty() ? 0 : reports[0].Connection) << " (opened " << opened << ")";
            continue;
        }
        // The dark run, the header reset and the reversed dark run.
        ASSERT_EQ(reports.size(), 4u);
        for (const TerminalSimulator::Report& r : reports)
            EXPECT_EQ(r.Connection, opened) << "only on the handle opened before";
        EXPECT_EQ(reports[0].Bytes[1], TerminalCmd_DirectColors);
        EXPECT_EQ(reports[3].Bytes[1], TerminalCmd_DirectColors);
        EXPECT_EQ(Shown().LogoState().Mode, TerminalMode_Off) << "no logo packet";
    }
}

// The logo packet goes out on a handle of its own. The main handle stays closed, and the output
// buffer, filled with 0x5A beforehand, still starts with 0x5A. The recorded report must be the
// eight given bytes followed by zeros.
TEST_F(TerminalController, LogoPacketUsesItsOwnHandleAndBuffer)
{
    Terminal->Settings.LogoEffect = LogoEffect_Breathing;
    Terminal->Settings.LogoColor = 7;
    std::memset(Hid->OutputReport, 0x5A, Hid->OutputReportLength);
    IrelTerminal_SendLogoEffect(Terminal.get());
    ASSERT_TRUE(Sim.WaitForReports(1, 5000));
    std::vector<uint8_t> expected(TerminalReport_Size, 0);
    const uint8_t head[] = { 0xEC, 0x3B, 0x04, 0x00, 0x02, 0xF1, 0x5A, 0x24 };
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(Sim.ReportsOf(Device).at(0).Bytes, expected);
    EXPECT_EQ(Hid->Handle, INVALID_HANDLE_VALUE) << "the main handle stays closed";
    EXPECT_EQ(Hid->OutputReport[0], 0x5A) << "the colour buffer is untouched";
    EXPECT_EQ(Shown().LogoState().Mode, TerminalMode_Breathing);

    Sim.ClearReports();
    // Effect 4, and then a static effect on an unplugged terminal, both send nothing.
    Terminal->Settings.LogoEffect = 4;
    IrelTerminal_SendLogoEffect(Terminal.get());
    Terminal->Settings.LogoEffect = LogoEffect_Static;
    ASSERT_TRUE(Sim.Unplug(Device));
    IrelTerminal_SendLogoEffect(Terminal.get());
    ExpectNoReports("an unknown effect, then an unplugged terminal");
}

TEST_F(TerminalController, ThreeMonitorsShareTheTopHeader)
{
    // IsStart on, and a top header of 10 LEDs with its map cleared through
    // IrelTerminal_LedMapClear, make up the layout that the three monitors' top strips are built
    // from.
    Terminal->Settings.IsStart = true;
    HeaderSettings& top = Terminal->Settings.Headers[Terminal->Settings.StripTop];
    top.LedCount = 10;
    IrelTerminal_LedMapClear(top, 3);
    ASSERT_TRUE(Terminal->Open());

    const LedColor colors[3] = { 0xFF0000, 0x00FF00, 0x0000FF };
    clLedMonitor monitors[3];
    // The monitors take the left, middle and right roles in turn; each fills its whole top strip
    // with one colour and sends it as one report, 8 + 3 in all.
    for (int m = 0; m < 3; ++m) {
        monitors[m].Terminal = Terminal.get();
        monitors[m].Role = MonitorRole_LeftOfThree + m;
        LedStrip_BuildForRole(&monitors[m]);
        clLedStrip* strip = monitors[m].TopStrip;
        ASSERT_NE(strip, nullptr) << "monitor " << m;
        for (int p = 0; p < strip->ActiveCount; ++p)
            strip->SetColor(p, colors[m]);
        EXPECT_TRUE(strip->Send());
    }
    ASSERT_TRUE(Sim.WaitForReports(8 + 3, 5000));
    const LedColor r = colors[0], g = colors[1], b = colors[2];
    // On header 1 the left monitor's red lands on LEDs 0 to 2, the middle's green on 4 to 6 and
    // the right's blue on 7 to 9. LED 3 stays dark, and so does LED 10, which lies past the count
    // of 10.
    EXPECT_EQ(Shown().Leds(1, 11), (std::vector<LedColor> { r, r, r, 0, g, g, g, b, b, b, 0 }));

    // Dropping the middle monitor sends two more reports. After them only LEDs 4 to 6 go dark, and
    // the outer monitors' colours stay.
    LedStrip_DropAll(&monitors[1]); // the middle monitor's top and bottom go dark
    ASSERT_TRUE(Sim.WaitForReports(8 + 3 + 2, 5000));
    EXPECT_EQ(Shown().Leds(1, 10), (std::vector<LedColor> { r, r, r, 0, 0, 0, 0, b, b, b }));
    // Every monitor's strips are dropped before the monitors and the controller go out of scope.
    for (clLedMonitor& monitor : monitors)
        LedStrip_DropAll(&monitor);
}

} // namespace
