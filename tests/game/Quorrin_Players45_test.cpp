// The player of the long fall (Player4Class), the friend who joins it (Friend_Class) and the
// player of the closing level (Player5Class) in a headless level: the rise of the camera that arms
// the fall, the growing pull, steering, the reset and the swap of the fall, the landing, the wait
// for the friend and the friend's sinking, ladders and jumps, the pause, the machines in their
// state orders; the credits asked for with Enter. The death check of the playing phase is in the
// players' one table (Quorrin_PlayerDeath_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_Player5Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Screens.h"
#include "input/Internal_Keyboard.h"
#include "physics/Physics_RigidBody.h"

namespace Quorrin::testing {
namespace {

bool CanCollide(const Tavrin::GameObject& object, std::uint8_t group) {
    const Collision2D::DynamicObject* collision = object.GetCollisionObjectValue();
    return collision && collision->CanCollideWith(group) != 0;
}

bool Playing(const Tavrin::Sprite& sprite) { return sprite.GetAnimationNode() && sprite.GetAnimationNode()->IsPlaying(); }

template <class T>
std::vector<std::string> StateNames(const Tavrin::StateMachine<T>& machine) {
    std::vector<std::string> names;
    for (const auto& state : machine.GetStates()) names.push_back(state->GetName().c_str());
    return names;
}

// The occupied force slots of a body.
std::vector<Physics2D::Force*> ForcesOn(const Physics2D::RigidBody& body) {
    std::vector<Physics2D::Force*> forces;
    for (std::uint32_t i = 0; i < body.GetForces().GetSlotCount(); ++i) {
        if (Physics2D::Force* force = body.GetForces().GetForce(i)) forces.push_back(force);
    }
    return forces;
}

// The fourth level: the player at its start, then the friend, the camera (each updates after the
// ones before it), the swap timer, the pause menu, the three ladders and the vine.
class FallLevel : public ::testing::Test {
protected:
    void SetUp() override {
        timer = level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        timer->Initialize(Core::String(""), Core::String(""));
        player = level.Add("player", TAV_NEW Player4Class(), 266.0f, 6259.0f, true, true);
        player->SetAnimations(QuorrinLevel::Animations(14));
        companion = level.Add("friend", TAV_NEW Friend_Class(), 0.0f, 0.0f, false);
        companion->SetAnimations(QuorrinLevel::Animations(2));
        camera = level.Add("camera0", TAV_NEW Camera4Class(), 500.0f, 380.0f, false);
        menu = level.Add("menu", TAV_NEW PauseClass(), 0.0f, 0.0f, false);
        footstep = level.AddSound("footstep1", "level_bgm.ogg");
        for (const char* name : {"ladder", "ladder1", "ladder2"}) {
            ladders.push_back(level.Add(name, TAV_NEW LadderClass(), 1000.0f + 500.0f * static_cast<float>(ladders.size()), 200.0f));
        }
        vine = level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope3Class), 3300.0f, 640.0f);
    }

    // The camera already risen: the fall acts from the first update.
    void ArmAtOnce() { camera->SetPositionXYValue(500.0f, 5700.0f); }
    // Falls `frames` updates, then lands on a static floor.
    void FallAndLand(int frames = 3) {
        ArmAtOnce();
        level.Step(frames);
        level.Touch(*player).staticSegments = {0};
        level.Step();
        ASSERT_FALSE(player->fallActive);
    }
    // Landed and joined by the friend: the playing phase, standing on the floor.
    void StartPlaying() {
        FallAndLand();
        companion->arrived = true;
        level.Step(5);   // past the blink
    }
    Physics2D::RigidBody* Body() const { return player->fallPull ? player->fallPull->GetBody() : nullptr; }

    QuorrinLevel level;
    timerClass* timer = nullptr;
    Player4Class* player = nullptr;
    Friend_Class* companion = nullptr;
    Camera4Class* camera = nullptr;
    PauseClass* menu = nullptr;
    Tavrin::Sound* footstep = nullptr;
    std::vector<LadderClass*> ladders;
    SecondCharacterRope* vine = nullptr;
};

