// Particle systems: emission and its carried fraction, ageing and death, recycling, warm-up, the
// direction modes, world-space emission, saved records, script methods and a fountain on screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "TavrinTestSupport.h"
#include "bindings/Bindings_EngineClasses.h"
#include "core/Core_File.h"
#include "math/Math_Random.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_ParticleEmitterShapes.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_ParticleSystem.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin::testing {
namespace {

// Written with backslashes, though the texture lies in folders that the tests reach with forward
// slashes.
const char kSpark[] = "Resources\\ParticleSystems\\Spark.png";

// Fixture for particle systems driven by hand with Tick, from Lua through Run, or in the game's
// layer over whole frames. Make builds systems without randomness, and Alive reads the result back
// from the particle states.
class Particles : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        L_ = GetMainLuaState();
        ASSERT_NE(L_, nullptr);
        Bindings::RegisterEngineScriptClasses(L_);
        // Missing coordinates and colour parts become 0, but a missing alpha becomes 1, so
        // CreateColor() is opaque black.
        ASSERT_EQ(luaL_dostring(L_, "function CreatePoint(x, y) return { className = 'Point2D', X = x or 0, Y = y or 0 } end\n"
                                    "function CreateVector(x, y) return { className = 'Vector2D', X = x or 0, Y = y or 0 } end\n"
                                    "function CreateColor(r, g, b, a) return { className = 'Color', R = r or 0, G = g or 0, B = b or 0, A = a or 1 } end"),
                  0);
        // Reseeded for each test, so the draws of one test do not depend on the tests that ran
        // before it.
        Math::SeedRandom(3);
    }
    // Values left on the stack become garbage first, then the collection finalizes them while the
    // level and its layer still exist, and the base fixture ends last.
    void TearDown() override {
        lua_settop(L_, 0);
        lua_gc(L_, LUA_GCCOLLECT, 0);
        GameFixture::TearDown();
    }
    // An empty answer means success, and the chunk's results then start at index 1. The next call
    // clears them, so a pointer taken from the stack needs another holder before Run is used
    // again.
    std::string Run(const std::string& code) {
        lua_settop(L_, 0);
        if (luaL_loadstring(L_, code.c_str()) != 0 || lua_pcall(L_, 0, LUA_MULTRET, 0) != 0) {
            const char* message = lua_tostring(L_, -1);
            // The fallback covers error values that have no text form, for which lua_tostring
            // gives null.
            return message ? message : "error";
        }
        return std::string();
    }
    // A system whose particles live `life` seconds, born at `rate` per second from one point,
    // flying along +x at `speed`.
    static Core::RefPtr<ParticleSystem> Make(int count, float rate, float life, float speed = 0.0f,
                                             const Math::Vector2D& gravity = Math::Vector2D()) {
        // Lower and upper limits are set equal throughout, which leaves nothing to chance and lets
        // the tests state exact numbers.
        Core::RefPtr<ParticleSystem> system(TAV_NEW ParticleSystem(kSpark, count, 200.0f, gravity));
        // Angles from 0 to 0 aim each particle along (1, 0).
        system->SetEmitterValue(TAV_NEW PointEmitter({0.0f, 0.0f}, 0.0f, 0.0f));
        system->SetEmissionRateValue(rate, rate);
        system->SetParticleLifeTimeValue(life, life);
        system->SetParticleSpeedValue(speed, speed);
        return system;
    }
    // Counts by looking at the slots, independently of the system's own counters of emitted and
    // dead particles.
    static int Alive(const ParticleSystem& system) {
        int alive = 0;
        for (const ParticleState& particle : system.GetParticleStates()) alive += particle.alive ? 1 : 0;
        return alive;
    }
    lua_State* L_ = nullptr;
};

// --- emission ---

TEST_F(Particles, TenPerSecondAtFiftyMillisecondsBirthsOneEverySecondTick) {
    // Lives of 100 s outlast the test, so the number alive is also the number born.
    Core::RefPtr<ParticleSystem> system = Make(8, 10.0f, 100.0f);
    // 10 x 0.05 = 0.5 per tick: 0.5 (none), 1.0 (one), 0.5, 1.0, ...
    const int expected[] = {0, 1, 1, 2, 2, 3, 3, 4};
    // 10 x 0.05f rounds to exactly 0.5 in float, which is why the remainders can be compared for
    // equality.
    const float remainder[] = {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f};
    for (int tick = 0; tick < 8; ++tick) {
        system->Tick(0.05f);
        EXPECT_EQ(Alive(*system), expected[tick]) << "tick " << tick;
        EXPECT_EQ(system->GetEmissionRemainder(), remainder[tick]) << "tick " << tick;
    }
}

TEST_F(Particles, ARateBeyondTheCountBirthsEveryParticleAndCarriesOnlyTheFraction) {
    Core::RefPtr<ParticleSystem> system = Make(4, 1000.25f, 100.0f);
    system->Tick(1.0f);   // 1000.25: all four, 0.25 carried
    EXPECT_EQ(Alive(*system), 4);
    // Only four of the 1000 whole births found a slot. The other 996 are dropped and not carried,
    // or they would burst out as soon as slots came free.
    EXPECT_EQ(system->GetEmissionRemainder(), 0.25f);
    system->Tick(1.0f);   // every slot alive: nobody is born, 0.25 + 0.25 carried
    EXPECT_EQ(Alive(*system), 4);
    EXPECT_EQ(system->GetEmissionRemainder(), 0.5f);
}

