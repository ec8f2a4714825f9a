/*
 * Simulates a fixed pool of particles and copies the result into the node's records for drawing.
 * Build or Load sizes particles_ to match the node. After that, each Tick turns the emission rate
 * into a number of births, fills dead slots through the emitter, ages the living and writes each
 * slot out through UpdateParticleRecord. Prime and Birth draw from the same min/max and A/B
 * ranges, which the script functions near the end change. Save and Load share one fixed field
 * order, so a change to one needs the same change in the other. The method table at the end gives
 * the script functions their Lua names.
 */
#include "tavrin/Tavrin_ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <lua.hpp>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "math/Math_Random.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_ParticleEmitterShapes.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_ScriptClone.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(ParticleSystem, "Tavrin::ParticleSystem")

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Tied to the factor 100 in WarmUpValue, which is 1 / 0.01. If only one of them changes, a warm-up
// no longer covers the seconds it was asked for.
constexpr float kWarmUpStep = 0.01f;
// A script's warm-up runs inside one frame; past a minute of simulated time every system has long
// reached its steady state (or finished), and a larger number would only stall the game.
constexpr float kMaxWarmUpSeconds = 60.0f;
const Math::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Keeps the length and adds `degrees` to the direction.
Math::Vector2D Turn(const Math::Vector2D& v, float degrees) {
    // Goes through polar form. For example (0, 2) turned by 90 degrees has length 2 and angle 90 +
    // 90 = 180, giving about (-2, 0). A zero vector stays zero, because its length multiplies both
    // results.
    const float length = v.Length();
    const float angle = std::atan2(v.y, v.x) + degrees * Math::kDegreesToRadians;
    return Math::Vector2D(std::cos(angle) * length, std::sin(angle) * length);
}

Math::Color Lerp(const Math::Color& a, const Math::Color& b, float t) {
    return Math::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

void WriteVector(Core::File& file, const Math::Vector2D& v) {
    file.WriteF32(v.x);
    file.WriteF32(v.y);
}

// && fixes the reading order, x before y, and stops at the first failure. The vector may then be
// half filled, so callers must drop it when this returns false.
bool ReadVector(Core::File& file, Math::Vector2D& v) { return file.ReadF32(v.x) && file.ReadF32(v.y); }

void WriteColorFields(Core::File& file, const Math::Color& c) {
    file.WriteF32(c.r);
    file.WriteF32(c.g);
    file.WriteF32(c.b);
    file.WriteF32(c.a);
}

bool ReadColorFields(Core::File& file, Math::Color& c) {
    return file.ReadF32(c.r) && file.ReadF32(c.g) && file.ReadF32(c.b) && file.ReadF32(c.a);
}

// The layout is two colours (32 bytes), five vectors (40), four floats (16) and one flag byte, 89
// in total, which is ParticleState::kRecordBytes. A new field has to be added here, in ReadState
// at the same place, and to that constant, which Load uses for its size check.
void WriteState(Core::File& file, const ParticleState& p) {
    WriteColorFields(file, p.startColor);
    WriteColorFields(file, p.endColor);
    WriteVector(file, p.position);
    WriteVector(file, p.origin);
    WriteVector(file, p.velocity);
    WriteVector(file, p.startScale);
    WriteVector(file, p.endScale);
    file.WriteF32(p.rotation);
    file.WriteF32(p.rotationSpeed);
    file.WriteF32(p.lifeTime);
    file.WriteF32(p.age);
    file.WriteBool(p.alive);
}

// Reads in exactly the order WriteState writes. The chain stops at the first failed read, and Load
// then throws away its temporary states, so a half-read particle does not reach particles_.
bool ReadState(Core::File& file, ParticleState& p) {
    return ReadColorFields(file, p.startColor) && ReadColorFields(file, p.endColor) && ReadVector(file, p.position) &&
           ReadVector(file, p.origin) && ReadVector(file, p.velocity) && ReadVector(file, p.startScale) &&
           ReadVector(file, p.endScale) && file.ReadF32(p.rotation) && file.ReadF32(p.rotationSpeed) &&
           file.ReadF32(p.lifeTime) && file.ReadF32(p.age) && file.ReadBool(p.alive);
}

}  // namespace

// --- construction ---

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(lua_State* L) : ParticleSystemBase(L) {
    using namespace LuaMethodArgs;
    if (!Has(L, 4)) return;
    // Every argument is checked before anything is built.
    const Core::String path = LuaMethodArgs::Text(L, 1);
    const std::int32_t count = Integer(L, 2);
    const float size = Number(L, 3);
    // Raises a Lua error and does not return if argument 4 is not a table, so the conversion below
    // works on a table and no node has been created yet.
    luaL_checktype(L, 4, LUA_TTABLE);
    const Math::Vector2D gravity = LuaToVector2D(L, 4);
    Build(path, count, size, gravity);
}