TEST_F(FallLevel, TheCameraRisesThirtyPerUpdateAndTheFallArmsOnceItIsAboveTheStart) {
    // Left held all along: while the fall waits, the keys do nothing.
    level.Hold({kKeyLeft});
    // The camera updates after the player: the player sees the height of the update before.
    for (int frame = 1; frame <= 174; ++frame) {
        level.Step();
        ASSERT_FLOAT_EQ(camera->GetPositionValue().y, 380.0f + 30.0f * static_cast<float>(frame)) << "frame " << frame;
        ASSERT_FALSE(player->fallArmed) << "frame " << frame;
        ASSERT_FALSE(player->GetFlipHorizontalValue());
        ASSERT_FALSE(player->fallPull);
    }
    // 380 + 175 x 30 = 5630, the first height above 5600: the climb ends and the camera goes over
    // to following the fall (205 below the player, at most 6000).
    level.Step();
    EXPECT_FLOAT_EQ(camera->GetPositionValue().y, 6000.0f);
    EXPECT_FALSE(player->fallArmed);
    level.Step();
    EXPECT_TRUE(player->fallArmed);
    EXPECT_TRUE(player->GetFlipHorizontalValue());
    ASSERT_TRUE(player->fallPull);
    EXPECT_LT(player->GetPositionValue().y, 6259.0f);
}

TEST_F(FallLevel, ThePullGrowsByThreeAsOneForceAndTheKeysSteerWithLeftWinning) {
    ArmAtOnce();
    level.Hold({kKeyRight});
    level.Step();
    ASSERT_NE(Body(), nullptr);
    EXPECT_FALSE(player->GetFlipHorizontalValue());
    Math::Vector2D velocity;
    ASSERT_TRUE(player->GetVelocityValue(velocity));
    EXPECT_NEAR(velocity.x, 20.0f, 1e-3f);
    level.Hold({kKeyLeft, kKeyRight});
    for (int update = 2; update <= 6; ++update) {
        level.Step();
        EXPECT_FLOAT_EQ(player->fallPull->GetMagnitude(), 3.0f * static_cast<float>(update));
        ASSERT_TRUE(player->GetVelocityValue(velocity));
        EXPECT_NEAR(velocity.x, -20.0f, 1e-3f);
    }
    EXPECT_TRUE(player->GetFlipHorizontalValue());
    const std::vector<Physics2D::Force*> forces = ForcesOn(*Body());
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0], player->fallPull.Get());
    EXPECT_FLOAT_EQ(player->fallPull->GetDirection().y, -1.0f);
    EXPECT_LT(velocity.y, 0.0f);
}

// Each reset of the fall puts the player at its checkpoint, in every update while it holds, and
// the pull starts again from one step.
TEST_F(FallLevel, TheFallResetsOnSpikesROrTheMenuInEveryUpdateWhileItHolds) {
    const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
        {"tile 4", [&] { level.Touch(*player).tileMaps = {{ladders[0], {4}}}; }},
        {"R held", [&] { level.Hold({kKeyR}); }},
        {"the menu's restart", [&] { menu->restartChosen = true; }},
    };
    ArmAtOnce();
    for (const auto& [what, trigger] : triggers) {
        SCOPED_TRACE(what);
        level.Release();
        level.Touch(*player).Clear();
        player->SetOldPositionXYValue(500.0f, 3000.0f);
        level.Step(4);
        ASSERT_GT(player->fallPull->GetMagnitude(), 3.0f);
        player->checkpointX = 400;
        player->checkpointY = 5000;
        trigger();
        for (int update = 0; update < 3; ++update) {
            level.Step();
            EXPECT_NEAR(player->GetPositionValue().x, 400.0f, 1.0f);
            EXPECT_NEAR(player->GetPositionValue().y, 5000.0f, 1.0f);
            EXPECT_FLOAT_EQ(player->fallPull->GetMagnitude(), 3.0f);
            EXPECT_FALSE(menu->restartChosen);
            if (std::string(what) == "the menu's restart") menu->restartChosen = true;
        }
        menu->restartChosen = false;
    }
}

