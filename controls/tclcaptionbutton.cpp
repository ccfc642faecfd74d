/*
 * Adds two layers of look to TclCustomButton: a caption label whose font colour shows the state,
 * and a box button that adds a rectangle behind the caption, whose fill and outline show the
 * state. Each override calls its base and applies the same value to its own part, skipping a part
 * that is null because it was never made or because its owner freed it. Parts are registered
 * through AddPart, so their slots become null when they are freed. The order of parenting and
 * bringing to front keeps the face on top and the box lowest.
 */
#include "tclcaptionbutton.h"

#include <new>

bool TclCaptionButton::CreateParts()
{
    // The base's face comes first; any failure stops the chain and returns false.
    if (!TclCustomButton::CreateParts())
        return false;
    return AddPart(Caption, new (std::nothrow) TLabel(PartOwner())) != nullptr;
}

void TclCaptionButton::SetParent(TWinControl* parent)
{
    // The caption is parented before the base runs, because the base's SetParent then calls
    // SetupParts and BringPartsToFront, which need the caption on the parent.
    if (Caption)
        Caption->SetParent(parent);
    TclCustomButton::SetParent(parent);
}

void TclCaptionButton::SetupParts()
{
    TclCustomButton::SetupParts();
    if (!Caption)
        return;
    // Auto size goes off before the placeholder text is set, so a repeated set-up keeps the size.
    Caption->SetAutoSize(false);
    Caption->SetTransparent(true);
    Caption->SetText(L" ");
    Caption->SetLayout(tlCenter);
    Caption->SetAlignment(taCenter);
    Caption->SetWordWrap(true);
    // GetHeight reads the face's height when there is a face, so the caption matches it.
    Caption->SetHeight(GetHeight());
    Caption->GetFont()->SetColor(NormalColor);
}

void TclCaptionButton::BringPartsToFront()
{
    // Raised before the base raises the face, which leaves the caption just under the face.
    if (Caption)
        Caption->BringToFront();
    TclCustomButton::BringPartsToFront();
}

void TclCaptionButton::SetAnchors(TAnchors anchors)
{
    TclCustomButton::SetAnchors(anchors);
    if (Caption)
        Caption->SetAnchors(anchors);
}

void TclCaptionButton::SetVisible(bool visible)
{
    TclCustomButton::SetVisible(visible);
    if (Caption)
        Caption->SetVisible(visible);
}

void TclCaptionButton::SetTop(int top)
{
    TclCustomButton::SetTop(top);
    if (Caption)
        Caption->SetTop(top);
}

void TclCaptionButton::SetLeft(int left)
{
    TclCustomButton::SetLeft(left);
    if (Caption)
        Caption->SetLeft(left);
}

void TclCaptionButton::SetHeight(int height)
{
    TclCustomButton::SetHeight(height);
    if (Caption)
        Caption->SetHeight(height);
}

void TclCaptionButton::SetWidth(int width)
{
    TclCustomButton::SetWidth(width);
    if (Caption)
        Caption->SetWidth(width);
}

bool TclCaptionButton::ShowCaptionColor(TColor color)
{
    // With no caption there is nothing to colour, and false tells the caller that no look was
    // drawn.
    if (!Caption)
        return false;
    Caption->GetFont()->SetColor(color);
    return true;
}

bool TclCaptionButton::ShowNormal()
{
    return ShowCaptionColor(NormalColor);
}
bool TclCaptionButton::ShowDisabled()
{
    return ShowCaptionColor(DisabledColor);
}
bool TclCaptionButton::ShowHover()
{
    return ShowCaptionColor(HoverColor);
}

void TclCaptionButton::SetFontCharset(BYTE charset)
{
    if (Caption)
        Caption->GetFont()->SetCharset(charset);
}

void TclCaptionButton::SetFontName(const std::wstring& name)
{
    if (Caption)
        Caption->GetFont()->SetName(name);
}

void TclCaptionButton::SetFontHeight(int height)
{
    if (Caption)
        Caption->GetFont()->SetHeight(height);
}

void TclCaptionButton::SetFontStyle(TFontStyles style)
{
    if (Caption)
        Caption->GetFont()->SetStyle(style);
}

void TclCaptionButton::SetCaption(const std::wstring& text)
{
    // The caption label holds the text; the face keeps its placeholder.
    if (Caption)
        Caption->SetText(text);
}

bool TclBoxCaptionButton::CreateParts()
{
    if (!TclCaptionButton::CreateParts())
        return false;
    // The box is made after the caption and face.
    return AddPart(Box, new (std::nothrow) TShape(PartOwner())) != nullptr;
}

void TclBoxCaptionButton::SetParent(TWinControl* parent)
{
    // The box is parented first for the same reason as the caption.
    if (Box)
        Box->SetParent(parent);
    TclCaptionButton::SetParent(parent);
}

void TclBoxCaptionButton::SetupParts()
{
    TclCaptionButton::SetupParts();
    if (!Box)
        return;
    Box->SetBrushStyle(bsSolid);
    Box->SetPenWidth(PenWidth);
    Box->SetShape(stRectangle);
}

void TclBoxCaptionButton::BringPartsToFront()
{
    // The box is raised before the caption and face, so it ends up lowest.
    if (Box)
        Box->BringToFront();
    TclCaptionButton::BringPartsToFront();
}

void TclBoxCaptionButton::SetAnchors(TAnchors anchors)
{
    TclCaptionButton::SetAnchors(anchors);
    if (Box)
        Box->SetAnchors(anchors);
}

void TclBoxCaptionButton::SetVisible(bool visible)
{
    TclCaptionButton::SetVisible(visible);
    if (Box)
        Box->SetVisible(visible);
}

void TclBoxCaptionButton::SetTop(int top)
{
    TclCaptionButton::SetTop(top);
    if (Box)
        Box->SetTop(top);
}

void TclBoxCaptionButton::SetLeft(int left)
{
    TclCaptionButton::SetLeft(left);
    if (Box)
        Box->SetLeft(left);
}

void TclBoxCaptionButton::SetHeight(int height)
{
    TclCaptionButton::SetHeight(height);
    if (Box)
        Box->SetHeight(height);
}

void TclBoxCaptionButton::SetWidth(int width)
{
    TclCaptionButton::SetWidth(width);
    if (Box)
        Box->SetWidth(width);
}

bool TclBoxCaptionButton::ShowBoxColors(bool shown, TColor brush, TColor pen)
{
    // The colours are applied whenever the box exists, even if the caption failed to show.
    if (Box) {
        Box->SetBrushColor(brush);
        Box->SetPenColor(pen);
    }
    // True only when the base drew and a box exists; for example, a freed caption gives false even
    // though the box was coloured.
    return shown && Box;
}

bool TclBoxCaptionButton::ShowNormal()
{
    // The base sets the caption colour first, then the box colours follow.
    return ShowBoxColors(TclCaptionButton::ShowNormal(), NormalBrushColor, NormalPenColor);
}

bool TclBoxCaptionButton::ShowDisabled()
{
    return ShowBoxColors(TclCaptionButton::ShowDisabled(), DisabledBrushColor, DisabledPenColor);
}

bool TclBoxCaptionButton::ShowHover()
{
    return ShowBoxColors(TclCaptionButton::ShowHover(), HoverBrushColor, HoverPenColor);
}
