#pragma once

#include "tclmenubutton.h"

class clLedStripController;

// A terminal tab: a menu button that stands for one terminal of the terminal
// list (not owned), or for none while it is free.
class TclTerminalButton : public TclMenuButton {
public:
    explicit TclTerminalButton(TComponent* owner)
        : TclMenuButton(owner)
    {
    }

    bool ShowNormal() override;
    // The chosen tab is drawn disabled.
    bool ShowDisabled() override;
    bool ShowHover() override;

    clLedStripController* Terminal = nullptr;

private:
    // The base state first, then this tab's own caption colour.
    bool ShowInColor(TColor color);
};