TEST_F(FallLevel, SwappingWorksOnlyDuringTheFallAndShowsTheFallingCharacter) {
    ArmAtOnce();
    level.Step();
    level.Press({kKeyC});
    EXPECT_FALSE(player->firstActive);
    EXPECT_TRUE(CanCollide(*player, 1));
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 1);
    EXPECT_TRUE(timer->coolingDown);
    level.Step(12);
    ASSERT_FALSE(timer->coolingDown);
    level.Press({kKeyC});
    EXPECT_TRUE(player->firstActive);
    EXPECT_FALSE(CanCollide(*player, 1));
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 0);
    // Landed and playing: C does nothing.
    level.Step(12);
    EXPECT_STREQ(timer->GetTextValue().c_str(), "Switch Ready");
    level.Touch(*player).staticSegments = {0};
    level.Step();
    companion->arrived = true;
    level.Step();
    level.Press({kKeyC});
    level.Step(2);
    EXPECT_TRUE(player->firstActive);
    EXPECT_FALSE(timer->coolingDown);
    // And the timer says nothing of a swap that no longer exists.
    EXPECT_STREQ(timer->GetTextValue().c_str(), "");
}

TEST_F(FallLevel, TheLandingSetsTheCheckpointAndTheFriendArrivesInItsHundredAndTenthUpdate) {
    ArmAtOnce();
    level.Step(2);
    player->checkpointX = 10;
    player->checkpointY = 20;
    player->SetColorValue(Math::Color(0.5f, 0.5f, 1.0f, 1.0f));
    player->SetCurrentAnimationIndexValue(0, false);
    player->PlayValue(true);
    ASSERT_FALSE(companion->GetVisibleValue());
    level.Touch(*player).staticSegments = {0};
    level.Step();
    EXPECT_FALSE(player->fallActive);
    EXPECT_FALSE(player->fallArmed);
    EXPECT_EQ(player->checkpointX, 851);
    EXPECT_EQ(player->checkpointY, 259);
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 2);
    EXPECT_FALSE(Playing(*player));
    EXPECT_EQ(player->GetColorValue().b, 1.0f);
    EXPECT_EQ(player->GetColorValue().r, 1.0f);
    EXPECT_FALSE(player->fallPull);
    // The friend updates after the player: it appeared in the landing frame, at the player.
    const Math::Vector2D landed = player->GetPositionValue();
    EXPECT_TRUE(companion->appeared);
    EXPECT_TRUE(companion->GetVisibleValue());
    EXPECT_EQ(companion->GetCurrentAnimationIndexValue(), 1);
    EXPECT_TRUE(Playing(*companion));
    EXPECT_FLOAT_EQ(companion->GetPositionValue().x, landed.x);
    EXPECT_FLOAT_EQ(companion->GetPositionValue().y, landed.y - 1.0f);
    // Until the friend has arrived the player stands: keys neither move nor turn it.
    level.Hold({kKeyLeft, kKeySpace});
    int updates = 1;   // the one in which it appeared
    while (!companion->arrived && updates < 200) {
        level.Step();
        ++updates;
        ASSERT_FALSE(player->moving);
        ASSERT_FALSE(player->jumping);
        ASSERT_FALSE(player->GetFlipHorizontalValue());
        ASSERT_FALSE(Playing(*player) && !companion->arrived);
        ASSERT_NEAR(player->GetPositionValue().x, landed.x, 1e-3f);
    }
    EXPECT_EQ(updates, 110);
    EXPECT_FLOAT_EQ(companion->GetPositionValue().y, landed.y - 110.0f);
    EXPECT_TRUE(Playing(*player));
    // From the next update on the player walks.
    level.Hold({kKeyRight});
    level.Step(2);
    EXPECT_TRUE(player->moving);
    EXPECT_EQ(player->moveX, 500);
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 3);
    EXPECT_GT(player->GetPositionValue().x, landed.x);
    // The friend stays where it arrived.
    EXPECT_FLOAT_EQ(companion->GetPositionValue().y, landed.y - 110.0f);
}

