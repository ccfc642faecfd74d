#pragma once

#include "ledmonitor.h"

// A monitor for a display output; null for an output without area.
clLedMonitor* LedMonitor_New(clDxgiOutput* output);

// Strips built for the role, pending messages let through, then the thread
// pair made; nothing is started here.
void LedMonitor_CreateCapture(clLedMonitor* monitor);
// Starts a created thread that has not run yet; an ended one stays ended.
void LedMonitor_StartCaptureThread(clLedMonitor* monitor);
// The thread pair stopped and deleted, pending messages let through, and the
// strips dropped (the LEDs go dark).
void LedMonitor_StopCapture(clLedMonitor* monitor);
