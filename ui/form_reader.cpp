/*
 * Tracks every component a form description makes, root first, so that their loading ends
 * together. Finish runs the stored reference fixups, then EndReading on each, then Loaded on each,
 * in the order they were added. If Finish never completes, the destructor abandons loading
 * instead, and components destroyed in the meantime are skipped.
 */
#include "ui/form_reader.h"

#include <algorithm>

namespace quorvel {

TFormReader::TFormReader(TComponent& root) : root_(root) {
    root_.BeginLoading();
    loading_.push_back(&root_);
}

TFormReader::~TFormReader() {
    if (finished_) return;
    for (TComponent* component : loading_) {
        if (IsStillThere(component)) component->AbandonLoading();
    }
}

bool TFormReader::IsStillThere(TComponent* component) const {
    if (component == &root_) return true;
    const auto& owned = root_.Components();
    return std::find(owned.begin(), owned.end(), component) != owned.end();
}

void TFormReader::Adopt(TComponent& component, const std::string& name) {
    component.BeginLoading();
    loading_.push_back(&component);
    component.SetName(name);
}

void TFormReader::Finish() {
    if (finished_) return;
    // Fixups run before any EndReading, so a fixup that throws leaves finished_ false and the
    // destructor abandons every component.
    for (const auto& fixup : fixups_) fixup();
    for (TComponent* component : loading_) {
        if (IsStillThere(component)) component->EndReading();
    }
    for (TComponent* component : loading_) {
        if (IsStillThere(component)) component->Loaded();
    }
    finished_ = true;
}

}  // namespace quorvel
