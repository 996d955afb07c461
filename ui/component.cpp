#include "ui/component.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/errors.h"

namespace quorvel {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return SameTextIgnoringCase(a, b); }

void Erase(std::vector<TComponent*>& list, TComponent* component) {
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    // Everyone that asked about this component hears of its end first, so
    // no reference to it outlives it.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        Erase(freeNotifies_, other);
        Erase(other->freeNotifies_, this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* component : components_) {
        if (SameNameIgnoringCase(component->name_, name)) return component;
    }
    return nullptr;
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this) throw Exception("A component named " + name + " already exists");
    }
    name_ = name;
}

void TComponent::BeginLoading() {
    reading_ = true;
    loading_ = true;
}

void TComponent::Loaded() {
    reading_ = false;
    loading_ = false;
}

void TComponent::AbandonLoading() {
    reading_ = false;
    loading_ = false;
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    // Every request is kept, also a second one for the same pair: a label
    // asks about its focus control and the edit that keeps the label asks
    // about the label, and either may withdraw without silencing the other.
    freeNotifies_.push_back(other);
    other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    // Withdraws one request; the link runs both ways, so one entry goes
    // from each side.
    const auto mine = std::find(freeNotifies_.begin(), freeNotifies_.end(), other);
    if (mine == freeNotifies_.end()) return;
    freeNotifies_.erase(mine);
    const auto theirs = std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this);
    if (theirs != other->freeNotifies_.end()) other->freeNotifies_.erase(theirs);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // An owner passes the news on to everything it owns. The list is copied
    // because a handler may destroy components; one already gone is skipped.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned) {
        if (std::find(components_.begin(), components_.end(), c) != components_.end())
            c->Notification(component, operation);
    }
}

void TComponent::InsertComponent(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    Erase(components_, component);
    component->owner_ = nullptr;
    Notification(component, TOperation::opRemove);
}

void TComponent::DestroyComponents() {
    // The last made goes first; each removes itself from the list as it goes
    // and the others hear of it.
    while (!components_.empty()) delete components_.back();
}

}  // namespace quorvel