TEST_F(Particles, AParticleBornInATickAgesInItAndDiesOnlyOnceItsAgeExceedsItsLife) {
    // Position follows origin + velocity x age + half the gravity x age squared. Here that is
    // speed 100 along x and a gravity of 50 along y.
    Core::RefPtr<ParticleSystem> system = Make(1, 4.0f, 0.5f, 100.0f, {0.0f, 50.0f});
    system->SetEmitterValue(TAV_NEW PointEmitter({10.0f, 20.0f}, 0.0f, 0.0f));
    system->Tick(0.1f);   // 4 x 0.1 = 0.4: nobody yet
    EXPECT_EQ(Alive(*system), 0);
    // A new rate keeps the 0.4 already carried, so this tick reaches 1.4 and has one birth to
    // give.
    system->SetEmissionRateValue(10.0f, 10.0f);
    system->Tick(0.1f);   // 0.4 + 1.0: born and aged 0.1 in the same tick
    const ParticleState& p = system->GetParticleStates()[0];
    ASSERT_TRUE(p.alive);
    // (10, 20) + (100, 0) x 0.1 + (0, 25) x 0.01 = (20, 20.25)
    EXPECT_NEAR(p.position.x, 20.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 20.25f, 1e-4f);
    // The record is what gets drawn. It has to follow the state within the same tick, or the
    // picture would lag behind the simulation.
    const Engine::Particle& record = system->GetParticleRecords()[0];
    EXPECT_NEAR(record.x, 20.0f, 1e-4f);
    EXPECT_EQ(record.sizeX, 1.0f);   // start and end scale (1, 1)

    // 4 x 0.25 gives one birth a tick, and 0.25 and 0.5 are exact in binary. The age therefore
    // meets the life exactly, which tests the boundary itself.
    Core::RefPtr<ParticleSystem> timed = Make(1, 4.0f, 0.5f);
    timed->Tick(0.25f);   // born, age 0.25
    timed->Tick(0.25f);   // age 0.5 = life: still alive
    EXPECT_EQ(Alive(*timed), 1);
    timed->Tick(0.25f);   // 0.75 > 0.5: dead, its record drawn at scale 0
    EXPECT_EQ(Alive(*timed), 0);
    // A dead particle keeps its slot and its record; a size of 0 is what makes it vanish from the
    // picture.
    EXPECT_EQ(timed->GetParticleRecords()[0].sizeX, 0.0f);
    EXPECT_EQ(timed->GetParticleStates()[0].startScale, Math::Vector2D());
    timed->Tick(0.25f);   // free again: born anew
    EXPECT_EQ(Alive(*timed), 1);
}

TEST_F(Particles, WithoutRecyclingASystemDestroysItselfAfterEveryParticleLivedAndDied) {
    // Runs the same life cycle with and without self-destruction, so the counters must agree and
    // just the ending differs.
    for (const bool destroy : {true, false}) {
        Core::RefPtr<ParticleSystem> system = Make(3, 10.0f, 0.15f);
        system->SetRecycleParticlesValue(false);
        system->SetDestroyIfNotRecyclingValue(destroy);
        layer_->AddGameObjectValue(system.Get());
        // One birth per tick of 0.1 s, each dying in the tick after its birth.
        for (int tick = 0; tick < 4; ++tick) system->Tick(0.1f);
        EXPECT_EQ(system->GetEmittedCount(), 3u);
        EXPECT_EQ(system->GetDeadCount(), 3u);
        // The tick that sees the last death does not yet destroy the system; that happens in the
        // tick after it.
        EXPECT_FALSE(system->IsDestroyed());
        system->Tick(0.1f);
        EXPECT_EQ(system->IsDestroyed(), destroy);
        EXPECT_EQ(Alive(*system), 0);
        if (!destroy) {
            // Reset clears the counters: the finished system runs again.
            system->ResetParticles();
            // 10 x 0.1 is one birth, which proves that the reset also gave back the slots used up
            // without recycling.
            system->Tick(0.1f);
            EXPECT_EQ(Alive(*system), 1);
        }
        layer_->RemoveGameObjectValue(system.Get());
    }
}

TEST_F(Particles, WarmUpRunsWholeTicksOfTenMilliseconds) {
    // A warm-up time and the ticks expected of it. With one birth per tick, long lives and more
    // slots than ticks, the particles alive count the ticks that ran.
    struct Case {
        float seconds;
        int ticks;
    };
    // 0.055 s is 5.5 hundredths, truncated to 5.
    for (const Case c : {Case{0.055f, 5}, Case{0.0f, 0}, Case{-1.0f, 0}, Case{0.1f, 10}}) {
        Core::RefPtr<ParticleSystem> system = Make(20, 100.0f, 100.0f);   // one birth per tick
        system->WarmUpValue(c.seconds);
        EXPECT_EQ(Alive(*system), c.ticks) << c.seconds;
    }
}

