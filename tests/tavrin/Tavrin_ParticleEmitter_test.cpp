// Particle emitters: the geometry of the six shapes, the base emitter driven by its script,
// clones with scripts of their own, managed objects, and their saved records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "ScriptErrorCapture.h"
#include "TavrinTestSupport.h"
#include "bindings/Bindings_EngineClasses.h"
#include "core/Core_File.h"
#include "math/Math_Random.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_ParticleEmitterShapes.h"
#include "tavrin/Tavrin_ParticleSystem.h"

namespace Tavrin::testing {
namespace {

// The emitter's script places particles on a line that moves one unit right per Update.
const char kMover[] = R"(
x = 0
function Constructor() constructed = (constructed or 0) + 1 end
function Update(dt) x = x + 1; lastDt = dt end
function GetPositionAndDirection(dt) return CreatePoint(x, 7), CreateVector(0, -1) end
function OnClone(source) cloneSourceX = source.x; cloneSourceClass = source.className end
function Save() savedX = x end
function Load() loaded = (loaded or 0) + 1 end
)";

// The point's X is a string and its Y is missing, while the direction beside it is a well-formed
// vector. A draw from this script therefore shows whether a bad first answer also holds back a
// good second one.
const char kBroken[] = R"(
function GetPositionAndDirection(dt) return { X = "left" }, CreateVector(1, 0) end
)";

// Fixture for the tests that run scripts. It offers a main Lua state with the engine classes
// registered, two script files on disk, and helpers that run code and read an emitter's script
// variables. The geometry tests use plain TEST, because they touch neither Lua nor the disk.
class Emitters : public GameFixture {
protected:
    // The base set-up has to come first, since the main Lua state is asked for after it. An ASSERT
    // that fails here returns from SetUp, and gtest then skips the test body.
    void SetUp() override {
        GameFixture::SetUp();
        L_ = GetMainLuaState();
        ASSERT_NE(L_, nullptr);
        Bindings::RegisterEngineScriptClasses(L_);
        // The script files and the chunks given to Run both call these constructors. They build
        // plain tables, and a coordinate left out becomes 0, so CreatePoint() is the origin.
        ASSERT_EQ(luaL_dostring(L_, "function CreatePoint(x, y) return { className = 'Point2D', X = x or 0, Y = y or 0 } end\n"
                                    "function CreateVector(x, y) return { className = 'Vector2D', X = x or 0, Y = y or 0 } end\n"
                                    "function CreateColor() return { className = 'Color', R = 0, G = 0, B = 0, A = 1 } end"),
                  0);
        const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
        // mkdir creates a single level, so the parent has to be made before Scripts. The results
        // are ignored because an earlier test may have left the folders in place, which counts as
        // an error to mkdir.
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/Scripts").c_str(), 0755);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test can run it. Opening it truncates, so leftovers from an earlier
        // test do not survive.
        std::ofstream(folder + "/Scripts/EmitterMover.lua") << kMover;
        std::ofstream(folder + "/Scripts/EmitterBroken.lua") << kBroken;
        // A fixed seed gives a test the same random draws on each run.
        Math::SeedRandom(7);
    }
    // Emptying the stack turns the values a test left there into garbage. The full collection then
    // runs their finalizers while the game is still up, before the base fixture takes it down.
    void TearDown() override {
        lua_settop(L_, 0);
        lua_gc(L_, LUA_GCCOLLECT, 0);
        GameFixture::TearDown();
    }
    // Answers an empty string on success and the error message on failure, so tests compare the
    // answer with "". The stack is cleared first and the chunk may return any number of values, so
    // its results sit at index 1 upward until the next Run.
    std::string Run(const std::string& code) {
        lua_settop(L_, 0);
        // If the chunk does not compile, the short circuit skips the call. Either way the message
        // is then on top of the stack.
        if (luaL_loadstring(L_, code.c_str()) != 0 || lua_pcall(L_, 0, LUA_MULTRET, 0) != 0) {
            const char* message = lua_tostring(L_, -1);
            // lua_tostring gives null for an error value that is neither string nor number, such
            // as a table, and a std::string must not be built from null.
            return message ? message : "error";
        }
        return std::string();
    }
    // Reads a global of the emitter's own script as a number. True becomes 1, false or an unset
    // name becomes 0, and an emitter without a script gives -1, so a counter that was never
    // started still compares as 0.
    static double Global(ParticleEmitter& emitter, const char* name) {
        LuaScript* script = emitter.GetScriptEngine();
        if (!script) return -1.0;
        lua_State* thread = script->GetThread();
        // This index is the thread's own table of globals. Two emitters running the same file
        // therefore show separate values of x here.
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const double value = lua_isnumber(thread, -1) ? lua_tonumber(thread, -1) : (lua_toboolean(thread, -1) ? 1.0 : 0.0);
        // Leaves the thread's stack as it was found; other tests check that this stack is empty
        // after a draw.
        lua_pop(thread, 1);
        return value;
    }
    // Borrowed from the engine in SetUp and not closed by the fixture.
    lua_State* L_ = nullptr;
};

