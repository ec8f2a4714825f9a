#pragma once
// A technique: its passes, and a restore list holding one state of every class its passes set.
// Saving fills the restore list with the renderer's current values before a pass is applied;
// restoring puts them back after the draw, so a draw leaves the renderer as it found it.
#include <vector>

#include "core/Core_Object.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_State.h"

namespace Renderer {

class Technique : public Core::Object {
public:
    Technique() = default;
    // Holds a clone of each pass and of each restore state of `other`.
    Technique(const Technique& other);
    ~Technique() override;
    Technique& operator=(const Technique&) = delete;

    Technique* Clone() const override;

    // Appends the pass; the restore list is not updated (BuildRestoreStates does that).
    void AddPass(const Core::RefPtr<Pass>& pass);
    // Empty for an index outside the list.
    Core::RefPtr<Pass> GetPass(int index) const;
    int GetPassCount() const { return static_cast<int>(passes_.size()); }

    // Adds a default-valued state of every class the passes use and the list lacks. The list is
    // never emptied: classes no pass uses any more stay.
    void BuildRestoreStates();
    // Each restore state takes the renderer's current values of its kind, in list order.
    void SaveStates();
    // Each restore state is applied, in list order.
    void RestoreStates() const;

    int GetRestoreStateCount() const { return static_cast<int>(restoreStates_.size()); }
    Core::RefPtr<State> GetRestoreState(int index) const;

private:
    using StateList = std::vector<Core::RefPtr<State>, Core::PoolAllocator<Core::RefPtr<State>>>;

    std::vector<Core::RefPtr<Pass>, Core::PoolAllocator<Core::RefPtr<Pass>>> passes_;
    StateList restoreStates_;   // sorted by class, one per class
};

}  // namespace Renderer