TEST_F(Particles, AWarmUpFromAScriptStopsAfterAMinuteOfSimulatedTime) {
    // 1e30 seconds (or infinity) would be more ticks than the game could ever run in one frame;
    // the warm-up stops at 6,000 ticks, by which all twenty particles (100 s lives) are born.
    for (const char* seconds : {"1e30", "1/0", "2^31"}) {
        // One birth per tick fills the twenty slots after 20 ticks. The 60 simulated seconds of
        // the limit stay below the lives of 100 s, so none has died when the call returns.
        Core::RefPtr<ParticleSystem> system = Make(20, 100.0f, 100.0f);
        system->PushToLua(L_);
        lua_setglobal(L_, "system");
        ASSERT_EQ(Run(std::string("system:WarmUp(") + seconds + ")"), "") << seconds;
        EXPECT_EQ(Alive(*system), 20) << seconds;
        // Clears the global before the RefPtr goes out of scope at the end of the pass.
        ASSERT_EQ(Run("system = nil"), "");
    }
}

// --- motion ---

TEST_F(Particles, FacingTheMotionTurnsAParticleTowardGravityAsItFalls) {
    // The heading's angle after t seconds is atan(100t / 10): 45 degrees at 0.1 s and about 89.4
    // at 10 s. It keeps climbing and nears 90 without reaching it.
    Core::RefPtr<ParticleSystem> system = Make(1, 100.0f, 100.0f, 10.0f, {0.0f, 100.0f});
    // Below any expected angle, so the first tick passes the comparison too.
    float last = -1.0f;
    for (int tick = 0; tick < 200; ++tick) {
        system->Tick(0.05f);
        const float rotation = system->GetParticleStates()[0].rotation;
        ASSERT_GT(rotation, last) << "tick " << tick;
        ASSERT_LT(rotation, 90.0f);
        last = rotation;
    }
    // After 10 s the fall (1,000 per second) dwarfs the 10 per second along x.
    EXPECT_GT(last, 89.0f);
}

TEST_F(Particles, ARandomSpinAdvancesOncePerTickWhateverTheTickLasts) {
    Core::RefPtr<ParticleSystem> system = Make(1, 1000.0f, 100.0f);
    // The mode has to be changed from the one that faces the motion, where the angle comes from
    // the velocity and not from a spin.
    system->SetParticleDirectionValue(ParticleSystem::kRandomSpin);
    // Equal limits make the random spin a fixed 5 degrees.
    system->SetParticleRotationSpeedValue(5.0f, 5.0f);
    const float steps[] = {0.01f, 0.1f, 0.05f};
    const float expected[] = {5.0f, 10.0f, 15.0f};
    for (int i = 0; i < 3; ++i) {
        // The first tick already asks for 1000 x 0.01 = 10 births, so the particle is born in it
        // and turns by 5 at once. The next tick is ten times as long and still adds 5.
        system->Tick(steps[i]);
        EXPECT_EQ(system->GetParticleStates()[0].rotation, expected[i]);
        EXPECT_EQ(system->GetParticleRecords()[0].rotation, expected[i]);
    }
}

TEST_F(Particles, InWorldCoordinatesParticlesStartTurnedWithTheObjectAndInheritItsMotion) {
    Core::RefPtr<ParticleSystem> system = Make(2, 10.0f, 100.0f);
    // Set off from the object's centre, because at (0, 0) a missing rotation could not be seen.
    system->SetEmitterValue(TAV_NEW PointEmitter({10.0f, 0.0f}, 0.0f, 0.0f));
    system->SetUseLocalCoordinatesValue(false);
    // The drawing node has to share the setting, or particles already placed in the world would be
    // moved by the object once more.
    EXPECT_FALSE(system->GetParticleNode()->GetUseLocalCoordinates());
    // Placed and turned before the first tick, so this jump from the origin must not count as
    // motion.
    system->SetPositionValue({100.0f, 0.0f});
    system->SetRotationValue(90.0f);
    system->Tick(0.1f);   // first tick: no displacement yet
    const ParticleState& first = system->GetParticleStates()[0];
    ASSERT_TRUE(first.alive);
    // (10, 0) turned by 90 degrees is (0, 10), placed at (100, 0).
    EXPECT_NEAR(first.origin.x, 100.0f, 1e-4f);
    EXPECT_NEAR(first.origin.y, 10.0f, 1e-4f);
    EXPECT_EQ(first.velocity, Math::Vector2D());
    system->SetPositionValue({103.0f, 0.0f});
    system->Tick(0.1f);
    // The first particle still occupies slot 0, so the second birth takes slot 1.
    const ParticleState& second = system->GetParticleStates()[1];
    ASSERT_TRUE(second.alive);
    EXPECT_NEAR(second.origin.x, 103.0f, 1e-4f);
    // Speed 0: the velocity is the object's displacement of the last tick, (3, 0).
    EXPECT_NEAR(second.velocity.x, 3.0f, 1e-6f);
    EXPECT_NEAR(second.velocity.y, 0.0f, 1e-6f);
}

TEST_F(Particles, APlainEmitterLeavesParticlesAtTheOriginMovingOnlyUnderGravity) {
    Core::RefPtr<ParticleSystem> system = Make(1, 10.0f, 100.0f, 50.0f, {0.0f, 10.0f});
    // An emitter without a script writes neither origin nor direction, so the system's own
    // starting values decide.
    system->SetEmitterValue(TAV_NEW ParticleEmitter());
    system->ResetParticles();   // primed again from the plain emitter: origin and velocity zero
    system->Tick(0.1f);
    system->Tick(0.1f);
    const ParticleState& p = system->GetParticleStates()[0];
    ASSERT_TRUE(p.alive);
    // Exactly 0 although the speed is 50: with a zero direction there is nothing for the speed to
    // scale.
    EXPECT_EQ(p.position.x, 0.0f);
    // Born in the first tick, aged 0.2 s: 0.5 x 10 x 0.2^2 = 0.2
    EXPECT_NEAR(p.position.y, 0.2f, 1e-6f);
}

