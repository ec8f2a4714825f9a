#pragma once
// An effect says how something is drawn: techniques of passes of render states, 32 texture slots
// (the engine draws with slot 1) and whether what it draws is translucent. The render queue is the
// one place that applies effects, always with technique 0 and its pass 0.
//
// Effects are never saved, not registered by name and not visible to scripts. A clone is a deep
// copy down to the states; only the textures are shared.
#include <array>
#include <vector>

#include "core/Core_Object.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_State.h"
#include "renderer/Renderer_Technique.h"

namespace Renderer {

class ParticleEffect;

class Effect : public Core::Object {
public:
    static constexpr int kTextureSlots = 32;
    // The slot whose texture an effect draws with.
    static constexpr int kDrawTextureSlot = 1;

    Effect() = default;
    Effect(const Effect& other);
    ~Effect() override;
    Effect& operator=(const Effect&) = delete;

    Effect* Clone() const override;
    // Copies parameters kept outside the states into them; the base effect keeps none.
    virtual void UpdateStates();

    void AddTechnique(const Core::RefPtr<Technique>& technique);
    // Empty for an index outside the list.
    Core::RefPtr<Technique> GetTechnique(int index) const;
    int GetTechniqueCount() const { return static_cast<int>(techniques_.size()); }

    // Slots 0 to 31; an empty reference empties the slot. Other indices are ignored (set) or
    // answer empty (get).
    void SetTexture(int index, const Core::RefPtr<ITexture>& texture);
    Core::RefPtr<ITexture> GetTexture(int index) const;

    // The presets: each call builds a new effect of one technique with one pass.
    // Scene-graph groups and cameras.
    static Core::RefPtr<Effect> CreateDefaultEffect();
    static Core::RefPtr<Effect> CreateTextEffect();
    static Core::RefPtr<Effect> CreateNearestTextEffect();
    // Viewport backgrounds: the texel replaces the colour, nothing blends.
    static Core::RefPtr<Effect> CreateBackgroundEffect();
    static Core::RefPtr<Effect> CreateQuadEffect();
    static Core::RefPtr<Effect> CreateTileMapEffect();
    static Core::RefPtr<ParticleEffect> CreateParticleEffect();
    static Core::RefPtr<Effect> CreateLineEffect();
    static Core::RefPtr<Effect> CreatePointEffect();

    // Items drawn with a blended effect are drawn after the opaque ones, sorted by depth.
    bool blended = false;
    float reserved = 0.0f;   // copied; nothing reads it

private:
    std::vector<Core::RefPtr<Technique>, Core::PoolAllocator<Core::RefPtr<Technique>>> techniques_;
    std::array<Core::RefPtr<ITexture>, kTextureSlots> textures_;
};

// The effect of particles, whose blend factors change from one particle system to the next.
class ParticleEffect : public Effect {
public:
    ParticleEffect() = default;
    // The factors are copied; the copy's blending state is not linked (its pass holds a clone).
    ParticleEffect(const ParticleEffect& other);
    ~ParticleEffect() override;

    ParticleEffect* Clone() const override;
    // Writes the two factors into the linked blending state; its enabled flag stays. Does
    // nothing while no state is linked.
    void UpdateStates() override;

    // The very state the effect's pass applies, so that UpdateStates changes what is drawn.
    Core::RefPtr<AlphaBlendingState> blendingState;
    std::int32_t sourceFactor = kBlendSourceAlpha;
    std::int32_t destinationFactor = kBlendOneMinusSourceAlpha;
};

}  // namespace Renderer
