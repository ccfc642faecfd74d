#pragma once

#include "ledmonitor.h"

#include <cstdint>

class clLedStripController;

// Start and stop of the whole engine (start-up and resume; suspend only).
// Init is false also when a monitor walk is under way: the start then waits
// for the walk's end (below) and has not happened when Init returns.
bool LedStripKernel_Init();
void LedStripKernel_Free();
// True from a start that created the monitor and terminal lists to the next
// Free: a failed or queued start leaves it false.
bool LedStripKernel_Started();
// Monitors cleared, outputs rescanned, one monitor per output, numbered.
void LedStripKernel_RebuildMonitors();
clLedMonitor* LedStripKernel_AddMonitor(clDxgiOutput* output);

// The main window's capture entry points: create, start (the 100 ms tick) and
// stop every monitor's capture.
void LedStripKernel_StartCapture();
void LedStripKernel_CaptureTick();
void LedStripKernel_StopCapture();
void LedStripKernel_CreateMonitorCaptures();
void LedStripKernel_StartMonitorThreads();
void LedStripKernel_StopMonitorCaptures();

// The lighting engine's list of LED monitors, in the order of the capture
// library's outputs. Main thread only.
bool LedStripKernel_CreateMonitorList();
void LedStripKernel_DestroyMonitorList();
clLedMonitor* LedStripKernel_FirstMonitor();
clLedMonitor* LedStripKernel_NextMonitor(const clLedMonitor* monitor);
clLedMonitor* LedStripKernel_FindMonitor(int32_t number);
// Appends a monitor with the list as its owner; false without a list.
bool LedStripKernel_InsertMonitor(clLedMonitor* monitor);
void LedStripKernel_RemoveMonitor(clLedMonitor* monitor);
void LedStripKernel_ClearMonitors();
// 1, 2, 3 ... by the left edge of each monitor's desktop rectangle.
void LedStripKernel_NumberMonitors();

class clDevice;
// From the device manager's poll: a terminal plugged in is added, attached to
// its monitors and shown; one unplugged is removed. An arrival is false when
// the device could not be read (gone, or not ready), so that it may be offered
// again.
bool LedStripKernel_DeviceArrived(clDevice* device);
void LedStripKernel_DeviceRemoved(clDevice* device);

void LedStripKernel_AttachTerminal(clLedStripController* terminal);
void LedStripKernel_DetachTerminal(clLedStripController* terminal);
void LedStripKernel_ReattachTerminal(clLedStripController* terminal);
void LedStripKernel_DropAllStrips();
// Leaving edit mode: every monitor's strips built, then its picture nudged so
// that its capture sends a frame even on a still desktop.
void LedStripKernel_NudgeMonitors();
// A small black form shown for a moment at the monitor's bottom-right corner.
void LedStripKernel_NudgeMonitor(clLedMonitor* monitor);

// Capture creation, capture stop and the nudge let window messages through
// while the engine walks its monitor list; a suspend, close or display change
// handled there must not free the list under the walk. Operations that change
// the list are therefore run at once only when no walk is under way, and
// otherwise queued and run in order when the outermost walk ends. True when
// the operation was queued.
using LedStripKernelOperation = void (*)();
bool LedStripKernel_DeferWhileWalking(LedStripKernelOperation operation);
bool LedStripKernel_Walking();

// Holds the walk state for as long as it lives.
class LedStripKernelWalk {
public:
    LedStripKernelWalk();
    ~LedStripKernelWalk();
    LedStripKernelWalk(const LedStripKernelWalk&) = delete;
    LedStripKernelWalk& operator=(const LedStripKernelWalk&) = delete;
};
