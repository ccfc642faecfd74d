#pragma once

// A simulated terminal plugged in, with the settings a user has made once: the
// terminal switched on and lighting monitor 1, Terminal.ini otherwise empty.
#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "terminalstream.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

inline std::string UpperText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(toupper(c)); });
    return text;
}

class SwitchedOnTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        AppSetupIni_CreateFolders();
        DeleteFileA(AppSetupIni_GetTerminalIniPath().c_str());
        Device = AddTerminal();
        ASSERT_GE(Device, 0) << "the terminal plugged in";
    }

    // A terminal plugged in, switched on for monitor 1; its index, -1 when it could not be plugged.
    int AddTerminal()
    {
        const int device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        if (!Sim.Plug(device))
            return -1;
        const std::string section = SectionOf(device);
        WritePrivateProfileStringA(section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
        WritePrivateProfileStringA(section.c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
        return device;
    }
    std::string SectionOf(int device) const
    {
        return UpperText(DeviceManager_StripPathPrefix(Sim.InterfacePath(device).c_str()));
    }

    // Plugged in again: the terminal powers up with every header off, so what
    // it shows is decoded from its next report on.
    bool PlugAgain(int device)
    {
        PoweredUpAt[device] = ReportCount(device);
        return Sim.Plug(device);
    }
    // The simulator forgets every report, each terminal keeping what it shows:
    // what a round shows is then decoded from its own first report.
    void ClearReports()
    {
        Sim.ClearReports();
        PoweredUpAt.clear();
    }
    size_t ReportCount(int device) const { return Sim.ReportsOf(device).size(); }
    // What a terminal shows now, decoded from its power-up.
    TerminalProtocolState Shown(int device) const
    {
        return TerminalStream_Shown(Sim.ReportsOf(device), PoweredUpOf(device));
    }
    TerminalProtocolState Shown() const { return Shown(Device); }
    // What reached a terminal from report index from on.
    TerminalSent SentSince(size_t from, int device = -1) const
    {
        const int d = device < 0 ? Device : device;
        return TerminalStream_SentSince(Sim.ReportsOf(d), from, PoweredUpOf(d));
    }
    bool AllDirect(int device) const
    {
        const TerminalProtocolState s = Shown(device);
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }
    bool AllDirect() const { return AllDirect(Device); }
    // Header resets to direct control from report index from on: an open of
    // the terminal makes four.
    int DirectResets(size_t from) const { return SentSince(from).DirectResets; }
    // Every header handed to direct control from report index from on: the terminal was opened again.
    bool ReopenedSince(size_t from) const { return SentSince(from).Reopened(); }
    // Of a header's first count LEDs.
    int LitLeds(int header, int count = 30) const
    {
        std::vector<uint32_t> leds = Shown().Leds(header, count);
        return int(std::count_if(leds.begin(), leds.end(), [](uint32_t c) { return c != 0; }));
    }
    void ExpectAllDark() const
    {
        for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header)
            EXPECT_EQ(LitLeds(header), 0)
                << "header " << header << " dark at the end: " << Shown().Describe();
    }

    TerminalSimulator Sim;
    int Device = -1;

private:
    size_t PoweredUpOf(int device) const
    {
        const auto at = PoweredUpAt.find(device);
        return at == PoweredUpAt.end() ? 0 : at->second;
    }

    std::map<int, size_t> PoweredUpAt;
};