ParticleSystem::ParticleSystem(const Core::String& texturePath, std::int32_t count, float boundsSize,
                               const Math::Vector2D& gravity) {
    Build(texturePath, count, boundsSize, gravity);
}

void ParticleSystem::Build(const Core::String& texturePath, std::int32_t count, float boundsSize,
                           const Math::Vector2D& gravity) {
    // The node comes first, because the count is read back from it and the records written in the
    // loop below belong to it. std::min only lowers a large count; sizing particles_ from the
    // value read back keeps states and records paired by index.
    CreateParticleNode(texturePath, std::min(count, kMaxScriptParticleCount), boundsSize);
    count = GetParticleCountValue();
    // Must be set before the loop below, since Prime takes each particle's origin and direction
    // from it.
    emitter_ = TAV_NEW PointEmitter(Math::Vector2D(), 0.0f, 360.0f);
    gravity_ = gravity;
    // Replaces the black that the colour members start with. Both ends of each range are equal, so
    // there is no spread until a setter gives two different values.
    startColorA_ = startColorB_ = endColorA_ = endColorB_ = kWhite;
    startScaleA_ = startScaleB_ = endScaleA_ = endScaleB_ = Math::Vector2D(1.0f, 1.0f);
    // As many births per second as there are slots. With 50 particles a tick of 0.1 s brings 5 to
    // life, and with the default life time of 1 s the pool fills in about a second and then keeps
    // being refilled.
    emissionRateMin_ = emissionRateMax_ = static_cast<float>(count);
    particles_.assign(static_cast<std::size_t>(count), ParticleState());
    // The states are primed but not alive, so UpdateParticleRecord gives each record size 0 and
    // nothing shows until Tick births them. Birth draws the values again.
    for (std::int32_t i = 0; i < count; ++i) {
        Prime(particles_[static_cast<std::size_t>(i)]);
        UpdateParticleRecord(i);
    }
}

// The copy carries on from the same moment: living particles, counters and the emission fraction
// are all taken over. The emitter is cloned rather than shared, so changing the copy's emitter
// leaves the original's alone.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ParticleSystemBase(other),
      particles_(other.particles_),
      gravity_(other.gravity_),
      lastPosition_(other.lastPosition_),
      startColorA_(other.startColorA_),
      startColorB_(other.startColorB_),
      endColorA_(other.endColorA_),
      endColorB_(other.endColorB_),
      startScaleA_(other.startScaleA_),
      startScaleB_(other.startScaleB_),
      endScaleA_(other.endScaleA_),
      endScaleB_(other.endScaleB_),
      emitter_(other.emitter_ ? static_cast<ParticleEmitter*>(other.emitter_->Clone()) : nullptr),
      directionMode_(other.directionMode_),
      deadCount_(other.deadCount_),
      emittedCount_(other.emittedCount_),
      lifeTimeMin_(other.lifeTimeMin_),
      lifeTimeMax_(other.lifeTimeMax_),
      rotationSpeedMin_(other.rotationSpeedMin_),
      rotationSpeedMax_(other.rotationSpeedMax_),
      speedMin_(other.speedMin_),
      speedMax_(other.speedMax_),
      emissionRateMin_(other.emissionRateMin_),
      emissionRateMax_(other.emissionRateMax_),
      emissionRemainder_(other.emissionRemainder_),
      recycleParticles_(other.recycleParticles_),
      destroyIfNotRecycling_(other.destroyIfNotRecycling_),
      firstFrame_(other.firstFrame_) {
    // Runs last, when all members are in place, because the script function may use the new
    // object. The original is pushed as the one argument of "OnClone"; pushing it needs the
    // const_cast.
    if (IsScriptEnabled() && ScriptCanRun()) {
        const_cast<ParticleSystem&>(other).PushToLua(GetScriptThread());
        CallScript("OnClone", 1);
    }
}

ParticleSystem::~ParticleSystem() = default;

// --- simulation ---

// The order of the draws is part of the behaviour: emitter, speed, life time, start scale, end
// scale, start colour, end colour.
void ParticleSystem::Prime(ParticleState& particle) {
    // Passes a time step of 0, as no time goes by while priming. The emitter writes a direction
    // into velocity, and the next line scales it by a drawn speed: direction (0, 1) at speed 30
    // becomes (0, 30). Age, alive and position are left to the caller.
    if (emitter_) emitter_->GetPositionAndDirection(0.0f, particle.origin, particle.velocity);
    particle.velocity = particle.velocity * Math::RandomFloat(speedMin_, speedMax_);
    particle.lifeTime = Math::RandomFloat(lifeTimeMin_, lifeTimeMax_);
    particle.startScale = Math::RandomPointBetween(startScaleA_, startScaleB_);
    particle.endScale = Math::RandomPointBetween(endScaleA_, endScaleB_);
    particle.startColor = Math::RandomColorBetween(startColorA_, startColorB_);
    particle.endColor = Math::RandomColorBetween(endColorA_, endColorB_);
}

