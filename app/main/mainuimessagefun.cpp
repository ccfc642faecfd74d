// The running program: the two timers, the window messages, suspend and
// resume, the display rebuild and the shut-down.
#include "mainuifun.h"

#include "application.h"
#include "clmainpagelist.h"
#include "frmmain.h"
#include "functiondevicesutil.h"
#include "irelcomclient.h"
#include "irelterminallist.h"
#include "ledmonitorutil.h"
#include "ledstripkernelfun.h"
#include "pagedisplayutil.h"
#include "timers.h"
#include "trayiconutil.h"

#include <dbt.h>

#include <new>
#include <vector>

namespace {

constexpr unsigned TimerInterval = 100;

TTimer* MainTimer = nullptr;
TTimer* DeviceTimer = nullptr;
bool AppStarted = false;
bool RebuildRequested = false;
bool Suspended = false;
// Power steps run one at a time and never inside the device tick or a
// monitor walk: a suspend frees what the tick walks, and a step handled in the
// pump of another one's stop frees or starts the engine under it (a resume
// there was undone by the rest of the suspend it arrived in). Events that
// come meanwhile wait here, in order.
enum class PowerStep { Suspend, Resume };
std::vector<PowerStep> PendingPowerSteps;
bool InDeviceTick = false;
bool InPowerStep = false;
bool DrainQueuedAfterWalk = false;
// The page left at suspend, entered again after the rebuild that follows
// the resume: its previews must not draw monitors that the engine freed.
clCustomPage* PageLeftAtSuspend = nullptr;

// Right after a wake the display outputs may not be back yet: the scan
// fails or lists none for a while, so the engine's start or the layout found
// nothing. The device ticks try again, a few times, a while apart. The
// system's own monitor count is not asked: nothing says it is back before
// the outputs are. A machine without any output pays a few cheap rebuilds.
constexpr int RecoveryTries = 20;
constexpr ULONGLONG RecoveryIntervalMs = 500;
int RecoveryTriesLeft = 0;
ULONGLONG RecoveryAt = 0;
bool RebuildRetryPending = false;

TTimer* NewTimer()
{
    TTimer* timer = new (std::nothrow) TTimer(nullptr);
    if (!timer)
        return nullptr;
    timer->SetEnabled(false);
    timer->SetInterval(TimerInterval);
    return timer;
}

void FreeTimer(TTimer*& timer)
{
    if (!timer)
        return;
    timer->SetEnabled(false);
    timer->SetOnTimer(TNotifyEvent());
    delete timer;
    timer = nullptr;
}

TNotifyEvent MainTimerHandler()
{
    return MakeEvent<&clMainPageList::OnMainTimer>(MainPageList);
}

TNotifyEvent DeviceTimerHandler()
{
    return MakeEvent<&clMainPageList::OnDeviceTimer>(MainPageList);
}

bool CaptureRunning()
{
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        if (m->LedThread)
            return true;
    return false;
}

// A resume or a display change: what it owes gets the whole budget again.
void ArmRecovery()
{
    RecoveryTriesLeft = RecoveryTries;
    RecoveryAt = 0;
    RebuildRetryPending = false;
}

bool RecoveryDue()
{
    return RecoveryTriesLeft > 0 && GetTickCount64() >= RecoveryAt;
}

void SpendRecoveryTry()
{
    --RecoveryTriesLeft;
    RecoveryAt = GetTickCount64() + RecoveryIntervalMs;
}

void RequestRebuild()
{
    RebuildRequested = true;
    ArmRecovery();
}

// The engine that the resume could not start (or whose start a walk still
// holds) is started by a later tick; the rebuild that the resume asked for
// waits for it. False while it is not running: no device may be offered to
// it then, as an offer that finds no terminal list marks the terminal
// handled and it is never offered again.
bool EngineRunning()
{
    if (LedStripKernel_Started())
        return true;
    if (LedStripKernel_Walking() || !RecoveryDue())
        return false;
    SpendRecoveryTry();
    return LedStripKernel_Init();
}

// A rebuild that found no output is run again once its interval is over.
void ServeRebuildRetry()
{
    if (!RebuildRetryPending || !RecoveryDue())
        return;
    RebuildRetryPending = false;
    SpendRecoveryTry();
    RebuildRequested = true;
}

void RunPowerSteps();

void RunPowerStepsAfterWalk()
{
    DrainQueuedAfterWalk = false;
    RunPowerSteps();
}

void RunPowerSteps()
{
    if (InPowerStep || InDeviceTick || PendingPowerSteps.empty())
        return;
    if (LedStripKernel_Walking()) {
        if (!DrainQueuedAfterWalk)
            DrainQueuedAfterWalk = LedStripKernel_DeferWhileWalking(RunPowerStepsAfterWalk);
        return;
    }
    InPowerStep = true;
    while (!PendingPowerSteps.empty()) {
        const PowerStep step = PendingPowerSteps.front();
        PendingPowerSteps.erase(PendingPowerSteps.begin());
        if (step == PowerStep::Suspend)
            MainUi_Suspend();
        else
            MainUi_Resume();
    }
    InPowerStep = false;
}

// Every step runs, also a resume right behind a queued suspend: a suspend
// running ahead of both may already have stopped the engine.
void QueuePowerStep(PowerStep step)
{
    PendingPowerSteps.push_back(step);
    RunPowerSteps();
}

} // namespace

