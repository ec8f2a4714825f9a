#pragma once
// AttachedObject is what a script attached to a control (its user data) or to a list item (its
// data): any script-visible object. How it holds the object follows how the object's owner keeps
// it, as script values do:
// - an object its container destroys on its own schedule (a Core::WeakTarget: game objects,
//   layers) is held by a checked weak handle, so the control never keeps it alive and answers
//   null once it is gone;
// - any other object is counted, so it lives while attached;
// - an object that owns the holder itself (a combo box, the user data of its own list and
//   button) is held weakly through a handle the owner gives, so the two never keep each other.
#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"

namespace GUI {

class AttachedObject {
public:
    AttachedObject() = default;
    AttachedObject(const AttachedObject& other) { CopyFrom(other); }
    AttachedObject& operator=(const AttachedObject& other);
    ~AttachedObject() { Reset(); }

    // Counted, or weak for a Core::WeakTarget; null detaches.
    void Set(Core::Object* object);
    // Weak through `handle`, which lives exactly as long as `object`.
    void SetWeak(Core::Object* object, Core::WeakTarget& handle);
    void Reset();
    // The attached object, or null when there is none or it is gone.
    Core::Object* Get() const;

private:
    void CopyFrom(const AttachedObject& other);

    Core::RefPtr<Core::Object> counted_;
    Core::Object* weak_ = nullptr;          // not owned; valid while anchor_ is alive
    Core::WeakAnchor* anchor_ = nullptr;    // one reference held
};

}  // namespace GUI
