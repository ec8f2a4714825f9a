/*
 * Copies effects, guards access to their techniques and texture slots, and passes a particle
 * effect's blend factors on to its blending state. A copy gets its own clone of each technique but
 * shares the textures.
 */
#include "renderer/Renderer_Effect.h"

namespace Renderer {

Effect::Effect(const Effect& other)
    : Core::Object(other), blended(other.blended), reserved(other.reserved), textures_(other.textures_) {
    techniques_.reserve(other.techniques_.size());
    // Clone is called without a null check, which holds because AddTechnique turns empty pointers
    // away.
    for (const Core::RefPtr<Technique>& technique : other.techniques_) techniques_.emplace_back(technique->Clone());
}

// The texture slots go first, then the techniques.
Effect::~Effect() {
    for (Core::RefPtr<ITexture>& texture : textures_) texture.Release();
    techniques_.clear();
}

Effect* Effect::Clone() const { return TAV_NEW Effect(*this); }

void Effect::UpdateStates() {}

void Effect::AddTechnique(const Core::RefPtr<Technique>& technique) {
    if (technique) techniques_.push_back(technique);
}

Core::RefPtr<Technique> Effect::GetTechnique(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= techniques_.size()) return Core::RefPtr<Technique>();
    return techniques_[static_cast<std::size_t>(index)];
}

void Effect::SetTexture(int index, const Core::RefPtr<ITexture>& texture) {
    // An index out of range is ignored here, and GetTexture answers it with an empty pointer.
    if (index < 0 || index >= kTextureSlots) return;
    textures_[static_cast<std::size_t>(index)] = texture;
}

Core::RefPtr<ITexture> Effect::GetTexture(int index) const {
    if (index < 0 || index >= kTextureSlots) return Core::RefPtr<ITexture>();
    return textures_[static_cast<std::size_t>(index)];
}

// The blending state is not taken from the source; if both shared it, UpdateStates on one would
// overwrite the other's factors.
ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : Effect(other), sourceFactor(other.sourceFactor), destinationFactor(other.destinationFactor) {}

ParticleEffect::~ParticleEffect() { blendingState.Release(); }

ParticleEffect* ParticleEffect::Clone() const { return TAV_NEW ParticleEffect(*this); }

void ParticleEffect::UpdateStates() {
    // Changed factors reach the blending state only through this call, and without a state they
    // just stay in the effect.
    if (!blendingState) return;
    blendingState->sourceFactor = sourceFactor;
    blendingState->destinationFactor = destinationFactor;
}

}  // namespace Renderer
