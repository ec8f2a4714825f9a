// The shooter family, arrows, falling hazards, the diagonal shooter and its bullets, through the
// real frame at a constant 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Quorrin_WorldTestSupport.h"
#include "Tavrin_LevelTestSupport.h"
#include "game/Quorrin_Arrow.h"
#include "game/Quorrin_Hazard.h"
#include "game/Quorrin_Shooter.h"
#include "game/Quorrin_Switches.h"
#include "game/Quorrin_DiagonalShooter.h"
#include "math/Math_Random.h"

namespace Quorrin::testing {
namespace {

// Places an object of one class; `shaped` gives it a collision circle and a rigid body.
using Maker = std::function<Tavrin::Sprite*(WorldFixture&, const char* name, float x, float y, bool shaped)>;

// The copies a shooter makes stay where they were put (no bodies), so each one's x names the
// shooter it left from.
struct Shot {
    int update;
    float x;
    bool operator==(const Shot& other) const { return update == other.update && x == other.x; }
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << "(" << shot.update << ", " << shot.x << ")"; }

// Objects of the running level under that name: after a load they are the loaded ones.
std::vector<Tavrin::GameObject*> InLevel(const WorldFixture& fixture, const char* name) {
    std::vector<Tavrin::GameObject*> found;
    fixture.runner_->GetLevel()->GetObjectsByNameValue(name, found);
    return found;
}

// Runs updates `first` to `last` and answers each new copy named `copyName`, by update and by
// where it left from.
std::vector<Shot> Shots(WorldFixture& fixture, const char* copyName, int first, int last) {
    std::vector<Shot> shots;
    std::vector<Tavrin::GameObject*> before = InLevel(fixture, copyName);
    for (int update = first; update <= last; ++update) {
        fixture.Frame();
        const std::vector<Tavrin::GameObject*> now = InLevel(fixture, copyName);
        for (Tavrin::GameObject* copy : now) {
            if (std::find(before.begin(), before.end(), copy) == before.end()) shots.push_back({update, copy->GetPositionValue().x});
        }
        before = now;
    }
    std::sort(shots.begin(), shots.end(),
              [](const Shot& a, const Shot& b) { return a.update != b.update ? a.update < b.update : a.x < b.x; });
    return shots;
}

// What a test needs to know of one shooter class.
struct ShooterCase {
    const char* label;
    Maker shooter;
    Maker rightTemplate;     // the template of the shooter's own projectile class
    Maker otherTemplate;     // a template of another class under the same name
    const char* templateName;
    const char* copyName;
    int updatesBetweenCopies;   // at dt = 1/60 s
    const char* ownClass;       // the class of its copies
};

class Shooters : public WorldFixture, public ::testing::WithParamInterface<ShooterCase> {
public:
    template <class T>
    static Maker Make() {
        return [](WorldFixture& fixture, const char* name, float x, float y, bool shaped) -> Tavrin::Sprite* {
            return fixture.Place<T>(name, x, y, shaped);
        };
    }
    template <class T>
    static Maker MakeNamed(const char* className) {
        return [className](WorldFixture& fixture, const char* name, float x, float y, bool shaped) -> Tavrin::Sprite* {
            return fixture.PlaceNamed<T>(className, name, x, y, shaped);
        };
    }