// One answer of GetPositionAndDirection kept by value, so a check can be a plain function of it.
struct Draw {
    Math::Vector2D origin, direction;
};

// Fills both vectors with -99 before asking, so an emitter that writes nothing can be told from
// one that answers zero.
Draw DrawFrom(ParticleEmitter& emitter) {
    Draw draw{{-99.0f, -99.0f}, {-99.0f, -99.0f}};
    emitter.GetPositionAndDirection(0.016f, draw.origin, draw.direction);
    return draw;
}

// --- geometry ---

TEST(EmitterGeometry, ShapesPlaceAndAimEveryParticleAsTheirGeometrySays) {
    // One shape with the rule its draws must obey. The rule is a plain function pointer, so the
    // lambdas cannot capture anything and repeat the shape's numbers in their bodies.
    struct Case {
        const char* name;
        // Owns the emitter for as long as the table lives.
        Core::RefPtr<ParticleEmitter> emitter;
        // Checks one draw; false names the case in the failure.
        bool (*holds)(const Draw& draw);
    };
    const Case cases[] = {
        // Equal angles: one direction only, 90 degrees = (0, 1) within float rounding.
        {"point, one angle", TAV_NEW PointEmitter({3.0f, 4.0f}, 90.0f, 90.0f),
         [](const Draw& d) { return d.origin == Math::Vector2D(3.0f, 4.0f) && std::fabs(d.direction.x) < 1e-6f && d.direction.y == 1.0f; }},
        {"point, all angles", TAV_NEW PointEmitter({0.0f, 0.0f}, 0.0f, 360.0f),
         [](const Draw& d) { return d.origin == Math::Vector2D() && std::fabs(d.direction.Length() - 1.0f) < 1e-5f; }},
        // (0,0)-(10,0): d = (10, 0), normal (-0, 10) normalised to (0, 1); origin on the segment.
        {"line", TAV_NEW LineEmitter({0.0f, 0.0f}, {10.0f, 0.0f}),
         [](const Draw& d) { return d.origin.y == 0.0f && d.origin.x >= 0.0f && d.origin.x <= 10.0f && d.direction.x == 0.0f && d.direction.y == 1.0f; }},
        // Coinciding points: that point, and the zero direction stays unnormalised.
        {"line, one point", TAV_NEW LineEmitter({5.0f, 6.0f}, {5.0f, 6.0f}),
         [](const Draw& d) { return d.origin == Math::Vector2D(5.0f, 6.0f) && d.direction.Length() == 0.0f; }},
        // On the circle of radius 10 about (100, 50), aimed outward along the radius.
        {"circle", TAV_NEW CircleEmitter({100.0f, 50.0f}, 10.0f),
         [](const Draw& d) {
             // r runs from the centre to the particle, and 0.1 is one over the radius. A draw at
             // (110, 50) gives r = (10, 0), scaled to (1, 0), which must be the direction.
             const Math::Vector2D r = d.origin - Math::Vector2D(100.0f, 50.0f);
             return std::fabs(r.Length() - 10.0f) < 1e-3f && (r * 0.1f - d.direction).Length() < 1e-4f;
         }},
        {"disk", TAV_NEW DiskEmitter({-20.0f, 0.0f}, 5.0f),
         [](const Draw& d) {
             const Math::Vector2D r = d.origin - Math::Vector2D(-20.0f, 0.0f);
             // For a unit direction, the dot product equals the length of r only when both point
             // the same way: r = (3, 4) with (0.6, 0.8) gives 1.8 + 3.2 = 5. Within 0.001 of the
             // centre the radius has no usable direction, so only the unit length is checked
             // there.
             return r.Length() <= 5.0f + 1e-4f && std::fabs(d.direction.Length() - 1.0f) < 1e-5f &&
                    (r.Length() < 1e-3f || std::fabs(r.Dot(d.direction) - r.Length()) < 1e-3f);
         }},
        // x 0..100, y 50..70; aimed along one of the four axis directions.
        {"filled rectangle", TAV_NEW FilledRectangleEmitter(0.0f, 50.0f, 100.0f, 20.0f),
         [](const Draw& d) {
             // The lower edge is 50 + 20 = 70. An axis direction has an absolute sum of exactly 1,
             // while a unit diagonal would give about 1.41.
             return d.origin.x >= 0.0f && d.origin.x <= 100.0f && d.origin.y >= 50.0f && d.origin.y <= 70.0f &&
                    std::fabs(d.direction.x) + std::fabs(d.direction.y) == 1.0f;
         }},
    };
    // Seeded once for the whole table, so inserting a case shifts the random draws of the cases
    // after it.
    Math::SeedRandom(1);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const Draw draw = DrawFrom(*c.emitter);
            // ASSERT stops at the first bad draw, which keeps one broken shape from printing up to
            // 2000 failures.
            ASSERT_TRUE(c.holds(draw)) << c.name << " draw " << i << ": origin (" << draw.origin.x << ", "
                                       << draw.origin.y << ") direction (" << draw.direction.x << ", " << draw.direction.y << ")";
        }
    }
}

