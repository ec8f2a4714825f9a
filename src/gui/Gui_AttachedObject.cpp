/*
 * Holds one object either by a counted reference or by a weak pointer with its anchor, never both.
 * Set and SetWeak take hold of the new object before Reset lets the old one go. Get hands out the
 * weak pointer only while the anchor says its object is alive.
 */
#include "gui/Gui_AttachedObject.h"

namespace GUI {

AttachedObject& AttachedObject::operator=(const AttachedObject& other) {
    if (this == &other) return *this;
    Reset();
    CopyFrom(other);
    return *this;
}

void AttachedObject::CopyFrom(const AttachedObject& other) {
    counted_ = other.counted_;
    if (other.anchor_) {
        other.anchor_->AddRef();
        anchor_ = other.anchor_;
        weak_ = other.weak_;
    }
}

void AttachedObject::Set(Core::Object* object) {
    if (auto* target = dynamic_cast<Core::WeakTarget*>(object)) {
        SetWeak(object, *target);
        return;
    }
    // The new object is counted before the old one goes, in case only the old one keeps it.
    const Core::RefPtr<Core::Object> keep(object);
    Reset();
    counted_ = keep;
}

void AttachedObject::SetWeak(Core::Object* object, Core::WeakTarget& handle) {
    Core::WeakAnchor* anchor = handle.GetWeakAnchor();
    // Taken before Reset, so attaching the same object again cannot drop the anchor's last
    // reference in between.
    anchor->AddRef();
    Reset();
    anchor_ = anchor;
    weak_ = object;
}

void AttachedObject::Reset() {
    counted_.Release();
    if (anchor_) anchor_->Release();
    anchor_ = nullptr;
    weak_ = nullptr;
}

Core::Object* AttachedObject::Get() const {
    if (counted_) return counted_.Get();
    return anchor_ && anchor_->IsAlive() ? weak_ : nullptr;
}

}  // namespace GUI
