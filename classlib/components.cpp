/*
 * Keeps TComponent's ownership tree and free-notification links. An owner deletes its components
 * newest first. Free-notification links are kept on both sides, so either object's destruction
 * removes itself from the other's list and calls the other's Notification with opRemove.
 */
#include "components.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    NotifyFreed();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    // Re-read the end every time: deleting one component may delete others.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        // Cleared first so the child's destructor does not call RemoveComponent on this list.
        last->FOwner = nullptr;
        delete last;
    }
}

void TComponent::InsertComponent(TComponent* component)
{
    component->FOwner = this;
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
    component->FOwner = nullptr;
}

namespace {

void EraseOne(std::vector<TComponent*>& list, TComponent* component)
{
    auto it = std::find(list.begin(), list.end(), component);
    if (it != list.end())
        list.erase(it);
}

} // namespace

void TComponent::FreeNotification(TComponent* component)
{
    // Null and self are ignored, and an existing link is not added again, so each pair appears
    // once on each side.
    if (!component || component == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) != FFreeNotifies.end())
        return;
    FFreeNotifies.push_back(component);
    component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    EraseOne(FFreeNotifies, component);
    EraseOne(component->FFreeNotifies, this);
}

void TComponent::NotifyFreed()
{
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The back-link goes before Notification runs, so the other side never sees this object in
        // its list during the call.
        EraseOne(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
}