bool MainUi_CreateTimers()
{
    MainTimer = NewTimer();
    DeviceTimer = NewTimer();
    return MainTimer && DeviceTimer;
}

void MainUi_StartMainTimer()
{
    if (!MainTimer)
        return;
    MainTimer->SetOnTimer(MainTimerHandler());
    MainTimer->SetEnabled(true);
}

void MainUi_StartDeviceTimer()
{
    if (!DeviceTimer)
        return;
    DeviceTimer->SetOnTimer(DeviceTimerHandler());
    DeviceTimer->SetEnabled(true);
}

void MainUi_FreeTimers()
{
    FreeTimer(MainTimer);
    FreeTimer(DeviceTimer);
}

void MainUi_TimerTick()
{
    // Detached while it runs: a step that lets messages through cannot start
    // a second tick, and the next one comes 100 ms after this one ends.
    MainTimer->SetOnTimer(TNotifyEvent());
    MainPageList->Tick();
    PageDisplay_PollAutoRequest();
    if (MainTimer)
        MainTimer->SetOnTimer(MainTimerHandler());
}

void MainUi_DeviceTick()
{
    DeviceTimer->SetOnTimer(TNotifyEvent());
    InDeviceTick = true;
    IrelCom_Tick();
    if (EngineRunning())
        FunctionDevices_ProcessQueue();
    ServeRebuildRetry();
    MainUi_RebuildDisplays();
    // A close handled in a pump of the steps above has stopped capture for
    // good: nothing may start it again.
    if (!MainUi_Terminating())
        LedStripKernel_CaptureTick();
    InDeviceTick = false;
    if (DeviceTimer)
        DeviceTimer->SetOnTimer(DeviceTimerHandler());
    RunPowerSteps();
}

bool MainUi_MarkStarted()
{
    AppStarted = true;
    FunctionDevices_ProcessQueue();
    return true;
}

bool MainUi_Started()
{
    return AppStarted;
}

bool MainUi_Suspended()
{
    return Suspended;
}

bool MainUi_DeviceTimerRunning()
{
    return DeviceTimer && DeviceTimer->GetEnabled();
}

bool MainUi_HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    // Device changes reach the device manager at any moment of the start: it
    // only marks devices and schedules a rescan, and the polls after the
    // start act on them. Dropped, a terminal plugged in while the start runs
    // would never be listed, and one unplugged then never seen gone.
    if (!AppStarted) {
        if (message == WM_DEVICECHANGE)
            FunctionDevices_HandleMessage(message, wParam, lParam);
        return false;
    }
    TrayIcon_ProcessMessage(message, wParam, lParam);
    MainUi_OnPowerBroadcast(message, wParam);
    FunctionDevices_HandleMessage(message, wParam, lParam);
    if (message == WM_DISPLAYCHANGE)
        RequestRebuild();
    return false;
}

