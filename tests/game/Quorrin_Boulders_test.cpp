// The boulders' push, stop and returns, the growing pull of boulder4Class, and the switches, through
// the real frame with contacts written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Quorrin_WorldTestSupport.h"
#include "game/Quorrin_Boulders.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_Switches.h"
#include "input/Input_Keyboard.h"
#include "physics/Physics_Force.h"

namespace Quorrin::testing {
namespace {

// ---- pushing ----

enum class Kind { kBoulder, kBoulder2, kBoulder3 };

struct PushCase {
    const char* label;
    Kind kind;
    bool firstActive;
    bool inAir;
    bool pushSegment;       // own segment 3 touches
    bool blockingSegment;   // own segment 1 touches
    std::vector<int> keys;
    // Expected: the signed push force, whether the boulder is stopped, `pushing`.
    std::int32_t force;
    bool stops;
    bool pushing;
};

constexpr int kLeft = Input::kKeyLeft;
constexpr int kRight = Input::kKeyRight;

// boulderClass pushes ±200050, boulder2Class +200000, boulder3Class +200050.
const PushCase kPushCases[] = {
    {"Boulder_Right", Kind::kBoulder, true, false, true, false, {kRight}, 200050, true, true},
    {"Boulder_Left", Kind::kBoulder, true, false, true, false, {kLeft}, -200050, true, true},
    {"Boulder_BothCancel", Kind::kBoulder, true, false, true, false, {kLeft, kRight}, 0, true, true},
    {"Boulder_NoKey", Kind::kBoulder, true, false, true, false, {}, 0, true, true},
    {"Boulder_SecondCharacterStopsIt", Kind::kBoulder, false, false, true, false, {kRight}, 0, true, true},
    {"Boulder_InAir", Kind::kBoulder, true, true, true, false, {kRight}, 0, true, true},
    {"Boulder_NoPushSegment", Kind::kBoulder, true, false, false, false, {kRight}, 0, true, true},
    {"Boulder_Blocked", Kind::kBoulder, true, false, true, true, {kRight}, 0, false, false},
    {"Boulder2_Right", Kind::kBoulder2, true, false, true, false, {kRight}, 200000, true, true},
    {"Boulder2_Left", Kind::kBoulder2, true, false, true, false, {kLeft}, 0, true, true},
    {"Boulder2_SecondCharacterStopsIt", Kind::kBoulder2, false, false, true, false, {kRight}, 0, true, true},
    {"Boulder2_Blocked", Kind::kBoulder2, true, false, true, true, {kRight}, 0, false, false},
    {"Boulder3_Right", Kind::kBoulder3, true, false, true, false, {kRight}, 200050, true, true},
    {"Boulder3_Left", Kind::kBoulder3, true, false, true, false, {kLeft}, 0, true, true},
    {"Boulder3_SecondCharacterChangesNothing", Kind::kBoulder3, false, false, true, false, {kRight}, 0, false, false},
    {"Boulder3_InAirChangesNothing", Kind::kBoulder3, true, true, true, false, {kRight}, 0, false, false},
    {"Boulder3_NoPushSegment", Kind::kBoulder3, true, false, false, false, {kRight}, 0, true, true},
};

class BoulderPush : public WorldFixture, public ::testing::WithParamInterface<PushCase> {
protected:
    // Places the boulder and its player; answers the boulder.
    Tavrin::Sprite* PlaceBoulder(Kind kind) {
        switch (kind) {
        case Kind::kBoulder: player_ = Place<PlayerStandIn>("player", 3000.0f, 3000.0f); break;
        case Kind::kBoulder2: player_ = Place<Player2StandIn>("player", 3000.0f, 3000.0f); break;
        case Kind::kBoulder3: player_ = Place<Player3StandIn>("player", 3000.0f, 3000.0f); break;
        }
        switch (kind) {
        case Kind::kBoulder: return PlaceNamed<Boulder>("boulderClass", "boulder2", 0.0f, 0.0f);
        case Kind::kBoulder2: return PlaceNamed<Boulder>("boulder2Class", "boulderA", 0.0f, 0.0f);
        case Kind::kBoulder3: return PlaceNamed<Boulder>("boulder3Class", "boulderA", 0.0f, 0.0f);
        }
        return nullptr;
    }
    template <class F>
    void WithPlayer(F f) {
        if (auto* p = dynamic_cast<PlayerClass*>(player_)) f(*p);
        if (auto* p = dynamic_cast<Player2Class*>(player_)) f(*p);
        if (auto* p = dynamic_cast<Player3Class*>(player_)) f(*p);
    }

