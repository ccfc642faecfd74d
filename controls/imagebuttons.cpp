/*
 * An image button adds a TImage part over TclCustomButton's face and swaps its picture by look.
 * UpdateImage chooses pressed, hover, disabled or normal from the Pressed and Hover flags and the
 * enabled state. Each Show method reports whether its look had a picture, so UpdateImage can fall
 * back to normal. Position, visibility and anchors are passed on to the image, and the size
 * follows the picture unless Stretch is set. The caption variant adds a TLabel that either sits at
 * an offset at its own size or, with FillCaption, fills the button with centred, wrapped text,
 * recoloured with each look.
 */
#include "imagebuttons.h"

#include "bcimageutil.h"

#include <new>

TclImageButton::TclImageButton(TComponent* owner)
    : TclCustomButton(owner)
{
}

bool TclImageButton::CreateParts()
{
    if (!TclCustomButton::CreateParts())
        return false;
    // Creation fails when AddPart yields null for the new image.
    return AddPart(Image, new (std::nothrow) TImage(PartOwner())) != nullptr;
}

void TclImageButton::SetParent(TWinControl* parent)
{
    if (Image)
        Image->SetParent(parent);
    TclCustomButton::SetParent(parent);
}

void TclImageButton::SetupParts()
{
    TclCustomButton::SetupParts();
    if (!Face || !Image)
        return;
    Face->OnMouseDown = MakeEvent<&TclImageButton::FaceMouseDown>(this);
    Face->OnMouseUp = MakeEvent<&TclImageButton::FaceMouseUp>(this);
    Image->SetAutoSize(true);
    // With auto size on, loading the normal picture sizes the image, and that size then sizes the
    // button.
    LoadStateImage(NormalImageId);
    // The control and the face take the picture's size; the image has it already.
    TclCustomButton::SetHeight(Image->GetPicture()->Height());
    TclCustomButton::SetWidth(Image->GetPicture()->Width());
    // Stretch is switched on only after sizing, so the image keeps the picture's size until a
    // later SetHeight or SetWidth gives it another.
    if (Stretch) {
        Image->SetAutoSize(false);
        Image->SetStretch(true);
    }
}

void TclImageButton::BringPartsToFront()
{
    if (Image)
        Image->BringToFront();
    TclCustomButton::BringPartsToFront();
}

void TclImageButton::SetAnchors(TAnchors anchors)
{
    TclCustomButton::SetAnchors(anchors);
    if (Image)
        Image->SetAnchors(anchors);
}

void TclImageButton::SetVisible(bool visible)
{
    TclCustomButton::SetVisible(visible);
    if (Image)
        Image->SetVisible(visible);
}

void TclImageButton::SetTop(int top)
{
    TclCustomButton::SetTop(top);
    if (Image)
        Image->SetTop(top);
}

void TclImageButton::SetLeft(int left)
{
    TclCustomButton::SetLeft(left);
    if (Image)
        Image->SetLeft(left);
}

void TclImageButton::SetHeight(int height)
{
    // Without Stretch, a size change reaches neither the control nor the image.
    if (!Stretch)
        return;
    TclCustomButton::SetHeight(height);
    if (Image)
        Image->SetHeight(height);
}

void TclImageButton::SetWidth(int width)
{
    if (!Stretch)
        return;
    TclCustomButton::SetWidth(width);
    if (Image)
        Image->SetWidth(width);
}

void TclImageButton::SetEnabled(bool enabled)
{
    TclCustomButton::SetEnabled(enabled);
    // The redraw makes the disabled picture appear or give way.
    UpdateImage();
}

void TclImageButton::SetCaption(const std::wstring& text)
{
    // Here the caption becomes a tooltip rather than drawn text; the caption variant overrides
    // this.
    SetShowHint(true);
    SetHint(text);
}

void TclImageButton::MouseEnter()
{
    Hover = true;
    UpdateImage();
}

void TclImageButton::MouseLeave()
{
    Hover = false;
    UpdateImage();
}

void TclImageButton::LoadStateImage(int id)
{
    // Asking for the current id again does not reload the resource. CurrentImageId is updated even
    // when the load then fails.
    if (id == CurrentImageId || !Image)
        return;
    CurrentImageId = id;
    BcImage_LoadImageResource(Image, id, ImageKind);
}

bool TclImageButton::ShowLook(int id)
{
    // -1 means the look has no picture; false lets UpdateImage fall back to normal.
    if (id == -1)
        return false;
    LoadStateImage(id);
    return true;
}

bool TclImageButton::ColourCaption(TLabel* caption, bool shown, TColor color)
{
    // The colour changes only when the look was shown, so a look without a picture leaves the
    // colour to the fallback.
    if (shown && caption)
        caption->GetFont()->SetColor(color);
    return shown;
}

bool TclImageButton::ShowNormal()
{
    // The normal look always reports shown, which ends UpdateImage's chain.
    LoadStateImage(NormalImageId);
    return true;
}

bool TclImageButton::ShowDisabled()
{
    return ShowLook(DisabledImageId);
}
bool TclImageButton::ShowHover()
{
    return ShowLook(HoverImageId);
}
bool TclImageButton::ShowPressed()
{
    return ShowLook(PressedImageId);
}

