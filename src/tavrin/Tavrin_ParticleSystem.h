#pragma once
// The game object that emits, moves, ages and recycles particles. It keeps one ParticleState per
// record of its node (the two counts are always equal) and, every tick:
//   1. works out how many particles to bring to life from the emission rate, carrying the
//      fraction to the next tick;
//   2. without recycling, stops emitting after one particle per record and, once as many have
//      died, destroys itself (when asked to);
//   3. lets the emitter run, then births (the emitter gives origin and direction), ages and kills
//      particles in index order, writing every record;
//   4. runs the game object's own tick.
// Particles move on closed-form paths (origin + velocity t + gravity t^2 / 2), so a frame-rate
// change does not change where a particle is at a given age. A particle keeps what was drawn at
// its birth (colours, scales, speed, life time, spin); gravity and the direction mode act on all.
#include <cstdint>
#include <vector>

#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "tavrin/Tavrin_ParticleEmitter.h"
#include "tavrin/Tavrin_ParticleSystemBase.h"

namespace Tavrin {

struct ParticleState {
    // Bytes of one state in a saved game.
    static constexpr std::size_t kRecordBytes = 89;

    Math::Color startColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector2D position;
    Math::Vector2D origin;
    Math::Vector2D velocity;   // units per second
    Math::Vector2D startScale{1.0f, 1.0f};
    Math::Vector2D endScale{1.0f, 1.0f};
    float rotation = 0.0f;        // degrees
    float rotationSpeed = 0.0f;   // degrees per tick
    float lifeTime = 0.0f;
    float age = 0.0f;
    bool alive = false;
};

class ParticleSystem : public ParticleSystemBase {
    friend struct ParticleSystemScript;   // its script methods
public:
    // Direction modes: particles face their motion, spin at a speed drawn at birth, or keep the
    // spin they have.
    static constexpr std::int32_t kFaceMotion = 0;
    static constexpr std::int32_t kRandomSpin = 1;
    // Script-made systems hold at most this many particles; a larger count is lowered to it (a
    // record read from a file or a peer that asks for more is refused as damaged).
    static constexpr std::int32_t kMaxScriptParticleCount = kMaxParticleCount;

    // What the registry makes before Load: no node, no emitter, no particles.
    ParticleSystem();
    // A script's `new`: texture path, particle count, bounds size, gravity {X, Y}. With fewer
    // than four arguments the object has no node, no emitter and no particles, and ticks only as
    // a game object.
    explicit ParticleSystem(lua_State* L);
    // The same from C++: a point emitter at (0, 0) over every angle, every particle unborn.
    ParticleSystem(const Core::String& texturePath, std::int32_t count, float boundsSize, const Math::Vector2D& gravity);
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    TAV_DECLARE_CLASS(ParticleSystem)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Tick(float dt) override;

    // Every particle unborn and primed again from the emitter; the counters cleared.
    void ResetParticles();
    // Runs whole ticks of 0.01 s for `seconds` (truncated to hundredths); nothing for 0 or less.
    void WarmUpValue(float seconds);
    void SetEmitterValue(ParticleEmitter* emitter) { emitter_ = emitter; }
    ParticleEmitter* GetEmitterValue() const { return emitter_.Get(); }
    // Copies one particle into its node record: position, scale, rotation and colour for a living
    // one (scale and colour at the fraction of its life it has reached), scale 0 otherwise.
    void UpdateParticleRecord(std::int32_t index);

    const std::vector<ParticleState>& GetParticleStates() const { return particles_; }
    void SetGravityValue(const Math::Vector2D& gravity) { gravity_ = gravity; }
    const Math::Vector2D& GetGravityValue() const { return gravity_; }
    void SetEmissionRateValue(float min, float max) {
        emissionRateMin_ = min;
        emissionRateMax_ = max;
    }
    void SetParticleLifeTimeValue(float min, float max) {
        lifeTimeMin_ = min;
        lifeTimeMax_ = max;
    }
    void SetParticleSpeedValue(float min, float max) {
        speedMin_ = min;
        speedMax_ = max;
    }
    void SetParticleRotationSpeedValue(float min, float max) {
        rotationSpeedMin_ = min;
        rotationSpeedMax_ = max;
    }
    void SetParticleStartingColorValue(const Math::Color& a, const Math::Color& b) {
        startColorA_ = a;
        startColorB_ = b;
    }
    void SetParticleEndingColorValue(const Math::Color& a, const Math::Color& b) {
        endColorA_ = a;
        endColorB_ = b;
    }
    void SetParticleStartingScaleValue(const Math::Vector2D& a, const Math::Vector2D& b) {
        startScaleA_ = a;
        startScaleB_ = b;
    }
    void SetParticleEndingScaleValue(const Math::Vector2D& a, const Math::Vector2D& b) {
        endScaleA_ = a;
        endScaleB_ = b;
    }
    void SetParticleDirectionValue(std::int32_t mode) { directionMode_ = mode; }
    void SetRecycleParticlesValue(bool recycle) { recycleParticles_ = recycle; }
    void SetDestroyIfNotRecyclingValue(bool destroy) { destroyIfNotRecycling_ = destroy; }
    std::uint32_t GetEmittedCount() const { return emittedCount_; }
    std::uint32_t GetDeadCount() const { return deadCount_; }
    float GetEmissionRemainder() const { return emissionRemainder_; }

private:
    void Build(const Core::String& texturePath, std::int32_t count, float boundsSize, const Math::Vector2D& gravity);
    // Draws a particle's birth values from the ranges and the emitter (this order of draws).
    void Prime(ParticleState& particle);
    void Birth(ParticleState& particle, float dt, const Math::Vector2D& current, const Math::Vector2D& displacement);
    // The number of particles this tick brings to life, carrying the fraction.
    std::int32_t TakeEmission(float dt);
    // Resets the counters and the position bookkeeping.
    void ClearCounters();

    std::vector<ParticleState> particles_;
    Math::Vector2D gravity_;
    Math::Vector2D lastPosition_;
    Math::Color startColorA_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color startColorB_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endColorA_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endColorB_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector2D startScaleA_;
    Math::Vector2D startScaleB_;
    Math::Vector2D endScaleA_;
    Math::Vector2D endScaleB_;
    Core::RefPtr<ParticleEmitter> emitter_;
    std::int32_t directionMode_ = kFaceMotion;
    std::uint32_t deadCount_ = 0;
    std::uint32_t emittedCount_ = 0;
    float lifeTimeMin_ = 1.0f;
    float lifeTimeMax_ = 1.0f;
    float rotationSpeedMin_ = 0.0f;
    float rotationSpeedMax_ = 0.0f;
    float speedMin_ = 0.0f;
    float speedMax_ = 0.0f;
    float emissionRateMin_ = 0.0f;
    float emissionRateMax_ = 0.0f;
    float emissionRemainder_ = 0.0f;
    bool recycleParticles_ = true;
    bool destroyIfNotRecycling_ = true;
    bool firstFrame_ = true;
};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Tavrin::ParticleSystem>::className;
template <>
const MethodRecord<Tavrin::ParticleSystem> LuaBinding<Tavrin::ParticleSystem>::methods[];
template <>
const LuaTableBase LuaBinding<Tavrin::ParticleSystem>::tableBase;
extern template class LuaBinding<Tavrin::ParticleSystem>;