    // The update numbers (the shooter's first update is 1) at which a copy appeared.
    std::vector<int> CopyTimes(int updates) {
        std::vector<int> times;
        std::size_t before = Named(GetParam().copyName).size();
        for (int update = 1; update <= updates; ++update) {
            Frame();
            const std::size_t now = Named(GetParam().copyName).size();
            if (now != before) times.push_back(update);
            before = now;
        }
        return times;
    }
};

// The summed single-precision frame time first reaches 2, 3 and 4 s after 121, 181 and 241
// frames of 1/60 s; one more update passes through the first state.
const ShooterCase kShooterCases[] = {
    {"ShooterClass", Shooters::MakeNamed<Shooter>("ShooterClass"), Shooters::MakeNamed<Arrow>("ArrowClass"),
     Shooters::MakeNamed<Arrow>("Arrow3Class"), "masterArrow", "arrow", 182, "ArrowClass"},
    {"Shooter2Class", Shooters::MakeNamed<Shooter>("Shooter2Class"), Shooters::MakeNamed<Arrow>("Arrow2Class"),
     Shooters::MakeNamed<Arrow>("Arrow3Class"), "masterArrow", "arrow", 242, "Arrow2Class"},
    {"Shooter3Class", Shooters::MakeNamed<Shooter>("Shooter3Class"), Shooters::MakeNamed<Arrow>("Arrow3Class"),
     Shooters::MakeNamed<Arrow>("Arrow2Class"), "masterArrow", "arrow", 242, "Arrow3Class"},
    {"HazardShooterClass", Shooters::MakeNamed<Shooter>("HazardShooterClass"), Shooters::MakeNamed<Hazard>("HazardClass"),
     Shooters::MakeNamed<Hazard>("Hazard2Class"), "masterHazard", "hazard", 122, "HazardClass"},
    {"Hazard2ShooterClass", Shooters::MakeNamed<Shooter>("Hazard2ShooterClass"), Shooters::MakeNamed<Hazard>("Hazard2Class"),
     Shooters::MakeNamed<Hazard>("Hazard4VisClass"), "masterHazard", "hazard", 122, "Hazard2Class"},
    {"HazardVisShooterClass", Shooters::MakeNamed<Shooter>("HazardVisShooterClass"), Shooters::MakeNamed<Hazard>("HazardVisClass"),
     Shooters::MakeNamed<Hazard>("Hazard2VisClass"), "master2Hazard", "hazard", 122, "HazardVisClass"},
    {"Hazard2VisShooterClass", Shooters::MakeNamed<Shooter>("Hazard2VisShooterClass"), Shooters::MakeNamed<Hazard>("Hazard2VisClass"),
     Shooters::MakeNamed<Hazard>("HazardVisClass"), "master2Hazard", "hazard", 122, "Hazard2VisClass"},
    // It copies a Hazard2VisClass, and a Hazard3VisClass template gives it nothing.
    {"Hazard3VisShooterClass", Shooters::MakeNamed<Shooter>("Hazard3VisShooterClass"), Shooters::MakeNamed<Hazard>("Hazard2VisClass"),
     Shooters::MakeNamed<Hazard>("Hazard3VisClass"), "master2Hazard", "hazard", 122, "Hazard2VisClass"},
    {"Hazard4VisShooterClass", Shooters::MakeNamed<Shooter>("Hazard4VisShooterClass"), Shooters::MakeNamed<Hazard>("Hazard4VisClass"),
     Shooters::MakeNamed<Hazard>("HazardClass"), "masterHazard", "hazard", 122, "Hazard4VisClass"},
};

TEST_P(Shooters, FirstCopyOnTheSecondUpdateThenOneEveryPeriodPlusOneUpdate) {
    const ShooterCase& c = GetParam();
    c.rightTemplate(*this, c.templateName, 5000.0f, 5000.0f, true);
    c.shooter(*this, "shooter", 100.0f, 50.0f, true);
    const int period = c.updatesBetweenCopies;
    const std::vector<int> expected = {2, 2 + period, 2 + 2 * period};
    EXPECT_EQ(CopyTimes(2 + 2 * period), expected);
    // Every copy is of the template's class, under the name the class gives it.
    for (Tavrin::GameObject* copy : Named(c.copyName)) EXPECT_STREQ(copy->GetClassName(), c.ownClass);
}

TEST_P(Shooters, ATemplateOfAnotherClassGivesNothingAndTheShooterTriesAgainAPeriodLater) {
    const ShooterCase& c = GetParam();
    c.otherTemplate(*this, c.templateName, 5000.0f, 5000.0f, true);
    c.shooter(*this, "shooter", 100.0f, 50.0f, true);
    const int period = c.updatesBetweenCopies;
    EXPECT_TRUE(CopyTimes(2 + period - 1).empty());
    // Its own template arrives; the next clone step copies it.
    c.rightTemplate(*this, c.templateName, 6000.0f, 5000.0f, true);
    const std::vector<int> expected = {1};
    EXPECT_EQ(CopyTimes(1), expected);
}

TEST_P(Shooters, CopiesLeaveFromWhereTheShooterStartedEvenAfterItMoved) {
    const ShooterCase& c = GetParam();
    // Without a body the copy stays where it was put.
    c.rightTemplate(*this, c.templateName, 5000.0f, 5000.0f, false);
    Tavrin::Sprite* shooter = c.shooter(*this, "shooter", -40.0f, 30.0f, true);
    Frame();   // the shooter starts and enters its first state
    shooter->SetPositionXYValue(700.0f, 700.0f);
    Frame();
    const std::vector<Tavrin::GameObject*> copies = Named(c.copyName);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetPositionValue().x, -40.0f);
    EXPECT_EQ(copies[0]->GetPositionValue().y, 30.0f);
}

// Saved between two copies and loaded after the next one: the copy comes again on the same
// update, from the shooter's place.
TEST_P(Shooters, ALoadedGameFiresOnTheSavedTimingFromTheShootersPlace) {
    const ShooterCase& c = GetParam();
    Tavrin::testing::EmptySavesFolder();
    c.rightTemplate(*this, c.templateName, 5000.0f, 5000.0f, false);
    c.shooter(*this, "shooter", 100.0f, 50.0f, false);
    Frames(10);
    ASSERT_TRUE(runner_->GetGame().RequestSave("shooter"));
    const int next = 2 + c.updatesBetweenCopies;
    const std::vector<Shot> expected = {{next, 100.0f}};
    EXPECT_EQ(Shots(*this, c.copyName, 11, next), expected);
    ASSERT_TRUE(runner_->GetGame().RequestLoad("shooter"));
    Frame();   // the load, then update 11
    EXPECT_EQ(runner_->GetGame().GetLastLoadResult(), Tavrin::Game::kLoadDone);
    EXPECT_EQ(Shots(*this, c.copyName, 12, next), expected);
    // The template's range counts from where it was loaded, not from the origin (which would end
    // the right-flying and rising ones at once and the shooter with them).
    EXPECT_EQ(InLevel(*this, c.templateName).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryShooter, Shooters, ::testing::ValuesIn(kShooterCases),
                         [](const ::testing::TestParamInfo<ShooterCase>& info) { return std::string(info.param.label); });

// ---- a shooter cloned, and one carried through the game's saved game ----

class ShooterRecords : public WorldFixture {
public:
    void SetUp() override {
        Tavrin::testing::EmptySavesFolder();
        WorldFixture::SetUp();
    }
    std::vector<Shot> Shots(int first, int last) { return testing::Shots(*this, "arrow", first, last); }
    std::vector<Tavrin::GameObject*> InLevel(const char* name) const { return testing::InLevel(*this, name); }
    static const Core::String& StateName(const Shooter& shooter) {
        const auto& machine = *shooter.shooterSM;
        return machine.GetStates()[static_cast<std::size_t>(machine.GetCurrent())]->GetName();
    }
};

TEST_F(ShooterRecords, ACloneAndALoadedGameKeepTheMachineItsTimingAndTheStartPoint) {
    PlaceNamed<Arrow>("ArrowClass", "masterArrow", 5000.0f, 5000.0f, false);
    Shooter* shooter = PlaceNamed<Shooter>("ShooterClass", "shooter", 100.0f, 50.0f, false);
    // The first copy on update 2; then the clone state has lasted 98 updates.
    ASSERT_EQ(Shots(1, 100), (std::vector<Shot>{{2, 100.0f}}));

    // A machine of its own, in the same state at the same time, run for the clone.
    Core::RefPtr<Shooter> clone(static_cast<Shooter*>(shooter->Clone()));
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->GetClassName(), "ShooterClass");
    ASSERT_TRUE(clone->shooterSM);
    EXPECT_NE(clone->shooterSM, shooter->shooterSM);
    EXPECT_EQ(clone->shooterSM->GetOwner(), clone.Get());
    EXPECT_EQ(shooter->shooterSM->GetOwner(), shooter);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(clone->shooterSM->GetStates()[i], shooter->shooterSM->GetStates()[i]);
        EXPECT_EQ(clone->shooterSM->GetStates()[i]->GetMinimumTime(), shooter->shooterSM->GetStates()[i]->GetMinimumTime());
    }
    EXPECT_EQ(StateName(*clone), "ArrowClone");
    EXPECT_EQ(clone->shooterSM->GetElapsed(), shooter->shooterSM->GetElapsed());
    EXPECT_FALSE(clone->shooterSM->IsFirstUpdatePending());
    // The start point is the clone's own, set when it starts.
    EXPECT_EQ(clone->startX, 0.0f);
    Place(clone, "clone", 300.0f, 60.0f, false);
    Frame();   // update 101: the clone starts in step with its source
    EXPECT_EQ(clone->startX, 300.0f);
    EXPECT_EQ(clone->startY, 60.0f);
    EXPECT_EQ(clone->shooterSM->GetElapsed(), shooter->shooterSM->GetElapsed());