// lastPosition_ and firstFrame_ go together: the flag makes the next Tick take the position
// afresh, so a move between the reset and that tick does not count as displacement.
void ParticleSystem::ClearCounters() {
    emissionRemainder_ = 0.0f;
    emittedCount_ = 0;
    deadCount_ = 0;
    lastPosition_ = GetPositionValue();
    firstFrame_ = true;
}

void ParticleSystem::ResetParticles() {
    ClearCounters();
    // The emitter may be replaced by a script while it primes; it stays alive for the loop.
    const Core::RefPtr<ParticleEmitter> emitter = emitter_;
    // Its script aims every particle: a failing aim is one report, not one per particle.
    const ScriptErrorBatch oneReportPerReset;
    // The smaller of the two counts bounds the loop, so the index is valid for both the states and
    // the node's records.
    const std::int32_t count = std::min(GetParticleCountValue(), static_cast<std::int32_t>(particles_.size()));
    for (std::int32_t i = 0; i < count; ++i) {
        ParticleState& particle = particles_[static_cast<std::size_t>(i)];
        particle.age = 0.0f;
        particle.alive = false;
        particle.rotation = 0.0f;
        Prime(particle);
        // Prime does not touch the spin, so it is cleared here. Birth draws a new one only in
        // kRandomSpin; in the other modes a reset particle stays without spin.
        particle.rotationSpeed = 0.0f;
        UpdateParticleRecord(i);
    }
}

std::int32_t ParticleSystem::TakeEmission(float dt) {
    // The rate is drawn anew each tick, so with min and max apart the number of births varies from
    // tick to tick. With a steady rate of 5 and dt 0.25 the total grows by 1.25 a tick, and four
    // ticks give 1, 1, 1 and 2 births.
    const float rate = Math::RandomFloat(emissionRateMin_, emissionRateMax_);
    const float total = rate * dt + emissionRemainder_;
    // A NaN or infinity kept in the remainder would spoil every later total, so it is cleared.
    // Positive infinity asks for the whole pool; NaN fails the > test and, like negative infinity,
    // gives no births.
    if (!std::isfinite(total)) {
        emissionRemainder_ = 0.0f;
        return total > 0.0f ? GetParticleCountValue() : 0;
    }
    // Rounding down rather than towards zero keeps the remainder from going negative: a total of
    // -0.25 gives whole = -1, a remainder of 0.75 and no births.
    const float whole = std::floor(total);
    emissionRemainder_ = total - whole;
    if (whole <= 0.0f) return 0;
    const float count = static_cast<float>(GetParticleCountValue());
    // Compared as floats before the cast, because converting a float too large for int32 is
    // undefined in C++. Whole particles beyond the pool size are dropped; only the fraction was
    // carried over.
    return whole >= count ? GetParticleCountValue() : static_cast<std::int32_t>(whole);
}

// Outside local coordinates the particle starts in the world: the shape is turned with the object
// and placed at its position, and the particle inherits the object's last displacement (a
// per-frame distance added to a per-second velocity, as the design has it).
void ParticleSystem::Birth(ParticleState& particle, float dt, const Math::Vector2D& current,
                           const Math::Vector2D& displacement) {
    if (emitter_) emitter_->GetPositionAndDirection(dt, particle.origin, particle.velocity);
    // In local coordinates origin and velocity stay relative to the object, so neither its
    // rotation, its position nor its displacement is mixed in.
    if (GetUseLocalCoordinatesValue()) {
        particle.velocity = particle.velocity * Math::RandomFloat(speedMin_, speedMax_);
    } else {
        const float angle = GetRotationValue();
        // Turned first and moved second; the other way round the particle would swing about the
        // world's origin. With the object at (10, 5) turned by 90 degrees, an origin of (1, 0)
        // becomes (0, 1) and then (10, 6).
        particle.origin = Turn(particle.origin, angle) + current;
        const Math::Vector2D direction = Turn(particle.velocity, angle);
        // The displacement is added after the scaling, so the speed range does not multiply it.
        particle.velocity = direction * Math::RandomFloat(speedMin_, speedMax_) + displacement;
    }
    particle.lifeTime = Math::RandomFloat(lifeTimeMin_, lifeTimeMax_);
    particle.startScale = Math::RandomPointBetween(startScaleA_, startScaleB_);
    particle.endScale = Math::RandomPointBetween(endScaleA_, endScaleB_);
    particle.startColor = Math::RandomColorBetween(startColorA_, startColorB_);
    particle.endColor = Math::RandomColorBetween(endColorA_, endColorB_);
    particle.alive = true;
    // This draw happens only in kRandomSpin, so the mode also changes how many random numbers a
    // birth uses. In the other modes the slot keeps the rotationSpeed it already had.
    if (directionMode_ == kRandomSpin) particle.rotationSpeed = Math::RandomFloat(rotationSpeedMin_, rotationSpeedMax_);
    ++emittedCount_;
}

