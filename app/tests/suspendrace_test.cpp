// The running program in this process against the simulated terminal, with
// power events made to arrive inside the pumps of a suspend or a resume that
// is still being handled, as they do when the system sends them close
// together, and with the display outputs not back yet when the wake is handled.
#include "clmainpagelist.h"
#include "clpagedisplay.h"
#include "dxgistandin.h"
#include "frmmain.h"
#include "irelterminallist.h"
#include "ledstripkernelfun.h"
#include "mainuifun.h"
#include "pagedisplayutil.h"
#include "switchedonterminal.h"
#include "tclmonitorpanel.h"

#include "paintedscreen.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool LitAgain()
{
    clLedMonitor* m = LedStripKernel_FirstMonitor();
    return m && m->Terminal && m->LedThread && IrelTerminal_First();
}

// The Display page in front, showing the first monitor's preview.
bool PageShowsTheMonitor()
{
    const DisplayPageState* s = PageDisplay_State();
    clLedMonitor* m = LedStripKernel_FirstMonitor();
    return s && m && MainPageList && MainPageList->ActivePage == PageDisplay && s->ViewCount >= 1
        && s->Views[0].Preview->BoundMonitor == m && s->Views[0].Preview->GetVisible();
}

// The stand-in's outputs, read at each of the program's scans: "!" makes the
// scan fail, as it does on a machine whose outputs are not back from a wake.
void SetOutputs(const char* layout)
{
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout);
}

struct PowerRace {
    const char* Name;
    // Posted before the first suspend is sent: handled in its first pump.
    std::vector<WPARAM> Posted;
    // Sent once the first suspend has returned.
    std::vector<WPARAM> SentAfter;
};

enum class ScanFails { Never, AtTheResume, AtTheFirstRebuild };

struct Wake {
    const char* Name;
    WPARAM First;
    // Posted before the first resume event is sent: handled in its pump.
    std::vector<WPARAM> Inside;
    ScanFails Scan;
};

class PowerInsidePumps : public SwitchedOnTerminal {
protected:
    void TearDown() override { SetOutputs(nullptr); }

    bool AllHeadersDark() const
    {
        for (int header = 0; header < TerminalProtocolState::HeaderCount; ++header)
            if (LitLeds(header) != 0)
                return false;
        return true;
    }

    // The top strip shows the band painted along the top, as the whole
    // stream tells it; the colours alternate so each wake shows a new one.
    bool TopStripShows(PaintedScreen& desktop, bool blue)
    {
        desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
            { { 0, 0, desktop.Width, 20 }, blue ? RGB(0, 0, 255) : RGB(255, 0, 0) } });
        desktop.Show(false);
        const uint32_t led = blue ? 0x000059 : 0xFF0000;
        return PumpUntil([&] { return LitLeds(1) == 15 && Shown().Led(1, 7) == led; }, 20000);
    }
};