TEST_F(FallLevel, LadderTwoIsGrabbedDownwardsAtItsXAndAJumpLeavesAnyClimb) {
    StartPlaying();
    level.Touch(*player).staticSegments = {0};
    level.Touch(*player).tileMaps = {{ladders[2], {2}}};
    level.Hold({kKeyDown});
    level.Step();
    EXPECT_TRUE(player->onLadder);
    EXPECT_FLOAT_EQ(player->GetPositionValue().x, ladders[2]->GetPositionValue().x + 32.0f);
    EXPECT_FALSE(CanCollide(*player, 10));
    EXPECT_EQ(StateName(*player->animationSM2), "LADDER");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 4);
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM2), "S4");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 6);
    // Unlike the other players, Space jumps off a ladder.
    level.Hold({kKeySpace});
    level.Step();
    EXPECT_TRUE(player->jumping);
    EXPECT_EQ(player->moveY, 2650);
    // Another ladder's map does not let it grab "ladder2".
    level.Release();
    level.Touch(*player).tileMaps = {{ladders[0], {}}};
    level.Step();
    EXPECT_FALSE(player->onLadder);
}

TEST_F(FallLevel, WhilePausedTheFallGoesOnAndThePlayerStillWalks) {
    level.Game().paused = true;
    ArmAtOnce();
    level.Step(4);
    ASSERT_TRUE(player->fallPull);
    EXPECT_FLOAT_EQ(player->fallPull->GetMagnitude(), 12.0f);
    level.Touch(*player).staticSegments = {0};
    level.Step();
    companion->arrived = true;
    level.Hold({kKeyLeft});
    level.Step(2);
    EXPECT_TRUE(player->moving);
    EXPECT_TRUE(player->facingLeft);
}

TEST_F(FallLevel, MissingPartnersOnlySkipTheirSteps) {
    for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{timer, companion, camera, menu, footstep}) {
        level.Layer().RemoveGameObjectValue(object);
    }
    // No camera to wait for: the fall acts at once; no friend to wait for: play on landing.
    level.Hold({kKeyC, kKeyLeft});
    level.Step(2);
    EXPECT_TRUE(player->fallArmed);
    EXPECT_TRUE(player->firstActive);
    level.Touch(*player).staticSegments = {0};
    level.Step(2);
    EXPECT_FALSE(player->fallActive);
    EXPECT_TRUE(player->moving);
}

// One row of a machine's transition table, as in the first player's test.
struct TransitionCase {
    const char* what;
    std::int32_t from;
    std::function<void(Player4Class&)> flags;
    std::vector<int> keys;
    std::int32_t to;
};

