// The running program in this process against the simulated terminal, with
// a display change, a suspend and a close made to arrive inside the pumps of
// a monitor walk, a resume and the device tick's rebuild, as they can when
// messages come in at the wrong moment.
#include "clmainpagelist.h"
#include "editmodefun.h"
#include "frmmain.h"
#include "irelterminallist.h"
#include "ledstripkernelfun.h"
#include "mainuifun.h"
#include "switchedonterminal.h"

#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Monitors()
{
    int count = 0;
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        ++count;
    return count;
}

// Every monitor lit by the terminal (it is switched on for monitor 1, the only one).
bool AllAttached()
{
    if (!LedStripKernel_FirstMonitor())
        return false;
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        if (!m->Terminal)
            return false;
    return true;
}

bool AnyCaptureThread()
{
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        if (m->LedThread)
            return true;
    return false;
}

class RunningProgram : public SwitchedOnTerminal {
protected:
    HWND ApplicationWindow() const { return Application->GetHandle(); }
};

// One start per process: the application's loop ends only once. The cases
// follow one another in the order a long session could meet them.
TEST_F(RunningProgram, DisplayChangeSuspendAndCloseInsidePumps)
{
    TFormMain* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    SetForegroundWindow(form->GetHandle());
    ASSERT_TRUE(PumpUntil([] { return MainUi_Started() && AllAttached(); }, 60000))
        << "started, the terminal lights its monitor: started=" << MainUi_Started()
        << " monitors=" << Monitors() << " terminal=" << (IrelTerminal_First() != nullptr) << " "
        << Shown().Describe();
    HWND window = form->GetHandle();

    // A display change handled by a device tick inside a walk that lets
    // messages through (as leaving an edit does): the terminal must light the
    // rebuilt monitors, not the freed ones.
    {
        LedStripKernelWalk walk;
        SendMessageW(window, WM_DISPLAYCHANGE, 32, 0);
        Pump(400);
    }
    // Read at once: a later service release attaches every terminal again.
    EXPECT_TRUE(AllAttached()) << "at the walk's end, monitors=" << Monitors()
                               << ", every one with its terminal";
    Pump(400);
    EXPECT_TRUE(AllAttached()) << "rebuilt after the walk, monitors=" << Monitors();

    // A suspend handled in the resume's own pump: it stays suspended, with
    // the device timer stopped, until the next resume.
    SendMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    ASSERT_TRUE(MainUi_Suspended());
    PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    EXPECT_TRUE(MainUi_Suspended()) << "the second suspend was handled inside the resume";
    EXPECT_FALSE(MainUi_DeviceTimerRunning()) << "nothing of the engine runs while suspended";
    SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_FALSE(MainUi_Suspended());
    EXPECT_TRUE(MainUi_DeviceTimerRunning());
    ASSERT_TRUE(PumpUntil([] { return AllAttached() && AnyCaptureThread(); }, 20000))
        << "resumed, the terminal lights its monitor again";

    // An edit lights header 1 white; then the installer's close arrives in
    // the pump of the device tick's rebuild.
    MainUi_BeginEdit();
    IrelTerminal_ShowHeaderWhiteAll(IrelTerminal_First(), 0);
    ASSERT_TRUE(PumpUntil([&] { return LitLeds(0) > 0; }, 5000)) << Shown().Describe();
    SendMessageW(window, WM_DISPLAYCHANGE, 32, 0);
    PostMessageW(ApplicationWindow(), WM_CLOSE, 0, 0);
    MainUi_DeviceTick();
    EXPECT_TRUE(Application->GetTerminated()) << "the close was handled inside the tick";
    EXPECT_FALSE(AnyCaptureThread()) << "no capture started after the close stopped it";

    delete form;
    ExpectAllDark();
}

} // namespace