void ParticleSystem::Tick(float dt) {
    if (!GetParticleNode()) {
        GameObject::Tick(dt);
        return;
    }
    const std::int32_t count = std::min(GetParticleCountValue(), static_cast<std::int32_t>(particles_.size()));

    // 1-2. How many to bring to life.
    std::int32_t toEmit = TakeEmission(dt);
    // Zeroing on each recycling tick means that, when recycling is switched off later, the
    // counters hold at most the last tick's births and deaths and the system starts a fresh final
    // run instead of stopping at once.
    if (recycleParticles_) {
        emittedCount_ = 0;
        deadCount_ = 0;
    } else if (emittedCount_ >= static_cast<std::uint32_t>(count)) {
        toEmit = 0;
        // Deaths are counted further down, so the destruction comes on a tick after the last
        // needed death. The return skips the emitter, the particles and the game object's tick. A
        // node with 0 records passes both tests on its first tick without recycling.
        if (destroyIfNotRecycling_ && deadCount_ >= static_cast<std::uint32_t>(count)) {
            DestroyObject();
            return;
        }
    }

    // 3. The emitter's own step; its script may replace it, so this tick keeps it alive.
    const Core::RefPtr<ParticleEmitter> emitter = emitter_;
    // Runs before the births so that they see the emitter's new state. Birth reads emitter_
    // itself, so a replacement set by the script already serves this tick's births.
    if (emitter) emitter->Update(dt);

    // 4. Where the object went since the last tick.
    const Math::Vector2D current = GetPositionValue();
    // Without this, the first displacement would be measured from whatever lastPosition_ held. A
    // new system placed at (500, 0) would add 500 to the velocity of its first particles.
    if (firstFrame_) {
        lastPosition_ = current;
        firstFrame_ = false;
    }
    const Math::Vector2D displacement = current - lastPosition_;
    lastPosition_ = current;

    // 5. Birth, ageing and death in index order; a particle born here ages in the same tick.
    // The emitter's script aims every particle born here: a failing aim is one report a tick.
    {
        const ScriptErrorBatch oneReportPerTick;
        for (std::int32_t i = 0; i < count; ++i) {
            // A reference into particles_ that stays in use while Birth runs the emitter, so
            // nothing called from this loop may resize the vector.
            ParticleState& particle = particles_[static_cast<std::size_t>(i)];
            // Births take the lowest free slots. If none is left, the rest of toEmit is lost, not
            // carried over. The test comes before ageing, so a slot freed in this tick is refilled
            // in the next one at the earliest.
            if (!particle.alive && toEmit > 0) {
                Birth(particle, dt, current, displacement);
                --toEmit;
            }
            if (particle.alive) {
                particle.age += dt;
                // Strictly greater, so a particle is still shown at the exact end of its life.
                // With a life time of 0.5 and dt 0.25 it is shown at ages 0.25 and 0.5 and dies on
                // the third tick.
                if (particle.age > particle.lifeTime) {
                    particle.alive = false;
                    particle.age = 0.0f;
                    particle.startScale = Math::Vector2D();
                    particle.endScale = Math::Vector2D();
                    ++deadCount_;
                } else {
                    // Computed from the origin each time, so rounding errors do not add up. With
                    // velocity (10, 0), gravity (0, 20) and age 0.5, the offset is (5, 2.5).
                    // Gravity is applied over the whole age, so changing it moves living particles
                    // onto the new path at once.
                    particle.position = particle.origin + particle.velocity * particle.age +
                                        (gravity_ * 0.5f) * particle.age * particle.age;
                    if (directionMode_ == kFaceMotion) {
                        // The velocity at this age, which is the derivative of the path above.
                        // With velocity (10, 0), gravity (0, 20) and age 0.5 it is (10, 10), so
                        // the rotation is 45 degrees.
                        const Math::Vector2D heading = particle.velocity + gravity_ * particle.age;
                        particle.rotation = std::atan2(heading.y, heading.x) * kRadiansToDegrees;
                    } else {
                        // Per tick, not per second.
                        particle.rotation += particle.rotationSpeed;
                    }
                }
            }
            // Also called for dead slots: a particle that died just above must have its record
            // shrunk in the same tick, or its last image would stay on screen.
            UpdateParticleRecord(i);
        }
    }

    // 6. The game object's tick: life time, the script's "Update".
    GameObject::Tick(dt);
}

