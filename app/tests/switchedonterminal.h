#pragma once

// A simulated terminal plugged in, with the settings a user has made once: the
// terminal switched on and lighting monitor 1, Terminal.ini otherwise empty.
#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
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

    // What a terminal shows after its reports from index from on.
    TerminalProtocolState Shown(int device, size_t from = 0) const
    {
        TerminalProtocolState state;
        std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(device);
        for (size_t i = from; i < reports.size(); ++i)
            state.Apply(reports[i].Bytes.data(), reports[i].Bytes.size());
        return state;
    }
    TerminalProtocolState Shown() const { return Shown(Device); }
    bool AllDirect(int device) const
    {
        const TerminalProtocolState s = Shown(device);
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }
    bool AllDirect() const { return AllDirect(Device); }
    // Header resets to direct control among the terminal's reports from index
    // from on: an open of the terminal makes four.
    int DirectResets(size_t from) const
    {
        int resets = 0;
        std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(Device);
        for (size_t i = from; i < reports.size(); ++i) {
            const std::vector<uint8_t>& b = reports[i].Bytes;
            if (b.size() > 4 && b[1] == 0x3B && b[2] < 4 && b[4] == 0xFF)
                ++resets;
        }
        return resets;
    }
    // Of a header's first count LEDs.
    int LitLeds(int header, int count = 30) const
    {
        std::vector<uint32_t> leds = Shown().Leds(header, count);
        return int(std::count_if(leds.begin(), leds.end(), [](uint32_t c) { return c != 0; }));
    }
    void ExpectAllDark() const
    {
        for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header)
            EXPECT_EQ(LitLeds(header), 0) << "header " << header << " dark at the end: " << Shown().Describe();
    }

    TerminalSimulator Sim;
    int Device = -1;
};