    // Saved before update 102; both fire on update 184, each from where it stands.
    ASSERT_TRUE(runner_->GetGame().RequestSave("shooters"));
    const std::vector<Shot> expected = {{184, 100.0f}, {184, 300.0f}};
    EXPECT_EQ(Shots(102, 200), expected);

    // The load comes back to the saved moment and the next updates run as they did.
    // Told apart by a mark, not by address: the loaded level may take the freed one's memory.
    runner_->GetLevel()->SetNameValue("the level replaced");
    ASSERT_TRUE(runner_->GetGame().RequestLoad("shooters"));
    Frame();   // the load, then update 102
    EXPECT_EQ(Shots(103, 200), expected);
    ASSERT_EQ(runner_->GetGame().GetLastLoadResult(), Tavrin::Game::kLoadDone);
    ASSERT_NE(runner_->GetLevel()->GetNameValue(), "the level replaced");
    for (const char* name : {"shooter", "clone"}) {
        SCOPED_TRACE(name);
        const std::vector<Tavrin::GameObject*> found = InLevel(name);
        ASSERT_EQ(found.size(), 1u);
        auto* loaded = dynamic_cast<Shooter*>(found[0]);
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->shooterSM);
        EXPECT_EQ(loaded->shooterSM->GetOwner(), loaded);
        EXPECT_EQ(StateName(*loaded), "ArrowClone");
        EXPECT_EQ(loaded->startX, loaded->GetPositionValue().x);
        EXPECT_EQ(loaded->startY, loaded->GetPositionValue().y);
    }
    // Nothing of the running level is lost on the way: the template and the first copies.
    EXPECT_EQ(InLevel("masterArrow").size(), 1u);
    EXPECT_EQ(InLevel("arrow").size(), 3u);
}

