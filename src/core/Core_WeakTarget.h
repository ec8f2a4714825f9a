#pragma once
// Weak references to objects that a container owns and destroys on its own schedule (a layer's
// slots, an engine's layers, a level's game objects). A holder that must not keep such an object
// alive, such as a script value, keeps the object's anchor instead and asks it before every use.
//
// The anchor is made on first request and shared by the object and every holder; the last of
// them frees it. The object's destruction marks it gone, so holders never reach freed memory.
// Main thread only, like the script values that hold anchors.
#include <cstdint>

namespace Core {

class WeakAnchor {
public:
    WeakAnchor(const WeakAnchor&) = delete;
    WeakAnchor& operator=(const WeakAnchor&) = delete;

    bool IsAlive() const { return alive_; }
    void AddRef() { ++count_; }
    void Release() {
        if (--count_ == 0) delete this;
    }

private:
    friend class WeakTarget;
    WeakAnchor() = default;
    ~WeakAnchor() = default;

    std::uint32_t count_ = 1;   // the object's own claim counts while it lives
    bool alive_ = true;
};

class WeakTarget {
public:
    WeakTarget() = default;
    // A copy is another object: its holders are its own.
    WeakTarget(const WeakTarget&) noexcept {}
    WeakTarget& operator=(const WeakTarget&) noexcept { return *this; }
    ~WeakTarget() { CutWeakReferences(); }

    // The anchor for a new holder, who adds its own reference.
    WeakAnchor* GetWeakAnchor() {
        if (!anchor_) anchor_ = new WeakAnchor();
        return anchor_;
    }
    // Makes every holder so far see the object as gone. The destructor does this; an owner calls
    // it earlier when the object must stop answering scripts before it is torn down.
    void CutWeakReferences() {
        if (!anchor_) return;
        anchor_->alive_ = false;
        anchor_->Release();
        anchor_ = nullptr;
    }

private:
    WeakAnchor* anchor_ = nullptr;
};

}  // namespace Core
