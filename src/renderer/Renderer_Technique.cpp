/*
 * Holds a list of passes and a second list with one state for each class those passes use, so that
 * drawing can put the renderer back as it was. The order is AddPass, BuildRestoreStates,
 * SaveStates before drawing and RestoreStates after it. Passes added after a build are not covered
 * until the next one.
 */
#include "renderer/Renderer_Technique.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {
namespace {

// Dereferencing makes typeid report the object's actual class, not State; the pointer must not be
// null.
std::type_index KindOf(const Core::RefPtr<State>& state) {
    const State& held = *state;
    return std::type_index(typeid(held));
}

}  // namespace

// Clones the elements, so the copy shares no pass or restore state object with the original.
Technique::Technique(const Technique& other) : Core::Object(other) {
    passes_.reserve(other.passes_.size());
    for (const Core::RefPtr<Pass>& pass : other.passes_) passes_.emplace_back(pass->Clone());
    restoreStates_.reserve(other.restoreStates_.size());
    for (const Core::RefPtr<State>& state : other.restoreStates_) restoreStates_.emplace_back(state->Clone());
}

// The restore list goes first, then the passes.
Technique::~Technique() {
    restoreStates_.clear();
    passes_.clear();
}

Technique* Technique::Clone() const { return TAV_NEW Technique(*this); }

void Technique::AddPass(const Core::RefPtr<Pass>& pass) {
    // Null is dropped here because BuildRestoreStates dereferences each pass unchecked.
    if (pass) passes_.push_back(pass);
}

Core::RefPtr<Pass> Technique::GetPass(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= passes_.size()) return Core::RefPtr<Pass>();
    return passes_[static_cast<std::size_t>(index)];
}

Core::RefPtr<State> Technique::GetRestoreState(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= restoreStates_.size()) return Core::RefPtr<State>();
    return restoreStates_[static_cast<std::size_t>(index)];
}

void Technique::BuildRestoreStates() {
    for (const Core::RefPtr<Pass>& pass : passes_) {
        for (int i = 0; i < pass->GetStateCount(); ++i) {
            // Cloning yields the right class without naming it and leaves the pass's own state
            // unchanged by the reset.
            Core::RefPtr<State> copy(pass->GetState(i)->Clone());
            copy->SetDefaults();
            restoreStates_.push_back(copy);
        }
    }
    // Sorting keeps the earlier state of a class first, so a second build keeps what the first
    // one (or an earlier SaveStates) left in the list.
    std::stable_sort(restoreStates_.begin(), restoreStates_.end(),
                     [](const Core::RefPtr<State>& a, const Core::RefPtr<State>& b) { return KindOf(a) < KindOf(b); });
    // unique removes only adjacent duplicates, hence the sort: Fog, Line, Fog becomes one Fog and
    // one Line.
    const auto end = std::unique(restoreStates_.begin(), restoreStates_.end(),
                                 [](const Core::RefPtr<State>& a, const Core::RefPtr<State>& b) {
                                     return KindOf(a) == KindOf(b);
                                 });
    restoreStates_.erase(end, restoreStates_.end());
}

void Technique::SaveStates() {
    const Core::RefPtr<IRenderer> renderer = IRenderer::Get();
    if (!renderer) return;
    for (const Core::RefPtr<State>& state : restoreStates_) state->Capture(*renderer);
}

// Without an earlier SaveStates, freshly built entries apply their class defaults instead of the
// renderer's previous values.
void Technique::RestoreStates() const {
    const Core::RefPtr<IRenderer> renderer = IRenderer::Get();
    if (!renderer) return;
    for (const Core::RefPtr<State>& state : restoreStates_) state->Apply(*renderer);
}

}  // namespace Renderer