    // One frame of the case for a boulder moving right (and falling at `fall`); answers the
    // boulder's velocity after it.
    Math::Vector2D PushOnce(const PushCase& c, Tavrin::Sprite& boulder, float fall = 0.0f) {
        WithPlayer([&](auto& p) {
            p.firstActive = c.firstActive;
            p.inAir = c.inAir;
            p.pushing = false;
        });
        boulder.SetVelocityValue(Math::Vector2D(5.0f, fall));
        Touch(boulder, *player_);
        if (c.pushSegment) TouchWithOwnSegment(boulder, 3);
        if (c.blockingSegment) TouchWithOwnSegment(boulder, 1);
        HoldKeys({c.keys});
        Frame();
        return VelocityOf(boulder);
    }

    Tavrin::Sprite* player_ = nullptr;
};

TEST_P(BoulderPush, OnlyTheFirstCharacterOnTheGroundPushesWithSegmentThree) {
    const PushCase& c = GetParam();
    Tavrin::Sprite* boulder = PlaceBoulder(c.kind);
    Frame();
    const Math::Vector2D velocity = PushOnce(c, *boulder);
    bool pushing = false;
    WithPlayer([&](auto& p) { pushing = p.pushing; });
    EXPECT_EQ(pushing, c.pushing);
    if (!c.stops) {
        // Neither stopped nor pushed: the velocity it had goes on.
        EXPECT_NEAR(velocity.x, 5.0f, 1e-3f);
        return;
    }
    if (c.force == 0) {
        EXPECT_NEAR(velocity.x, 0.0f, 1e-3f);
        return;
    }
    // From rest, one frame of the force: the direction follows its sign (the sizes are compared
    // in PushForcesDifferByTheirValue).
    EXPECT_EQ(velocity.x > 0.0f, c.force > 0);
    EXPECT_NE(velocity.x, 0.0f);
}

// The player stops a boulder's push, never its fall: a boulder that falls past the player's side
// (pushed into a pit the player follows it into) would otherwise hang in the air beside him.
TEST_P(BoulderPush, AStoppedBoulderKeepsFalling) {
    const PushCase& c = GetParam();
    Tavrin::Sprite* boulder = PlaceBoulder(c.kind);
    Frame();
    // The test's boulder has no gravity and the push is sideways: the fall keeps its speed.
    constexpr float kFall = -30.0f;
    EXPECT_NEAR(PushOnce(c, *boulder, kFall).y, kFall, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(EveryBoulder, BoulderPush, ::testing::ValuesIn(kPushCases),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.label); });

class Boulders : public WorldFixture {};

TEST_F(Boulders, PushForcesDifferByTheirValue) {
    // boulderClass and boulder2Class side by side, each pushed right for one frame from rest.
    PlayerStandIn* first = Place<PlayerStandIn>("player", 3000.0f, 3000.0f);
    Boulder* a = PlaceNamed<Boulder>("boulderClass", "boulderA", 0.0f, 0.0f);
    Frame();
    Touch(*a, *first);
    TouchWithOwnSegment(*a, 3);
    HoldKeys({{kRight}});
    Frame();
    const float pushed200050 = VelocityOf(*a).x;
    EXPECT_GT(pushed200050, 0.0f);
    EXPECT_EQ(a->pushForce, 0);

    // A level of the second player class, same frame.
    runner_.reset();
    SetUp();
    Player2StandIn* second = Place<Player2StandIn>("player", 3000.0f, 3000.0f);
    Boulder* b = PlaceNamed<Boulder>("boulder2Class", "boulderA", 0.0f, 0.0f);
    Frame();
    Touch(*b, *second);
    TouchWithOwnSegment(*b, 3);
    HoldKeys({{kRight}});
    Frame();
    const float pushed200000 = VelocityOf(*b).x;
    EXPECT_NEAR(pushed200050 / pushed200000, 200050.0f / 200000.0f, 1e-6f);
}

TEST_F(Boulders, TheSwitchTakesGroupFiveFromBoulderClassOnce) {
    Place<PlayerStandIn>("player", 3000.0f, 3000.0f);
    SwitchClass* plate = Place<SwitchClass>("switch2", 6000.0f, 0.0f);
    Boulder* boulder = PlaceNamed<Boulder>("boulderClass", "boulder2", 0.0f, 0.0f);
    Frame();
    EXPECT_TRUE(CollidesWith(*boulder, 5));
    plate->activated = true;
    Frame();
    EXPECT_FALSE(CollidesWith(*boulder, 5));
    EXPECT_TRUE(boulder->switchDone);
    // Allowed again by someone else, it stays allowed until the flag is cleared.
    boulder->GetCollisionObjectValue()->SetCanCollideFlag(5, 1);
    Frame();
    EXPECT_TRUE(CollidesWith(*boulder, 5));
    boulder->switchDone = false;
    Frame();
    EXPECT_FALSE(CollidesWith(*boulder, 5));
}

TEST_F(Boulders, Boulder2ReturnsFallenBouldersOnlyBelowTheLine) {
    Place<Player2StandIn>("player", 3000.0f, 3000.0f);
    Boulder* boulder = PlaceNamed<Boulder>("boulder2Class", "boulder", 0.0f, 0.0f, false);
    Boulder* boulder1 = PlaceNamed<Boulder>("boulder2Class", "boulder1", 500.0f, 0.0f, false);
    Frame();
    // Exactly on the line does not count.
    boulder->SetPositionXYValue(10.0f, -622.0f);
    boulder1->SetPositionXYValue(20.0f, -622.5f);
    Frame();
    EXPECT_EQ(boulder->GetPositionValue().x, 10.0f);
    EXPECT_EQ(boulder->GetPositionValue().y, -622.0f);
    EXPECT_EQ(boulder1->GetPositionValue().x, 2555.0f);
    EXPECT_EQ(boulder1->GetPositionValue().y, 128.0f);
    boulder->SetPositionXYValue(10.0f, -700.0f);
    Frame();
    EXPECT_EQ(boulder->GetPositionValue().x, 1025.0f);
    EXPECT_EQ(boulder->GetPositionValue().y, 128.0f);
}

TEST_F(Boulders, Boulder3ReturnsBoulder2OnceAndNotOnTheLine) {
    Place<Player3StandIn>("player", 3000.0f, 3000.0f);
    Boulder* fallen = PlaceNamed<Boulder>("boulder3Class", "boulder2", 0.0f, 0.0f, false);
    Frame();
    fallen->SetPositionXYValue(1.0f, -472.0f);
    Frame();
    EXPECT_EQ(fallen->GetPositionValue().y, -472.0f);
    fallen->SetPositionXYValue(1.0f, -473.0f);
    Frame();
    EXPECT_EQ(fallen->GetPositionValue().x, -323.0f);
    EXPECT_EQ(fallen->GetPositionValue().y, -451.0f);
    EXPECT_FALSE(fallen->respawnArmed);
    EXPECT_TRUE(fallen->respawnDone);
    fallen->SetPositionXYValue(1.0f, -900.0f);
    Frame();
    EXPECT_EQ(fallen->GetPositionValue().y, -900.0f);
}

TEST_F(Boulders, Boulder4PullsWithOneForceThatGrowsByTwoPerUpdate) {
    Player4StandIn* player = Place<Player4StandIn>("player", 569.0f, 3000.0f);
    boulder4Class* boulder = Place<boulder4Class>("boulder", 1000.0f, 0.0f);
    // 1000 - 430 = 570: the player at 570 is not right of the line.
    player->SetPositionXYValue(570.0f, 3000.0f);
    Frames(3);
    EXPECT_FALSE(boulder->pull);
    player->SetPositionXYValue(570.5f, 3000.0f);
    Frames(5);
    ASSERT_TRUE(boulder->pull);
    EXPECT_EQ(boulder->pull->GetMagnitude(), 10.0f);
    EXPECT_EQ(boulder->pull->GetDirection().y, -1.0f);
    const Physics2D::Forces& forces = BodyOf(*boulder)->GetForces();
    std::uint32_t held = 0;
    for (std::uint32_t slot = 0; slot < forces.GetSlotCount(); ++slot) held += forces.GetForce(slot) ? 1 : 0;
    EXPECT_EQ(held, 1u);
    // Once the body's forces are removed the pull starts again from one step.
    boulder->RemoveAllForcesValue();
    Frame();
    EXPECT_EQ(boulder->pull->GetMagnitude(), 2.0f);
}

// ---- switches ----

struct SwitchCase {
    const char* label;
    std::function<Tavrin::Sprite*(WorldFixture&)> makeSwitch;
    const char* presser;                    // the name that presses it
    std::vector<const char*> transparent;   // walls made transparent
    std::vector<std::pair<const char*, int>> refused;   // (object, group) refused on pressing
    std::vector<const char*> untouched;     // walls left opaque
    bool oneShot;
};

// A level holding every object any switch names: walls as plain sprites, players of the three
// classes cannot share the name, so each case names its own player class.
class Switches : public WorldFixture, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void PlaceWalls() {
        float x = 10000.0f;
        for (const char* wall : {"wall", "wall1", "wall2", "placeholder", "teleporterin", "ground"}) {
            Place<Tavrin::Sprite>(wall, x, 0.0f)->SetOpacityValue(1.0f);
            x += 100.0f;
        }
    }
    Tavrin::GameObject* Find(const char* name) {
        const std::vector<Tavrin::GameObject*> found = Named(name);
        return found.empty() ? nullptr : found[0];
    }
    // Every refused group starts allowed, as a level script leaves it.
    void AllowAll() {
        std::vector<Tavrin::GameObject*> all;
        layer_->GetObjectsValue(all);
        for (Tavrin::GameObject* object : all) {
            if (Collision2D::DynamicObject* collision = object->GetCollisionObjectValue()) {
                for (int group = 0; group < 16; ++group) collision->SetCanCollideFlag(static_cast<std::uint8_t>(group), 1);
            }
        }
    }
};

// The switch is of the game class `className`, one of those C++ class S serves.
template <class S, class P>
std::function<Tavrin::Sprite*(WorldFixture&)> SwitchWith(const char* className, std::vector<const char*> boulders,
                                                         bool boulder3 = false) {
    return [className, boulders, boulder3](WorldFixture& f) -> Tavrin::Sprite* {
        auto& fixture = static_cast<Switches&>(f);
        fixture.template Place<StandIn<P>>("player", 2000.0f, 2000.0f);
        fixture.template Place<LoverClass>("lover", 2500.0f, 2000.0f);
        float x = 3000.0f;
        for (const char* name : boulders) {
            if (boulder3) fixture.template PlaceNamed<Boulder>("boulder3Class", name, x, 2000.0f);
            else fixture.template Place<Tavrin::Sprite>(name, x, 2000.0f);
            x += 300.0f;
        }
        Tavrin::Sprite* plate = fixture.template PlaceNamed<S>(className, "plate", 0.0f, 0.0f);
        WorldFixture::Animate(*plate);
        return plate;
    };
}

const SwitchCase kSwitchCases[] = {
    {"SwitchClass_Enemy", SwitchWith<SwitchClass, PlayerClass>("SwitchClass", {"enemy", "boulder2"}), "enemy", {"wall2", "placeholder"},
     {{"player", 6}}, {"wall", "wall1"}, true},
    {"Switch1Class_Boulder", SwitchWith<RepeatingSwitch, PlayerClass>("Switch1Class", {"boulder", "boulder1"}), "boulder", {"wall"},
     {{"player", 3}}, {"wall1", "wall2"}, false},
    {"Switch1Class_Boulder1", SwitchWith<RepeatingSwitch, PlayerClass>("Switch1Class", {"boulder", "boulder1"}), "boulder1", {"wall"},
     {{"player", 3}}, {"wall1"}, false},
    {"Switch2Class_Player", SwitchWith<RepeatingSwitch, Player2Class>("Switch2Class", {}), "player", {"wall"}, {{"lover", 10}},
     {"wall1"}, false},
    {"Switch2Class_Lover", SwitchWith<RepeatingSwitch, Player2Class>("Switch2Class", {}), "lover", {"wall1"}, {{"player", 11}},
     {"wall"}, false},
    {"Switch21Class_Player", SwitchWith<Switch21Class, PlayerClass>("Switch21Class", {"crumb"}), "player", {"ground"}, {{"lover", 13}},
     {"wall"}, true},
    {"Switch3Class_Boulder3", SwitchWith<Switch3Class, Player3Class>("Switch3Class", {"boulder", "boulder1", "boulder2", "boulder3"}, true),
     "boulder3", {"wall", "wall1", "teleporterin"},
     {{"player", 11}, {"boulder", 11}, {"boulder1", 11}, {"boulder2", 11}, {"boulder3", 11}}, {"wall2"}, true},
};

TEST_P(Switches, PressingOpensItsWallsAndRefusesItsGroups) {
    const SwitchCase& c = GetParam();
    PlaceWalls();
    Tavrin::Sprite* plate = c.makeSwitch(*this);
    Frame();
    AllowAll();
    for (const char* wall : {"wall", "wall1", "wall2", "placeholder", "teleporterin", "ground"}) {
        Find(wall)->SetOpacityValue(1.0f);
    }
    // Nothing happens without a touch.
    Frame();
    for (const char* wall : c.transparent) EXPECT_EQ(Find(wall)->GetOpacityValue(), 1.0f) << wall;

    Touch(*plate, *Find(c.presser));
    Frame();
    for (const char* wall : c.transparent) EXPECT_EQ(Find(wall)->GetOpacityValue(), 0.0f) << wall;
    for (const char* wall : c.untouched) EXPECT_EQ(Find(wall)->GetOpacityValue(), 1.0f) << wall;
    for (const auto& [name, group] : c.refused) {
        EXPECT_FALSE(CollidesWith(*Find(name), static_cast<std::uint8_t>(group))) << name << " " << group;
    }
    EXPECT_EQ(plate->GetCurrentAnimationIndexValue(), 1);

    // Pressed again after the walls were put back: only a repeating switch acts again.
    for (const char* wall : c.transparent) Find(wall)->SetOpacityValue(1.0f);
    Touch(*plate, *Find(c.presser));
    Frame();
    for (const char* wall : c.transparent) EXPECT_EQ(Find(wall)->GetOpacityValue(), c.oneShot ? 1.0f : 0.0f) << wall;
}

INSTANTIATE_TEST_SUITE_P(EverySwitch, Switches, ::testing::ValuesIn(kSwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.label); });

