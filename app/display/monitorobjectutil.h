#pragma once

#include "colors.h"
#include "events.h"

#include <cstdint>

class TForm;
class TLabel;
class TShape;
class TclCheckButton;
class TclMonitorPanel;
class clLedMonitor;

// One preview slot of the Display page: the live picture of a monitor with
// its frame, size, check and the outline of the area the LED sampling reads.
// All parts belong to the main form.
struct MonitorView {
    TShape* SelectionFrame = nullptr;
    TclMonitorPanel* Preview = nullptr;
    TLabel* SizeLabel = nullptr;
    TclCheckButton* Check = nullptr;
    int32_t TickCount = 0;
    TShape* RegionShape = nullptr;
};

constexpr int MonitorView_RepaintTicks = 10;

// A hidden, transparent, auto-sized label of its own font on the form.
TLabel* MonitorView_NewLabel(TForm* form, TColor color, int fontHeight);

// Every part made hidden on the form; false at the first that cannot be made.
bool MonitorView_Create(
    MonitorView& view, TForm* form, const TNotifyEvent& onPreviewClick, const TNotifyEvent& onCheckClick);
// Bound to a monitor: the size label shows its size and the view takes its
// preview width. Null unbinds (empty label).
void MonitorView_Bind(MonitorView& view, clLedMonitor* monitor);
clLedMonitor* MonitorView_Monitor(const MonitorView& view);
int MonitorView_FrameWidth(const MonitorView& view);
// Places every part for a preview at left.
void MonitorView_SetLeft(MonitorView& view, int left);
void MonitorView_SetVisible(MonitorView& view, bool visible);
// The outline from the bound monitor's insets; the whole preview without one.
void MonitorView_PlaceRegion(MonitorView& view);
// One page tick: true when this tick repainted the (visible) preview.
bool MonitorView_Tick(MonitorView& view);
