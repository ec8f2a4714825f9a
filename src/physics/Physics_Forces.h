#pragma once
// The forces on one rigid body. Slot indexes stay valid while a force lives, so callers keep an
// index rather than a pointer; freed slots are reused, the most recently freed first, and the slot
// vector never shrinks.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/Core_Memory.h"
#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Force.h"

struct lua_State;
class LuaScript;

namespace Physics2D {

class RigidBody;

// A body's member: values of it check that the body still exists.
class Forces : public Core::WeakTarget {
public:
    // What AddForce answers for a null force.
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    // Most slots a record may hold.
    static constexpr std::uint32_t kMaxSlots = 65536;

    Forces() = default;
    Forces(const Forces&) = delete;
    Forces& operator=(const Forces&) = delete;
    // Forces that outlive the container no longer point at its body.
    virtual ~Forces();

    virtual LuaScript* GetScriptEngine() { return nullptr; }

    // Forces already stored keep the body they were bound to.
    void SetBody(RigidBody* body) { body_ = body; }
    RigidBody* GetBody() const { return body_; }

    // Binds the force to the body and stores it in the most recently freed slot, or in a new one.
    // Answers the slot index, or kNoSlot for a null force.
    std::uint32_t AddForce(const Core::RefPtr<Force>& force);
    // False when the index names no occupied slot.
    bool RemoveForce(std::uint32_t index);
    // Frees every occupied slot in ascending order, so the highest index is reused first.
    bool RemoveAllForces();
    // Updates every force in slot order and adds its evaluated force and torque to the sums (which
    // the caller has cleared); a force whose time has run out contributes once more and is removed.
    void Evaluate(float dt, Math::Vector2D& forceSum, float& torqueSum);

    std::uint32_t GetSlotCount() const { return static_cast<std::uint32_t>(slots_.size()); }
    // The force in a slot, or null for an empty or unknown slot.
    Force* GetForce(std::uint32_t index) const;
    // Free slot indexes, the most recently freed at the back.
    const std::deque<std::uint32_t, Core::PoolAllocator<std::uint32_t>>& GetFreeSlots() const { return freeSlots_; }

    // int32 count and the free indexes from the most recently freed on, then int32 count and each
    // slot through the object stream (null for an empty slot).
    void Save(Core::File& file) const;
    // Replaces the container's forces with the record's and binds each to the body again, keeping
    // its saved body-space point. Answers false (with the file failed) for a record whose counts
    // exceed the file or kMaxSlots, whose objects are not forces or already belong to a body, or
    // whose free indexes do not name distinct empty slots.
    bool Load(Core::File& file);

    // Script methods (their table is not registered with the script interface).
    int SetBody(lua_State* L);
    int GetBody(lua_State* L);
    int AddForce(lua_State* L);
    int RemoveForce(lua_State* L);
    int RemoveAllForces(lua_State* L);
    int UpdateForces(lua_State* L);

private:
    // Releases the slot's force, first unbinding it if it is bound to this body.
    void ReleaseSlot(std::uint32_t index);
    void Clear();

    std::vector<Core::RefPtr<Force>, Core::PoolAllocator<Core::RefPtr<Force>>> slots_;
    std::deque<std::uint32_t, Core::PoolAllocator<std::uint32_t>> freeSlots_;
    RigidBody* body_ = nullptr;
};

}  // namespace Physics2D