class SwitchDetails : public Switches {};

TEST_F(SwitchDetails, SwitchClassIsPressedOnlyByTheEnemyAndClearsTheBouldersFlag) {
    PlaceWalls();
    Place<PlayerStandIn>("player", 2000.0f, 2000.0f);
    Tavrin::Sprite* rock = Place<Tavrin::Sprite>("boulder", 3000.0f, 2000.0f);
    Tavrin::Sprite* enemy = Place<Tavrin::Sprite>("enemy", 3500.0f, 2000.0f);
    Boulder* boulder2 = PlaceNamed<Boulder>("boulderClass", "boulder2", 4000.0f, 2000.0f);
    SwitchClass* plate = Place<SwitchClass>("plate", 0.0f, 0.0f);
    Frame();
    Touch(*plate, *Find("player"));
    Touch(*plate, *rock);
    Frame();
    EXPECT_FALSE(plate->activated);
    boulder2->switchDone = true;
    Touch(*plate, *enemy);
    // The boulder updates before the switch in this layer, so it sees the flag cleared next frame.
    Frame();
    EXPECT_TRUE(plate->activated);
    EXPECT_FALSE(boulder2->switchDone);
}

TEST_F(SwitchDetails, Switch21IsAlwaysHiddenAndTheCrumbGoesWhenItsAnimationEnds) {
    PlaceWalls();
    Place<PlayerStandIn>("player", 2000.0f, 2000.0f);
    Place<LoverClass>("lover", 2500.0f, 2000.0f);
    Tavrin::Sprite* crumb = Place<Tavrin::Sprite>("crumb", 3000.0f, 2000.0f);
    Animate(*crumb, 1);
    crumb->StopValue();
    Switch21Class* plate = Place<Switch21Class>("plate", 0.0f, 0.0f);
    Animate(*plate);
    plate->SetVisibleValue(true);
    Frame();
    EXPECT_FALSE(plate->GetVisibleValue());
    EXPECT_TRUE(crumb->GetVisibleValue());
    Touch(*plate, *Find("player"));
    Frame();
    EXPECT_TRUE(plate->activated);
    EXPECT_FALSE(Find("ground")->GetVisibleValue());
    // Three frames of 0.25 s: the crumble has ended well within a second.
    Frames(70);
    EXPECT_FALSE(crumb->GetVisibleValue());
}

}  // namespace
}  // namespace Quorrin::testing
