/*
 * Keeps the global list of LED monitors and runs the operations that change it: rebuilding it from
 * a DXGI scan, numbering, attaching terminals, and creating, starting or stopping captures. Each
 * loop over the list holds an LedStripKernelWalk, and the operations that clear, rebuild or free
 * the list, or start or stop capture, are queued while any walk is open and run oldest first when
 * the outermost walk ends. Init creates DXGI, the monitor list and the terminal list, and Free
 * tears them down in reverse order.
 */
#include "ledstripkernelfun.h"

#include "application.h"
#include "dxgicaptureform.h"
#include "dxgikernelfun.h"
#include "forms.h"
#include "irelterminallist.h"
#include "ledmonitorcapture.h"
#include "ledmonitorutil.h"
#include "ledstriputil.h"
#include "monitorarrangementutil.h"

#include <new>
#include <vector>

namespace {

clQuonObjectList* Monitors = nullptr;

// Number of open walks; while it is above 0, the deferrable operations go to Deferred.
int WalkDepth = 0;
// Set while the queue drains, so an operation that opens and closes its own walk does not start a
// second drain.
bool Draining = false;
std::vector<LedStripKernelOperation> Deferred;

void RunDeferred()
{
    if (Draining)
        return;
    Draining = true;
    // Stops if a walk is open again; what is left runs when that walk ends.
    while (!Deferred.empty() && WalkDepth == 0) {
        LedStripKernelOperation operation = Deferred.front();
        // Taken off the queue before the call, so work the operation queues goes behind the rest
        // instead of repeating it.
        Deferred.erase(Deferred.begin());
        operation();
    }
    Draining = false;
}

template <typename Fn> void ForEachMonitor(Fn fn)
{
    // The walk stays open for the whole loop, so clearing or rebuilding the list from within fn is
    // queued until the loop is done.
    LedStripKernelWalk walk;
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        fn(m);
}

} // namespace

LedStripKernelWalk::LedStripKernelWalk()
{
    ++WalkDepth;
}

LedStripKernelWalk::~LedStripKernelWalk()
{
    // Only the end of the outermost walk drains the queue.
    if (--WalkDepth == 0)
        RunDeferred();
}

bool LedStripKernel_Walking()
{
    return WalkDepth > 0;
}

bool LedStripKernel_DeferWhileWalking(LedStripKernelOperation operation)
{
    // Outside a walk the queue is empty, so running at once keeps the order.
    if (WalkDepth == 0)
        return false;
    Deferred.push_back(operation);
    return true;
}

bool LedStripKernel_CreateMonitorList()
{
    if (!Monitors)
        Monitors = new (std::nothrow) clQuonObjectList();
    return Monitors != nullptr;
}

void LedStripKernel_DestroyMonitorList()
{
    // Queues itself by name, so the queue later runs the whole function again.
    if (LedStripKernel_DeferWhileWalking(LedStripKernel_DestroyMonitorList))
        return;
    LedStripKernel_ClearMonitors();
    delete Monitors;
    Monitors = nullptr;
}

clLedMonitor* LedStripKernel_FirstMonitor()
{
    return Monitors ? static_cast<clLedMonitor*>(Monitors->First()) : nullptr;
}

clLedMonitor* LedStripKernel_NextMonitor(const clLedMonitor* monitor)
{
    return monitor ? static_cast<clLedMonitor*>(monitor->Next) : nullptr;
}

clLedMonitor* LedStripKernel_FindMonitor(int32_t number)
{
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        if (m->Number == number)
            return m;
    return nullptr;
}

bool LedStripKernel_InsertMonitor(clLedMonitor* monitor)
{
    if (!Monitors || !monitor)
        return false;
    Monitors->Append(monitor);
    monitor->Owner = Monitors;
    return true;
}

void LedStripKernel_RemoveMonitor(clLedMonitor* monitor)
{
    if (!Monitors || !monitor)
        return;
    Monitors->Remove(monitor);
    // Unlike ClearMonitors this is not deferred during a walk; the monitor is freed at once.
    delete monitor;
}

void LedStripKernel_ClearMonitors()
{
    if (LedStripKernel_DeferWhileWalking(LedStripKernel_ClearMonitors))
        return;
    // Always takes the current first monitor, so removal never follows the Next of a freed
    // monitor.
    while (clLedMonitor* m = LedStripKernel_FirstMonitor())
        LedStripKernel_RemoveMonitor(m);
}

void LedStripKernel_NumberMonitors()
{
    std::vector<int32_t> lefts, numbers;
    // Both walks go in the same list order: the lefts are collected first and the numbers written
    // back by index, so the monitor with the i-th left gets the i-th number.
    ForEachMonitor([&](clLedMonitor* m) { lefts.push_back(m->DesktopRect.left); });
    numbers.resize(lefts.size());
    MonitorArrangement_Number(lefts.data(), static_cast<int32_t>(lefts.size()), numbers.data());
    size_t i = 0;
    ForEachMonitor([&](clLedMonitor* m) { m->Number = numbers[i++]; });
}