// ---- velocities of the copies ----

class ShooterVelocities : public WorldFixture {};

TEST_F(ShooterVelocities, ArrowsFlyAtADrawnSpeedAndTheVisibleHazardsAtTwenty) {
    struct Case {
        Maker shooter, projectile;
        const char* templateName;
        float minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {Shooters::MakeNamed<Shooter>("ShooterClass"), Shooters::MakeNamed<Arrow>("ArrowClass"), "masterArrow", -19.0f, -16.0f, 0.0f, 0.0f},
        {Shooters::MakeNamed<Shooter>("Shooter2Class"), Shooters::MakeNamed<Arrow>("Arrow2Class"), "masterArrow", -19.0f, -16.0f, 0.0f, 0.0f},
        {Shooters::MakeNamed<Shooter>("Shooter3Class"), Shooters::MakeNamed<Arrow>("Arrow3Class"), "masterArrow", 16.0f, 19.0f, 0.0f, 0.0f},
        {Shooters::MakeNamed<Shooter>("HazardShooterClass"), Shooters::MakeNamed<Hazard>("HazardClass"), "masterHazard", 0.0f, 0.0f, -30.0f, -15.0f},
        {Shooters::MakeNamed<Shooter>("Hazard2ShooterClass"), Shooters::MakeNamed<Hazard>("Hazard2Class"), "masterHazard", 0.0f, 0.0f, -30.0f, -15.0f},
        {Shooters::MakeNamed<Shooter>("HazardVisShooterClass"), Shooters::MakeNamed<Hazard>("HazardVisClass"), "master2Hazard", 0.0f, 0.0f, -20.0f, -20.0f},
        {Shooters::MakeNamed<Shooter>("Hazard4VisShooterClass"), Shooters::MakeNamed<Hazard>("Hazard4VisClass"), "masterHazard", 0.0f, 0.0f, 20.0f, 20.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        // Each pair far from the others; the copy joins the layer at the next frame.
        c.projectile(*this, c.templateName, x, 9000.0f, true);
        c.shooter(*this, "shooter", x, 0.0f, true);
        x += 1000.0f;
    }
    Frames(2);
    std::vector<Tavrin::GameObject*> copies = Named("arrow");
    for (Tavrin::GameObject* hazard : Named("hazard")) copies.push_back(hazard);
    ASSERT_EQ(copies.size(), std::size(cases));
    for (Tavrin::GameObject* copy : copies) {
        const std::size_t index = static_cast<std::size_t>(copy->GetPositionValue().x / 1000.0f + 0.5f);
        ASSERT_LT(index, std::size(cases));
        const Case& c = cases[index];
        const Math::Vector2D velocity = VelocityOf(*copy);
        EXPECT_GE(velocity.x, c.minX - 1e-3f);
        EXPECT_LE(velocity.x, c.maxX + 1e-3f);
        EXPECT_GE(velocity.y, c.minY - 1e-3f);
        EXPECT_LE(velocity.y, c.maxY + 1e-3f);
    }
}

// ---- destroy rules ----

enum class Contact { kSpriteSegment, kStaticSegment, kTouch, kPosition };

struct DestroyCase {
    const char* label;
    Maker projectile;
    Contact contact;
    std::int32_t id;        // the user id, for segments
    const char* name;       // the other object's name, for touches
    float dx, dy;           // where it moves from its start, for positions
    bool destroyed;
};

class DestroyRules : public WorldFixture, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyRules, EndsOnlyOnItsOwnContactsAndRange) {
    const DestroyCase& c = GetParam();
    Tavrin::Sprite* projectile = c.projectile(*this, "arrow", 100.0f, 100.0f, true);
    Tavrin::Sprite* other = Place<Tavrin::Sprite>(c.name ? c.name : "other", 3000.0f, 3000.0f);
    Frame();   // both start; the projectile's range counts from (100, 100)
    switch (c.contact) {
    case Contact::kSpriteSegment: Touch(*projectile, *other, c.id); break;
    case Contact::kStaticSegment: TouchStaticSegment(*projectile, c.id); break;
    case Contact::kTouch: Touch(*projectile, *other); break;
    case Contact::kPosition: projectile->SetPositionXYValue(100.0f + c.dx, 100.0f + c.dy); break;
    }
    Frame();
    EXPECT_EQ(projectile->IsDestroyed(), c.destroyed);
}

DestroyCase Segment(const Maker& projectile, const char* label, std::int32_t id, bool destroyed) {
    return {label, projectile, Contact::kSpriteSegment, id, nullptr, 0.0f, 0.0f, destroyed};
}
DestroyCase Static(const Maker& projectile, const char* label, std::int32_t id, bool destroyed) {
    return {label, projectile, Contact::kStaticSegment, id, nullptr, 0.0f, 0.0f, destroyed};
}
DestroyCase Touching(const Maker& projectile, const char* label, const char* name, bool destroyed) {
    return {label, projectile, Contact::kTouch, 0, name, 0.0f, 0.0f, destroyed};
}
DestroyCase Moved(const Maker& projectile, const char* label, float dx, float dy, bool destroyed) {
    return {label, projectile, Contact::kPosition, 0, nullptr, dx, dy, destroyed};
}

