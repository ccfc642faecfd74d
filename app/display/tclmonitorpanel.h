#pragma once

#include "controls.h"

class clLedMonitor;

// A windowless live picture of one LED monitor's display output, read through
// the screen's device context at every paint and scaled to the control.
class TclMonitorPanel : public TGraphicControl {
public:
    explicit TclMonitorPanel(TComponent* owner);

    clLedMonitor* BoundMonitor = nullptr; // not owned; null shows the background only

protected:
    void Paint() override;
};

// The monitor while the lighting engine still lists it, else null: a view
// must never read a monitor that a rebuild or a suspend has freed.
clLedMonitor* MonitorPanel_LiveMonitor(const clLedMonitor* monitor);
