// The running program in this process against the simulated terminal, with
// power events made to arrive inside the pumps of a suspend that is still
// stopping the engine, as they do when the system sends them close together.
#include "clmainpagelist.h"
#include "frmmain.h"
#include "irelterminallist.h"
#include "ledstripkernelfun.h"
#include "mainuifun.h"
#include "switchedonterminal.h"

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

struct PowerRace {
    const char* Name;
    // Posted before the first suspend is sent: handled in its first pump.
    std::vector<WPARAM> Posted;
    // Sent once the first suspend has returned.
    std::vector<WPARAM> SentAfter;
};

// One start per process: the application's loop ends only once.
TEST_F(SwitchedOnTerminal, ASuspendInsideASuspendLeavesTheResumeLightingTheTerminal)
{
    TFormMain* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    SetForegroundWindow(form->GetHandle());
    ASSERT_TRUE(PumpUntil([] { return MainUi_Started() && LitAgain(); }, 60000))
        << "started, the terminal lights its monitor: " << Shown().Describe();
    HWND window = form->GetHandle();

    const PowerRace races[] = {
        {"a second suspend inside the first", {PBT_APMSUSPEND}, {PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC}},
        {"a second suspend and both resumes inside the first",
         {PBT_APMSUSPEND, PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC},
         {}},
        {"the resume inside the suspend", {PBT_APMRESUMESUSPEND}, {PBT_APMRESUMEAUTOMATIC}},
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

    PostMessageW(Application->GetHandle(), WM_CLOSE, 0, 0);
    PumpUntil([] { return Application->GetTerminated(); }, 20000);
    delete form;
    ExpectAllDark();
}

} // namespace