// RandomInt(3) rounds, so sides 0 and 3 take a half interval each: 1/6, 1/3, 1/3, 1/6.
TEST(EmitterGeometry, RectangleSidesComeOutOneSixthOneThirdOneThirdOneSixth) {
    // Lives on the stack, so no RefPtr takes hold of it in this test.
    RectangleEmitter rectangle(0.0f, 0.0f, 100.0f, 40.0f);
    Math::SeedRandom(12345);
    int counts[4] = {};
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        const Draw d = DrawFrom(rectangle);
        // Side 0 is the top (y 0, aimed -y), 1 the right (x 100, +x), 2 the bottom (y 40, +y), 3 the left.
        int side = -1;
        // The origin alone is not enough at a corner: (100, 0) lies on both the top and the right
        // side. The four directions differ, so at most one of these lines can match a draw.
        if (d.direction == Math::Vector2D(0.0f, -1.0f) && d.origin.y == 0.0f) side = 0;
        if (d.direction == Math::Vector2D(1.0f, 0.0f) && d.origin.x == 100.0f) side = 1;
        if (d.direction == Math::Vector2D(0.0f, 1.0f) && d.origin.y == 40.0f) side = 2;
        if (d.direction == Math::Vector2D(-1.0f, 0.0f) && d.origin.x == 0.0f) side = 3;
        // Must stay ahead of the count below, where -1 would index before the array.
        ASSERT_NE(side, -1) << "draw " << i << " lies on no side with its outward direction";
        ++counts[side];
    }
    const double expected[4] = {1.0 / 6.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0};
    for (int side = 0; side < 4; ++side) {
        // With 60000 draws the standard error of a share of 1/3 is about 0.002, so 0.01 leaves
        // roughly five of them. An even pick of sides would give 0.25 and miss by more than 0.08.
        EXPECT_NEAR(counts[side] / static_cast<double>(draws), expected[side], 0.01) << "side " << side;
    }
}

TEST(EmitterGeometry, ABaseEmitterWithoutScriptLeavesOriginAndDirectionAlone) {
    ParticleEmitter plain;
    // Four different values, so a swap or a reset to zero would show.
    Math::Vector2D origin(1.0f, 2.0f), direction(3.0f, 4.0f);
    plain.GetPositionAndDirection(0.1f, origin, direction);
    EXPECT_EQ(origin, Math::Vector2D(1.0f, 2.0f));
    EXPECT_EQ(direction, Math::Vector2D(3.0f, 4.0f));
}