// --- saved records ---

std::vector<std::uint8_t> SaveOf(Core::Object* object) {
    // The bytes are copied out because the memory file that owns them ends with this function.
    Core::MemoryFile file;
    file.WriteObject(object);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST_F(Particles, ASavedSystemLoadsItsStatesTextureAndEmitterAndSavesTheSameBytes) {
    // The texture first came from another folder: the loaded system finds it by name in
    // Resources/ParticleSystems.
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Elsewhere";
    mkdir(folder.c_str(), 0755);
    {
        // The inner block closes both streams, so the copy is complete on disk before the system
        // below opens it.
        std::ifstream in(std::string(PAL::GetExecutableDirectory()) + "/Resources/ParticleSystems/Spark.png", std::ios::binary);
        std::ofstream(folder + "/Spark.png", std::ios::binary) << in.rdbuf();
    }
    Core::RefPtr<ParticleSystem> system(TAV_NEW ParticleSystem("Resources\\Elsewhere\\Spark.png", 6, 300.0f, {0.0f, -40.0f}));
    // Without a texture here, finding one after the load would say nothing about the search by
    // name.
    ASSERT_TRUE(system->GetParticleNode()->GetTexture());
    system->SetEmitterValue(TAV_NEW DiskEmitter({5.0f, 5.0f}, 20.0f));
    system->SetParticleSpeedValue(10.0f, 30.0f);
    system->SetParticleLifeTimeValue(0.2f, 0.4f);
    system->SetSrcBlendFactorValue(6);
    system->SetDstBlendFactorValue(1);
    system->SetHUDObjectValue(true);
    // Hidden before saving, so the load has to carry the flag to a newly made node.
    system->SetVisibleValue(false);
    system->WarmUpValue(0.25f);
    const std::vector<std::uint8_t> out = SaveOf(system.Get());

    Core::MemoryFile in(out.data(), out.size());
    Core::RefPtr<ParticleSystem> loaded(Core::ReadObjectAs<ParticleSystem>(in));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(in.Fail());
    // No bytes may remain. A reader that stopped early could still return a plausible object.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_TRUE(loaded->GetParticleNode()->GetTexture());
    const std::string path = loaded->GetParticleNode()->GetTexture()->GetPath().ToStd();
    // The record came from a texture in Elsewhere, yet the path found is the one in the particle
    // folder, written with forward slashes.
    EXPECT_NE(path.find("Resources/ParticleSystems/Spark.png"), std::string::npos) << path;
    // The dynamic_cast checks the class at run time, which makes the static_cast further down
    // valid.
    ASSERT_NE(dynamic_cast<DiskEmitter*>(loaded->GetEmitterValue()), nullptr);
    EXPECT_NE(loaded->GetEmitterValue(), system->GetEmitterValue());
    EXPECT_EQ(static_cast<DiskEmitter*>(loaded->GetEmitterValue())->GetRadius(), 20.0f);
    // ASSERT, because the memcmp below reads six records from both systems.
    ASSERT_EQ(loaded->GetParticleCountValue(), 6);
    EXPECT_EQ(Alive(*loaded), Alive(*system));
    // Compares the node records byte for byte, including those of slots that are not alive.
    EXPECT_EQ(0, std::memcmp(loaded->GetParticleRecords(), system->GetParticleRecords(), 6 * sizeof(Engine::Particle)));
    EXPECT_EQ(loaded->GetSrcBlendFactorValue(), 6);
    EXPECT_EQ(loaded->GetDstBlendFactorValue(), 1);
    EXPECT_TRUE(loaded->IsHUDObjectValue());
    // A hidden object stays hidden: the new node follows it.
    EXPECT_FALSE(loaded->GetVisibleValue());
    EXPECT_FALSE(loaded->GetParticleNode()->IsVisible());
    // Everything read is written back the same (only the texture's file name is saved).
    EXPECT_EQ(SaveOf(loaded.Get()), SaveOf(system.Get()));
    // The loaded copy keeps simulating.
    loaded->Tick(0.05f);
}

// The particle states and the node records must match one for one; every damage is refused.
TEST_F(Particles, DamagedRecordsAreRefusedWithoutHarm) {
    // 50 x 0.1 asks for five births and there are three slots, so the record holds three living
    // particles.
    Core::RefPtr<ParticleSystem> system = Make(3, 50.0f, 1.0f, 10.0f);
    system->Tick(0.1f);
    const std::vector<std::uint8_t> bytes = SaveOf(system.Get());
    // The state count sits right after the node record: find it as the second int32 3 that
    // follows the texture name (the record count is the first).
    const std::string name = "Spark.png";
    // Searches for the name's bytes, so the test does not depend on the size of what is written
    // before the texture name.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    const std::size_t recordCount = static_cast<std::size_t>(at - bytes.begin()) + name.size();
    // After the record count come three records of 40 bytes and then 14 bytes of other fields, so
    // the state count lies 4 + 120 + 14 = 138 bytes further on. A change to the record's layout
    // has to be followed here.
    const std::size_t stateCount = recordCount + 4 + 3 * 40 + 4 + 4 + 4 + 1 + 1;
    std::int32_t value = 0;
    // memcpy, because the offset follows a text of any length and need not be aligned for an
    // int32.
    std::memcpy(&value, &bytes[recordCount], 4);
    ASSERT_EQ(value, 3);
    std::memcpy(&value, &bytes[stateCount], 4);
    // Confirms the offset before it is used. Without this check a changed layout would let the
    // damage land in some other field and test something else.
    ASSERT_EQ(value, 3);

    // A single int32 written over the good record at the given offset.
    struct Damage {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    const Damage damages[] = {
        {"more states than records", stateCount, 4},
        {"fewer states than records", stateCount, 2},
        {"negative state count", stateCount, -1},
        {"negative record count", recordCount, -5},
        {"record count beyond the file", recordCount, 0x7fffffff},
    };
    for (const Damage& damage : damages) {
        // Starts from the good bytes again, so the damages do not add up.
        std::vector<std::uint8_t> bad = bytes;
        std::memcpy(&bad[damage.offset], &damage.value, 4);
        Core::MemoryFile in(bad.data(), bad.size());
        EXPECT_EQ(in.ReadObject(), nullptr) << damage.what;
        // The failure must also show on the file, so a caller reading further objects from it can
        // notice.
        EXPECT_TRUE(in.Fail()) << damage.what;
    }
    // A step of 7 has no factor in common with the 4-byte fields, so the cuts fall at varying
    // places inside them while the loop stays short.
    for (std::size_t length = 0; length < bytes.size(); length += 7) {
        Core::MemoryFile cut(bytes.data(), length);
        EXPECT_EQ(cut.ReadObject(), nullptr) << "cut at " << length;
    }
    // A texture name that leaves the folder loads no texture; the rest of the record loads.
    std::vector<std::uint8_t> escaping = bytes;
    const std::string up = "../Sp.png";   // as long as "Spark.png"
    // Overwrites the name in place. Equal length matters, because a longer or shorter name would
    // shift all that follows it.
    std::copy(up.begin(), up.end(), escaping.begin() + static_cast<std::ptrdiff_t>(recordCount - name.size()));
    Core::MemoryFile in(escaping.data(), escaping.size());
    Core::RefPtr<ParticleSystem> loaded(Core::ReadObjectAs<ParticleSystem>(in));
    ASSERT_TRUE(loaded);
    // The load succeeds without a texture, so code that uses the node has to allow for none.
    EXPECT_FALSE(loaded->GetParticleNode()->GetTexture());
    EXPECT_EQ(loaded->GetParticleCountValue(), 3);
}

// The fuzz seeds are written by a second, independent writer: the good ones read whole here.
TEST_F(Particles, TheIndependentlyWrittenSeedsReadWholeAndTheBadOnesFail) {
    // The corpus lies in the source tree, so the test needs this variable and fails without it.
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string folder = std::string(source) + "/fuzz/corpus/tavrin_particle_records/";
    // A corpus file and whether it must be read whole.
    struct Seed {
        const char* name;
        bool good;
    };
    const Seed seeds[] = {{"good_point", true},           {"good_empty", true},         {"good_no_emitter", true},
                          {"good_world_hidden", true},    {"good_base_only", true},     {"good_filled_rectangle", true},
                          {"good_emitter_alone", true},   {"bad_more_states_than_records", false},
                          {"bad_fewer_states_than_records", false}, {"bad_huge_records", false},
                          {"bad_emitter_wrong_class", false},       {"bad_emitter_script_block", false}};
    for (const Seed& seed : seeds) {
        std::ifstream in(folder + seed.name, std::ios::binary);
        ASSERT_TRUE(in) << seed.name;
        // The extra parentheses around the first iterator keep the line from being parsed as the
        // declaration of a function.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Core::MemoryFile file(bytes.data(), bytes.size());
        // Read as a plain Object, so the reader accepts whichever class the record names.
        Core::RefPtr<Core::Object> object(file.ReadObject());
        EXPECT_EQ(object != nullptr, seed.good) << seed.name;
        // A good seed must be used up to its last byte without a failure. For a bad one, a failure
        // or leftover bytes satisfies this line, and the line above demands that no object came
        // back.
        EXPECT_EQ(!file.Fail() && file.Remaining() == 0, seed.good) << seed.name;
    }
    // Read once more on its own so that single values can be checked against what the other writer
    // put in.
    std::ifstream in(folder + "good_world_hidden", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::RefPtr<ParticleSystem> system(Core::ReadObjectAs<ParticleSystem>(file));
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->GetUseLocalCoordinatesValue());
    EXPECT_FALSE(system->GetParticleNode()->GetUseLocalCoordinates());
    EXPECT_FALSE(system->GetParticleNode()->IsVisible());
    ASSERT_TRUE(system->GetParticleNode()->GetTexture());
    // A real width shows that the picture was found and loaded, beyond a texture object merely
    // being there.
    EXPECT_EQ(system->GetParticleNode()->GetTexture()->GetWidth(), 32);
    EXPECT_EQ(system->GetParticleRecords()[2].rotation, 20.0f);
    EXPECT_EQ(system->GetParticleStates()[2].velocity, Math::Vector2D(10.0f, 20.0f));
}

TEST_F(Particles, ACloneHasItsOwnNodeRecordsAndEmitter) {
    // 100 per second at ticks of 0.01 s is one birth per tick. The warm-up of 0.03 s therefore
    // leaves three alive and one slot free for the copy to fill.
    Core::RefPtr<ParticleSystem> system = Make(4, 100.0f, 10.0f, 5.0f);
    system->WarmUpValue(0.03f);
    Core::RefPtr<ParticleSystem> copy(static_cast<ParticleSystem*>(system->Clone()));
    EXPECT_NE(copy->GetParticleNode(), system->GetParticleNode());
    EXPECT_NE(copy->GetParticleRecords(), system->GetParticleRecords());
    // Equal content at different addresses: the clone starts from the source's picture but shares
    // no memory with it.
    EXPECT_EQ(0, std::memcmp(copy->GetParticleRecords(), system->GetParticleRecords(), 4 * sizeof(Engine::Particle)));
    EXPECT_NE(copy->GetEmitterValue(), system->GetEmitterValue());
    EXPECT_EQ(Alive(*copy), 3);
    copy->Tick(0.01f);
    EXPECT_EQ(Alive(*copy), 4);
    // Ticking the copy filled its fourth slot, and the source must not have moved along.
    EXPECT_EQ(Alive(*system), 3);
}

// --- script methods ---

TEST_F(Particles, ScriptsBuildAndTuneSystems) {
    // One chunk makes the calls and returns fifteen values, which are checked below by position.
    // Adding a value in the middle shifts the indices after it.
    ASSERT_EQ(Run("local p = ParticleSystem:new('Resources\\\\ParticleSystems\\\\Drop.png', 12.7, 300, CreateVector(0, -9))\n"
                  "local count = 0\n"
                  "for name, value in pairs(ParticleSystem) do\n"
                  "  if type(value) == 'function' and name ~= 'new' and name ~= 'RegisterFunction' then count = count + 1 end\n"
                  "end\n"
                  "local rmin, rmax = p:GetEmissionRate()\n"
                  "local g = p:GetGravity()\n"
                  "p:SetParticleStartingColor(CreateColor(1, 0, 0, 1), CreateColor(0, 0, 1, 1))\n"
                  "p:SetParticleStartingColor(CreateColor(0, 1, 0, 1))\n"
                  "local c1, c2 = p:GetParticleStartingColor()\n"
                  "p:SetParticleEndingScale(CreateVector(2, 2), CreateVector(3, 3))\n"
                  "local s1, s2 = p:GetParticleEndingScale()\n"
                  "p:SetParticleLifeTime(0.5) p:SetEmitter(5) p:SetEmitter(Object())\n"
                  "p:SetUseLocalCoordinates(false) p:SetSrcBlendFactor(1) p:SetHUDObject(true)\n"
                  "p:WarmUp(0.02)\n"
                  "return count, rmin, rmax, g.Y, c1.R, c2.B, s2.X, p:GetEmitter().className, select('#', p:GetParticleLifeTime()),\n"
                  "       p:GetUseLocalCoordinates(), p:GetSrcBlendFactor(), p:GetDstBlendFactor(), p:IsHUDObject(),\n"
                  "       p:GetRecycleParticles(), p:GetParticleDirection()"),
              "");
    // The number of functions in the class table apart from new and RegisterFunction. It has to be
    // changed whenever a script method is added or removed.
    EXPECT_EQ(lua_tonumber(L_, 1), 146);
    // Without a rate of its own, a system emits as many particles per second as it has slots.
    EXPECT_EQ(lua_tonumber(L_, 2), 12);   // the count, truncated
    EXPECT_EQ(lua_tonumber(L_, 3), 12);
    EXPECT_EQ(lua_tonumber(L_, 4), -9);
    EXPECT_EQ(lua_tonumber(L_, 5), 1);    // the one-colour call changed nothing
    EXPECT_EQ(lua_tonumber(L_, 6), 1);
    // The second value of the pair, from CreateVector(3, 3).
    EXPECT_EQ(lua_tonumber(L_, 7), 3);
    EXPECT_STREQ(lua_tostring(L_, 8), "PointEmitter");   // neither 5 nor an Object replaced it
    // The getter returns both limits, although the script had tried to set the life with a single
    // value.
    EXPECT_EQ(lua_tonumber(L_, 9), 2);
    EXPECT_FALSE(lua_toboolean(L_, 10));
    EXPECT_EQ(lua_tonumber(L_, 11), 1);
    // The script changed just the source factor, so this is the destination factor a new system
    // starts with.
    EXPECT_EQ(lua_tonumber(L_, 12), 7);
    EXPECT_TRUE(lua_toboolean(L_, 13));
    EXPECT_TRUE(lua_toboolean(L_, 14));
    EXPECT_EQ(lua_tonumber(L_, 15), 0);

    // Emitters from scripts, and a clone through the script method.
    ASSERT_EQ(Run("local p = ParticleSystem:new('Resources\\\\ParticleSystems\\\\Spark.png', 5, 100, CreateVector(0, 0))\n"
                  "p:SetEmitter(LineEmitter:new(CreatePoint(0, 0), CreatePoint(10, 0)))\n"
                  "local c = p:Clone()\n"
                  "return p:GetEmitter().className, c.className, c:GetEmitter().className, c"),
              "");
    EXPECT_STREQ(lua_tostring(L_, 1), "LineEmitter");
    EXPECT_STREQ(lua_tostring(L_, 2), "ParticleSystem");
    EXPECT_STREQ(lua_tostring(L_, 3), "LineEmitter");
    // The copy belongs to no layer; the test's layer takes it so that it is freed with the level.
    ParticleSystem* copy = LuaBinding<ParticleSystem>::To(L_, 4);
    ASSERT_NE(copy, nullptr);
    layer_->AddGameObjectValue(copy);

    // Wrong arguments raise; missing ones change nothing.
    EXPECT_NE(Run("ParticleSystem:new('x', 'many', 1, CreateVector(0, 0))"), "");
    EXPECT_NE(Run("ParticleSystem:new('x', 1, 1, 5)"), "");
    EXPECT_NE(Run("ParticleSystem:new('x', 1, 1, { X = 'a', Y = 0 })"), "");
    // A setter for one value raises when the value is missing. The setters for a pair, as in the
    // last chunk below, ignore a call that brings just the first.
    EXPECT_NE(Run("ParticleSystem:new('x', 1, 1, CreateVector(0, 0)):SetSrcBlendFactor()"), "");
    EXPECT_NE(Run("ParticleSystem:new('x', 1, 1, CreateVector(0, 0)):SetEmissionRate(1, 'fast')"), "");
    ASSERT_EQ(Run("local p = ParticleSystem:new('x', 1, 1, CreateVector(0, 0)) p:SetEmissionRate(3) return p:GetEmissionRate()"), "");
    // Still 1, the rate that follows from a count of 1; the 3 was not applied to either limit.
    EXPECT_EQ(lua_tonumber(L_, 1), 1);
    EXPECT_EQ(lua_tonumber(L_, 2), 1);
}

TEST_F(Particles, AScriptSystemWithTooFewArgumentsIsEmptyAndHarmless) {
    // Two of the four constructor arguments are given. The object exists, but its setters store
    // nothing, and its getters answer nothing, 0 or false.
    ASSERT_EQ(Run("local p = ParticleSystem:new('Resources\\\\ParticleSystems\\\\Spark.png', 5)\n"
                  "p:Reset() p:WarmUp(0.1) p:SetSrcBlendFactor(2) p:SetHUDObject(true) p:SetUseLocalCoordinates(false)\n"
                  "return select('#', p:GetEmitter()), p:GetSrcBlendFactor(), p:IsHUDObject(), p:GetUseLocalCoordinates(),\n"
                  "       p:IsInViewport(0), select('#', p:IsInViewport('soon')), p:IsInViewport('0'), p:IsInViewport(99)"),
              "");
    EXPECT_EQ(lua_tonumber(L_, 1), 0);
    EXPECT_EQ(lua_tonumber(L_, 2), 0);
    EXPECT_FALSE(lua_toboolean(L_, 3));
    EXPECT_FALSE(lua_toboolean(L_, 4));
    EXPECT_FALSE(lua_toboolean(L_, 5));
    // A text that is no number gives no value at all, unlike an index without a viewport, which
    // gives false.
    EXPECT_EQ(lua_tonumber(L_, 6), 0);
    // The text '0' converts to a number, so it is taken as an index and answered with a boolean.
    EXPECT_EQ(lua_type(L_, 7), LUA_TBOOLEAN);
    EXPECT_FALSE(lua_toboolean(L_, 8));
}

// A 90-degree camera 100 units away sees about 100 units either side of its axis. The system's box
// is 40 units wide: at x 110 it reaches from 90 to 130, partly inside, which counts as visible.
TEST_F(Particles, TheInViewportTestCountsABoxPartlyInsideAsVisible) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera(90.0f));
    camera->SetZOrderValue(100.0f);
    layer_->AddGameObjectValue(camera.Get());
    // The one viewport with a camera. The other is left without, so it can see nothing wherever
    // the system stands.
    Core::RefPtr<Viewport> seeing(TAV_NEW Viewport(0, 0, 200, 200));
    seeing->SetCameraValue(camera.Get());
    Core::RefPtr<Viewport> blind(TAV_NEW Viewport(0, 0, 200, 200));
    // The order of adding sets the indices used below: seeing is 0 and blind is 1.
    runner_->GetLevel()->AddViewportValue(seeing.Get());
    runner_->GetLevel()->AddViewportValue(blind.Get());
    Core::RefPtr<ParticleSystem> system(TAV_NEW ParticleSystem(kSpark, 4, 40.0f, {0.0f, 0.0f}));
    layer_->AddGameObjectValue(system.Get());
    // The position along x and whether the system's box reaches into the view there.
    struct Case {
        float x;
        bool seen;
    };
    for (const Case c : {Case{0.0f, true}, Case{110.0f, true}, Case{1000.0f, false}}) {
        system->SetPositionXYValue(c.x, 0.0f);
        // Frames run between the move and the questions, so the answers belong to the new
        // position.
        runner_->RunFrames(2);
        EXPECT_EQ(system->IsInViewportValue(seeing.Get()), c.seen) << c.x;
        // The u suffix picks the overload taking an index; a bare 0 could also stand for a null
        // viewport pointer.
        EXPECT_EQ(system->IsInViewportValue(0u), c.seen) << c.x;
        EXPECT_FALSE(system->IsInViewportValue(blind.Get())) << c.x;
        EXPECT_FALSE(system->IsInViewportValue(1u)) << c.x;
        // There are two viewports, so 7 names none and the answer is false, not an error.
        EXPECT_FALSE(system->IsInViewportValue(7u)) << c.x;
        EXPECT_FALSE(system->IsInViewportValue(nullptr)) << c.x;
    }
    // Back to the centre, since the loop left the system far outside and the script's questions
    // expect it to be seen.
    system->SetPositionXYValue(0.0f, 0.0f);
    runner_->RunFrames(2);
    LuaBinding<ParticleSystem>::Push(L_, system.Get());
    lua_setglobal(L_, "system");
    // Index 2 is the first one past the two viewports. A text that is no number and a missing
    // argument both return no value, so select counts 0.
    ASSERT_EQ(Run("return system:IsInViewport(0), system:IsInViewport('0'), system:IsInViewport(2), "
                  "select('#', system:IsInViewport('zero')), select('#', system:IsInViewport())"),
              "");
    EXPECT_TRUE(lua_toboolean(L_, 1));
    EXPECT_TRUE(lua_toboolean(L_, 2));
    EXPECT_FALSE(lua_toboolean(L_, 3));
    EXPECT_EQ(lua_tonumber(L_, 4), 0);
    EXPECT_EQ(lua_tonumber(L_, 5), 0);
    ASSERT_EQ(Run("system = nil"), "");
}