TEST_F(FallLevel, EveryTransitionOfTheDrivingAnimationMachineFiresOnItsCondition) {
    auto none = [](Player4Class&) {};
    auto set = [](std::function<void(Player4Class&)> f) { return f; };
    // 0 S5, 1 S4, 2 S9, 3 LADDER, 4 S2, 5 S0, 6 JUMP
    const std::vector<TransitionCase> cases = {
        {"S5: Up released", 0, set([](Player4Class& p) { p.onLadder = true; }), {}, 3},
        {"S5: off the ladder", 0, none, {kKeyUp}, 5},
        {"S5: climbing up", 0, set([](Player4Class& p) { p.onLadder = true; }), {kKeyUp}, 0},
        {"S4: Down released", 1, set([](Player4Class& p) { p.onLadder = true; }), {}, 3},
        {"S4: off the ladder", 1, none, {kKeyDown}, 5},
        {"S9: standing", 2, set([](Player4Class& p) { p.pushing = true; }), {}, 5},
        {"S9: still pushing", 2, set([](Player4Class& p) { p.moving = true; }), {}, 2},
        {"LADDER: off the ladder", 3, none, {kKeyDown}, 5},
        {"LADDER: Down", 3, set([](Player4Class& p) { p.onLadder = true; }), {kKeyDown, kKeyUp}, 1},
        {"LADDER: Up", 3, set([](Player4Class& p) { p.onLadder = true; }), {kKeyUp}, 0},
        {"S2: standing", 4, set([](Player4Class& p) { p.jumping = true; }), {}, 5},
        {"S2: a jump", 4, set([](Player4Class& p) { p.moving = p.jumping = p.pushing = true; }), {}, 6},
        {"S2: pushing", 4, set([](Player4Class& p) { p.moving = p.pushing = true; }), {}, 2},
        {"S0: walking", 5, set([](Player4Class& p) { p.moving = p.jumping = true; }), {}, 4},
        {"S0: a jump", 5, set([](Player4Class& p) { p.jumping = p.onLadder = true; }), {}, 6},
        {"S0: a ladder", 5, set([](Player4Class& p) { p.onLadder = true; }), {}, 3},
        {"S0: no vine state", 5, set([](Player4Class& p) { p.onVine = true; }), {}, 5},
        {"JUMP: landed", 6, set([](Player4Class& p) { p.onLadder = true; }), {}, 5},
        {"JUMP: a ladder", 6, set([](Player4Class& p) { p.jumping = p.onLadder = true; }), {}, 3},
        {"JUMP: in the air", 6, set([](Player4Class& p) { p.inAir = p.onVine = true; }), {}, 6},
    };
    Input::KeyboardImp* keyboard = Input::GetKeyboard();
    ASSERT_NE(keyboard, nullptr);
    Tavrin::StateMachine<Player4Class>& machine = *player->animationSM2;
    machine.Update(QuorrinLevel::kDt);
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        machine.SetPending(c.from);
        machine.Update(QuorrinLevel::kDt);
        ASSERT_EQ(machine.GetCurrent(), c.from);
        player->moving = player->jumping = player->inAir = player->pushing = player->onLadder = player->onVine = false;
        c.flags(*player);
        std::vector<std::uint8_t> keys;
        std::vector<Input::KeyRecord> records;
        for (int key : c.keys) {
            keys.push_back(static_cast<std::uint8_t>(Input::EngineKeyToVirtualKey(key)));
            Input::KeyRecord record;
            record.pressed = record.held = true;
            records.push_back(record);
        }
        keyboard->ApplyFrameChanges(keys, records);
        machine.Update(QuorrinLevel::kDt);
        EXPECT_EQ(machine.GetCurrent(), c.to);
    }
    // The second character: one animation for both characters where the first players pick by
    // character (standing, walking, jumping, resting on the ladder); climbing and pushing still pick.
    player->firstActive = false;
    const std::vector<std::pair<int, int>> animations = {{0, 7}, {1, 7}, {2, 13}, {3, 4}, {4, 3}, {5, 2}, {6, 5}};
    for (const auto& [state, animation] : animations) {
        SCOPED_TRACE(state);
        player->SetCurrentAnimationIndexValue(9, false);
        machine.SetPending(state);
        machine.Update(QuorrinLevel::kDt);
        EXPECT_EQ(player->GetCurrentAnimationIndexValue(), animation);
    }
}

TEST(Player4Construction, ScriptsWithoutArgumentsGetThreeMachinesInTheirOrders) {
    QuorrinLevel level;
    lua_State* L = luaL_newstate();
    Core::RefPtr<Player4Class> made(TAV_NEW Player4Class(L));
    lua_close(L);
    ASSERT_TRUE(made->movementSM && made->animationSM && made->animationSM2);
    EXPECT_EQ(made->movementSM->GetName(), "movementSM");
    EXPECT_EQ(made->animationSM->GetName(), "animationSM");
    EXPECT_EQ(made->animationSM2->GetName(), "animationSM2");
    EXPECT_EQ(StateNames(*made->movementSM), (std::vector<std::string>{"_OnGround", "InTheAir"}));
    EXPECT_EQ(StateNames(*made->animationSM),
              (std::vector<std::string>{"S8", "LADDER", "S5", "S4", "S9", "VINE", "S0", "S2", "JUMP"}));
    EXPECT_EQ(StateNames(*made->animationSM2), (std::vector<std::string>{"S5", "S4", "S9", "LADDER", "S2", "S0", "JUMP"}));
    EXPECT_EQ(made->movementSM->GetInitial(), 0);
    EXPECT_EQ(made->animationSM->GetInitial(), 6);
    EXPECT_EQ(made->animationSM2->GetInitial(), 5);
    Core::RefPtr<Player4Class> copy(static_cast<Player4Class*>(made->Clone()));
    for (auto* machine : {copy->movementSM.Get(), copy->animationSM.Get(), copy->animationSM2.Get()}) {
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->GetOwner(), copy.Get());
    }
    EXPECT_NE(copy->animationSM2.Get(), made->animationSM2.Get());
}

// --- the friend ---

