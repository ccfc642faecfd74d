/*
 * Base of the part-built buttons: a transparent label, the face, is kept in front and receives
 * mouse enter, leave and click. These set Hover, redraw through the virtual Show operations and
 * call OnClick. Geometry, enabled state, cursor and hint are read from the face when there is one,
 * falling back to the control, and setters write to both. SetParent drives the set-up: SetupParts
 * and BringPartsToFront run at every call with a non-null parent. The cursor follows whether the
 * button is enabled and has a click handler.
 */
#include "tclcustombutton.h"

#include <new>

TclCustomButton::TclCustomButton(TComponent* owner)
    : TclCustomControl(owner)
{
}

bool TclCustomButton::CreateParts()
{
    return AddPart(Face, new (std::nothrow) TLabel(PartOwner())) != nullptr;
}

void TclCustomButton::SetParent(TWinControl* parent)
{
    // The control and the face are parented first; with a null parent the parts are only detached
    // and nothing is set up.
    TclCustomControl::SetParent(parent);
    if (Face)
        Face->SetParent(parent);
    if (!parent)
        return;
    SetupParts();
    BringPartsToFront();
}

void TclCustomButton::SetupParts()
{
    if (!Face)
        return;
    // Auto size goes off before the text is set, so a repeated set-up keeps the size.
    Face->SetAutoSize(false);
    Face->SetTransparent(true);
    Face->SetText(L" ");
    Face->SetLayout(tlCenter);
    Face->SetAlignment(taCenter);
    Face->SetWordWrap(true);
    // These handlers are bound to this button; the base destructor clears them if the face
    // outlives it.
    Face->OnMouseEnter = MakeEvent<&TclCustomButton::FaceEnter>(this);
    Face->OnMouseLeave = MakeEvent<&TclCustomButton::FaceLeave>(this);
    Face->OnClick = MakeEvent<&TclCustomButton::FaceClick>(this);
}

void TclCustomButton::BringPartsToFront()
{
    if (Face)
        Face->BringToFront();
}

void TclCustomButton::SetAnchors(TAnchors anchors)
{
    TclCustomControl::SetAnchors(anchors);
    if (Face)
        Face->SetAnchors(anchors);
}

void TclCustomButton::SetVisible(bool visible)
{
    TclCustomControl::SetVisible(visible);
    if (Face)
        Face->SetVisible(visible);
    // A hidden button is not redrawn; a shown one picks its look by enabled state first, then
    // hover.
    if (!visible)
        return;
    if (!GetEnabled())
        ShowDisabled();
    else if (Hover)
        ShowHover();
    else
        ShowNormal();
}

int TclCustomButton::GetTop() const
{
    return Face ? Face->GetTop() : TclCustomControl::GetTop();
}
int TclCustomButton::GetLeft() const
{
    return Face ? Face->GetLeft() : TclCustomControl::GetLeft();
}
int TclCustomButton::GetHeight() const
{
    return Face ? Face->GetHeight() : TclCustomControl::GetHeight();
}
int TclCustomButton::GetWidth() const
{
    return Face ? Face->GetWidth() : TclCustomControl::GetWidth();
}

void TclCustomButton::SetTop(int top)
{
    TclCustomControl::SetTop(top);
    if (Face)
        Face->SetTop(top);
}

void TclCustomButton::SetLeft(int left)
{
    TclCustomControl::SetLeft(left);
    if (Face)
        Face->SetLeft(left);
}

void TclCustomButton::SetHeight(int height)
{
    TclCustomControl::SetHeight(height);
    if (Face)
        Face->SetHeight(height);
}

void TclCustomButton::SetWidth(int width)
{
    TclCustomControl::SetWidth(width);
    if (Face)
        Face->SetWidth(width);
}

bool TclCustomButton::GetEnabled() const
{
    return Face ? Face->GetEnabled() : TclCustomControl::GetEnabled();
}

void TclCustomButton::SetEnabled(bool enabled)
{
    TclCustomControl::SetEnabled(enabled);
    if (Face)
        Face->SetEnabled(enabled);
    // GetEnabled reads the face, so the cursor is recomputed only after the face has changed.
    UpdateCursor();
    // Enabling shows the normal look even under the mouse, until it leaves and enters again.
    if (enabled)
        ShowNormal();
    else
        ShowDisabled();
}

TCursor TclCustomButton::GetCursor() const
{
    return Face ? Face->GetCursor() : TclCustomControl::GetCursor();
}

void TclCustomButton::SetCursor(TCursor cursor)
{
    // Only the face receives the cursor; the control's own cursor stays as it was.
    if (Face)
        Face->SetCursor(cursor);
}

bool TclCustomButton::GetShowHint() const
{
    // Without a face there is no hint: false and an empty string.
    return Face ? Face->GetShowHint() : false;
}

void TclCustomButton::SetShowHint(bool show)
{
    if (Face)
        Face->SetShowHint(show);
}

std::wstring TclCustomButton::GetHint() const
{
    return Face ? Face->GetHint() : std::wstring();
}

void TclCustomButton::SetHint(const std::wstring& hint)
{
    if (Face)
        Face->SetHint(hint);
}

TNotifyEvent TclCustomButton::GetOnClick() const
{
    return OnClick;
}

void TclCustomButton::SetOnClick(const TNotifyEvent& event)
{
    OnClick = event;
    // Whether the button is clickable depends on OnClick, so the cursor follows each change.
    UpdateCursor();
}

void TclCustomButton::MouseEnter()
{
    Hover = true;
    UpdateState();
}

void TclCustomButton::MouseLeave()
{
    Hover = false;
    UpdateState();
}

void TclCustomButton::UpdateState()
{
    // A disabled button is neither redrawn nor reported through OnStateChange.
    if (!GetEnabled())
        return;
    if (Hover)
        ShowHover();
    else
        ShowNormal();
    OnStateChange(this);
}

void TclCustomButton::Click()
{
    OnClick(this);
}

void TclCustomButton::UpdateCursor()
{
    // Either half of the event counts as a handler; for example, an enabled button without one
    // shows crDefault.
    const bool clickable = OnClick.Code != nullptr || OnClick.Data != nullptr;
    SetCursor(GetEnabled() && clickable ? ActiveCursor : crDefault);
}
