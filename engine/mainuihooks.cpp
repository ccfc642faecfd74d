/*
 * Forwards each engine event to the hooks object installed by MainUi_SetHooks. While none is
 * installed every call does nothing, and the stored pointer is not owned.
 */
#include "mainuihooks.h"

namespace {

clMainUiHooks* Hooks = nullptr;

} // namespace

void MainUi_SetHooks(clMainUiHooks* hooks)
{
    Hooks = hooks;
}

void MainUi_OnServiceLinkChanged()
{
    if (Hooks)
        Hooks->OnServiceLinkChanged();
}

void MainUi_OnTerminalArrived(clLedStripController* terminal)
{
    if (Hooks)
        Hooks->OnTerminalArrived(terminal);
}

void MainUi_OnTerminalRemoved(clLedStripController* terminal)
{
    if (Hooks)
        Hooks->OnTerminalRemoved(terminal);
}

void MainUi_OnTerminalDetached(clLedStripController* terminal)
{
    if (Hooks)
        Hooks->OnTerminalDetached(terminal);
}