void ParticleSystem::UpdateParticleRecord(std::int32_t index) {
    // An index outside either the records or the states is ignored. An object built without a node
    // has no states, so a call on it returns here.
    if (index < 0 || index >= GetParticleCountValue() || static_cast<std::size_t>(index) >= particles_.size()) return;
    const ParticleState& particle = particles_[static_cast<std::size_t>(index)];
    Engine::Particle& record = GetParticleRecords()[index];
    // Zero size is what hides the record. Its position, rotation and colour keep their old values
    // until the slot lives again.
    if (!particle.alive) {
        record.sizeX = 0.0f;
        record.sizeY = 0.0f;
        return;
    }
    record.x = particle.position.x;
    record.y = particle.position.y;
    record.z = 0.0f;
    // A life time of 0 with an age of 0 (a tick of dt 0) shows the particle as it starts.
    const float t = particle.lifeTime > 0.0f ? particle.age / particle.lifeTime : 0.0f;
    // With a start scale of 1, an end scale of 3, a life time of 2 and an age of 0.5, t is 0.25
    // and the scale 1.5.
    const Math::Vector2D scale = particle.startScale + (particle.endScale - particle.startScale) * t;
    record.sizeX = scale.x;
    record.sizeY = scale.y;
    record.rotation = particle.rotation;
    const Math::Color color = Lerp(particle.startColor, particle.endColor, t);
    record.red = color.r;
    record.green = color.g;
    record.blue = color.b;
    record.alpha = color.a;
}

void ParticleSystem::WarmUpValue(float seconds) {
    // Written as a negated > so that NaN is turned away too; a plain <= 0 test would let it
    // through to the integer cast.
    if (!(seconds > 0.0f)) return;
    // 100 steps make one second, so the cap allows 6000 ticks at most. The cast drops the partial
    // step: 0.255 s gives 25 ticks.
    const float steps = std::min(seconds, kMaxWarmUpSeconds) * 100.0f;
    const int n = static_cast<int>(steps);
    // Many ticks at once: each failing script function is reported once for the whole warm-up.
    const ScriptErrorBatch oneReportPerWarmUp;
    // These are full ticks, so the game object's life time and the script's "Update" advance with
    // each step as well as the particles.
    for (int i = 0; i < n; ++i) Tick(kWarmUpStep);
}

// --- saved games ---

void ParticleSystem::Save(Core::File& file) {
    ParticleSystemBase::Save(file);
    // The count goes before the states because Load checks it against the node's records before it
    // reads any state.
    file.WriteI32(static_cast<std::int32_t>(particles_.size()));
    for (const ParticleState& particle : particles_) WriteState(file, particle);
    WriteVector(file, gravity_);
    WriteVector(file, lastPosition_);
    WriteColorFields(file, startColorA_);
    WriteColorFields(file, startColorB_);
    WriteColorFields(file, endColorA_);
    WriteColorFields(file, endColorB_);
    WriteVector(file, startScaleA_);
    WriteVector(file, startScaleB_);
    WriteVector(file, endScaleA_);
    WriteVector(file, endScaleB_);
    file.WriteObject(emitter_.Get());
    file.WriteI32(directionMode_);
    file.WriteU32(deadCount_);
    file.WriteU32(emittedCount_);
    // Load picks these values out by position, so the order here has to match the indices it uses
    // for ranges.
    const float ranges[9] = {lifeTimeMin_, lifeTimeMax_, rotationSpeedMin_, rotationSpeedMax_, speedMin_,
                             speedMax_,    emissionRateMin_, emissionRateMax_, emissionRemainder_};
    for (float value : ranges) file.WriteF32(value);
    file.WriteBool(recycleParticles_);
    file.WriteBool(destroyIfNotRecycling_);
    file.WriteBool(firstFrame_);
}

