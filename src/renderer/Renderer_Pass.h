#pragma once
// One pass of a technique: the render states applied, in order, around a draw. A pass holds at
// most one state of each class.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "renderer/Renderer_State.h"

namespace Renderer {

class Pass : public Core::Object {
public:
    Pass() = default;
    // Holds a clone of each state of `other`.
    Pass(const Pass& other);
    ~Pass() override;
    Pass& operator=(const Pass&) = delete;

    Pass* Clone() const override;

    // A state of exactly the same run-time class as one already held takes that one's place;
    // any other is appended. Returns the index the state now stands at, or -1 for a null state.
    int AddState(const Core::RefPtr<State>& state);
    // Empty for an index outside the list.
    Core::RefPtr<State> GetState(int index) const;
    int GetStateCount() const { return static_cast<int>(states_.size()); }

    // Applies every state, in list order, with the process-wide renderer (nothing without one).
    void Apply() const;

    std::int32_t reserved = 0;   // nothing reads it; a copy starts at 0 again

private:
    std::vector<Core::RefPtr<State>, Core::PoolAllocator<Core::RefPtr<State>>> states_;
};

}  // namespace Renderer
