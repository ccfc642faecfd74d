#pragma once
// The small black form the lighting engine shows briefly on a monitor (to
// make its picture change) and draws a monitor into for snapshots.

class TForm;

// Owned by the application object; null when it cannot be made.
TForm* CaptureForm_Create();