// The whole record is read into temporaries first. The states must number exactly the node's
// records: every tick writes record i from state i.
void ParticleSystem::Load(Core::File& file) {
    // Base data comes first, as in Save. Any return before ApplyNodeRecord leaves the fields this
    // class declares as they were.
    GameObject::Load(file);
    if (file.Fail()) return;
    NodeRecord node;
    if (!ReadNodeRecord(file, node)) return;

    std::int32_t stateCount = 0;
    if (!file.ReadI32(stateCount)) return;
    // Checked before the vector is allocated, so a damaged count cannot ask for a huge block. A
    // negative count already differs from the record count and fails the first test. The product
    // is taken in 64 bits; 1000 states need 89000 bytes.
    if (stateCount != static_cast<std::int32_t>(node.records.size()) ||
        static_cast<std::uint64_t>(stateCount) * ParticleState::kRecordBytes > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<ParticleState> states(static_cast<std::size_t>(stateCount));
    for (ParticleState& state : states)
        if (!ReadState(file, state)) return;

    Math::Vector2D gravity, lastPosition, scales[4];
    Math::Color colors[4];
    if (!ReadVector(file, gravity) || !ReadVector(file, lastPosition)) return;
    // Start A, start B, end A, end B, the order in which Save wrote them; the scales below follow
    // the same pattern.
    for (Math::Color& color : colors)
        if (!ReadColorFields(file, color)) return;
    for (Math::Vector2D& scale : scales)
        if (!ReadVector(file, scale)) return;
    // The RefPtr owns the emitter from here, so a later early return releases it. A null may
    // simply mean that the system was saved without an emitter, so the file's fail state decides,
    // not the pointer.
    const Core::RefPtr<ParticleEmitter> emitter(Core::ReadObjectAs<ParticleEmitter>(file));
    if (file.Fail()) return;
    std::int32_t directionMode = 0;
    std::uint32_t deadCount = 0, emittedCount = 0;
    float ranges[9] = {};
    std::uint8_t flags[3] = {};
    if (!file.ReadI32(directionMode) || !file.ReadU32(deadCount) || !file.ReadU32(emittedCount)) return;
    for (float& value : ranges)
        if (!file.ReadF32(value)) return;
    for (std::uint8_t& flag : flags)
        if (!file.ReadU8(flag)) return;

    // No read can fail past this point. Node and states are replaced together, which keeps their
    // counts equal.
    ApplyNodeRecord(node);
    particles_ = std::move(states);
    gravity_ = gravity;
    lastPosition_ = lastPosition;
    startColorA_ = colors[0];
    startColorB_ = colors[1];
    endColorA_ = colors[2];
    endColorB_ = colors[3];
    startScaleA_ = scales[0];
    startScaleB_ = scales[1];
    endScaleA_ = scales[2];
    endScaleB_ = scales[3];
    emitter_ = emitter;
    directionMode_ = directionMode;
    deadCount_ = deadCount;
    emittedCount_ = emittedCount;
    lifeTimeMin_ = ranges[0];
    lifeTimeMax_ = ranges[1];
    rotationSpeedMin_ = ranges[2];
    rotationSpeedMax_ = ranges[3];
    speedMin_ = ranges[4];
    speedMax_ = ranges[5];
    emissionRateMin_ = ranges[6];
    emissionRateMax_ = ranges[7];
    emissionRemainder_ = ranges[8];
    // The flags were read as raw bytes, so any value other than 0 counts as true.
    recycleParticles_ = flags[0] != 0;
    destroyIfNotRecycling_ = flags[1] != 0;
    firstFrame_ = flags[2] != 0;
}

// --- script methods ---

namespace {

using namespace LuaMethodArgs;

// The smaller end goes first. The returned 2 tells Lua how many of the pushed values are results.
int PushPair(lua_State* L, float a, float b) {
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return 2;
}

// Two table arguments, or false.
bool TwoTables(lua_State* L) { return Has(L, 2) && lua_istable(L, 1) && lua_istable(L, 2); }

}  // namespace

// Only a particle emitter is taken.
int ParticleSystemScript::LuaSetEmitter(ParticleSystem& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Anything that does not convert to an emitter, nil included, leaves the current one in place,
    // so a script can replace the emitter but not remove it.
    if (ParticleEmitter* emitter = LuaToDerived<ParticleEmitter>(L, 1)) self.SetEmitterValue(emitter);
    return 0;
}

// Without an emitter the function returns no results, which a Lua assignment reads as nil.
int ParticleSystemScript::LuaGetEmitter(ParticleSystem& self, lua_State* L) { return self.emitter_ ? self.emitter_->PushToLua(L) : 0; }

int ParticleSystemScript::LuaSetGravity(ParticleSystem& self, lua_State* L) {
    // A missing or wrong argument is ignored without an error and the old gravity stays.
    if (Has(L, 1) && lua_istable(L, 1)) self.gravity_ = LuaToVector2D(L, 1);
    return 0;
}

int ParticleSystemScript::LuaGetGravity(ParticleSystem& self, lua_State* L) {
    LuaPushVector2D(L, self.gravity_);
    return 1;
}

int ParticleSystemScript::LuaSetEmissionRate(ParticleSystem& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    // Read into a local first because C++ does not fix the order in which call arguments are
    // evaluated. The other two-value setters that use a local do it for the same reason. The pair
    // is stored as given, with no check that min is below max.
    const float min = Number(L, 1);
    self.SetEmissionRateValue(min, Number(L, 2));
    return 0;
}

int ParticleSystemScript::LuaGetEmissionRate(ParticleSystem& self, lua_State* L) { return PushPair(L, self.emissionRateMin_, self.emissionRateMax_); }

int ParticleSystemScript::LuaSetRecycleParticles(ParticleSystem& self, lua_State* L) {
    if (Has(L, 1)) self.recycleParticles_ = Flag(L, 1);
    return 0;
}

int ParticleSystemScript::LuaGetRecycleParticles(ParticleSystem& self, lua_State* L) { return PushBool(L, self.recycleParticles_); }

int ParticleSystemScript::LuaSetDestroyIfNotRecycling(ParticleSystem& self, lua_State* L) {
    // Tick looks at this flag only while recycling is off, so setting it has no effect before
    // then.
    if (Has(L, 1)) self.destroyIfNotRecycling_ = Flag(L, 1);
    return 0;
}

int ParticleSystemScript::LuaGetDestroyIfNotRecycling(ParticleSystem& self, lua_State* L) { return PushBool(L, self.destroyIfNotRecycling_); }

int ParticleSystemScript::LuaSetParticleStartingColor(ParticleSystem& self, lua_State* L) {
    if (TwoTables(L)) self.SetParticleStartingColorValue(LuaToColor(L, 1), LuaToColor(L, 2));
    return 0;
}

int ParticleSystemScript::LuaGetParticleStartingColor(ParticleSystem& self, lua_State* L) {
    LuaPushColor(L, self.startColorA_);
    LuaPushColor(L, self.startColorB_);
    return 2;
}

int ParticleSystemScript::LuaSetParticleEndingColor(ParticleSystem& self, lua_State* L) {
    if (TwoTables(L)) self.SetParticleEndingColorValue(LuaToColor(L, 1), LuaToColor(L, 2));
    return 0;
}

int ParticleSystemScript::LuaGetParticleEndingColor(ParticleSystem& self, lua_State* L) {
    LuaPushColor(L, self.endColorA_);
    LuaPushColor(L, self.endColorB_);
    return 2;
}

int ParticleSystemScript::LuaSetParticleLifeTime(ParticleSystem& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    const float min = Number(L, 1);
    self.SetParticleLifeTimeValue(min, Number(L, 2));
    return 0;
}

int ParticleSystemScript::LuaGetParticleLifeTime(ParticleSystem& self, lua_State* L) { return PushPair(L, self.lifeTimeMin_, self.lifeTimeMax_); }

int ParticleSystemScript::LuaSetParticleRotationSpeed(ParticleSystem& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    const float min = Number(L, 1);
    self.SetParticleRotationSpeedValue(min, Number(L, 2));
    return 0;
}

int ParticleSystemScript::LuaGetParticleRotationSpeed(ParticleSystem& self, lua_State* L) { return PushPair(L, self.rotationSpeedMin_, self.rotationSpeedMax_); }

int ParticleSystemScript::LuaSetParticleSpeed(ParticleSystem& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    const float min = Number(L, 1);
    self.SetParticleSpeedValue(min, Number(L, 2));
    return 0;
}

int ParticleSystemScript::LuaGetParticleSpeed(ParticleSystem& self, lua_State* L) { return PushPair(L, self.speedMin_, self.speedMax_); }

int ParticleSystemScript::LuaSetParticleStartingScale(ParticleSystem& self, lua_State* L) {
    if (TwoTables(L)) {
        const Math::Vector2D a = LuaToVector2D(L, 1);
        self.SetParticleStartingScaleValue(a, LuaToVector2D(L, 2));
    }
    return 0;
}

int ParticleSystemScript::LuaGetParticleStartingScale(ParticleSystem& self, lua_State* L) {
    LuaPushVector2D(L, self.startScaleA_);
    LuaPushVector2D(L, self.startScaleB_);
    return 2;
}

int ParticleSystemScript::LuaSetParticleEndingScale(ParticleSystem& self, lua_State* L) {
    if (TwoTables(L)) {
        const Math::Vector2D a = LuaToVector2D(L, 1);
        self.SetParticleEndingScaleValue(a, LuaToVector2D(L, 2));
    }
    return 0;
}

int ParticleSystemScript::LuaGetParticleEndingScale(ParticleSystem& self, lua_State* L) {
    LuaPushVector2D(L, self.endScaleA_);
    LuaPushVector2D(L, self.endScaleB_);
    return 2;
}

int ParticleSystemScript::LuaSetParticleDirection(ParticleSystem& self, lua_State* L) {
    // Any integer is stored. Tick and Birth test only for 0 and 1, so a value such as 2 gives
    // neither facing nor a new spin, and particles go on turning at the speed they have.
    if (Has(L, 1)) self.directionMode_ = Integer(L, 1);
    return 0;
}

int ParticleSystemScript::LuaGetParticleDirection(ParticleSystem& self, lua_State* L) { return PushNumber(L, self.directionMode_); }

int ParticleSystemScript::LuaReset(ParticleSystem& self, lua_State*) {
    self.ResetParticles();
    return 0;
}

int ParticleSystemScript::LuaClone(ParticleSystem& self, lua_State* L) { return CloneForScript(*(&self), L); }

int ParticleSystemScript::LuaWarmUp(ParticleSystem& self, lua_State* L) {
    // The ticks run before the call returns, so the script's next line already sees the advanced
    // particles.
    if (Has(L, 1)) self.WarmUpValue(Number(L, 1));
    return 0;
}

}  // namespace Tavrin

