/*
 * Runs a monitor's capture lifetime: a monitor is made from its output's desktop rectangle, its
 * LED thread pair is made after its strips and started by a separate call, and stopping deletes
 * the pair and then drops the strips.
 */
#include "ledmonitorcapture.h"

#include "application.h"
#include "dxgicapturetargetledthread.h"
#include "dxgikernelfun.h"
#include "ledmonitorutil.h"
#include "ledstriputil.h"

clLedMonitor* LedMonitor_New(clDxgiOutput* output)
{
    if (!output)
        return nullptr;
    return LedMonitor_NewForRect(output, DxgiOutputDesktopRect(output));
}

void LedMonitor_CreateCapture(clLedMonitor* monitor)
{
    // A monitor that already has a thread keeps it, so a second create does nothing.
    if (!monitor || monitor->LedThread || !monitor->Output)
        return;
    LedStrip_BuildForRole(monitor);
    Application->ProcessMessages();
    monitor->LedThread = DxgiCaptureTargetLedThread_NewPair(monitor);
}

void LedMonitor_StartCaptureThread(clLedMonitor* monitor)
{
    if (monitor && monitor->LedThread && monitor->LedThread->Finished)
        monitor->LedThread->Start();
}

void LedMonitor_StopCapture(clLedMonitor* monitor)
{
    if (!monitor || !monitor->LedThread)
        return;
    clDxgiCaptureTargetLedThread* thread = monitor->LedThread;
    // Cleared before the pair is deleted, so a start or stop reached while messages are pumped
    // finds no thread.
    monitor->LedThread = nullptr;
    DxgiCaptureTargetLedThread_DeletePair(thread);
    Application->ProcessMessages();
    LedStrip_DropAll(monitor);
}
