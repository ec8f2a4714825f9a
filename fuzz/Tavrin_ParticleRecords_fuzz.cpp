// Particle systems and emitters read from damaged object streams, as saved games deliver them:
// whatever loads keeps one particle state per node record, ticks, and saves into a stream that
// loads again with the same number of particles. No game runs: there is no texture cache (so no
// texture loads) and no script host (so no script runs).
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "core/Core_File.h"
#include "tavrin/Tavrin_Classes.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ParticleEmitter.h"
#include "tavrin/Tavrin_ParticleSystem.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Game objects name their children, parent and layer without counting them: everything a record
// reaches that way is counted here and released together.
void HoldEverythingReachable(Core::Object* root, std::vector<Core::RefPtr<Core::Object>>& held) {
    std::vector<Core::Object*> pending{root};
    std::unordered_set<Core::Object*> seen{root};
    while (!pending.empty()) {
        Core::Object* object = pending.back();
        pending.pop_back();
        held.emplace_back(object);
        std::vector<Core::Object*> next;
        if (auto* gameObject = dynamic_cast<Tavrin::GameObject*>(object)) {
            next.push_back(gameObject->GetParentValue());
            next.push_back(gameObject->GetLayerValue());
            for (int i = 0; i < gameObject->GetChildrenCount(); ++i) next.push_back(gameObject->GetChild(i));
        }
        for (Core::Object* other : next)
            if (other && seen.insert(other).second) pending.push_back(other);
    }
}

void Exercise(Tavrin::ParticleSystem& system) {
    const std::int32_t count = system.GetParticleCountValue();
    Require(count >= 0 && system.GetParticleStates().size() == static_cast<std::size_t>(count));
    Require((count == 0) == (system.GetParticleRecords() == nullptr));
    for (float dt : {0.05f, 0.0f, 0.5f}) system.Tick(dt);
    Core::MemoryFile out;
    out.WriteObject(&system);
    Require(!out.Fail());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    std::vector<Core::RefPtr<Core::Object>> held;
    Core::Object* again = in.ReadObject();
    Require(again != nullptr && !in.Fail());
    HoldEverythingReachable(again, held);
    auto* copy = dynamic_cast<Tavrin::ParticleSystem*>(again);
    Require(copy != nullptr && copy->GetParticleCountValue() == count);
    Require(copy->GetParticleStates().size() == static_cast<std::size_t>(count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterTavrinClasses();
    Core::MemoryFile file(data, size);
    std::vector<Core::RefPtr<Core::Object>> held;
    std::vector<Core::Object*> roots;
    for (int i = 0; i < 3 && !file.Fail() && file.Remaining() > 0; ++i) {
        Core::Object* object = file.ReadObject();
        if (!object) continue;
        HoldEverythingReachable(object, held);
        roots.push_back(object);
    }
    for (Core::Object* object : roots) {
        if (auto* system = dynamic_cast<Tavrin::ParticleSystem*>(object)) {
            Exercise(*system);
        } else if (auto* base = dynamic_cast<Tavrin::ParticleSystemBase*>(object)) {
            const std::int32_t count = base->GetParticleCountValue();
            Require(count >= 0 && (count == 0) == (base->GetParticleRecords() == nullptr));
        } else if (auto* emitter = dynamic_cast<Tavrin::ParticleEmitter*>(object)) {
            Math::Vector2D origin, direction;
            emitter->Update(0.1f);
            emitter->GetPositionAndDirection(0.1f, origin, direction);
            Core::RefPtr<Core::Object> copy(emitter->Clone());
            Require(copy && !copy->GetScriptEngine());
        }
    }
    return 0;
}