const Maker kArrowClass = Shooters::MakeNamed<Arrow>("ArrowClass");
const Maker kArrow2Class = Shooters::MakeNamed<Arrow>("Arrow2Class");
const Maker kArrow3Class = Shooters::MakeNamed<Arrow>("Arrow3Class");
const Maker kHazardClass = Shooters::MakeNamed<Hazard>("HazardClass");
const Maker kHazardVisClass = Shooters::MakeNamed<Hazard>("HazardVisClass");
const Maker kHazard2Class = Shooters::MakeNamed<Hazard>("Hazard2Class");
const Maker kHazard2VisClass = Shooters::MakeNamed<Hazard>("Hazard2VisClass");
const Maker kHazard3VisClass = Shooters::MakeNamed<Hazard>("Hazard3VisClass");
const Maker kHazard4VisClass = Shooters::MakeNamed<Hazard>("Hazard4VisClass");
const Maker kBullet = Shooters::Make<diagonalBulletClass>();

const DestroyCase kDestroyCases[] = {
    // ArrowClass: sprite segments 3 and 1; no static segment; left range 900.
    Segment(kArrowClass, "Arrow_Sprite3", 3, true), Segment(kArrowClass, "Arrow_Sprite1", 1, true),
    Segment(kArrowClass, "Arrow_Sprite11", 11, false), Static(kArrowClass, "Arrow_Static0", 0, false),
    Static(kArrowClass, "Arrow_Static11", 11, false), Touching(kArrowClass, "Arrow_Boulder", "boulder", true),
    Touching(kArrowClass, "Arrow_Player", "player", true), Touching(kArrowClass, "Arrow_Hitbox", "hitbox", true),
    Touching(kArrowClass, "Arrow_Enemy", "enemy", false), Moved(kArrowClass, "Arrow_AtLeftBound", -900.0f, 0.0f, false),
    Moved(kArrowClass, "Arrow_PastLeftBound", -901.0f, 0.0f, true),
    Moved(kArrowClass, "Arrow_FarRight", 5000.0f, 0.0f, false),
    // Arrow2Class: sprite segments 3, 11 and 1; left range 1000.
    Segment(kArrow2Class, "Arrow2_Sprite11", 11, true), Segment(kArrow2Class, "Arrow2_Sprite4", 4, false),
    Static(kArrow2Class, "Arrow2_Static1", 1, false), Touching(kArrow2Class, "Arrow2_Boulder", "boulder", true),
    Touching(kArrow2Class, "Arrow2_Hitbox", "hitbox", true),
    Moved(kArrow2Class, "Arrow2_AtLeftBound", -1000.0f, 0.0f, false),
    Moved(kArrow2Class, "Arrow2_PastLeftBound", -1000.5f, 0.0f, true),
    // Arrow3Class: sprite segments 3, 11, 1; static 0, 1, 2 and 11; right range 400.
    Segment(kArrow3Class, "Arrow3_Sprite3", 3, true), Segment(kArrow3Class, "Arrow3_Sprite0", 0, false),
    Static(kArrow3Class, "Arrow3_Static0", 0, true), Static(kArrow3Class, "Arrow3_Static2", 2, true),
    Static(kArrow3Class, "Arrow3_Static11", 11, true), Static(kArrow3Class, "Arrow3_Static4", 4, false),
    Touching(kArrow3Class, "Arrow3_Player", "player", true), Touching(kArrow3Class, "Arrow3_Checkpoint", "checkpoint", false),
    Moved(kArrow3Class, "Arrow3_AtRightBound", 400.0f, 0.0f, false),
    Moved(kArrow3Class, "Arrow3_PastRightBound", 400.5f, 0.0f, true),
    Moved(kArrow3Class, "Arrow3_FarLeft", -5000.0f, 0.0f, false),
    // HazardClass: "player", "hitbox"; 1000 below.
    Touching(kHazardClass, "Hazard_Player", "player", true), Touching(kHazardClass, "Hazard_Hitbox", "hitbox", true),
    Touching(kHazardClass, "Hazard_Boulder", "boulder", false), Static(kHazardClass, "Hazard_Static0", 0, false),
    Segment(kHazardClass, "Hazard_Sprite1", 1, false), Moved(kHazardClass, "Hazard_AtBound", 0.0f, -1000.0f, false),
    Moved(kHazardClass, "Hazard_PastBound", 0.0f, -1001.0f, true),
    // Hazard2Class: static 0 and 1, "player", "hitbox"; no range.
    Static(kHazard2Class, "Hazard2_Static0", 0, true), Static(kHazard2Class, "Hazard2_Static1", 1, true),
    Static(kHazard2Class, "Hazard2_Static2", 2, false), Touching(kHazard2Class, "Hazard2_Player", "player", true),
    Moved(kHazard2Class, "Hazard2_FarBelow", 0.0f, -100000.0f, false),
    // HazardVisClass: sprite segment 1; 1000 below; contacts with the player do nothing.
    Segment(kHazardVisClass, "HazardVis_Sprite1", 1, true), Static(kHazardVisClass, "HazardVis_Static0", 0, false),
    Touching(kHazardVisClass, "HazardVis_Player", "player", false),
    Moved(kHazardVisClass, "HazardVis_AtBound", 0.0f, -1000.0f, false),
    Moved(kHazardVisClass, "HazardVis_PastBound", 0.0f, -1000.5f, true),
    // Hazard2VisClass and Hazard3VisClass: sprite segment 1, static 0 and 1; 400 below.
    Segment(kHazard2VisClass, "Hazard2Vis_Sprite1", 1, true), Static(kHazard2VisClass, "Hazard2Vis_Static1", 1, true),
    Touching(kHazard2VisClass, "Hazard2Vis_Hitbox", "hitbox", false),
    Moved(kHazard2VisClass, "Hazard2Vis_AtBound", 0.0f, -400.0f, false),
    Moved(kHazard2VisClass, "Hazard2Vis_PastBound", 0.0f, -400.5f, true),
    Static(kHazard3VisClass, "Hazard3Vis_Static0", 0, true), Segment(kHazard3VisClass, "Hazard3Vis_Sprite3", 3, false),
    Moved(kHazard3VisClass, "Hazard3Vis_PastBound", 0.0f, -401.0f, true),
    // Hazard4VisClass: rises; 400 above.
    Static(kHazard4VisClass, "Hazard4Vis_Static0", 0, true), Segment(kHazard4VisClass, "Hazard4Vis_Sprite1", 1, true),
    Moved(kHazard4VisClass, "Hazard4Vis_AtBound", 0.0f, 400.0f, false),
    Moved(kHazard4VisClass, "Hazard4Vis_PastBound", 0.0f, 400.5f, true),
    Moved(kHazard4VisClass, "Hazard4Vis_FarBelow", 0.0f, -5000.0f, false),
    // diagonalBulletClass: "player", "checkpoint", static 1, 0, 11, 4, sprite segment 4; no range.
    Touching(kBullet, "Bullet_Player", "player", true),
    Touching(kBullet, "Bullet_Checkpoint", "checkpoint", true),
    Touching(kBullet, "Bullet_Hitbox", "hitbox", false), Static(kBullet, "Bullet_Static1", 1, true),
    Static(kBullet, "Bullet_Static0", 0, true), Static(kBullet, "Bullet_Static11", 11, true),
    Static(kBullet, "Bullet_Static4", 4, true), Static(kBullet, "Bullet_Static2", 2, false),
    Segment(kBullet, "Bullet_Sprite4", 4, true), Segment(kBullet, "Bullet_Sprite1", 1, false),
    Moved(kBullet, "Bullet_FarAway", -100000.0f, -100000.0f, false),
};

