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

class SwitchedOnTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        Device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.Plug(Device));
        AppSetupIni_CreateFolders();
        DeleteFileA(AppSetupIni_GetTerminalIniPath().c_str());
        std::string section = DeviceManager_StripPathPrefix(Sim.InterfacePath(Device).c_str());
        std::transform(section.begin(), section.end(), section.begin(), [](char c) { return char(toupper(c)); });
        WritePrivateProfileStringA(section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
        WritePrivateProfileStringA(section.c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
    }

    TerminalProtocolState Shown() const
    {
        TerminalProtocolState state;
        for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device))
            state.Apply(r.Bytes.data(), r.Bytes.size());
        return state;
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
