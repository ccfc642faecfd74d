/*
 * Extends the image caption button with a mark image that sits beside it on the same parent and is
 * moved and shown along with the button, plus a drop-down state that clicks right of
 * StripButton_ArrowX toggle. OnDropDown is raised on every open and every close, and the listener
 * reads DropDownOpen to tell which one happened.
 */
#include "tclstripbutton.h"

#include "bcimageutil.h"

#include <new>

TclStripButton::TclStripButton(TComponent* owner)
    : TclImageCaptionButton(owner)
{
}

bool TclStripButton::CreateParts()
{
    if (!TclImageCaptionButton::CreateParts())
        return false;
    return AddPart(Mark, new (std::nothrow) TImage(PartOwner())) != nullptr;
}

void TclStripButton::SetParent(TWinControl* parent)
{
    // The mark is a sibling on the button's parent, not a child of the button.
    if (Mark)
        Mark->SetParent(parent);
    TclImageCaptionButton::SetParent(parent);
}

void TclStripButton::SetVisible(bool visible)
{
    TclImageCaptionButton::SetVisible(visible);
    if (Mark)
        Mark->SetVisible(visible);
    // Showing or hiding the button always closes its drop-down.
    CloseDropDown();
}

void TclStripButton::SetTop(int top)
{
    TclImageCaptionButton::SetTop(top);
    if (Mark)
        Mark->SetTop(top + StripButton_MarkTop);
}

// The mark follows the button at fixed offsets: a button at left 100 puts the mark at 186.
void TclStripButton::SetLeft(int left)
{
    TclImageCaptionButton::SetLeft(left);
    if (Mark)
        Mark->SetLeft(left + StripButton_MarkLeft);
}

void TclStripButton::BringPartsToFront()
{
    if (Image)
        Image->BringToFront();
    if (Caption)
        Caption->BringToFront();
    if (Mark)
        Mark->BringToFront();
    TclCustomButton::BringPartsToFront();
}

void TclStripButton::SetupParts()
{
    TclImageCaptionButton::SetupParts();
    if (Caption) {
        Caption->SetAlignment(taLeftJustify);
        CaptionLeft = StripButton_CaptionLeft;
    }
    if (!Mark)
        return;
    Mark->SetAutoSize(false);
    Mark->SetStretch(true);
    Mark->SetWidth(StripButton_MarkWidth);
    Mark->SetHeight(StripButton_MarkHeight);
}

void TclStripButton::ShowMark(int id)
{
    // Skipping the current id avoids reloading the same picture on each change of look.
    if (!Mark || id == CurrentMarkId)
        return;
    CurrentMarkId = id;
    BcImage_LoadImageResource(Mark, id, ImageKind);
}

bool TclStripButton::ShowNormal()
{
    // The selected edge keeps the pressed look while the mouse is elsewhere.
    if (Highlighted)
        return ShowPressed();
    const bool shown = TclImageCaptionButton::ShowNormal();
    ShowMark(StripButton_MarkNormal);
    return shown;
}

bool TclStripButton::ShowDisabled()
{
    const bool shown = TclImageCaptionButton::ShowDisabled();
    if (shown)
        ShowMark(StripButton_MarkDisabled);
    return shown;
}

bool TclStripButton::ShowHover()
{
    const bool shown = TclImageCaptionButton::ShowHover();
    if (shown)
        ShowMark(StripButton_MarkHover);
    return shown;
}

bool TclStripButton::ShowPressed()
{
    const bool shown = TclImageCaptionButton::ShowPressed();
    // The mark shows the open picture only while the drop-down is open.
    if (shown)
        ShowMark(DropDownOpen ? StripButton_MarkOpen : StripButton_MarkHover);
    return shown;
}

void TclStripButton::Click()
{
    // The click event selects the edge, which closes the drop-down; the
    // toggle after it therefore opens it whenever the mark was hit.
    TclImageCaptionButton::Click();
    if (IsArrowHit())
        ToggleDropDown();
}

void TclStripButton::ToggleDropDown()
{
    if (DropDownOpen)
        CloseDropDown();
    else
        OpenDropDown();
}

void TclStripButton::SetHighlighted(bool highlighted)
{
    if (highlighted == Highlighted)
        return;
    Highlighted = highlighted;
    // Losing the highlight closes the drop-down, and closing it also redraws the button.
    if (highlighted)
        UpdateImage();
    else
        CloseDropDown();
}

bool TclStripButton::IsArrowHit() const
{
    POINT cursor = {};
    if (!GetCursorPos(&cursor))
        return false;
    // A client x above 80 counts as the mark; when the cursor position cannot be read, the click
    // counts as off it.
    return ScreenToClient(cursor).x > StripButton_ArrowX;
}

void TclStripButton::OpenDropDown()
{
    DropDownOpen = true;
    OnDropDown(this);
    UpdateImage();
}

void TclStripButton::CloseDropDown()
{
    DropDownOpen = false;
    OnDropDown(this);
    UpdateImage();
}