using Tavrin::ParticleSystem;
using Tavrin::ParticleSystemBase;

template <>
const char* const LuaBinding<ParticleSystem>::className = "ParticleSystem";
// GameObject's records, then its own.
template <>
const LuaTableBase LuaBinding<ParticleSystem>::tableBase =
    LuaInheritTable<ParticleSystem, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerAndCollidedDataMethods);
// Scripts look methods up by these strings, so renaming one breaks the scripts that call it.
// Functions of the base classes go through LuaBaseFunction, which adapts them to a ParticleSystem.
// The table carries no length; the null pair must stay last to mark its end.
template <>
const MethodRecord<ParticleSystem> LuaBinding<ParticleSystem>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<ParticleSystem, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<ParticleSystem, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {"SetSrcBlendFactor", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaSetSrcBlendFactor>},
    {"GetSrcBlendFactor", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaGetSrcBlendFactor>},
    {"SetDstBlendFactor", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaSetDstBlendFactor>},
    {"GetDstBlendFactor", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaGetDstBlendFactor>},
    {"IsInViewport", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaIsInViewport>},
    {"SetHUDObject", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaSetHUDObject>},
    {"IsHUDObject", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaIsHUDObject>},
    {"SetUseLocalCoordinates", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaSetUseLocalCoordinates>},
    {"GetUseLocalCoordinates", &LuaBaseFunction<ParticleSystem, ParticleSystemBase, &Tavrin::ParticleSystemBaseScript::LuaGetUseLocalCoordinates>},
    {"SetEmitter", &Tavrin::ParticleSystemScript::LuaSetEmitter},
    {"GetEmitter", &Tavrin::ParticleSystemScript::LuaGetEmitter},
    {"SetGravity", &Tavrin::ParticleSystemScript::LuaSetGravity},
    {"GetGravity", &Tavrin::ParticleSystemScript::LuaGetGravity},
    {"SetEmissionRate", &Tavrin::ParticleSystemScript::LuaSetEmissionRate},
    {"GetEmissionRate", &Tavrin::ParticleSystemScript::LuaGetEmissionRate},
    {"SetRecycleParticles", &Tavrin::ParticleSystemScript::LuaSetRecycleParticles},
    {"GetRecycleParticles", &Tavrin::ParticleSystemScript::LuaGetRecycleParticles},
    {"SetDestroyIfNotRecycling", &Tavrin::ParticleSystemScript::LuaSetDestroyIfNotRecycling},
    {"GetDestroyIfNotRecycling", &Tavrin::ParticleSystemScript::LuaGetDestroyIfNotRecycling},
    {"SetParticleStartingColor", &Tavrin::ParticleSystemScript::LuaSetParticleStartingColor},
    {"GetParticleStartingColor", &Tavrin::ParticleSystemScript::LuaGetParticleStartingColor},
    {"SetParticleEndingColor", &Tavrin::ParticleSystemScript::LuaSetParticleEndingColor},
    {"GetParticleEndingColor", &Tavrin::ParticleSystemScript::LuaGetParticleEndingColor},
    {"SetParticleLifeTime", &Tavrin::ParticleSystemScript::LuaSetParticleLifeTime},
    {"GetParticleLifeTime", &Tavrin::ParticleSystemScript::LuaGetParticleLifeTime},
    {"SetParticleRotationSpeed", &Tavrin::ParticleSystemScript::LuaSetParticleRotationSpeed},
    {"GetParticleRotationSpeed", &Tavrin::ParticleSystemScript::LuaGetParticleRotationSpeed},
    {"SetParticleSpeed", &Tavrin::ParticleSystemScript::LuaSetParticleSpeed},
    {"GetParticleSpeed", &Tavrin::ParticleSystemScript::LuaGetParticleSpeed},
    {"SetParticleStartingScale", &Tavrin::ParticleSystemScript::LuaSetParticleStartingScale},
    {"GetParticleStartingScale", &Tavrin::ParticleSystemScript::LuaGetParticleStartingScale},
    {"SetParticleEndingScale", &Tavrin::ParticleSystemScript::LuaSetParticleEndingScale},
    {"GetParticleEndingScale", &Tavrin::ParticleSystemScript::LuaGetParticleEndingScale},
    {"SetParticleDirection", &Tavrin::ParticleSystemScript::LuaSetParticleDirection},
    {"GetParticleDirection", &Tavrin::ParticleSystemScript::LuaGetParticleDirection},
    {"Reset", &Tavrin::ParticleSystemScript::LuaReset},
    {"Clone", &Tavrin::ParticleSystemScript::LuaClone},
    {"WarmUp", &Tavrin::ParticleSystemScript::LuaWarmUp},
    {nullptr, nullptr},
};

// Creates the template's code in this one place, matching the extern declaration in the header. It
// has to follow the specialised members above.
template class LuaBinding<ParticleSystem>;
