/*
 * Check buttons built on TclImageButton. Each check state has its own normal, disabled and hover
 * picture ids, and the Show overrides pick the id for the current State before the base loads it.
 * Click toggles between unchecked and checked, and SetState sets any of the three states; both
 * fire OnStateChange and then redraw through UpdateImage. The caption variant adds a TLabel placed
 * Gap pixels right of the picture, widens the face to cover both, and recolours the label with
 * each look.
 */
#include "checkbuttons.h"

#include <new>

TclCheckButton::TclCheckButton(TComponent* owner)
    : TclImageButton(owner)
{
}

void TclCheckButton::SetupParts()
{
    // The unchecked normal picture is the first one shown and sizes the button.
    NormalImageId = UncheckedIds.Normal;
    DisabledImageId = UncheckedIds.Disabled;
    HoverImageId = UncheckedIds.Hover;
    TclImageButton::SetupParts();
}

// The pointer to member selects the look, so one switch serves all three. For example, in
// CheckThird with ThirdIds.Hover -1 and CheckedIds.Hover 12 the result is 12. Any State outside
// the three values gets the unchecked pictures.
int TclCheckButton::StateImageId(int CheckLookIds::*look) const
{
    switch (State) {
    case CheckChecked:
        return CheckedIds.*look;
    case CheckThird:
        return ThirdIds.*look != -1 ? ThirdIds.*look : CheckedIds.*look;
    default:
        return UncheckedIds.*look;
    }
}

bool TclCheckButton::ShowNormal()
{
    // This always reports shown, so UpdateImage's fallback ends here. An id of -1 leaves the
    // current picture in place, because the loader rejects it.
    LoadStateImage(StateImageId(&CheckLookIds::Normal));
    return true;
}

bool TclCheckButton::ShowDisabled()
{
    return ShowLook(StateImageId(&CheckLookIds::Disabled));
}
bool TclCheckButton::ShowHover()
{
    return ShowLook(StateImageId(&CheckLookIds::Hover));
}

void TclCheckButton::Click()
{
    // Only CheckUnchecked moves to checked, so a click in the third state goes to unchecked, the
    // same as a click in the checked state.
    State = State == CheckUnchecked ? CheckChecked : CheckUnchecked;
    // OnStateChange fires before the base Click runs, so its handler already sees the new State;
    // the picture is updated last.
    OnStateChange(this);
    TclImageButton::Click();
    UpdateImage();
}

void TclCheckButton::SetState(uint8_t state)
{
    // Values above CheckThird, and the state already held, return without an event or redraw.
    if (state > CheckThird || state == State)
        return;
    State = state;
    OnStateChange(this);
    UpdateImage();
}

TclCaptionCheckButton::TclCaptionCheckButton(TComponent* owner)
    : TclCheckButton(owner)
{
}

bool TclCaptionCheckButton::CreateParts()
{
    if (!TclImageButton::CreateParts())
        return false;
    // The caption is added after the image part; creation reports failure when AddPart yields null
    // for it.
    return AddPart(Caption, new (std::nothrow) TLabel(PartOwner())) != nullptr;
}

void TclCaptionCheckButton::SetParent(TWinControl* parent)
{
    if (Caption)
        Caption->SetParent(parent);
    TclImageButton::SetParent(parent);
}

void TclCaptionCheckButton::SetupParts()
{
    TclCheckButton::SetupParts();
    if (!Caption || !Image)
        return;
    // The height is read after the base setup has loaded the unchecked normal picture into the
    // auto-sized image.
    int height = Image->GetPicture()->Height();
    Caption->SetTransparent(true);
    Caption->SetText(L" ");
    Caption->SetAutoSize(false);
    Caption->SetLayout(tlCenter);
    Caption->SetAlignment(taCenter);
    Caption->Constraints.SetMinHeight(height);
    Caption->Constraints.SetMaxHeight(height);
    // Its width follows its text from now on; its height stays the picture's.
    Caption->SetAutoSize(true);
    // The caption is placed first, because UpdateWidth reads the caption's left.
    PlaceCaption();
    UpdateWidth();
}

void TclCaptionCheckButton::BringPartsToFront()
{
    if (Image)
        Image->BringToFront();
    if (Caption)
        Caption->BringToFront();
    // This calls TclCustomButton directly: TclImageButton's version would raise the image again,
    // above the caption.
    TclCustomButton::BringPartsToFront();
}

void TclCaptionCheckButton::SetAnchors(TAnchors anchors)
{
    TclCheckButton::SetAnchors(anchors);
    if (Caption)
        Caption->SetAnchors(anchors);
}

void TclCaptionCheckButton::SetVisible(bool visible)
{
    TclCheckButton::SetVisible(visible);
    if (Caption)
        Caption->SetVisible(visible);
}

void TclCaptionCheckButton::SetTop(int top)
{
    // The caption shares the picture's top, since its height is fixed to the picture's.
    TclCheckButton::SetTop(top);
    if (Caption)
        Caption->SetTop(top);
}

void TclCaptionCheckButton::SetLeft(int left)
{
    TclCheckButton::SetLeft(left);
    // The caption's left is recomputed from the image's new left rather than taken from the
    // argument.
    PlaceCaption();
}

void TclCaptionCheckButton::PlaceCaption()
{
    if (Caption && Image)
        Caption->SetLeft(Image->GetLeft() + Image->GetWidth() + Gap);
}

void TclCaptionCheckButton::UpdateWidth()
{
    if (!Caption || !Image)
        return;
    // The check button's own SetWidth ignores sizes: the base places control and face.
    TclCustomButton::SetWidth(Caption->GetLeft() + Caption->GetWidth() - Image->GetLeft());
}

void TclCaptionCheckButton::SetCaption(const std::wstring& text)
{
    if (Caption)
        Caption->SetText(text);
    // The auto-sized label changes width with its text, so the face is widened again after every
    // caption change.
    UpdateWidth();
}

void TclCaptionCheckButton::SetFontCharset(BYTE charset)
{
    if (Caption)
        Caption->GetFont()->SetCharset(charset);
}

void TclCaptionCheckButton::SetFontName(const std::wstring& name)
{
    if (Caption)
        Caption->GetFont()->SetName(name);
}

void TclCaptionCheckButton::SetFontHeight(int height)
{
    if (Caption)
        Caption->GetFont()->SetHeight(height);
}

void TclCaptionCheckButton::SetFontStyle(TFontStyles style)
{
    if (Caption)
        Caption->GetFont()->SetStyle(style);
}

bool TclCaptionCheckButton::ShowNormal()
{
    // The base loads the picture and reports whether the look had one; the caption takes the
    // look's colour only when it did.
    return ColourCaption(Caption, TclCheckButton::ShowNormal(), NormalColor);
}
bool TclCaptionCheckButton::ShowDisabled()
{
    return ColourCaption(Caption, TclCheckButton::ShowDisabled(), DisabledColor);
}
bool TclCaptionCheckButton::ShowHover()
{
    return ColourCaption(Caption, TclCheckButton::ShowHover(), HoverColor);
}
