#pragma once

// RIMO.exe run as a separate process against simulated terminals switched on
// for monitor 1, clicked with the real mouse and watched at the terminals and
// in Terminal.ini: the base of the end-to-end tests of the Display page.
#include "rimoprocess.h"

#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

const std::wstring RimoBinDir = L"" RIMO_BIN_DIR;

// Places on the main form. One monitor is chosen: its selection frame is
// centred on the rule, so the Top button stands centred over the window.
constexpr int kFormCentreX = 21 + 868 / 2;
constexpr POINT kTopStripCaption = {kFormCentreX - 20, 185};
constexpr POINT kSave = {749 + 70, 678 + 16};

template <typename Pred>
bool WaitFor(Pred pred, DWORD ms = 20000) {
    return PumpUntil(pred, ms);
}

inline std::string UpperText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(toupper(c)); });
    return text;
}

class RimoEditing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Sim.Start());
        AppSetupIni_CreateFolders();
        DeleteFileA(AppSetupIni_GetTerminalIniPath().c_str());
        Device = AddTerminal();
        ASSERT_GE(Device, 0);
    }

    // Ended as Install and Uninstall end it: a forced end would leave the
    // lighting service it started waiting for it, holding the test's output open.
    void TearDown() override {
        std::vector<HWND> app = Rimo.Windows(L"TApplication", L"RIMO ");
        if (!app.empty())
            PostMessageW(app.front(), WM_CLOSE, 0, 0);
        EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "RIMO.exe ended by WM_CLOSE";
        Rimo.Kill();
    }

    // A terminal plugged in, switched on for monitor 1; its index, -1 when it could not be plugged.
    int AddTerminal() {
        const int device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        if (!Sim.Plug(device))
            return -1;
        const std::string section = SectionOf(device);
        WritePrivateProfileStringA(section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
        WritePrivateProfileStringA(section.c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
        return device;
    }
    std::string SectionOf(int device) const {
        return UpperText(DeviceManager_StripPathPrefix(Sim.InterfacePath(device).c_str()));
    }

    bool StartRimo() {
        if (!Rimo.Start(RimoBinDir, L""))
            return false;
        return WaitFor([&] { return Form() && IsWindowVisible(Form()) && AllDirect(Device); }, 30000);
    }

    HWND Form() const {
        std::vector<HWND> forms = Rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    // A real click once the form is in front and is what the point shows;
    // false when it never got there.
    bool Click(POINT client) {
        HWND form = Form();
        if (!form)
            return false;
        const POINT screen = ClientToScreenPoint(form, client.x, client.y);
        SetForegroundWindow(form);
        if (!WaitFor([&] { return GetForegroundWindow() == form && GetAncestor(WindowFromPoint(screen), GA_ROOT) == form; }))
            return false;
        ClickAt(screen);
        Pump(300);
        return true;
    }
    // Clicks again while pred fails, for a click whose repeat changes
    // nothing: the strip buttons show some time after the terminal opens.
    template <typename Pred>
    bool ClickUntil(POINT client, Pred pred) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Click(client) && WaitFor(pred, 6000))
                return true;
        }
        return false;
    }

    // What a terminal shows after its reports from index from on.
    TerminalProtocolState Shown(int device, size_t from = 0) const {
        TerminalProtocolState state;
        std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(device);
        for (size_t i = from; i < reports.size(); ++i)
            state.Apply(reports[i].Bytes.data(), reports[i].Bytes.size());
        return state;
    }
    TerminalProtocolState Shown() const { return Shown(Device); }
    size_t ReportCount(int device) const { return Sim.ReportsOf(device).size(); }
    bool AllDirect(int device) const {
        TerminalProtocolState s = Shown(device);
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }
    // Which of a header's first count LEDs are lit.
    std::string LitPattern(int header, int count, int device = -1, size_t from = 0) const {
        std::string pattern;
        for (uint32_t c : Shown(device < 0 ? Device : device, from).Leds(header, count))
            pattern += c ? '#' : '.';
        return pattern;
    }
    std::string Stored(const char* key) const {
        char text[64] = {};
        GetPrivateProfileStringA(SectionOf(Device).c_str(), key, "", text, sizeof text,
                                 AppSetupIni_GetTerminalIniPath().c_str());
        return text;
    }

    TerminalSimulator Sim;
    int Device = -1;
    RimoProcess Rimo;
};
