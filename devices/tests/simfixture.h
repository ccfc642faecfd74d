#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "terminalsim.h"

// A simulator per test; broadcasts are off so that the tests decide which
// notifications the device manager sees.
class SimulatedDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        Sim.SetBroadcast(false);
    }
    int Plugged(const TerminalSimulator::Spec& spec, TerminalSimulator::Refusal refusal = {})
    {
        int device = Sim.AddDevice(spec);
        EXPECT_GE(device, 0);
        Sim.SetRefusal(device, refusal);
        EXPECT_TRUE(Sim.Plug(device));
        return device;
    }
    // The path as the device objects store it: no "\\?\" prefix, upper case.
    std::string StoredPath(int device) const
    {
        std::string path = Sim.InterfacePath(device).substr(4);
        for (char& c : path)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return path;
    }
    TerminalSimulator Sim;
};
