/*
 * Defines a button that lays a rectangle shape over the base button's parts and paints it from
 * face, shade and border colours. Its parent, visibility, position and size setters are also
 * passed to the shape, so the shape follows the button. Normal, hover and disabled each choose a
 * brush and a pen colour. The shape exists only after CreateParts succeeds; before that, each
 * override reaches only the base.
 */
#include "tcllogocolorbutton.h"

#include <new>

TclLogoColorButton::TclLogoColorButton(TComponent* owner)
    : TclCustomButton(owner)
{
}

bool TclLogoColorButton::CreateParts()
{
    if (!TclCustomButton::CreateParts())
        return false;
    // Swatch and the new shape go to AddPart; a null result makes CreateParts fail.
    return AddPart(Swatch, new (std::nothrow) TShape(PartOwner())) != nullptr;
}

void TclLogoColorButton::SetParent(TWinControl* parent)
{
    if (Swatch)
        Swatch->SetParent(parent);
    TclCustomButton::SetParent(parent);
}

void TclLogoColorButton::SetVisible(bool visible)
{
    TclCustomButton::SetVisible(visible);
    if (Swatch)
        Swatch->SetVisible(visible);
}

void TclLogoColorButton::SetTop(int top)
{
    TclCustomButton::SetTop(top);
    if (Swatch)
        Swatch->SetTop(top);
}

void TclLogoColorButton::SetLeft(int left)
{
    TclCustomButton::SetLeft(left);
    if (Swatch)
        Swatch->SetLeft(left);
}

void TclLogoColorButton::SetHeight(int height)
{
    TclCustomButton::SetHeight(height);
    if (Swatch)
        Swatch->SetHeight(height);
}

void TclLogoColorButton::SetWidth(int width)
{
    TclCustomButton::SetWidth(width);
    if (Swatch)
        Swatch->SetWidth(width);
}

void TclLogoColorButton::BringPartsToFront()
{
    // The shape comes forward first, so anything the base brings forward afterwards lies over it.
    if (Swatch)
        Swatch->BringToFront();
    TclCustomButton::BringPartsToFront();
}

void TclLogoColorButton::SetupParts()
{
    TclCustomButton::SetupParts();
    if (!Swatch)
        return;
    Swatch->SetBrushStyle(bsSolid);
    Swatch->SetPenWidth(PenWidth);
    Swatch->SetShape(stRectangle);
}

bool TclLogoColorButton::Paint(TColor brush, TColor outline)
{
    if (!Swatch)
        return false;
    Swatch->SetBrushColor(brush);
    Swatch->SetPenColor(outline);
    return true;
}

bool TclLogoColorButton::ShowNormal()
{
    // The pen matches the brush, so no outline shows.
    return Paint(FaceColor, FaceColor);
}

bool TclLogoColorButton::ShowHover()
{
    // Hover keeps the face and draws the outline in the fixed hover colour.
    return Paint(FaceColor, LogoColorButton_HoverOutline);
}

bool TclLogoColorButton::ShowDisabled()
{
    // A selected swatch keeps its face inside its border colour; any other disabled swatch is
    // filled and outlined in its shade.
    if (Selected)
        return Paint(FaceColor, BorderColor);
    return Paint(ShadeColor, ShadeColor);
}