// One start per process: the application's loop ends only once.
TEST_F(PowerInsidePumps, EventsInsideTheirPumpsAndLateOutputsEndWithTheTerminalLitAndShown)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    TFormMain* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    SetForegroundWindow(form->GetHandle());
    ASSERT_TRUE(PumpUntil([] { return MainUi_Started() && LitAgain(); }, 60000))
        << "started, the terminal lights its monitor: " << Shown().Describe();
    HWND window = form->GetHandle();
    bool blue = false;

    const PowerRace races[] = {
        { "a second suspend inside the first", { PBT_APMSUSPEND },
            { PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC } },
        { "a second suspend and both resumes inside the first",
            { PBT_APMSUSPEND, PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC }, {} },
        { "the resume inside the suspend", { PBT_APMRESUMESUSPEND }, { PBT_APMRESUMEAUTOMATIC } },
    };
    for (const PowerRace& race : races) {
        SCOPED_TRACE(race.Name);
        const size_t before = ReportCount(Device);
        for (WPARAM event : race.Posted)
            PostMessageW(window, WM_POWERBROADCAST, event, 0);
        SendMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        for (WPARAM event : race.SentAfter)
            SendMessageW(window, WM_POWERBROADCAST, event, 0);
        EXPECT_TRUE(PumpUntil([] { return !MainUi_Suspended() && MainUi_DeviceTimerRunning(); }, 5000))
            << "resumed: suspended=" << MainUi_Suspended() << " device timer=" << MainUi_DeviceTimerRunning();
        EXPECT_TRUE(PumpUntil([&] { return LitAgain() && ReopenedSince(before); }, 20000))
            << "the terminal opened and its monitor captured again: " << Shown().Describe();
    }

    // Each wake after a suspend that darkened the terminal.
    const Wake wakes[] = {
        { "the second resume event inside the first's pump", PBT_APMRESUMEAUTOMATIC, { PBT_APMRESUMESUSPEND },
            ScanFails::Never },
        { "the two resume events in the other order", PBT_APMRESUMESUSPEND, { PBT_APMRESUMEAUTOMATIC },
            ScanFails::Never },
        { "a suspend and a resume inside the resume's pump", PBT_APMRESUMEAUTOMATIC,
            { PBT_APMSUSPEND, PBT_APMRESUMESUSPEND }, ScanFails::Never },
        { "the outputs not back when the resume starts the engine", PBT_APMRESUMEAUTOMATIC,
            { PBT_APMRESUMESUSPEND }, ScanFails::AtTheResume },
        { "the outputs gone again at the first rebuild", PBT_APMRESUMEAUTOMATIC, { PBT_APMRESUMESUSPEND },
            ScanFails::AtTheFirstRebuild },
        { "one resume event alone, the outputs not back", PBT_APMRESUMESUSPEND, {}, ScanFails::AtTheResume },
    };
    for (const Wake& wake : wakes) {
        SCOPED_TRACE(wake.Name);
        SendMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        ASSERT_TRUE(MainUi_Suspended());
        // The simulator records a report just after its write returns.
        ASSERT_TRUE(PumpUntil([&] { return AllHeadersDark(); }, 10000))
            << "suspended, dark: " << Shown().Describe();
        const size_t before = Sim.ReportsOf(Device).size();

        if (wake.Scan == ScanFails::AtTheResume)
            SetOutputs("!");
        for (WPARAM event : wake.Inside)
            PostMessageW(window, WM_POWERBROADCAST, event, 0);
        SendMessageW(window, WM_POWERBROADCAST, wake.First, 0);
        // The resume and what its pump handled are done: the outputs come
        // back now, or go away for the device tick's rebuild.
        if (wake.Scan == ScanFails::AtTheResume)
            SetOutputs(nullptr);
        if (wake.Scan == ScanFails::AtTheFirstRebuild) {
            SetOutputs("!");
            // The rebuild enters the page it left again, here over no output.
            EXPECT_TRUE(PumpUntil([] { return MainPageList->ActivePage != nullptr; }, 20000));
            SetOutputs(nullptr);
        }

        EXPECT_TRUE(PumpUntil([] { return !MainUi_Suspended() && MainUi_DeviceTimerRunning(); }, 5000))
            << "resumed: suspended=" << MainUi_Suspended() << " device timer=" << MainUi_DeviceTimerRunning();
        EXPECT_TRUE(PumpUntil([&] { return LitAgain() && DirectResets(before) >= 4; }, 20000))
            << "the terminal opened and its monitor captured again: monitors="
            << (LedStripKernel_FirstMonitor() != nullptr)
            << " terminal=" << (IrelTerminal_First() != nullptr);
        blue = !blue;
        EXPECT_TRUE(TopStripShows(desktop, blue)) << "lit again: " << Shown().Describe();
        EXPECT_TRUE(PumpUntil(PageShowsTheMonitor, 5000)) << "the Display page shows the monitor again";
    }

    PostMessageW(Application->GetHandle(), WM_CLOSE, 0, 0);
    PumpUntil([] { return Application->GetTerminated(); }, 20000);
    delete form;
    ExpectAllDark();
}

} // namespace
