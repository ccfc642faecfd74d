#pragma once

#include <windows.h>

class TForm;

// Auto detection of the picture inside black bars on every monitor numbered
// 1 to 3, with the main window out of the way of the snapshots.

constexpr int kAutoMonitorCount = 3;
// Measured under Wine + Xvfb: a snapshot taken at once after the hide still
// shows the hidden window; the windows beneath repaint only once their
// messages have run.
constexpr DWORD kHideSettleMs = 150;

// The window really shows on the desktop: visible and not minimised. A flag
// kept by the program would miss a restore by the taskbar or a second start.
bool PageDisplay_WindowShowing(HWND window);

// Hides mainForm while it shows, lets the desktop repaint, sets each
// monitor's insets from its snapshot (cleared without one), then shows the
// form again. Null mainForm: no window to move away.
void PageDisplay_AutoDetectAll(TForm* mainForm);
