#include "pagedisplayautoutil.h"

#include "application.h"
#include "forms.h"
#include "ledmonitorsnapshot.h"
#include "ledmonitorutil.h"
#include "ledstripkernelfun.h"
#include "syslibtable.h"

namespace {

// dwmapi is no known DLL: bound at run time from System32, not imported.
const char* const kDwmNames[] = { "DwmFlush" };
FARPROC gDwmEntries[1];
SysLibTable gDwmTable = { { "dwmapi.dll", nullptr }, kDwmNames, 1, gDwmEntries, {}, false };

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
    // Wine copies this process's windows to the X screen when a thread waits
    // for messages, and a pump takes in the X events (the uncovering) only
    // after its own copy: a window of ours that the hide uncovered reaches the
    // screen at the next wait. Measured on a loaded machine: the hidden window
    // still showed where it stood after 7 of 763 hides without this wait, and
    // after every one when the uncovering came only to the last pump; after
    // none of 636 with it.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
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