// --- on screen ---

TEST_F(Particles, AFountainDrawsOnScreen) {
    // World y points up, one unit to one pixel, the origin at the window's centre. The nozzle sits
    // 70 units below the centre; drops rise about 90 units and fall back on both sides.
    Core::RefPtr<ParticleSystem> fountain(TAV_NEW ParticleSystem("Resources\\ParticleSystems\\Drop.png", 900, 800.0f, {0.0f, -300.0f}));
    // 18 degrees either side of straight up, which is 90.
    fountain->SetEmitterValue(TAV_NEW PointEmitter({0.0f, 0.0f}, 72.0f, 108.0f));
    // About 450 births a second with lives around 1.75 s keep some 790 drops in the air, below the
    // 900 slots, so the jet does not run dry.
    fountain->SetEmissionRateValue(420.0f, 480.0f);
    fountain->SetParticleLifeTimeValue(1.6f, 1.9f);
    // Straight up, a drop rises speed squared over 600: about 77 units at 215 and 96 at 240.
    fountain->SetParticleSpeedValue(215.0f, 240.0f);
    fountain->SetParticleStartingColorValue({0.7f, 0.88f, 1.0f, 0.95f}, {0.85f, 0.95f, 1.0f, 0.95f});
    fountain->SetParticleEndingColorValue({0.15f, 0.4f, 0.95f, 0.35f}, {0.25f, 0.55f, 1.0f, 0.5f});
    fountain->SetParticleStartingScaleValue({0.3f, 0.3f}, {0.4f, 0.4f});
    fountain->SetParticleEndingScaleValue({0.18f, 0.18f}, {0.25f, 0.25f});
    fountain->SetPositionValue({0.0f, -70.0f});
    // Longer than the longest life of 1.9 s, so the fountain is in full flow before the first
    // frame is drawn.
    fountain->WarmUpValue(2.5f);
    layer_->AddGameObjectValue(fountain.Get());
    runner_->RunFrames(10);
    const std::string shot = runner_->Screenshot("particle_fountain");
    EXPECT_FALSE(shot.empty());

    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    // Three bytes per pixel. The exact size is what keeps the indexing below inside the buffer.
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(GameRunner::kWidth * GameRunner::kHeight * 3));
    // How blue the bluest pixel near window pixel (x, y) is (blue over half the red).
    auto blueNear = [&](int x, int y) {
        int best = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const int px = x + dx, py = y + dy;
                // Skips pixels outside the picture, so a point close to an edge can be asked for.
                if (px < 0 || py < 0 || px >= GameRunner::kWidth || py >= GameRunner::kHeight) continue;
                // Rows follow each other from the top, with red at byte 0 and blue at byte 2.
                const std::uint8_t* rgb = &picture[static_cast<std::size_t>(py * GameRunner::kWidth + px) * 3];
                best = std::max(best, static_cast<int>(rgb[2]) - static_cast<int>(rgb[0]) / 2);
            }
        return best;
    };
    const int midX = GameRunner::kWidth / 2, midY = GameRunner::kHeight / 2;
    // Picture rows count downward, so the nozzle is at midY + 70 and this point lies 30 pixels
    // above it.
    EXPECT_GT(blueNear(midX, midY + 40), 80) << "the jet above the nozzle";
    // The limit is lower than for the jet, since the drops are spread more thinly at the sides.
    EXPECT_GT(blueNear(midX - 60, midY + 40), 40) << "drops falling on the left";
    EXPECT_GT(blueNear(midX + 60, midY + 40), 40) << "drops falling on the right";
    // The level's dark blue clear colour scores 25.
    EXPECT_LT(blueNear(GameRunner::kWidth - 8, 8), 30) << "top-right corner, above the jet";
    // The highest drops end about 26 units above the centre, so the top must show the background,
    // with a limit just above its score.
    EXPECT_LT(blueNear(midX, 8), 30) << "top centre, above the jet";
}

}  // namespace
}  // namespace Tavrin::testing
