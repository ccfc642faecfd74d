/*
 * Lets the menu button paint each state, then gives the caption that state's own colour. The
 * chosen tab is drawn disabled, so the disabled state gets the chosen colour.
 */
#include "tclterminalbutton.h"

namespace {

constexpr TColor TerminalNormalColor = 0x808080;
constexpr TColor TerminalChosenColor = 0x2C0ACF;
constexpr TColor TerminalHoverColor = 0xA0A0A0;

} // namespace

bool TclTerminalButton::ShowInColor(TColor color)
{
    if (Caption)
        Caption->GetFont()->SetColor(color);
    // Reports success even when there is no caption.
    return true;
}

bool TclTerminalButton::ShowNormal()
{
    TclMenuButton::ShowNormal();
    return ShowInColor(TerminalNormalColor);
}

bool TclTerminalButton::ShowDisabled()
{
    TclMenuButton::ShowDisabled();
    return ShowInColor(TerminalChosenColor);
}

bool TclTerminalButton::ShowHover()
{
    TclMenuButton::ShowHover();
    return ShowInColor(TerminalHoverColor);
}