INSTANTIATE_TEST_SUITE_P(EveryProjectile, DestroyRules, ::testing::ValuesIn(kDestroyCases),
                         [](const ::testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.label); });

class Projectiles : public WorldFixture {};

TEST_F(Projectiles, AnArrowPastItsRangeThatTouchesThePlayerIsDestroyedOnce) {
    Arrow* arrow = PlaceNamed<Arrow>("ArrowClass", "arrow", 0.0f, 0.0f);
    Tavrin::Sprite* player = Place<Tavrin::Sprite>("player", 3000.0f, 3000.0f);
    Frame();
    arrow->SetPositionXYValue(-2000.0f, 0.0f);
    Touch(*arrow, *player);
    Frame();
    EXPECT_TRUE(arrow->IsDestroyed());
    Frame();
    EXPECT_TRUE(Named("arrow").empty());
}

TEST_F(Projectiles, ArrowsAreFlippedAndRisingHazardsTurnedUpsideDownInEveryUpdate) {
    Arrow* arrow = PlaceNamed<Arrow>("Arrow3Class", "arrow", 0.0f, 0.0f);
    Hazard* hazard = PlaceNamed<Hazard>("Hazard4VisClass", "hazard", 200.0f, 0.0f);
    Animate(*arrow);
    Animate(*hazard);
    Frame();
    EXPECT_TRUE(arrow->GetFlipHorizontalValue());
    EXPECT_TRUE(hazard->GetFlipVerticalValue());
    arrow->SetFlipHorizontalValue(false);
    hazard->SetFlipVerticalValue(false);
    Frame();
    EXPECT_TRUE(arrow->GetFlipHorizontalValue());
    EXPECT_TRUE(hazard->GetFlipVerticalValue());
}

