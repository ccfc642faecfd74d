#pragma once

#include "ledmonitor.h"
#include "ledsampleutil.h"

// One edge of one frame, under the monitor's lock: every active LED of the
// edge's strip gets the colour of its box, and the strip is sent once. A box
// that does not lie inside the frame blackens its LED.
void LedMonitor_FillEdge(clLedMonitor* monitor, LedEdge edge, const LedBoxSampler& sampler);
void LedMonitor_FillEdges(clLedMonitor* monitor, const LedBoxSampler& sampler);

// Whether a strip of the monitor is no longer shown as it was last sent.
bool LedMonitor_HasStripToResend(clLedMonitor* monitor);
// Each such edge filled and sent again, top, bottom, left, right, each under
// the monitor's lock; the pass ends at the first send that fails again.
void LedMonitor_RefillEdgesToResend(clLedMonitor* monitor, const LedBoxSampler& sampler);
// What the monitor's terminal lost of the test pattern it holds, sent again.
void LedMonitor_ResendPattern(clLedMonitor* monitor);

// Every strip of the monitor set to 0 and sent, top, bottom, left, right,
// each under the monitor's lock.
void LedMonitor_ClearStrips(clLedMonitor* monitor);
