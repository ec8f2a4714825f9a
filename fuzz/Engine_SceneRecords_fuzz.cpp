// The scene-graph records (nodes, groups, transformation groups, sprites, sprite animations) read
// from damaged object streams, as saved games and peers' snapshots deliver them; whatever loads
// is then updated and drawn once into a queue without a renderer.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/Core_File.h"
#include "engine/Engine_Classes.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_TransformationGroup.h"

namespace {

// Parent links do not count, so a group that a record names only as a parent is held by nobody.
// Everything reachable through children and parent links is counted here and released together.
void HoldEverythingReachable(Engine::Node* root, std::vector<Core::RefPtr<Core::Object>>& held) {
    std::vector<Engine::Node*> pending{root};
    std::unordered_set<Engine::Node*> seen{root};
    while (!pending.empty()) {
        Engine::Node* node = pending.back();
        pending.pop_back();
        held.emplace_back(node);
        std::vector<Engine::Node*> next;
        if (node->GetParent()) next.push_back(node->GetParent());
        if (auto* group = dynamic_cast<Engine::Group*>(node))
            for (int i = 0; i < group->GetChildCount(); ++i) next.push_back(group->GetChild(i).Get());
        for (Engine::Node* other : next)
            if (seen.insert(other).second) pending.push_back(other);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterEngineClasses();
    Core::RefPtr<Engine::SceneGraph> scene(TAV_NEW Engine::SceneGraph(nullptr));
    Core::MemoryFile file(data, size);
    std::vector<Core::RefPtr<Core::Object>> held;
    std::vector<Engine::Node*> roots;
    for (int i = 0; i < 4 && !file.Fail() && file.Remaining() > 0; ++i) {
        Core::Object* object = file.ReadObject();
        if (!object) continue;
        held.emplace_back(object);
        if (auto* node = dynamic_cast<Engine::Node*>(object)) {
            HoldEverythingReachable(node, held);
            roots.push_back(node);
        }
    }
    for (Engine::Node* node : roots) {
        if (auto* group = dynamic_cast<Engine::Group*>(node)) {
            group->UpdateChildren(0.25f);
        } else {
            node->Update(0.25f);
        }
        node->DrawRecursive();
        node->Draw();
    }
    scene->Render();
    return 0;
}