// Every falling (and rising) hazard is drawn behind the rest of its layer from its first update,
// so the ground, at the layer's depth, is drawn in front of one passing through it.
TEST_F(Projectiles, EveryHazardIsDrawnBehindTheGroundOfItsLayer) {
    const std::vector<Tavrin::Sprite*> hazards = {
        PlaceNamed<Hazard>("HazardClass", "hazard", 0.0f, 0.0f),
        PlaceNamed<Hazard>("HazardVisClass", "hazard", 200.0f, 0.0f),
        PlaceNamed<Hazard>("Hazard2Class", "hazard", 400.0f, 0.0f),
        PlaceNamed<Hazard>("Hazard2VisClass", "hazard", 600.0f, 0.0f),
        PlaceNamed<Hazard>("Hazard3VisClass", "hazard", 800.0f, 0.0f),
        PlaceNamed<Hazard>("Hazard4VisClass", "hazard", 1000.0f, 0.0f),
    };
    Tavrin::Sprite* ground = Place<Tavrin::Sprite>("ground", 0.0f, -100.0f);
    for (Tavrin::Sprite* hazard : hazards) Animate(*hazard);
    Frame();
    for (const Tavrin::Sprite* hazard : hazards) {
        SCOPED_TRACE(hazard->GetClassName());
        EXPECT_LT(hazard->GetZOrderValue(), ground->GetZOrderValue());
    }
}

TEST_F(Projectiles, Arrow3StopsMeetingGroupElevenOnceTheSwitchIsPressed) {
    Switch3Class* pressed = Place<Switch3Class>("switch", 3000.0f, 0.0f);
    Arrow* arrow = PlaceNamed<Arrow>("Arrow3Class", "arrow", 0.0f, 0.0f);
    arrow->GetCollisionObjectValue()->SetCanCollideFlag(11, 1);
    Frame();
    EXPECT_TRUE(CollidesWith(*arrow, 11));
    pressed->activated = true;
    Frame();
    EXPECT_FALSE(CollidesWith(*arrow, 11));
    // An arrow made later follows the rule from its first update.
    Arrow* later = PlaceNamed<Arrow>("Arrow3Class", "arrow", 400.0f, 0.0f);
    Frame();
    EXPECT_FALSE(CollidesWith(*later, 11));
}

// The switch rule is the third arrow's alone: the other two keep meeting group 11.
TEST_F(Projectiles, OnlyArrow3LeavesGroupElevenWhenTheSwitchIsPressed) {
    Switch3Class* pressed = Place<Switch3Class>("switch", 3000.0f, 0.0f);
    Arrow* left = PlaceNamed<Arrow>("ArrowClass", "arrow", 0.0f, 0.0f);
    Arrow* left2 = PlaceNamed<Arrow>("Arrow2Class", "arrow", 400.0f, 0.0f);
    Arrow* right = PlaceNamed<Arrow>("Arrow3Class", "arrow", 800.0f, 0.0f);
    for (Arrow* arrow : {left, left2, right}) arrow->GetCollisionObjectValue()->SetCanCollideFlag(11, 1);
    Frame();   // the switch starts released
    pressed->activated = true;
    Frame();
    EXPECT_TRUE(CollidesWith(*left, 11));
    EXPECT_TRUE(CollidesWith(*left2, 11));
    EXPECT_FALSE(CollidesWith(*right, 11));
}

TEST_F(Projectiles, HiddenHazardsShowOnlyToTheSecondCharacterOfTheirPlayerClassAndStillEnd) {
    PlayerStandIn* player = Place<PlayerStandIn>("player", 3000.0f, 3000.0f);
    Hazard* hazard = PlaceNamed<Hazard>("HazardClass", "hazard", 0.0f, 0.0f);
    Hazard* otherClass = PlaceNamed<Hazard>("Hazard2Class", "hazard", 500.0f, 0.0f);
    otherClass->SetOpacityValue(0.3f);
    Frame();
    EXPECT_FALSE(hazard->GetVisibleValue());
    player->firstActive = false;
    hazard->SetOpacityValue(0.2f);
    Frame();
    EXPECT_TRUE(hazard->GetVisibleValue());
    EXPECT_EQ(hazard->GetOpacityValue(), 1.0f);
    // Hazard2Class watches a Player2Class "player" only: this level has none.
    EXPECT_EQ(otherClass->GetOpacityValue(), 0.3f);
    player->firstActive = true;
    Frame();
    EXPECT_FALSE(hazard->GetVisibleValue());
    // Hidden, it still ends on touching the player.
    Touch(*hazard, *player);
    Frame();
    EXPECT_TRUE(hazard->IsDestroyed());
}

// ---- the diagonal shooter ----

class DiagonalShooter : public WorldFixture {};

