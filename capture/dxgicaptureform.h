#pragma once
// The small black form the lighting engine shows briefly on a monitor (to
// make its picture change) and draws a monitor into for snapshots.

class TForm;

// Owned by the application object, made without a frame; null when it cannot
// be made. Wine's X11 driver hands a window that is captioned when it is made
// (or is ever activated) to the window manager, for good: without one (Xvfb)
// each hide then waits 2 s for the withdrawn state, the program answering
// nothing meanwhile, and such a window never reached the screen's pixels
// (measured).
TForm* CaptureForm_Create();

// Shows the form at left, top of the desktop, width by height pixels, without
// taking the focus from the user's window.
void CaptureForm_ShowAt(TForm* form, int left, int top, int width, int height);