void MainUi_OnPowerBroadcast(UINT message, WPARAM wParam)
{
    if (message != WM_POWERBROADCAST)
        return;
    switch (wParam) {
    case PBT_APMSUSPEND:
        Suspended = true;
        QueuePowerStep(PowerStep::Suspend);
        break;
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMEAUTOMATIC:
        // The system sends both resume events: the first one resumes.
        if (!Suspended)
            break;
        Suspended = false;
        QueuePowerStep(PowerStep::Resume);
        break;
    default:
        break;
    }
}

void MainUi_Suspend()
{
    if (DeviceTimer)
        DeviceTimer->SetEnabled(false);
    if (MainPageList && MainPageList->ActivePage) {
        PageLeftAtSuspend = MainPageList->ActivePage;
        MainPageList->SetActivePage(nullptr);
    }
    LedStripKernel_StopCapture();
    LedStripKernel_Free();
    FunctionDevices_Stop();
    Application->ProcessMessages();
}

void MainUi_Resume()
{
    if (MainPageList)
        FunctionDevices_Start(MainPageList->Form->GetHandle());
    RequestRebuild();
    // A start that failed (no outputs yet) or waits for a walk's end is
    // served by the device ticks: the budget's first try comes one
    // interval from now.
    if (!LedStripKernel_Init())
        SpendRecoveryTry();
    Application->ProcessMessages();
    // A suspend that came in that pump runs next and stops the timer again.
    if (DeviceTimer)
        DeviceTimer->SetEnabled(true);
}

void MainUi_RebuildDisplays()
{
    if (!RebuildRequested)
        return;
    // Inside a monitor walk the engine defers the rebuild, and the attach
    // below would reach the old monitors: the first tick outside the walk
    // rebuilds.
    if (LedStripKernel_Walking())
        return;
    // Without the engine there is nothing to rebuild: the request waits for
    // the start that the device tick tries again.
    if (!LedStripKernel_Started())
        return;
    RebuildRequested = false;
    LedStripKernel_StopCapture();
    // The stop lets messages through; after a close handled there the
    // layout no longer matters and capture must stay stopped.
    if (MainUi_Terminating())
        return;
    clCustomPage* page = MainPageList->ActivePage ? MainPageList->ActivePage : PageLeftAtSuspend;
    PageLeftAtSuspend = nullptr;
    MainPageList->SetActivePage(nullptr);
    LedStripKernel_RebuildMonitors();
    if (!LedStripKernel_FirstMonitor() && RecoveryTriesLeft > 0) {
        RebuildRetryPending = true;
        RecoveryAt = GetTickCount64() + RecoveryIntervalMs;
    }
    // New monitors have no insets: the ratio row shows that again.
    PageDisplay_SelectFullScreen();
    MainUi_AttachTerminalsToMonitors();
    MainPageList->SetActivePage(page);
    LedStripKernel_StartCapture();
}

void MainUi_AttachTerminalsToMonitors()
{
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        LedMonitor_AttachTerminals(m);
}

void MainUi_StopLedOutput()
{
    LedStripKernel_StopCapture();
    // The strips are dark now; a header under edit or under the direction
    // check is lit by a test pattern outside any strip.
    IrelTerminal_ShowAllDark();
}

void MainUi_Quit()
{
    if (MainPageList)
        MainPageList->Form->Close();
}

void MainUi_Shutdown()
{
    // Out of sight first: the tray icon's removal and the form's destruction
    // take about 2 s each under Wine without a window manager (measured), and
    // the window would stay on screen through the first.
    TFormMain* form = MainPageList ? MainPageList->Form : nullptr;
    if (form && form->HandleAllocated())
        ShowWindow(form->GetHandle(), SW_HIDE);
    MainUi_FreeTimers();
    // Again, with no tick left to start anything, when a close handled inside
    // a monitor walk had its stop deferred and the steps after the pump went
    // on creating capture threads. Only then: on a stuck terminal every dark
    // report costs its write limit.
    if (CaptureRunning())
        MainUi_StopLedOutput();
    TrayIcon_FreeList();
    IrelCom_Stop();
    MainUi_RemoveHooks();
}
