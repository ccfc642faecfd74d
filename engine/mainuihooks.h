#pragma once

class clLedStripController;

// What the lighting engine tells the main window. The main application installs
// its implementation at start-up; until then, and in tests that install none,
// the calls go nowhere. Everything here runs on the main thread.
class clMainUiHooks {
public:
    virtual ~clMainUiHooks() = default;
    // IrelCom_Linked was set (also when its value did not change).
    virtual void OnServiceLinkChanged() { }
    // A terminal joined the terminal list: its tab is added.
    virtual void OnTerminalArrived(clLedStripController*) { }
    // A terminal is about to leave the list: its tab goes before anything else.
    virtual void OnTerminalRemoved(clLedStripController*) { }
    // The leaving terminal no longer drives any monitor: what showed its
    // monitors as taken shows them free.
    virtual void OnTerminalDetached(clLedStripController*) { }
};

// The hooks object stays owned by the caller; null removes it.
void MainUi_SetHooks(clMainUiHooks* hooks);

void MainUi_OnServiceLinkChanged();
void MainUi_OnTerminalArrived(clLedStripController* terminal);
void MainUi_OnTerminalRemoved(clLedStripController* terminal);
void MainUi_OnTerminalDetached(clLedStripController* terminal);