TEST(FriendClass, ShowsItselfInItsFirstUpdateWhenTheFallIsAlreadyOver) {
    QuorrinLevel level;
    auto* player = level.Add("player", TAV_NEW Player4Class(), 300.0f, 500.0f, false);
    player->SetAnimations(QuorrinLevel::Animations(14));
    level.Step();
    player->fallActive = false;
    auto* companion = level.Add("friend", TAV_NEW Friend_Class(), -50.0f, -50.0f, false);
    companion->SetAnimations(QuorrinLevel::Animations(2));
    level.Step();
    EXPECT_TRUE(companion->appeared);
    EXPECT_TRUE(companion->GetVisibleValue());
    EXPECT_FLOAT_EQ(companion->GetPositionValue().x, 300.0f);
    EXPECT_FLOAT_EQ(companion->GetPositionValue().y, 499.0f);
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 2);
}

TEST(FriendClass, StaysHiddenWithoutAFallingPlayer) {
    QuorrinLevel level;
    auto* companion = level.Add("friend", TAV_NEW Friend_Class(), 0.0f, 0.0f, false);
    level.Step(2);
    EXPECT_FALSE(companion->GetVisibleValue());
    // A "player" of another class is no player of the fall.
    level.Add("player", TAV_NEW PlayerClass(), 0.0f, 0.0f, false);
    level.Step(2);
    EXPECT_FALSE(companion->appeared);
    EXPECT_FALSE(companion->GetVisibleValue());
}

// --- the closing level's player ---

class ClosingLevel : public ::testing::Test {
protected:
    void SetUp() override {
        player = level.Add("player", TAV_NEW Player5Class(), -500.0f, -269.0f, true, true);
        player->SetAnimations(QuorrinLevel::Animations(14));
        level.AddSound("footstep1", "level_bgm.ogg");
        level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false)->Initialize(Core::String(""), Core::String(""));
        for (const char* name : {"ladder", "ladder1", "ladder2"}) ladders.push_back(level.Add(name, TAV_NEW LadderClass(), 100.0f * static_cast<float>(ladders.size()), -330.0f));
        vine = level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope3Class), -500.0f, 60.0f);
        level.Touch(*player).staticSegments = {0};
    }

    QuorrinLevel level;
    Player5Class* player = nullptr;
    std::vector<LadderClass*> ladders;
    SecondCharacterRope* vine = nullptr;
};

TEST_F(ClosingLevel, WalksClimbsTheThirdLadderAndNeverSwapsDiesOrClimbsTheVine) {
    level.Hold({kKeyRight});
    level.Step(2);
    EXPECT_TRUE(player->moving);
    EXPECT_EQ(StateName(*player->animationSM), "S2");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 1);
    // C and R do nothing, nor does falling off the level.
    level.Hold({kKeyC, kKeyR});
    player->SetOldPositionXYValue(0.0f, -5000.0f);
    level.Step(3);
    EXPECT_TRUE(player->firstActive);
    EXPECT_FALSE(player->respawning);
    EXPECT_NEAR(player->GetPositionValue().y, -5000.0f, 5.0f);
    // The vine is for the second character only, whom this player never becomes.
    level.Touch(*player).tileMaps = {{vine, {3}}};
    level.Hold({kKeyUp});
    level.Step();
    EXPECT_FALSE(player->onVine);
    level.Touch(*player).tileMaps = {{ladders[2], {2}}};
    level.Step();
    EXPECT_TRUE(player->onLadder);
    EXPECT_FLOAT_EQ(player->GetPositionValue().x, ladders[2]->GetPositionValue().x + 32.0f);
    // The machine runs before the ladder step: it sees the ladder from the next update on.
    EXPECT_EQ(StateName(*player->animationSM), "S0");
    level.Step(2);
    EXPECT_EQ(StateName(*player->animationSM), "S5");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 6);
    // No jump off a ladder.
    level.Hold({kKeySpace});
    level.Step();
    EXPECT_FALSE(player->jumping);
}

TEST_F(ClosingLevel, WhilePausedNothingOfThePlayerUpdates) {
    level.Step();
    level.Game().paused = true;
    const Math::Vector2D before = player->GetPositionValue();
    level.Hold({kKeyLeft, kKeyEnter});
    level.Step(5);
    EXPECT_FALSE(player->moving);
    EXPECT_FALSE(player->GetFlipHorizontalValue());
    EXPECT_NEAR(player->GetPositionValue().x, before.x, 1e-3f);
    EXPECT_FALSE(level.Game().IsLevelChangePending());
}