void TclImageButton::MouseDown(TMouseButton, TShiftState shift, int, int)
{
    // Only a press with the left button held counts.
    if (!(shift & ssLeft))
        return;
    Pressed = true;
    UpdateImage();
}

void TclImageButton::MouseUp(TMouseButton, TShiftState shift, int, int)
{
    // This proceeds only once the left button is no longer held and a press was recorded.
    if ((shift & ssLeft) || !Pressed)
        return;
    Pressed = false;
    UpdateImage();
}

void TclImageButton::UpdateImage()
{
    if (GetEnabled()) {
        // Example: enabled, Pressed with PressedImageId -1, and Hover with HoverImageId 7 shows
        // picture 7; with no hover picture either, the normal picture is shown.
        if (Pressed && ShowPressed())
            return;
        if (Hover && ShowHover())
            return;
    } else if (ShowDisabled()) {
        return;
    }
    ShowNormal();
}

TclImageCaptionButton::TclImageCaptionButton(TComponent* owner)
    : TclImageButton(owner)
{
}

bool TclImageCaptionButton::CreateParts()
{
    if (!TclImageButton::CreateParts())
        return false;
    return AddPart(Caption, new (std::nothrow) TLabel(PartOwner())) != nullptr;
}

void TclImageCaptionButton::SetParent(TWinControl* parent)
{
    if (Caption)
        Caption->SetParent(parent);
    TclImageButton::SetParent(parent);
}

void TclImageCaptionButton::SetupParts()
{
    TclImageButton::SetupParts();
    if (!Caption)
        return;
    Caption->SetTransparent(true);
    // Without FillCaption, the label sizes to its text and sits at the CaptionTop and CaptionLeft
    // offsets.
    if (!FillCaption) {
        Caption->SetAutoSize(true);
        return;
    }
    Caption->SetAutoSize(false);
    Caption->SetText(L" ");
    Caption->SetLayout(tlCenter);
    Caption->SetAlignment(taCenter);
    Caption->SetWordWrap(true);
    // The offsets are zeroed so the filling label lies exactly over the button when SetTop and
    // SetLeft move it.
    CaptionTop = 0;
    CaptionLeft = 0;
}

void TclImageCaptionButton::BringPartsToFront()
{
    if (Image)
        Image->BringToFront();
    if (Caption)
        Caption->BringToFront();
    // This skips TclImageButton's version, which would raise the image above the caption again.
    TclCustomButton::BringPartsToFront();
}

void TclImageCaptionButton::SetAnchors(TAnchors anchors)
{
    TclImageButton::SetAnchors(anchors);
    if (Caption)
        Caption->SetAnchors(anchors);
}

void TclImageCaptionButton::SetVisible(bool visible)
{
    TclImageButton::SetVisible(visible);
    if (Caption)
        Caption->SetVisible(visible);
}

void TclImageCaptionButton::SetTop(int top)
{
    TclImageButton::SetTop(top);
    if (Caption)
        Caption->SetTop(top + CaptionTop);
}

void TclImageCaptionButton::SetLeft(int left)
{
    TclImageButton::SetLeft(left);
    if (Caption)
        Caption->SetLeft(left + CaptionLeft);
}

void TclImageCaptionButton::SetHeight(int height)
{
    TclImageButton::SetHeight(height);
    // A filling caption takes the height even when the base ignores it because Stretch is off.
    if (Caption && FillCaption)
        Caption->SetHeight(height);
}

void TclImageCaptionButton::SetWidth(int width)
{
    TclImageButton::SetWidth(width);
    if (Caption && FillCaption)
        Caption->SetWidth(width);
}

bool TclImageCaptionButton::ShowNormal()
{
    return ColourCaption(Caption, TclImageButton::ShowNormal(), NormalColor);
}
bool TclImageCaptionButton::ShowDisabled()
{
    return ColourCaption(Caption, TclImageButton::ShowDisabled(), DisabledColor);
}
bool TclImageCaptionButton::ShowHover()
{
    return ColourCaption(Caption, TclImageButton::ShowHover(), HoverColor);
}
bool TclImageCaptionButton::ShowPressed()
{
    return ColourCaption(Caption, TclImageButton::ShowPressed(), PressedColor);
}

void TclImageCaptionButton::SetFontCharset(BYTE charset)
{
    if (Caption)
        Caption->GetFont()->SetCharset(charset);
}

void TclImageCaptionButton::SetFontName(const std::wstring& name)
{
    if (Caption)
        Caption->GetFont()->SetName(name);
}

void TclImageCaptionButton::SetFontHeight(int height)
{
    if (Caption)
        Caption->GetFont()->SetHeight(height);
}

void TclImageCaptionButton::SetFontStyle(TFontStyles style)
{
    if (Caption)
        Caption->GetFont()->SetStyle(style);
}

void TclImageCaptionButton::SetCaption(const std::wstring& text)
{
    // This replaces the base's hint behaviour: the text is drawn by the label.
    if (Caption)
        Caption->SetText(text);
}
