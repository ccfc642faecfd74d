// The Display page's strip buttons and header editor in RIMO.exe, clicked
// with the real mouse, watched at the simulated terminal and in Terminal.ini.
#include "rimoprocess.h"

#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "dxgistandin.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

const std::wstring BinDir = L"" RIMO_BIN_DIR;

// Places on the main form. One monitor is chosen: its selection frame is
// centred on the rule, so the Top button stands centred over the window.
constexpr int kFormCentreX = 21 + 868 / 2;
constexpr POINT kTopStripCaption = {kFormCentreX - 20, 185};
constexpr POINT kSave = {749 + 70, 678 + 16};

POINT LedCheckCentre(int led) {
    const int inRow = led % 30;
    return {114 + 115 * (inRow / 5) + 20 * (inRow % 5) + 10, 546 + 31 * (led / 30) + 10};
}

template <typename Pred>
bool WaitFor(Pred pred, DWORD ms = 20000) {
    return PumpUntil(pred, ms);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(toupper(c)); });
    return text;
}

// One simulated terminal, switched on for monitor 1, and RIMO.exe showing
// its Display page.
class StripEditing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Sim.Start());
        Device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.Plug(Device));
        AppSetupIni_CreateFolders();
        DeleteFileA(AppSetupIni_GetTerminalIniPath().c_str());
        Section = Upper(DeviceManager_StripPathPrefix(Sim.InterfacePath(Device).c_str()));
        WritePrivateProfileStringA(Section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
        WritePrivateProfileStringA(Section.c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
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

    bool StartRimo() {
        if (!Rimo.Start(BinDir, L""))
            return false;
        return WaitFor([&] { return Form() && IsWindowVisible(Form()) && AllDirect(); }, 30000);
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

    TerminalProtocolState Shown() const {
        TerminalProtocolState state;
        for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device))
            state.Apply(r.Bytes.data(), r.Bytes.size());
        return state;
    }
    bool AllDirect() const {
        TerminalProtocolState s = Shown();
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }
    // Which of a header's first count LEDs are lit.
    std::string LitPattern(int header, int count) const {
        std::string pattern;
        for (uint32_t c : Shown().Leds(header, count))
            pattern += c ? '#' : '.';
        return pattern;
    }
    std::string Stored(const char* key) const {
        char text[64] = {};
        GetPrivateProfileStringA(Section.c_str(), key, "", text, sizeof text, AppSetupIni_GetTerminalIniPath().c_str());
        return text;
    }

    TerminalSimulator Sim;
    int Device = -1;
    std::string Section;
    RimoProcess Rimo;
};

TEST_F(StripEditing, OneLedOffLightsThePatternAndSaveStoresTheMap) {
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // The top edge feeds header 2 (index 1): selecting it lights its LEDs white, the others dark.
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == "###############"; }))
        << Shown().Describe();
    EXPECT_EQ(LitPattern(0, 15) + LitPattern(2, 15) + LitPattern(3, 15), std::string(45, '.'));
    const uint32_t white = Shown().Led(1, 0);

    ASSERT_TRUE(Click(LedCheckCentre(3)));
    EXPECT_TRUE(WaitFor([&] { return LitPattern(1, 15) == "###.###########"; }))
        << "LED 3 off in the pattern: " << Shown().Describe();
    EXPECT_EQ(Shown().Led(1, 4), white);

    ASSERT_TRUE(Click(kSave));
    EXPECT_TRUE(WaitFor([&] { return Stored("LedMap2") == "F7FFFFFFFFFFFFFFFFFFFFFF"; })) << Stored("LedMap2");
    EXPECT_EQ(Stored("LedCount2"), "15");
    EXPECT_EQ(Stored("LedReverse2"), "FALSE");
    EXPECT_EQ(Stored("LedMap1"), "FFFFFFFFFFFFFFFFFFFFFFFF");

    // Out of edit mode the strips light from the picture again, past the LED taken out.
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    desktop.Paint({{{0, 0, desktop.Width, desktop.Height}, RGB(0, 0, 0)}, {{0, 0, desktop.Width, 20}, RGB(255, 0, 0)}});
    desktop.Show(false);
    EXPECT_TRUE(WaitFor([&] { return LitPattern(1, 15) == "###.###########" && Shown().Led(1, 0) == 0xFF0000; }))
        << Shown().Describe();
}

} // namespace