TEST(EmitterGeometry, ShapeRecordsRoundTripAndAShortRecordChangesNothing) {
    // The numbers within a shape all differ, so two fields exchanged on reading would change the
    // bytes written the second time.
    Core::RefPtr<ParticleEmitter> sources[] = {TAV_NEW PointEmitter({1, 2}, 10, 20), TAV_NEW LineEmitter({1, 2}, {3, 4}),
                                               TAV_NEW CircleEmitter({5, 6}, 7), TAV_NEW DiskEmitter({8, 9}, 10),
                                               TAV_NEW RectangleEmitter(1, 2, 3, 4), TAV_NEW FilledRectangleEmitter(5, 6, 7, 8)};
    for (const auto& source : sources) {
        Core::MemoryFile out;
        out.WriteObject(source.Get());
        Core::MemoryFile in(out.GetData(), out.GetSize());
        Core::RefPtr<ParticleEmitter> copy(Core::ReadObjectAs<ParticleEmitter>(in));
        ASSERT_TRUE(copy) << source->GetClassName();
        // The read asked for the base class, so an equal name shows that the record itself selects
        // the concrete shape.
        EXPECT_STREQ(copy->GetClassName(), source->GetClassName());
        Core::MemoryFile again;
        again.WriteObject(copy.Get());
        // Equal sizes are a precondition of the memcmp below, which reads the same number of bytes
        // from both buffers. Comparing bytes also covers fields that this test reads through no
        // getter.
        ASSERT_EQ(again.GetSize(), out.GetSize());
        EXPECT_EQ(0, std::memcmp(again.GetData(), out.GetData(), out.GetSize())) << source->GetClassName();
        // Every truncation fails the read and hands back nothing.
        for (std::size_t length = 0; length < out.GetSize(); ++length) {
            // The lengths run from an empty file to one byte short of the whole record.
            Core::MemoryFile cut(out.GetData(), length);
            EXPECT_EQ(cut.ReadObject(), nullptr) << source->GetClassName() << " cut at " << length;
        }
    }
}

// --- scripts ---

TEST_F(Emitters, AScriptedBaseEmitterPlacesParticlesAndUpdatesEveryTick) {
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW ParticleEmitter());
    // The name is relative to Resources/Scripts, where SetUp wrote the file.
    emitter->SetScriptNameValue("EmitterMover.lua");
    ASSERT_TRUE(emitter->RunScriptValue());
    EXPECT_TRUE(emitter->IsScriptEnabled());
    // Running the script calls its Constructor once, after the chunk itself.
    EXPECT_EQ(Global(*emitter, "constructed"), 1.0);
    emitter->Update(0.25f);
    emitter->Update(0.25f);
    // 0.25 is exact in both float and double, so the value survives the trip through Lua and can
    // be compared for equality. 0.1 would not be.
    EXPECT_EQ(Global(*emitter, "lastDt"), 0.25);
    // The script's x counts Updates and not draws. Two Updates took it from 0 to 2, hence the
    // origin (2, 7).
    const Draw d = DrawFrom(*emitter);
    EXPECT_EQ(d.origin, Math::Vector2D(2.0f, 7.0f));
    EXPECT_EQ(d.direction, Math::Vector2D(0.0f, -1.0f));
}

TEST_F(Emitters, AnErrorInTheEmittersUpdateIsReportedOncePerCall) {
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/EmitterRaises.lua")
        << "function Update(dt) error('the emitter cannot go on') end\n";
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW ParticleEmitter());
    emitter->SetScriptNameValue("EmitterRaises.lua");
    ASSERT_TRUE(emitter->RunScriptValue());
    // Created after the script has run, so what it holds comes from the Update below.
    ScriptErrorCapture errors;
    emitter->Update(0.25f);
    // Guards the index into the list on the next lines.
    ASSERT_EQ(errors.reports.size(), 1u);
    // The place is the script's file name joined to the function that raised.
    EXPECT_EQ(errors.reports[0].where, "EmitterRaises.lua: Update");
    EXPECT_NE(errors.reports[0].text.find("the emitter cannot go on"), std::string::npos) << errors.reports[0].text;
    ASSERT_EQ(errors.reported.size(), 1u);
    // rfind with position 0 tries a match at the start and nowhere else, so a result of 0 means
    // the line begins with this prefix.
    EXPECT_EQ(errors.reported[0].rfind("EmitterRaises.lua: Update: ", 0), 0u) << errors.reported[0];
}

