#include "pagedisplayautoutil.h"

#include "application.h"
#include "forms.h"
#include "ledmonitorsnapshot.h"
#include "ledmonitorutil.h"
#include "ledstripkernelfun.h"
#include "syslibtable.h"

namespace {

// dwmapi is no known DLL: bound at run time from System32, not imported.
const char* const kDwmNames[] = {"DwmFlush"};
FARPROC gDwmEntries[1];
SysLibTable gDwmTable = {{"dwmapi.dll", nullptr}, kDwmNames, 1, gDwmEntries, {}, false};

void FlushCompositor()
{
    using FlushFn = HRESULT(WINAPI*)();
    // Through void* so the compiler accepts the change of function type.
    if (auto flush = reinterpret_cast<FlushFn>(reinterpret_cast<void*>(SysLibTable_Entry(gDwmTable, 0))))
        flush();
}

// The windows the hidden one covered repaint only once their messages ran;
// other programs' windows need their own time, and the compositor its frame.
void LetHideSettle()
{
    Application->ProcessMessages();
    // Without composition (or under Wine) DwmFlush fails at once; the wait still holds.
    FlushCompositor();
    Sleep(kHideSettleMs);
    Application->ProcessMessages();
}

void DetectMonitor(clLedMonitor* monitor)
{
    LedMonitorSnapshot pixels = LedMonitor_Snapshot(monitor);
    if (pixels)
        LedMonitor_DetectBlackBars(monitor, pixels.get());
    else
        LedMonitor_ClearInsets(monitor);
}

} // namespace

bool PageDisplay_WindowShowing(HWND window)
{
    return window && IsWindowVisible(window) && !IsIconic(window);
}

void PageDisplay_AutoDetectAll(TForm* mainForm)
{
    const bool shown = mainForm && PageDisplay_WindowShowing(mainForm->GetHandle());
    if (shown) {
        mainForm->Hide();
        LetHideSettle();
    }
    for (int n = 1; n <= kAutoMonitorCount; ++n) {
        clLedMonitor* monitor = LedStripKernel_FindMonitor(n);
        if (!monitor)
            break;
        DetectMonitor(monitor);
    }
    if (shown)
        mainForm->Show();
}
