/*
 * Base control whose property accessors are plain forwards to TControl, made virtual so that
 * subclasses can mirror each change onto their parts. It also tracks those parts. AddPart records
 * each part with its slot and a function that clears the slot, and asks the part for free
 * notification. Notification with opRemove nulls the slot and drops the record. The destructor
 * unhooks the events that still call this control from parts that outlive it.
 */
#include "tclcustomcontrol.h"

#include <algorithm>

TclCustomControl::TclCustomControl(TComponent* owner)
    : TControl(owner)
{
}

TclCustomControl::~TclCustomControl()
{
    // FParts holds only parts that are still alive, because freed ones are erased in Notification.
    for (const PartSlot& entry : FParts) {
        UnbindPart(entry.Part);
        // Cancelling the notification stops a part freed later from notifying a control that no
        // longer exists.
        entry.Part->RemoveFreeNotification(this);
    }
}

void TclCustomControl::SetParent(TWinControl* parent)
{
    TControl::SetParent(parent);
}
void TclCustomControl::SetAnchors(TAnchors anchors)
{
    TControl::SetAnchors(anchors);
}
void TclCustomControl::SetAlign(TAlign align)
{
    TControl::SetAlign(align);
}
bool TclCustomControl::GetVisible() const
{
    return TControl::GetVisible();
}
void TclCustomControl::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
}
int TclCustomControl::GetTop() const
{
    return TControl::GetTop();
}
void TclCustomControl::SetTop(int top)
{
    TControl::SetTop(top);
}
int TclCustomControl::GetLeft() const
{
    return TControl::GetLeft();
}
void TclCustomControl::SetLeft(int left)
{
    TControl::SetLeft(left);
}
int TclCustomControl::GetHeight() const
{
    return TControl::GetHeight();
}
void TclCustomControl::SetHeight(int height)
{
    TControl::SetHeight(height);
}
int TclCustomControl::GetWidth() const
{
    return TControl::GetWidth();
}
void TclCustomControl::SetWidth(int width)
{
    TControl::SetWidth(width);
}
bool TclCustomControl::GetEnabled() const
{
    return TControl::GetEnabled();
}
void TclCustomControl::SetEnabled(bool enabled)
{
    TControl::SetEnabled(enabled);
}
TCursor TclCustomControl::GetCursor() const
{
    return TControl::GetCursor();
}
void TclCustomControl::SetCursor(TCursor cursor)
{
    TControl::SetCursor(cursor);
}
bool TclCustomControl::GetShowHint() const
{
    return TControl::GetShowHint();
}
void TclCustomControl::SetShowHint(bool show)
{
    TControl::SetShowHint(show);
}
std::wstring TclCustomControl::GetHint() const
{
    return TControl::GetHint();
}
void TclCustomControl::SetHint(const std::wstring& hint)
{
    TControl::SetHint(hint);
}
TNotifyEvent TclCustomControl::GetOnClick() const
{
    // This is TControl's own event; TclCustomButton overrides these with its own field.
    return TControl::OnClick;
}
void TclCustomControl::SetOnClick(const TNotifyEvent& event)
{
    TControl::OnClick = event;
}

TComponent* TclCustomControl::PartOwner()
{
    TComponent* owner = GetOwner();
    // For example, a control owned by a form gives its parts to the form; with no owner, the parts
    // are freed with the control itself.
    return owner ? owner : this;
}

void TclCustomControl::TrackPart(TControl* part, void* slot, void (*clear)(void*))
{
    FParts.push_back(PartSlot { part, slot, clear });
    part->FreeNotification(this);
}

void TclCustomControl::Notification(TComponent* component, TOperation operation)
{
    // The base runs first, and only removals matter here.
    TControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    auto gone = [component](const PartSlot& entry) { return entry.Part == component; };
    for (const PartSlot& entry : FParts) {
        // Slots are cleared before the records go, since clearing needs the record's slot and
        // function.
        if (gone(entry))
            entry.Clear(entry.Slot);
    }
    // The same predicate drops every record of that component, including any duplicates.
    FParts.erase(std::remove_if(FParts.begin(), FParts.end(), gone), FParts.end());
}

namespace {

template <typename Event> void ClearIfBoundTo(Event& event, const void* data)
{
    // Only events whose data pointer is this control are reset; handlers bound to other objects
    // are kept.
    if (event.Data == data)
        event = Event();
}

} // namespace

void TclCustomControl::UnbindPart(TControl* part)
{
    const void* self = static_cast<const void*>(this);
    ClearIfBoundTo(part->OnClick, self);
    ClearIfBoundTo(part->OnMouseDown, self);
    ClearIfBoundTo(part->OnMouseMove, self);
    ClearIfBoundTo(part->OnMouseUp, self);
    ClearIfBoundTo(part->OnMouseEnter, self);
    ClearIfBoundTo(part->OnMouseLeave, self);
}