// A particle system asks its emitter's script to aim every particle it primes or brings to life.
// An aim that raises is reported once per reset, once per tick and once per warm-up, however many
// particles asked; every particle still asks.
TEST_F(Emitters, AFailingAimIsReportedOncePerResetTickAndWarmUpNotOncePerParticle) {
    // The script counts before it raises, so failing calls are included in asked.
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/EmitterAimCounts.lua")
        << "asked = 0\nfunction GetPositionAndDirection(dt) asked = asked + 1; error('nowhere to aim') end\n";
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW ParticleEmitter());
    emitter->SetScriptNameValue("EmitterAimCounts.lua");
    ASSERT_TRUE(emitter->RunScriptValue());
    // Eight particles at 1000 per second: every tick of 0.01 s or more brings all eight to life,
    // and with a life of 5 ms each dies in the tick it was born in.
    Core::RefPtr<ParticleSystem> system(
        TAV_NEW ParticleSystem("Resources\\ParticleSystems\\Spark.png", 8, 200.0f, Math::Vector2D()));
    system->SetEmitterValue(emitter.Get());
    system->SetEmissionRateValue(1000.0f, 1000.0f);
    system->SetParticleLifeTimeValue(0.005f, 0.005f);
    // The dead must be free to be born again, or the later ticks would have no particles to aim.
    system->SetRecycleParticlesValue(true);
    ScriptErrorCapture errors;
    // Both numbers are running totals, so the steps depend on their order and none can be moved or
    // dropped alone.
    struct Step {
        const char* what;
        void (*run)(ParticleSystem&);
        double asked;         // aims asked so far
        std::size_t reports;  // reports so far
    };
    // A tick of 0.25 s at 1000 per second calls for 250 births, but eight slots limit it to eight
    // aims. The first total of 8 also shows that the set-up calls above asked for no aim.
    const Step steps[] = {
        {"reset", [](ParticleSystem& s) { s.ResetParticles(); }, 8, 1},
        {"tick", [](ParticleSystem& s) { s.Tick(0.25f); }, 16, 2},
        {"second tick", [](ParticleSystem& s) { s.Tick(0.25f); }, 24, 3},
        {"warm-up of five ticks", [](ParticleSystem& s) { s.WarmUpValue(0.05f); }, 64, 4},   // 24 + 5 x 8
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run(*system);
        EXPECT_EQ(Global(*emitter, "asked"), step.asked);
        // ASSERT, because back() below needs a list that is not empty.
        ASSERT_EQ(errors.reports.size(), step.reports);
        EXPECT_EQ(errors.reported.size(), 1u);   // the same place again is counted, not written
        EXPECT_EQ(errors.reports.back().where, "EmitterAimCounts.lua: GetPositionAndDirection");
        EXPECT_NE(errors.reports.back().text.find("nowhere to aim"), std::string::npos) << errors.reports.back().text;
    }
}

// An error in the script that aims the particles is reported once per draw, and the draw keeps
// what it had; a script without the function places nothing and reports nothing.
TEST_F(Emitters, AnErrorInTheEmittersAimIsReportedOncePerDrawAndPlacesNothing) {
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/EmitterAimRaises.lua")
        << "function GetPositionAndDirection(dt) error('nowhere to aim') end\n";
    // This script defines no functions, and running it still succeeds.
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/EmitterAimless.lua") << "x = 1\n";
    Core::RefPtr<ParticleEmitter> raising(TAV_NEW ParticleEmitter());
    raising->SetScriptNameValue("EmitterAimRaises.lua");
    ASSERT_TRUE(raising->RunScriptValue());
    Core::RefPtr<ParticleEmitter> aimless(TAV_NEW ParticleEmitter());
    aimless->SetScriptNameValue("EmitterAimless.lua");
    ASSERT_TRUE(aimless->RunScriptValue());
    ScriptErrorCapture errors;
    // The loop variable doubles as the expected number of reports, one more after each draw.
    for (int draw = 1; draw <= 2; ++draw) {
        const Draw d = DrawFrom(*raising);
        EXPECT_EQ(d.origin, Math::Vector2D(-99.0f, -99.0f));
        EXPECT_EQ(d.direction, Math::Vector2D(-99.0f, -99.0f));
        // A failed call must leave nothing behind on the script's stack, or it would grow with
        // each particle that is aimed.
        EXPECT_EQ(lua_gettop(raising->GetScriptEngine()->GetThread()), 0);
        ASSERT_EQ(errors.reports.size(), static_cast<std::size_t>(draw));
        EXPECT_EQ(errors.reports.back().where, "EmitterAimRaises.lua: GetPositionAndDirection");
        EXPECT_NE(errors.reports.back().text.find("nowhere to aim"), std::string::npos) << errors.reports.back().text;
        EXPECT_EQ(errors.reported.size(), 1u);   // the same place again is counted, not written
    }
    const Draw none = DrawFrom(*aimless);
    EXPECT_EQ(none.origin, Math::Vector2D(-99.0f, -99.0f));
    EXPECT_EQ(lua_gettop(aimless->GetScriptEngine()->GetThread()), 0);
    // Still the two reports of the raising emitter; the draw from the script without the function
    // added none.
    EXPECT_EQ(errors.reports.size(), 2u);
}

