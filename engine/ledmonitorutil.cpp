/*
 * Creates monitors, binds them to terminals and holds each monitor's picture insets. Attaching
 * gives a free monitor one terminal and the role that terminal's arrangement assigns to the
 * monitor's number, then builds its strips; detaching drops the strips before the terminal is
 * cleared under the lock. The insets are four atomic sides, replaced together by the aspect,
 * pillarbox, letterbox and black-bar helpers and read back for sampling by LedMonitor_Insets.
 */
#include "ledmonitorutil.h"

#include "irelterminallist.h"
#include "ledstripcontroller.h"
#include "ledstriputil.h"
#include "monitorarrangementutil.h"

#include <new>

clLedMonitor* LedMonitor_NewForRect(clDxgiOutput* output, const RECT& desktop)
{
    const int32_t width = desktop.right - desktop.left;
    const int32_t height = desktop.bottom - desktop.top;
    int32_t previewWidth, previewHeight;
    // A zero height would divide by zero in the preview size.
    if (!MonitorArrangement_PreviewSize(width, height, previewWidth, previewHeight))
        return nullptr;
    // With nothrow a failed allocation returns null, just like a rejected size.
    clLedMonitor* monitor = new (std::nothrow) clLedMonitor();
    if (!monitor)
        return nullptr;
    monitor->Output = output;
    monitor->DesktopRect = desktop;
    monitor->Width = width;
    monitor->Height = height;
    monitor->PreviewWidth = previewWidth;
    monitor->PreviewHeight = previewHeight;
    return monitor;
}

void LedMonitor_AttachTerminal(clLedMonitor* monitor, clLedStripController* terminal)
{
    if (!monitor || !terminal || monitor->Terminal || terminal->Leaving())
        return;
    // Depends on Number, so the monitors should already be numbered for the role to match the
    // arrangement.
    const int32_t role = MonitorArrangement_RoleFor(terminal->Settings.Monitor, monitor->Number);
    if (role == MonitorRole_None)
        return;
    {
        // The LED thread reads the terminal under the lock (its test pattern).
        LedMonitorLock lock(*monitor);
        monitor->Terminal = terminal;
        monitor->Role = role;
    }
    // Built once the lock is released, with terminal and role already in place.
    LedStrip_BuildForRole(monitor);
}

void LedMonitor_DetachTerminal(clLedMonitor* monitor, clLedStripController* terminal)
{
    if (!monitor || !terminal || monitor->Terminal != terminal)
        return;
    // Dropped while Terminal is still set, so the strips can still go out dark through it; only
    // then is the terminal cleared.
    LedStrip_DropAll(monitor);
    // Once the lock is let go, the LED thread no longer reaches the terminal.
    LedMonitorLock lock(*monitor);
    monitor->Terminal = nullptr;
    monitor->Role = MonitorRole_None;
}

void LedMonitor_AttachTerminals(clLedMonitor* monitor)
{
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t))
        LedMonitor_AttachTerminal(monitor, t);
}

PictureInsets LedMonitor_Insets(const clLedMonitor* monitor)
{
    // Each side is an atomic of its own, loaded one after another.
    return { monitor->InsetTop.load(), monitor->InsetBottom.load(), monitor->InsetLeft.load(),
        monitor->InsetRight.load() };
}

void LedMonitor_SetInsets(clLedMonitor* monitor, const PictureInsets& insets)
{
    monitor->InsetTop = insets.Top;
    monitor->InsetBottom = insets.Bottom;
    monitor->InsetLeft = insets.Left;
    monitor->InsetRight = insets.Right;
}

void LedMonitor_ClearInsets(clLedMonitor* monitor)
{
    if (monitor)
        LedMonitor_SetInsets(monitor, { 0, 0, 0, 0 });
}

void LedMonitor_SetAspectInsets(clLedMonitor* monitor, int32_t w, int32_t h)
{
    // The insets are always replaced by what PictureInset_ForAspect gives for the monitor's size
    // and the w:h aspect.
    if (monitor)
        LedMonitor_SetInsets(monitor, PictureInset_ForAspect(monitor->Width, monitor->Height, w, h));
}

bool LedMonitor_PillarboxInsets(clLedMonitor* monitor, int32_t w, int32_t h)
{
    PictureInsets insets;
    // A non-positive w or h, or a size the helper rejects, leaves the current insets as they are
    // and returns false.
    if (!monitor || w <= 0 || h <= 0
        || !PictureInset_Pillarbox(monitor->Width, monitor->Height, w, h, insets))
        return false;
    LedMonitor_SetInsets(monitor, insets);
    return true;
}

bool LedMonitor_LetterboxInsets(clLedMonitor* monitor, int32_t w, int32_t h)
{
    PictureInsets insets;
    // Same rules as the pillarbox case, with PictureInset_Letterbox.
    if (!monitor || w <= 0 || h <= 0
        || !PictureInset_Letterbox(monitor->Width, monitor->Height, w, h, insets))
        return false;
    LedMonitor_SetInsets(monitor, insets);
    return true;
}

void LedMonitor_DetectBlackBars(clLedMonitor* monitor, const uint32_t* pixels)
{
    // The detected insets replace all four current sides.
    if (monitor)
        LedMonitor_SetInsets(monitor, PictureInset_DetectBlackBars(pixels, monitor->Width, monitor->Height));
}
