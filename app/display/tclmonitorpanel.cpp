/*
 * Paints one LED monitor's output, scaled into the control, but only while the lighting engine
 * still lists the bound monitor.
 */
#include "tclmonitorpanel.h"

#include "dxgidrawutil.h"
#include "ledmonitor.h"
#include "ledstripkernelfun.h"

TclMonitorPanel::TclMonitorPanel(TComponent* owner)
    : TGraphicControl(owner)
{
}

void TclMonitorPanel::Paint()
{
    TGraphicControl::Paint();
    const clLedMonitor* monitor = MonitorPanel_LiveMonitor(BoundMonitor);
    if (!monitor || !monitor->Output)
        return;
    Dxgi_OutputDrawToDC(monitor->Output, GetCanvas()->GetHandle(), 0, 0, GetWidth(), GetHeight());
}

clLedMonitor* MonitorPanel_LiveMonitor(const clLedMonitor* monitor)
{
    if (!monitor)
        return nullptr;
    // Only addresses are compared, so a pointer to a freed monitor is never dereferenced.
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m)) {
        if (m == monitor)
            return m;
    }
    return nullptr;
}