TEST_F(Emitters, AScriptAnsweringBadTablesLeavesTheParticleAlone) {
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW ParticleEmitter());
    emitter->SetScriptNameValue("EmitterBroken.lua");
    ASSERT_TRUE(emitter->RunScriptValue());
    // The script's direction (1, 0) was usable, yet it is not applied either: origin and direction
    // are taken together or not at all.
    const Draw d = DrawFrom(*emitter);
    EXPECT_EQ(d.origin, Math::Vector2D(-99.0f, -99.0f));
    EXPECT_EQ(d.direction, Math::Vector2D(-99.0f, -99.0f));
}

TEST_F(Emitters, ScriptNamesThatLeaveTheScriptsFolderRunNothing) {
    // A step up with either kind of slash, an absolute path and an empty name.
    for (const char* name : {"../EmitterMover.lua", "/etc/passwd", "..\\..\\x.lua", ""}) {
        Core::RefPtr<ParticleEmitter> emitter(TAV_NEW ParticleEmitter());
        emitter->SetScriptNameValue(name);
        EXPECT_FALSE(emitter->RunScriptValue()) << name;
        // A refused name leaves no script engine behind, not merely a disabled one.
        EXPECT_EQ(emitter->GetScriptEngine(), nullptr) << name;
        EXPECT_FALSE(emitter->IsScriptEnabled()) << name;
    }
}

TEST_F(Emitters, ACloneGetsItsOwnScriptBoundToItAndOnCloneReceivesTheSource) {
    Core::RefPtr<PointEmitter> source(TAV_NEW PointEmitter({1.0f, 2.0f}, 0.0f, 90.0f));
    source->SetScriptNameValue("EmitterMover.lua");
    ASSERT_TRUE(source->RunScriptValue());
    // Two Updates bring the source's x to 2, which separates the value OnClone saw from the 0 of a
    // freshly run chunk.
    source->Update(0.1f);
    source->Update(0.1f);
    // The new emitter goes straight to the managing emitter, with no RefPtr of the test's own.
    ASSERT_TRUE(source->AddManagedObjectValue(TAV_NEW DiskEmitter({0.0f, 0.0f}, 3.0f), "helper"));

    // Clone returns a base pointer. The cast holds because the source was made as a PointEmitter.
    Core::RefPtr<PointEmitter> copy(static_cast<PointEmitter*>(source->Clone()));
    ASSERT_NE(copy->GetScriptEngine(), nullptr);
    EXPECT_NE(copy->GetScriptEngine(), source->GetScriptEngine());
    EXPECT_TRUE(copy->IsCloneScriptPending());
    EXPECT_TRUE(copy->IsScriptEnabled());
    EXPECT_EQ(copy->GetPosition(), Math::Vector2D(1.0f, 2.0f));
    EXPECT_EQ(copy->GetMaxAngle(), 90.0f);
    // OnClone saw the source (its line had moved twice); the copy ran the chunk afresh and not
    // the Constructor.
    EXPECT_EQ(Global(*copy, "cloneSourceX"), 2.0);
    EXPECT_EQ(Global(*copy, "x"), 0.0);
    EXPECT_EQ(Global(*copy, "constructed"), 0.0);
    lua_State* thread = copy->GetScriptEngine()->GetThread();
    lua_getglobal(thread, "self");
    // "self" in the copy's script has to be the copy; had it been carried over, the script would
    // act on the source.
    EXPECT_EQ(LuaBinding<PointEmitter>::To(thread, -1), copy.Get());
    // The managed objects are the copy's own, under their names in its script.
    ASSERT_EQ(copy->GetManagedObjectCount(), 1);
    EXPECT_NE(copy->GetManagedObject(0), source->GetManagedObject(0));
    lua_getglobal(thread, "helper");
    EXPECT_EQ(LuaBinding<DiskEmitter>::To(thread, -1), copy->GetManagedObject(0));
    // Removes both self and helper, which were left on the stack for the checks above.
    lua_pop(thread, 2);
    // Its own script: updating the copy moves only the copy's line.
    copy->Update(0.1f);
    EXPECT_EQ(Global(*copy, "x"), 1.0);
    EXPECT_EQ(Global(*source, "x"), 2.0);

    // The script method hands the copy back as its own class.
    LuaBinding<PointEmitter>::Push(L_, source.Get());
    lua_setglobal(L_, "source");
    // Reading cloneSourceClass and cloneSourceX through c reaches the globals of the clone's own
    // script, where OnClone stored them.
    ASSERT_EQ(Run("local c = source:Clone() return c.className, c.cloneSourceClass, c.cloneSourceX"), "");
    EXPECT_STREQ(lua_tostring(L_, 1), "PointEmitter");
    EXPECT_STREQ(lua_tostring(L_, 2), "PointEmitter");
    EXPECT_EQ(lua_tonumber(L_, 3), 2.0);
    // Drops the global so that a later collection can take the value.
    ASSERT_EQ(Run("source = nil"), "");
}

