/*
 * Keeps an ordered list of render states and applies it to the current renderer. States are shared
 * with whoever added them; only copying a pass clones them.
 */
#include "renderer/Renderer_Pass.h"

#include <typeinfo>

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

Pass::Pass(const Pass& other) : Core::Object(other) {
    states_.reserve(other.states_.size());
    // No null check is needed, because AddState refuses null states.
    for (const Core::RefPtr<State>& state : other.states_) states_.emplace_back(state->Clone());
}

Pass::~Pass() = default;

Pass* Pass::Clone() const { return TAV_NEW Pass(*this); }

int Pass::AddState(const Core::RefPtr<State>& state) {
    if (!state) return -1;
    const State& added = *state;
    // Taken through a reference, typeid gives the dynamic class, so a derived state never replaces
    // one of its base class.
    const std::type_info& kind = typeid(added);
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const State& held = *states_[i];
        if (typeid(held) == kind) {
            // Replacing in place keeps the order of application.
            states_[i] = state;
            return static_cast<int>(i);
        }
    }
    states_.push_back(state);
    return static_cast<int>(states_.size() - 1);
}

Core::RefPtr<State> Pass::GetState(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= states_.size()) return Core::RefPtr<State>();
    return states_[static_cast<std::size_t>(index)];
}

void Pass::Apply() const {
    // The counted reference holds the renderer until the loop ends.
    const Core::RefPtr<IRenderer> renderer = IRenderer::Get();
    if (!renderer) return;
    for (const Core::RefPtr<State>& state : states_) state->Apply(*renderer);
}

}  // namespace Renderer