void LedStripKernel_AttachTerminal(clLedStripController* terminal)
{
    ForEachMonitor([&](clLedMonitor* m) { LedMonitor_AttachTerminal(m, terminal); });
}

void LedStripKernel_DetachTerminal(clLedStripController* terminal)
{
    ForEachMonitor([&](clLedMonitor* m) { LedMonitor_DetachTerminal(m, terminal); });
}

void LedStripKernel_ReattachTerminal(clLedStripController* terminal)
{
    // Detach and then attach, so the terminal gets its roles and strips anew from its current
    // settings.
    LedStripKernel_DetachTerminal(terminal);
    LedStripKernel_AttachTerminal(terminal);
}

void LedStripKernel_DropAllStrips()
{
    ForEachMonitor([](clLedMonitor* m) { LedStrip_DropAll(m); });
}

bool LedStripKernel_Init()
{
    // Not started yet, so not reported as started: the walk's end runs it.
    if (LedStripKernel_DeferWhileWalking([] { LedStripKernel_Init(); }))
        return false;
    // A failed step returns false and leaves the earlier steps as they are.
    if (!DxgiKernel_Init() || !LedStripKernel_CreateMonitorList() || !IrelTerminal_CreateList())
        return false;
    LedStripKernel_RebuildMonitors();
    return true;
}

bool LedStripKernel_Started()
{
    // Started means that both lists exist; DXGI itself is not checked.
    return Monitors && IrelTerminal_Listed();
}

void LedStripKernel_Free()
{
    if (LedStripKernel_DeferWhileWalking(LedStripKernel_Free))
        return;
    IrelTerminal_DestroyList();
    LedStripKernel_DestroyMonitorList();
    DxgiKernel_Free();
}

void LedStripKernel_RebuildMonitors()
{
    if (LedStripKernel_DeferWhileWalking(LedStripKernel_RebuildMonitors))
        return;
    // The monitors go first, since they hold outputs from the DXGI lists cleared next.
    LedStripKernel_ClearMonitors();
    DxgiListsClear();
    // A failed scan leaves the monitor list empty.
    if (!DxgiScan())
        return;
    for (clDxgiOutput* o = DxgiOutputFirst(); o; o = static_cast<clDxgiOutput*>(o->Next))
        LedStripKernel_AddMonitor(o);
    // Numbering comes after every output is added, because it receives all monitors' left edges at
    // once.
    LedStripKernel_NumberMonitors();
}

clLedMonitor* LedStripKernel_AddMonitor(clDxgiOutput* output)
{
    clLedMonitor* monitor = LedMonitor_New(output);
    // A monitor the list cannot take is freed here; a null from LedMonitor_New, for an output
    // without area, is passed through.
    if (monitor && !LedStripKernel_InsertMonitor(monitor)) {
        delete monitor;
        return nullptr;
    }
    return monitor;
}

void LedStripKernel_CreateMonitorCaptures()
{
    ForEachMonitor(LedMonitor_CreateCapture);
}

void LedStripKernel_StartMonitorThreads()
{
    ForEachMonitor(LedMonitor_StartCaptureThread);
}

void LedStripKernel_StopMonitorCaptures()
{
    ForEachMonitor(LedMonitor_StopCapture);
}

void LedStripKernel_StartCapture()
{
    // Only makes the thread pairs; they are started by the capture tick.
    if (!LedStripKernel_DeferWhileWalking(LedStripKernel_StartCapture))
        LedStripKernel_CreateMonitorCaptures();
}

void LedStripKernel_CaptureTick()
{
    // Runs on each tick; whether a thread starts is decided by the Finished check in
    // LedMonitor_StartCaptureThread.
    LedStripKernel_StartMonitorThreads();
}

void LedStripKernel_StopCapture()
{
    if (!LedStripKernel_DeferWhileWalking(LedStripKernel_StopCapture))
        LedStripKernel_StopMonitorCaptures();
}

void LedStripKernel_NudgeMonitors()
{
    // The strips come first: a nudge before them would send its one frame to
    // a monitor with nothing to light.
    ForEachMonitor([](clLedMonitor* m) {
        LedStrip_BuildForRole(m);
        LedStripKernel_NudgeMonitor(m);
    });
}

void LedStripKernel_NudgeMonitor(clLedMonitor* monitor)
{
    if (!monitor)
        return;
    TForm* form = CaptureForm_Create();
    if (!form)
        return;
    const int width = form->GetClientWidth();
    const int height = form->GetClientHeight();
    // Placed at the monitor's bottom-right corner, wholly inside it, at the form's own client
    // size.
    CaptureForm_ShowAt(
        form, monitor->DesktopRect.right - width, monitor->DesktopRect.bottom - height, width, height);
    // Pending messages are run while the form is up, before it is closed and deleted.
    Application->ProcessMessages();
    form->Close();
    delete form;
}