TEST_F(Emitters, ManagedObjectsAreCountedAndGoWithTheEmitter) {
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW ParticleEmitter());
    Core::RefPtr<ParticleEmitter> helper(TAV_NEW DiskEmitter());
    EXPECT_TRUE(emitter->AddManagedObjectValue(helper.Get(), "helper"));
    // One reference is the test's and the other the emitter's.
    EXPECT_EQ(helper->GetRefCount(), 2);
    // Itself would keep it alive for ever.
    EXPECT_FALSE(emitter->AddManagedObjectValue(emitter.Get(), "me"));
    // Releases the sole reference to the emitter. Its destruction gives up the managed helper,
    // whose count falls from 2 to 1.
    emitter.Release();
    EXPECT_EQ(helper->GetRefCount(), 1);
}

// The emitter's own script names it as "self": that must not keep it alive once its system lets go.
TEST_F(Emitters, AScriptedEmitterGoesWithItsLastHolderAndItsValuesSeeItGone) {
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW PointEmitter());
    emitter->SetScriptNameValue("EmitterMover.lua");
    ASSERT_TRUE(emitter->RunScriptValue());
    Core::WeakAnchor* anchor = emitter->GetWeakAnchor();
    // The test needs a reference of its own, because it reads the anchor after the emitter has
    // gone.
    anchor->AddRef();
    LuaBinding<PointEmitter>::Push(L_, static_cast<PointEmitter*>(emitter.Get()));
    lua_setglobal(L_, "held");
    // Neither "self" in the script nor "held" in the main state adds a reference; the RefPtr is
    // still the single holder.
    EXPECT_EQ(emitter->GetRefCount(), 1);
    emitter.Release();
    EXPECT_FALSE(anchor->IsAlive());
    anchor->Release();
    // A call through a value whose emitter is gone must raise an error naming the class instead of
    // reaching freed memory.
    const std::string error = Run("return held:GetPositionAndDirection(0.1)");
    EXPECT_NE(error.find("PointEmitter"), std::string::npos) << error;
    ASSERT_EQ(Run("held = nil"), "");

    // Values of emitters a script made hold them until collected; a system's reference outlives them.
    ASSERT_EQ(Run("local e = DiskEmitter:new(CreatePoint(1, 1), 2) kept = e:Clone() return e"), "");
    auto* made = LuaBinding<DiskEmitter>::To(L_, 1);
    ASSERT_NE(made, nullptr);
    Core::RefPtr<ParticleEmitter> system(made);
    // The stack held the script's value of the emitter. With it cleared, the collection below
    // gives up the script's reference and leaves the RefPtr as the one holder.
    lua_settop(L_, 0);
    ASSERT_EQ(Run("kept = nil"), "");
    lua_gc(L_, LUA_GCCOLLECT, 0);
    EXPECT_EQ(system->GetRefCount(), 1);
    EXPECT_EQ(static_cast<DiskEmitter*>(system.Get())->GetRadius(), 2.0f);
}

