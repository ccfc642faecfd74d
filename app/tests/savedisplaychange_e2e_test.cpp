// SAVE in RIMO.exe followed at once by a display change to no outputs: the
// change sent the way the system broadcasts it reaches the program, every
// LED goes dark and the colour reports stop.
#include "rimoeditinge2e.h"

#include "dxgistandin.h"
#include "paintedscreen.h"

#include <cstdio>

namespace {

// How long each top-level window is given to take the broadcast. A window
// that has not taken a sent message by its time-out never sees it, and Wine
// gives each window 2 s for its own display change (both measured). This is
// the simulated terminal's time-out for its device notices, the tightest
// sender here: a main thread blocked for longer loses the change, whatever
// the order of the program's windows.
constexpr UINT kBroadcastTimeoutMs = 500;

class SaveThenDisplayChange : public RimoEditing {
protected:
    void SetUp() override {
        RimoEditing::SetUp();
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        LayoutFile = std::string(temp) + "rimo_savedisplay_outputs.txt";
        ASSERT_TRUE(SetLayout("a"));
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, LayoutFile.c_str());
    }
    void TearDown() override {
        RimoEditing::TearDown();
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, nullptr);
        DeleteFileA(LayoutFile.c_str());
    }
    // The stand-in's outputs, read at the program's next scan.
    bool SetLayout(const char* layout) const {
        FILE* f = std::fopen(LayoutFile.c_str(), "w");
        if (!f)
            return false;
        const bool written = std::fputs(layout, f) >= 0;
        return std::fclose(f) == 0 && written;
    }
    static void BroadcastDisplayChange() {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_DISPLAYCHANGE, 32,
                            MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                            SMTO_ABORTIFHUNG, kBroadcastTimeoutMs, &result);
    }
    bool AllDark() const {
        for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header)
            if (LitLeds(header) != 0)
                return false;
        return true;
    }
    int ColourRunsSince(size_t from) const {
        const TerminalProtocolState s = Shown(Device, from);
        int runs = 0;
        for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header)
            runs += s.HeaderAt(header).Runs;
        return runs;
    }
    std::string LayoutFile;
};

// A program of its own per gap: each round starts lit on one output, takes
// one LED of the top edge (header 1) out, clicks SAVE, and after the gap
// switches the stand-in to no outputs and broadcasts the change.
TEST_F(SaveThenDisplayChange, EveryLedGoesDarkWhateverTheGapToTheChange) {
    const DWORD gaps[] = {0, 100, 200};
    for (DWORD gap : gaps) {
        SCOPED_TRACE("display change " + std::to_string(gap) + " ms after SAVE");
        ASSERT_TRUE(SetLayout("a"));
        // Every round edits the terminal's first settings.
        DeleteFileA(AppSetupIni_GetTerminalIniPath().c_str());
        WritePrivateProfileStringA(SectionOf(Device).c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
        Sim.ClearReports();
        ASSERT_TRUE(StartRimo()) << Shown().Describe();
        const std::string all(15, '#');
        ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == all; }))
            << "the top edge selected: " << Shown().Describe();
        const std::string wanted = "." + all.substr(1);
        ASSERT_TRUE(Click(LedCheckCentre(0)));
        ASSERT_TRUE(WaitFor([&] { return LitPattern(1, 15) == wanted; })) << "LED 0 off: " << Shown().Describe();

        ASSERT_TRUE(ClickSaveNow());
        Sleep(gap);
        ASSERT_TRUE(SetLayout("d"));
        BroadcastDisplayChange();
        EXPECT_TRUE(WaitFor([&] { return AllDark(); }, 15000)) << "no output: every LED dark: " << Shown().Describe();
        // The rebuild comes with the next device tick: past it, nothing is lit.
        Pump(1500);
        EXPECT_TRUE(AllDark()) << Shown().Describe();

        // A picture that changes at every edge: a capture still running
        // would send it.
        const size_t darkAt = ReportCount(Device);
        {
            PaintedScreen desktop(StandinDxgi_OutputsArea());
            desktop.Show(false);
            for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
                desktop.Paint({{{0, 0, desktop.Width, desktop.Height}, colour}});
                desktop.Show(false);
                Pump(1000);
            }
        }
        EXPECT_EQ(ColourRunsSince(darkAt), 0) << "colour reports after the LEDs went dark: "
                                              << Shown(Device, darkAt).Describe();
        CloseAsSetupDoes();
        Rimo.Kill();
    }
}

} // namespace