// A static segment with user id 1 among the player's own contacts puts the in-air pull back.
TEST_F(ClosingLevel, AStaticSegmentOneUnderThePlayerPutsTheAirPullBack) {
    level.Step(2);
    ASSERT_EQ(StateName(*player->movementSM), "_OnGround");
    level.Touch(*player).staticSegments = {0, 1};
    level.Step();
    ASSERT_EQ(StateName(*player->movementSM), "_OnGround");
    const Physics2D::RigidBody* body = level.Game().GetPhysicsEngineValue()->FindRigidBody(
        static_cast<std::uint32_t>(player->GetPhysicsIdValue()));
    ASSERT_NE(body, nullptr);
    float pull = 0.0f;
    for (Physics2D::Force* force : ForcesOn(*body)) {
        if (auto* gravity = dynamic_cast<Physics2D::GravityForce*>(force)) pull += gravity->GetMagnitude();
    }
    EXPECT_FLOAT_EQ(pull, 100.0f);
}

TEST(Player5Construction, ScriptsWithoutArgumentsGetBothMachinesInTheirOrders) {
    QuorrinLevel level;
    lua_State* L = luaL_newstate();
    Core::RefPtr<Player5Class> made(TAV_NEW Player5Class(L));
    lua_close(L);
    ASSERT_TRUE(made->movementSM && made->animationSM);
    EXPECT_EQ(StateNames(*made->movementSM), (std::vector<std::string>{"_OnGround", "InTheAir"}));
    EXPECT_EQ(StateNames(*made->animationSM),
              (std::vector<std::string>{"S8", "LADDER", "S5", "S4", "S9", "VINE", "S2", "S0", "JUMP"}));
    EXPECT_EQ(made->movementSM->GetInitial(), 0);
    EXPECT_EQ(made->animationSM->GetInitial(), 7);
    Core::RefPtr<Player5Class> copy(static_cast<Player5Class*>(made->Clone()));
    EXPECT_EQ(copy->animationSM->GetOwner(), copy.Get());
    EXPECT_EQ(copy->movementSM->GetOwner(), copy.Get());
}

// Enter asks the game for the level "credit", through a factory that knows it by that name.
class NamedLevels : public Tavrin::testing::FunctionLevelFactory {
public:
    NamedLevels()
        : FunctionLevelFactory(2, [](std::uint32_t) { return Core::RefPtr<Tavrin::Level>(TAV_NEW Tavrin::testing::RunnerLevel()); }) {}
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        if (name != Core::String("credit")) return false;
        index = 1;
        return true;
    }
};

TEST(Player5Credits, EnterRequestsTheCreditsUnlessPaused) {
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        Tavrin::testing::GameRunner runner([](const Engine::ApplicationSettings& settings) {
            return Core::RefPtr<Tavrin::Game>(TAV_NEW MyGame(Core::RefPtr<Tavrin::LevelFactory>(TAV_NEW NamedLevels()), settings, 0));
        });
        runner.RunFrame();
        Core::RefPtr<Tavrin::Layer> layer(TAV_NEW Tavrin::Layer(0.0f));
        runner.GetLevel()->AddLayerValue(layer);
        Core::RefPtr<Player5Class> player(TAV_NEW Player5Class());
        player->SetNameValue(Core::String("player"));
        ASSERT_TRUE(layer->AddGameObjectValue(player.Get()));
        runner.RunFrame();
        ASSERT_EQ(runner.GetGame().GetCurrentLevelIndexValue(), 0u);
        runner.GetGameAs<MyGame>().paused = paused;
        runner.PlayInput({runner.InputFrame({kKeyEnter})});
        runner.RunFrame();
        EXPECT_EQ(runner.GetGame().IsLevelChangePending(), !paused);
        runner.RunFrame();
        EXPECT_EQ(runner.GetGame().GetCurrentLevelIndexValue(), paused ? 0u : 1u);
    }
}

}  // namespace
}  // namespace Quorrin::testing
