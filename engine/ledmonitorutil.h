#pragma once

#include "ledmonitor.h"
#include "pictureinsetutil.h"

#include <windows.h>

#include <cstdint>

// A monitor for an output whose desktop rectangle is desktop; null for a
// rectangle without width or height.
clLedMonitor* LedMonitor_NewForRect(clDxgiOutput* output, const RECT& desktop);

// Gives the monitor its role for this terminal's arrangement and builds its
// strips, unless the arrangement has no role for its number or another
// terminal lights it already.
void LedMonitor_AttachTerminal(clLedMonitor* monitor, clLedStripController* terminal);
// When the terminal lights the monitor: strips sent dark and dropped, no role.
void LedMonitor_DetachTerminal(clLedMonitor* monitor, clLedStripController* terminal);
// Every terminal in the order of the terminal list.
void LedMonitor_AttachTerminals(clLedMonitor* monitor);

PictureInsets LedMonitor_Insets(const clLedMonitor* monitor);
void LedMonitor_SetInsets(clLedMonitor* monitor, const PictureInsets& insets);
void LedMonitor_ClearInsets(clLedMonitor* monitor);
void LedMonitor_SetAspectInsets(clLedMonitor* monitor, int32_t w, int32_t h);
bool LedMonitor_PillarboxInsets(clLedMonitor* monitor, int32_t w, int32_t h);
bool LedMonitor_LetterboxInsets(clLedMonitor* monitor, int32_t w, int32_t h);
// pixels: a snapshot of the monitor's Width x Height pixels.
void LedMonitor_DetectBlackBars(clLedMonitor* monitor, const uint32_t* pixels);
