/*
 * Gives a caption button a caption that is centred across its whole face, and sizes the button to
 * the width of its caption text.
 */
#include "tclmenubutton.h"

void TclMenuButton::SetupParts()
{
    TclCaptionButton::SetupParts();
    if (!Caption)
        return;
    Caption->SetTransparent(true);
    // A blank placeholder stays until SetCaption gives the real text; it is centred both ways over
    // the button's own rectangle.
    Caption->SetCaption(L" ");
    Caption->SetAutoSize(false);
    Caption->SetAlignment(taCenter);
    Caption->SetLayout(tlCenter);
    Caption->SetWordWrap(false);
    Caption->SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
    Caption->GetFont()->SetColor(NormalColor);
}

void TclMenuButton::SetCaption(const std::wstring& text)
{
    if (!Caption)
        return;
    Caption->SetCaption(text);
    // Measured once: the tab takes the caption's width (or its minimum).
    Caption->SetAutoSize(true);
    const int width = Caption->GetWidth();
    Caption->SetAutoSize(false);
    // The caption's minimum-width constraint holds during the measure, so the width is never below
    // the value passed to SetCaptionMinWidth.
    SetWidth(width);
    Caption->SetAlignment(taCenter);
    Caption->SetBounds(GetLeft(), GetTop(), width, GetHeight());
}

void TclMenuButton::SetCaptionMinWidth(int pixels)
{
    if (Caption)
        Caption->Constraints.SetMinWidth(pixels);
}
