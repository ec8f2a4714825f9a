/*
 * Keeps the forces on one body in reusable slots and sums their effect at each evaluation. A force
 * gets its index in AddForce, is updated by Evaluate and leaves through RemoveForce, whether a
 * caller asks for it or its time has run out. The slot vector and the free list have to agree: a
 * listed index names an empty slot and is listed once. Save and Load carry both, so later
 * additions get the same indexes as before.
 */
#include "physics/Physics_Forces.h"

#include <lua.hpp>

#include "core/Core_File.h"
#include "physics/Physics_ScriptBindings.h"
#include "physics/Physics_RigidBody.h"

namespace Physics2D {

Forces::~Forces() { Clear(); }

std::uint32_t Forces::AddForce(const Core::RefPtr<Force>& force) {
    if (!force) return kNoSlot;
    force->Initialize(body_);
    if (freeSlots_.empty()) {
        slots_.push_back(force);
        return static_cast<std::uint32_t>(slots_.size() - 1);
    }
    const std::uint32_t index = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[index] = force;
    return index;
}

bool Forces::RemoveForce(std::uint32_t index) {
    if (index >= slots_.size() || !slots_[index]) return false;
    ReleaseSlot(index);
    freeSlots_.push_back(index);
    return true;
}

bool Forces::RemoveAllForces() {
    // An empty slot makes RemoveForce answer false before it touches the free list, so no index is
    // listed twice. With three slots and slot 1 already free, the list becomes 1, 0, 2.
    for (std::uint32_t index = 0; index < slots_.size(); ++index) RemoveForce(index);
    return true;
}

void Forces::Evaluate(float dt, Math::Vector2D& forceSum, float& torqueSum) {
    for (std::uint32_t index = 0; index < slots_.size(); ++index) {
        Force* force = slots_[index].Get();
        if (!force) continue;
        const bool alive = force->Update(dt);
        // The results are read before the removal below, which may drop the last reference and
        // destroy the force. Removal empties the slot in place, so no other index moves during the
        // loop.
        forceSum += force->GetEvaluatedForce();
        torqueSum += force->GetEvaluatedTorque();
        if (!alive) RemoveForce(index);
    }
}

Force* Forces::GetForce(std::uint32_t index) const { return index < slots_.size() ? slots_[index].Get() : nullptr; }

void Forces::ReleaseSlot(std::uint32_t index) {
    // Whoever else still holds the force must not reach this body through it once the body is gone.
    Force* force = slots_[index].Get();
    // A force that has since been bound to another body keeps that binding. Unbinding comes before
    // Release, which may destroy the force.
    if (force && force->GetBody() == body_) force->Rebind(nullptr);
    slots_[index].Release();
}

void Forces::Clear() {
    for (std::uint32_t index = 0; index < slots_.size(); ++index) ReleaseSlot(index);
    slots_.clear();
    freeSlots_.clear();
}

void Forces::Save(Core::File& file) const {
    file.WriteI32(static_cast<std::int32_t>(freeSlots_.size()));
    // A list of 3, 5 with 5 freed last is written as 5, 3; Load pushes each to the front and ends
    // with 3, 5 again.
    for (auto it = freeSlots_.rbegin(); it != freeSlots_.rend(); ++it) file.WriteU32(*it);
    file.WriteI32(static_cast<std::int32_t>(slots_.size()));
    for (const Core::RefPtr<Force>& force : slots_) file.WriteObject(force.Get());
}

bool Forces::Load(Core::File& file) {
    Clear();
    std::int32_t freeCount = 0;
    if (!file.ReadI32(freeCount)) return false;
    // The sign is tested before the casts, and the product is taken in 64 bits so it cannot wrap.
    // A count of 10 needs 40 more bytes in the file.
    if (freeCount < 0 || static_cast<std::uint32_t>(freeCount) > kMaxSlots ||
        static_cast<std::uint64_t>(freeCount) * sizeof(std::uint32_t) > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    std::deque<std::uint32_t, Core::PoolAllocator<std::uint32_t>> freeSlots;
    for (std::int32_t i = 0; i < freeCount; ++i) {
        std::uint32_t index = 0;
        if (!file.ReadU32(index)) return false;
        // The file lists the most recently freed first; it goes to the back.
        freeSlots.push_front(index);
    }

    std::int32_t slotCount = 0;
    if (!file.ReadI32(slotCount)) return false;
    // Every slot takes at least its one-byte marker.
    if (slotCount < 0 || static_cast<std::uint32_t>(slotCount) > kMaxSlots ||
        static_cast<std::uint64_t>(slotCount) > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    // Loaded forces go straight into the slots: the object stream expects what it made to be held
    // by the object being read until that read ends.
    slots_.reserve(static_cast<std::size_t>(slotCount));
    for (std::int32_t i = 0; i < slotCount; ++i) {
        Force* force = Core::ReadObjectAs<Force>(file);
        if (file.Fail()) return false;
        slots_.emplace_back(force);
        if (force) force->Rebind(body_);
    }

    std::vector<bool> listed(slots_.size(), false);
    for (const std::uint32_t index : freeSlots) {
        // With three slots and only slot 1 empty, a free list of 1 passes, while 1, 1 or 0 or 3
        // fails. AddForce relies on this, as it uses a listed index without a check.
        if (index >= slots_.size() || listed[index] || slots_[index]) {
            file.SetFailed();
            return false;
        }
        listed[index] = true;
    }
    freeSlots_.swap(freeSlots);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Script interface

namespace {

// An index argument: the number truncated toward zero; anything outside uint32 names no slot.
std::uint32_t ReadSlotIndex(lua_State* L, int index) {
    const lua_Number value = lua_tonumber(L, index);
    // The negated test also catches NaN. 2.9 gives slot 2, -0.5 gives kNoSlot.
    if (!(value >= 0.0) || value >= 4294967296.0) return Forces::kNoSlot;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

int Forces::SetBody(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (RigidBody* body = ToScriptBody(L, 1)) SetBody(body);
    return 0;
}

int Forces::GetBody(lua_State* L) {
    if (!body_) {
        lua_pushnil(L);
        return 1;
    }
    return body_->PushToLua(L);
}

int Forces::AddForce(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Force* force = ToScriptForce(L, 1);
    if (!force) return 0;
    lua_pushnumber(L, AddForce(Core::RefPtr<Force>(force)));
    return 1;
}

int Forces::RemoveForce(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    lua_pushnumber(L, RemoveForce(ReadSlotIndex(L, 1)) ? 1 : 0);
    return 1;
}

int Forces::RemoveAllForces(lua_State* L) {
    lua_pushnumber(L, RemoveAllForces() ? 1 : 0);
    return 1;
}

int Forces::UpdateForces(lua_State*) { return 0; }

}  // namespace Physics2D