TEST_F(DiagonalShooter, FiresOnItsFirstUpdateThenEvery120FromItsTruncatedPoint) {
    Place<diagonalBulletClass>("masterBullet", 5000.0f, 5000.0f);
    Place<diagonalShooterClass>("shooter", -10.7f, 20.9f);
    std::vector<int> times;
    std::size_t before = 0;
    for (int update = 1; update <= 241; ++update) {
        Frame();
        const std::size_t now = Named("arrow").size();
        if (now != before) times.push_back(update);
        before = now;
    }
    EXPECT_EQ(times, (std::vector<int>{1, 121, 241}));
    for (Tavrin::GameObject* bullet : Named("arrow")) {
        EXPECT_TRUE(dynamic_cast<diagonalBulletClass*>(bullet));
        const Math::Vector2D velocity = VelocityOf(*bullet);
        EXPECT_NEAR(velocity.y, -5.0f, 1e-3f);
        const float speed = velocity.x < 0.0f ? -velocity.x : velocity.x;
        EXPECT_GE(speed, 5.0f - 1e-3f);
        EXPECT_LE(speed, 10.0f + 1e-3f);
    }
}

TEST_F(DiagonalShooter, BulletsLeaveFromThePointTruncatedTowardZero) {
    // Without a body the bullet stays where it was put.
    Place<diagonalBulletClass>("masterBullet", 5000.0f, 5000.0f, false);
    Place<diagonalShooterClass>("shooter", -10.7f, 20.9f);
    Frame();
    const std::vector<Tavrin::GameObject*> bullets = Named("arrow");
    ASSERT_EQ(bullets.size(), 1u);
    // -10.7 and 20.9 truncate to -10 and 20; the bullet has not moved before its first frame.
    EXPECT_EQ(bullets[0]->GetPositionValue().x, -10.0f);
    EXPECT_EQ(bullets[0]->GetPositionValue().y, 20.0f);
}

// The record is the sprite's alone: the point comes back from the loaded place, and the count to
// the next shot, which no record keeps, starts over at a whole interval. Saved part-way through
// an interval, the loaded shooter fires neither at once nor on the saved count but on the 120th
// update after the load (the update of the load's own frame is the first), and every 120 after.
TEST_F(DiagonalShooter, ALoadedShooterFiresAWholeIntervalAfterTheLoadFromItsTruncatedPoint) {
    Tavrin::testing::EmptySavesFolder();
    Place<diagonalBulletClass>("masterBullet", 5000.0f, 5000.0f, false);
    Place<diagonalShooterClass>("shooter", -10.7f, 20.9f, false);
    Frames(4);   // fired on the first update
    ASSERT_TRUE(runner_->GetGame().RequestSave("diagonal"));
    Frames(3);
    ASSERT_TRUE(runner_->GetGame().RequestLoad("diagonal"));
    Frame();
    ASSERT_EQ(runner_->GetGame().GetLastLoadResult(), Tavrin::Game::kLoadDone);
    EXPECT_EQ(InLevel(*this, "arrow").size(), 1u);   // the saved one
    const std::vector<Shot> shots = Shots(*this, "arrow", 2, 241);
    std::vector<int> updates;
    for (const Shot& shot : shots) {
        updates.push_back(shot.update);
        EXPECT_EQ(shot.x, -10.0f);
    }
    EXPECT_EQ(updates, (std::vector<int>{120, 240}));
    const std::vector<Tavrin::GameObject*> bullets = InLevel(*this, "arrow");
    ASSERT_EQ(bullets.size(), 3u);   // the saved one and the two after the load
    for (Tavrin::GameObject* bullet : bullets) {
        EXPECT_EQ(bullet->GetPositionValue().x, -10.0f);
        EXPECT_EQ(bullet->GetPositionValue().y, 20.0f);
    }
}

TEST_F(DiagonalShooter, TheSideFollowsTheEnginesGenerator) {
    // Draws per shot: side (0 or 1), then the speed on that side.
    Math::SeedRandom(7);
    std::vector<int> expectedSides;
    for (int shot = 0; shot < 6; ++shot) {
        const int side = Math::RandomIntBetween(0, 1);
        expectedSides.push_back(side);
        Math::RandomIntBetween(side == 0 ? -5 : 5, side == 0 ? -10 : 10);
        Math::RandomIntBetween(120, 120);   // the next interval
    }
    Place<diagonalBulletClass>("masterBullet", 5000.0f, 5000.0f);
    Place<diagonalShooterClass>("shooter", 0.0f, 0.0f);
    Math::SeedRandom(7);
    std::vector<int> sides;
    std::size_t seen = 0;
    for (int update = 1; update <= 601; ++update) {
        Frame();
        const std::vector<Tavrin::GameObject*> bullets = Named("arrow");
        for (std::size_t i = seen; i < bullets.size(); ++i) sides.push_back(VelocityOf(*bullets[i]).x < 0.0f ? 0 : 1);
        seen = bullets.size();
    }
    expectedSides.resize(sides.size());
    EXPECT_EQ(sides.size(), 6u);
    EXPECT_EQ(sides, expectedSides);
}

}  // namespace
}  // namespace Quorrin::testing
