// What the system tells RIMO.exe right after a SAVE reaches it: a display
// change to no outputs darkens every LED and stops the colour reports, and an
// unplugged terminal is seen as gone, so that plugging it in again opens it.
#include "rimoeditinge2e.h"

#include "dxgistandin.h"
#include "paintedscreen.h"

#include <cstdio>
#include <initializer_list>

namespace {

// How long each top-level window is given to take the broadcast. A window
// that has not taken a sent message by its time-out never sees it (measured).
// Wine gives each window 2 s for its own display change and the simulated
// terminal 500 ms for its device notices; a main thread that stops answering
// for seconds after SAVE loses either. Half of Wine's own: a loaded machine
// may keep SAVE's file write and logo packets busy past the terminal's 500 ms,
// which is the load's doing, not a block of the program's.
constexpr UINT kBroadcastTimeoutMs = 1000;

class RightAfterSave : public RimoEditing {
protected:
    void SetUp() override
    {
        RimoEditing::SetUp();
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        LayoutFile = std::string(temp) + "rimo_rightaftersave_outputs.txt";
        ASSERT_TRUE(SetLayout("a"));
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, LayoutFile.c_str());
    }
    void TearDown() override
    {
        RimoEditing::TearDown();
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, nullptr);
        DeleteFileA(LayoutFile.c_str());
    }
    // The stand-in's outputs, read at the program's next scan.
    bool SetLayout(const char* layout) const
    {
        FILE* f = std::fopen(LayoutFile.c_str(), "w");
        if (!f)
            return false;
        const bool written = std::fputs(layout, f) >= 0;
        return std::fclose(f) == 0 && written;
    }
    // A program of its own per round, started lit on one output with the
    // terminal's first settings; LED 0 of the top edge (header 1) taken out,
    // then SAVE clicked.
    void StartEditAndSave()
    {
        ASSERT_TRUE(SetLayout("a"));
        DeleteFileA(AppSetupIni_GetTerminalIniPath().c_str());
        WritePrivateProfileStringA(
            SectionOf(Device).c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
        ClearReports();
        ASSERT_TRUE(StartRimo()) << Shown().Describe();
        const std::string all(15, '#');
        ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == all; }))
            << "the top edge selected: " << Shown().Describe();
        ASSERT_TRUE(Click(LedCheckCentre(0)));
        ASSERT_TRUE(WaitFor([&] { return LitPattern(1, 15) == "." + all.substr(1); }))
            << "LED 0 off: " << Shown().Describe();
        ASSERT_TRUE(ClickSaveNow());
    }
    // A round per gap: edited and saved, then after the gap what the system does.
    template <typename AfterGap>
    void RoundsAfterSave(std::initializer_list<DWORD> gaps, const char* what, AfterGap afterGap)
    {
        for (DWORD gap : gaps) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(gap) + " ms after SAVE");
            StartEditAndSave();
            if (HasFatalFailure())
                return;
            Sleep(gap);
            afterGap();
            CloseAsSetupDoes();
            Rimo.Kill();
            if (HasFatalFailure())
                return;
        }
    }
    static void BroadcastDisplayChange()
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_DISPLAYCHANGE, 32,
            MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), SMTO_ABORTIFHUNG,
            kBroadcastTimeoutMs, &result);
    }
    bool AllDark() const
    {
        for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header)
            if (LitLeds(header) != 0)
                return false;
        return true;
    }
    std::string LayoutFile;
};

TEST_F(RightAfterSave, ADisplayChangeToNoOutputsDarkensEveryLedWhateverTheGap)
{
    RoundsAfterSave({ 0, 100, 200 }, "display change", [&] {
        ASSERT_TRUE(SetLayout("d"));
        BroadcastDisplayChange();
        EXPECT_TRUE(WaitFor([&] { return AllDark(); }, 15000))
            << "no output: every LED dark: " << Shown().Describe();
        // The rebuild comes with the next device tick: past it, nothing is lit.
        Pump(1500);
        EXPECT_TRUE(AllDark()) << Shown().Describe();

        // A picture that changes at every edge: a capture still running
        // would send it.
        const size_t darkAt = ReportCount(Device);
        {
            PaintedScreen desktop(StandinDxgi_OutputsArea());
            for (COLORREF colour : { RGB(255, 0, 0), RGB(0, 0, 255) }) {
                desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, colour } });
                desktop.Show(false);
                Pump(1000);
            }
        }
        EXPECT_EQ(SentSince(darkAt).ColourReports, 0)
            << "colour reports after the LEDs went dark: " << Shown().Describe();
    });
}

// A removal RIMO.exe missed leaves the terminal listed, and plugging it in
// again then opens nothing.
TEST_F(RightAfterSave, AnUnplugIsSeenSoPluggingInAgainOpensTheTerminal)
{
    RoundsAfterSave({ 0, 150, 300 }, "unplugged", [&] {
        ASSERT_TRUE(Sim.Unplug(Device));
        // Plugged in again once the removal has long been handled.
        Pump(3000);
        const size_t pluggedAt = ReportCount(Device);
        ASSERT_TRUE(PlugAgain(Device));
        EXPECT_TRUE(WaitFor([&] { return ReopenedSince(pluggedAt); }, 15000))
            << "the terminal opened again: " << Shown().Describe();
    });
}

} // namespace