TEST_F(Emitters, ScriptMethodsCheckTheirArguments) {
    // select('#', ...) counts the values a call returns, so a call without dt shows as 0.
    // ObjectFunction stands last, where a call returning nothing adds nothing to the results.
    ASSERT_EQ(Run("local e = RectangleEmitter:new(0, 50, 100, 20)\n"
                  "e:AddManagedObject(5, 'n') e:AddManagedObject(e, 'self') e:AddManagedObject(CircleEmitter:new())\n"
                  "local p, v = e:GetPositionAndDirection(0.1)\n"
                  "return p.X >= 0 and p.X <= 100 and (p.Y == 50 or p.Y == 70 or p.X == 0 or p.X == 100),\n"
                  "       v.X * v.X + v.Y * v.Y, select('#', e:GetPositionAndDirection()), e, e:ObjectFunction('Nothing', 2)"),
              "");
    EXPECT_TRUE(lua_toboolean(L_, 1));
    EXPECT_EQ(lua_tonumber(L_, 2), 1.0);
    EXPECT_EQ(lua_tonumber(L_, 3), 0.0);
    EXPECT_EQ(lua_gettop(L_), 4);   // no script: ObjectFunction answers nothing
    // A number, the emitter itself and a call without a name added nothing.
    RectangleEmitter* rectangle = LuaBinding<RectangleEmitter>::To(L_, 4);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->GetManagedObjectCount(), 0);
    // An answer other than "" means the chunk raised an error, here because an argument had the
    // wrong type.
    EXPECT_NE(Run("PointEmitter:new(CreatePoint(0, 0), 'wide')"), "");
    EXPECT_NE(Run("LineEmitter:new({ X = 'a', Y = 0 })"), "");
    EXPECT_NE(Run("FilledRectangleEmitter:new(0, 0, {}, 1)"), "");
    EXPECT_NE(Run("DiskEmitter:new(CreatePoint(0, 0), 3):GetPositionAndDirection('soon')"), "");
    // Defaults of the script constructors.
    ASSERT_EQ(Run("return CircleEmitter:new(), RectangleEmitter:new(1, 2), PointEmitter:new(5)"), "");
    auto* circle = LuaBinding<CircleEmitter>::To(L_, 1);
    auto* box = LuaBinding<RectangleEmitter>::To(L_, 2);
    auto* point = LuaBinding<PointEmitter>::To(L_, 3);
    ASSERT_TRUE(circle && box && point);
    EXPECT_EQ(circle->GetRadius(), 100.0f);
    // Corner 2 lies opposite the corner given, so width and height both default to 100: (1 + 100,
    // 2 + 100).
    EXPECT_EQ(box->GetCorner(2), Math::Vector2D(101.0f, 102.0f));
    EXPECT_EQ(point->GetPosition(), Math::Vector2D());
    EXPECT_EQ(point->GetMaxAngle(), 360.0f);
}

TEST_F(Emitters, ASavedScriptedEmitterRunsItsScriptAgainAndReadsItsBlock) {
    Core::RefPtr<ParticleEmitter> emitter(TAV_NEW LineEmitter({0, 0}, {4, 0}));
    emitter->SetScriptNameValue("EmitterMover.lua");
    ASSERT_TRUE(emitter->RunScriptValue());
    emitter->Update(0.1f);
    Core::MemoryFile out;
    out.WriteObject(emitter.Get());
    // Writing the object calls the script's Save, which copied x, at 1 after one Update.
    EXPECT_EQ(Global(*emitter, "savedX"), 1.0);

    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::RefPtr<ParticleEmitter> loaded(Core::ReadObjectAs<ParticleEmitter>(in));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(in.Fail());
    // Nothing is left over, so the reader took in exactly the bytes that the script's block
    // occupies.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(loaded->IsScriptEnabled());
    // Loading runs the chunk and its Constructor, where cloning leaves the Constructor out. Load
    // then follows once.
    EXPECT_EQ(Global(*loaded, "constructed"), 1.0);
    EXPECT_EQ(Global(*loaded, "loaded"), 1.0);
    EXPECT_EQ(static_cast<LineEmitter*>(loaded.Get())->GetB(), Math::Vector2D(4.0f, 0.0f));
}

}  // namespace
}  // namespace Tavrin::testing
