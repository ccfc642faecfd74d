#pragma once

#include <cstdint>

// A terminal's "Monitor" setting: which numbered monitors it lights.
enum MonitorArrangement : int32_t {
    MonitorArrangement_None = 0,
    MonitorArrangement_Monitor1 = 1,
    MonitorArrangement_Monitor2 = 2,
    MonitorArrangement_Monitor3 = 3,
    MonitorArrangement_Monitors12 = 4,
    MonitorArrangement_Monitors23 = 5,
    MonitorArrangement_Monitors123 = 6,
};

// The role values of the monitor (0 none, 1 single, 2/3 left/right of two,
// 4/5/6 left/middle/right of three) for a terminal of this arrangement on the
// monitor with this number; 0 for any value outside the table.
int32_t MonitorArrangement_RoleFor(int32_t arrangement, int32_t monitorNumber);

// Numbers 1, 2, 3 ... by ascending left edge; equal left edges keep list order.
void MonitorArrangement_Number(const int32_t* leftEdges, int32_t count, int32_t* numbers);

constexpr int32_t MonitorArrangement_PreviewHeight = 102;
// The monitor's preview in the main window: 102 pixels high, as wide as the
// aspect ratio gives. False for a screen without area.
bool MonitorArrangement_PreviewSize(
    int32_t width, int32_t height, int32_t& previewWidth, int32_t& previewHeight);
