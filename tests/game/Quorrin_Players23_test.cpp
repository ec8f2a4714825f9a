// The players of the second and third levels, the girl who follows the second one, the doors and
// the exit button, in a headless level: each player's machines in their own state order, the
// differences of their updates from PlayerClass's (pause, ladders, vine, the third player's
// exit), the girl's walk after her player, the doors' opening, wipe, music fade and next-level
// request, and the exit button's click. Their death checks and resets are in the players' one
// table (Quorrin_PlayerDeath_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "QuorrinLevelFixture.h"
#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_Door.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Switches.h"
#include "game/Quorrin_Screens.h"
#include "input/Internal_Keyboard.h"
#include "gui/Gui_HUD.h"
#include "pal/PAL_Window.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Quorrin::testing {
namespace {

bool CanCollide(const Tavrin::GameObject& object, std::uint8_t group) {
    const Collision2D::DynamicObject* collision = object.GetCollisionObjectValue();
    return collision && collision->CanCollideWith(group) != 0;
}

std::vector<std::string> StateNames(const Tavrin::StateMachine<Player2Class>& machine) {
    std::vector<std::string> names;
    for (const auto& state : machine.GetStates()) names.emplace_back(state->GetName().c_str());
    return names;
}

std::vector<std::string> StateNames(const Tavrin::StateMachine<Player3Class>& machine) {
    std::vector<std::string> names;
    for (const auto& state : machine.GetStates()) names.emplace_back(state->GetName().c_str());
    return names;
}

// The objects every update of a player uses: the swap timer, the player itself, "hitbox", the
// pause menu "menu" and the footstep sound; the second player's level also holds the girl.
template <class P>
struct Rig {
    explicit Rig(QuorrinLevel& level, int animations, float x = 100.0f, float y = 0.0f) {
        timer = level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        timer->Initialize(Core::String(""), Core::String(""));
        player = level.Add("player", TAV_NEW P(), x, y, true, true);
        player->SetAnimations(QuorrinLevel::Animations(animations));
        hitbox = level.Add("hitbox", TAV_NEW Tavrin::Sprite(), x, y);
        menu = level.Add("menu", TAV_NEW PauseClass(), 0.0f, 0.0f, false);
        footstep = level.AddSound("footstep1", "level_bgm.ogg");
    }
    timerClass* timer = nullptr;
    P* player = nullptr;
    Tavrin::Sprite* hitbox = nullptr;
    PauseClass* menu = nullptr;
    Tavrin::Sound* footstep = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The machines

TEST(Players23Machines, EachPlayerBuildsItsMachinesInItsOwnStateOrder) {
    QuorrinLevel level;   // the running game's pool and Lua host
    lua_State* L = luaL_newstate();
    // Made by a script without arguments: the machines are there all the same.
    Core::RefPtr<Player2Class> second(TAV_NEW Player2Class(L));
    Core::RefPtr<Player3Class> third(TAV_NEW Player3Class(L));
    lua_close(L);
    ASSERT_TRUE(second->movementSM && second->animationSM);
    ASSERT_TRUE(third->movementSM && third->animationSM);
    const std::vector<std::string> movement = {"_OnGround", "InTheAir"};
    EXPECT_EQ(StateNames(*second->movementSM), movement);
    EXPECT_EQ(StateNames(*third->movementSM), movement);
    EXPECT_EQ(second->movementSM->GetInitial(), 0);
    EXPECT_EQ(third->movementSM->GetInitial(), 0);
    EXPECT_EQ(StateNames(*second->animationSM),
              (std::vector<std::string>{"S5", "LADDER", "S6", "S4", "S2", "S0", "S1"}));
    EXPECT_EQ(second->animationSM->GetInitial(), 5);
    EXPECT_EQ(StateNames(*third->animationSM),
              (std::vector<std::string>{"S8", "LADDER", "S5", "S4", "S9", "VINE", "S2", "S0", "JUMP"}));
    EXPECT_EQ(third->animationSM->GetInitial(), 7);
    EXPECT_EQ(second->movementSM->GetName(), "movementSM");
    EXPECT_EQ(third->animationSM->GetName(), "animationSM");
    // A clone runs its own copies on itself.
    Core::RefPtr<Player2Class> secondCopy(static_cast<Player2Class*>(second->Clone()));
    Core::RefPtr<Player3Class> thirdCopy(static_cast<Player3Class*>(third->Clone()));
    EXPECT_NE(secondCopy->animationSM.Get(), second->animationSM.Get());
    EXPECT_EQ(secondCopy->animationSM->GetOwner(), secondCopy.Get());
    EXPECT_EQ(secondCopy->movementSM->GetOwner(), secondCopy.Get());
    EXPECT_EQ(thirdCopy->animationSM->GetOwner(), thirdCopy.Get());
    EXPECT_EQ(thirdCopy->movementSM->GetOwner(), thirdCopy.Get());
    EXPECT_EQ(StateNames(*thirdCopy->animationSM), StateNames(*third->animationSM));
}

// One row of a machine's transition table: the machine put into `from`, the player's flags, keys
// and contacts set, then one run of the machine.
template <class P>
struct TransitionCase {
    const char* what;
    bool movement;   // movementSM, else animationSM
    std::int32_t from;
    std::function<void(P&)> flags;
    std::vector<int> keys;
    std::vector<std::int32_t> staticFloor;   // user ids of static segments touched
    bool spriteFloor;                        // a sprite's segment with user id 1 touched
    std::int32_t to;
};

template <class P>
void ExpectTransitions(QuorrinLevel& level, P& player, const std::vector<TransitionCase<P>>& cases) {
    auto* platform = level.Add("platform", TAV_NEW Tavrin::Sprite(), 500.0f, 500.0f);
    level.Step();   // both machines have made their first run
    Input::KeyboardImp* keyboard = Input::GetKeyboard();
    ASSERT_NE(keyboard, nullptr);
    for (const TransitionCase<P>& c : cases) {
        SCOPED_TRACE(c.what);
        Tavrin::StateMachine<P>& machine = c.movement ? *player.movementSM : *player.animationSM;
        machine.SetPending(c.from);
        machine.Update(QuorrinLevel::kDt);
        ASSERT_EQ(machine.GetCurrent(), c.from);
        player.moving = player.jumping = player.inAir = player.pushing = player.onLadder = player.onVine = false;
        c.flags(player);
        std::vector<std::uint8_t> keys;
        std::vector<Input::KeyRecord> records;
        for (int key : c.keys) {
            keys.push_back(static_cast<std::uint8_t>(Input::EngineKeyToVirtualKey(key)));
            Input::KeyRecord record;
            record.pressed = record.held = true;
            records.push_back(record);
        }
        keyboard->ApplyFrameChanges(keys, records);
        Touching& touching = level.Touch(player);
        touching.Clear();
        touching.staticSegments = c.staticFloor;
        if (c.spriteFloor) touching.sprites = {{platform, {1}}};
        level.ApplyContacts();
        machine.Update(QuorrinLevel::kDt);
        EXPECT_EQ(machine.GetCurrent(), c.to);
    }
}

template <class P>
std::function<void(P&)> Flags(std::function<void(P&)> f) {
    return f;
}

// The movement machine of both: 0 _OnGround, 1 InTheAir, with PlayerClass's hooks and transitions.
template <class P>
std::vector<TransitionCase<P>> MovementCases() {
    auto none = [](P&) {};
    return {
        {"air: static floor", true, 1, none, {}, {0}, false, 0},
        {"air: a sprite's floor", true, 1, none, {}, {}, true, 0},
        {"air: other segments keep it falling", true, 1, none, {}, {3}, false, 1},
        {"ground: a jump", true, 0, Flags<P>([](P& p) { p.jumping = true; }), {}, {0}, false, 1},
        {"ground: the floor stays", true, 0, none, {}, {0}, false, 0},
    };
}

TEST(Player2Machines, EveryTransitionFiresOnItsCondition) {
    QuorrinLevel level;
    Rig<Player2Class> rig(level, 12);
    using P = Player2Class;
    auto none = [](P&) {};
    auto set = [](std::function<void(P&)> f) { return f; };
    std::vector<TransitionCase<P>> cases = MovementCases<P>();
    const std::vector<TransitionCase<P>> animation = {
        // 0 S5, 1 LADDER, 2 S6, 3 S4, 4 S2, 5 S0, 6 S1
        {"S5: Up released", false, 0, set([](P& p) { p.onLadder = true; }), {}, {}, false, 1},
        {"S5: off the ladder", false, 0, none, {kKeyUp}, {}, false, 5},
        {"S5: climbing up", false, 0, set([](P& p) { p.onLadder = true; }), {kKeyUp}, {}, false, 0},
        {"LADDER: off the ladder", false, 1, none, {kKeyDown}, {}, false, 5},
        {"LADDER: Down", false, 1, set([](P& p) { p.onLadder = true; }), {kKeyDown, kKeyUp}, {}, false, 3},
        {"LADDER: Up", false, 1, set([](P& p) { p.onLadder = true; }), {kKeyUp}, {}, false, 0},
        {"S6: standing", false, 2, set([](P& p) { p.pushing = true; }), {}, {}, false, 5},
        {"S6: still pushing", false, 2, set([](P& p) { p.moving = true; }), {}, {}, false, 2},
        {"S4: Down released", false, 3, set([](P& p) { p.onLadder = true; }), {}, {}, false, 1},
        {"S4: off the ladder", false, 3, none, {kKeyDown}, {}, false, 5},
        {"S2: standing", false, 4, set([](P& p) { p.jumping = true; }), {}, {}, false, 5},
        {"S2: a jump", false, 4, set([](P& p) { p.moving = p.jumping = p.pushing = true; }), {}, {}, false, 6},
        {"S2: pushing", false, 4, set([](P& p) { p.moving = p.pushing = true; }), {}, {}, false, 2},
        {"S0: walking", false, 5, set([](P& p) { p.moving = p.jumping = true; }), {}, {}, false, 4},
        {"S0: a jump", false, 5, set([](P& p) { p.jumping = p.onLadder = true; }), {}, {}, false, 6},
        {"S0: a ladder", false, 5, set([](P& p) { p.onLadder = true; }), {}, {}, false, 1},
        {"S0: no vine state to go to", false, 5, set([](P& p) { p.onVine = true; }), {}, {}, false, 5},
        {"S1: landed", false, 6, set([](P& p) { p.onLadder = true; }), {}, {}, false, 5},
        {"S1: a ladder", false, 6, set([](P& p) { p.jumping = p.onLadder = true; }), {}, {}, false, 1},
        {"S1: in the air", false, 6, set([](P& p) { p.inAir = p.onVine = true; }), {}, {}, false, 6},
    };
    cases.insert(cases.end(), animation.begin(), animation.end());
    ExpectTransitions(level, *rig.player, cases);
}

TEST(Player3Machines, EveryTransitionFiresOnItsCondition) {
    QuorrinLevel level;
    Rig<Player3Class> rig(level, 14);
    using P = Player3Class;
    auto none = [](P&) {};
    auto set = [](std::function<void(P&)> f) { return f; };
    std::vector<TransitionCase<P>> cases = MovementCases<P>();
    const std::vector<TransitionCase<P>> animation = {
        // 0 S8, 1 LADDER, 2 S5, 3 S4, 4 S9, 5 VINE, 6 S2, 7 S0, 8 JUMP
        {"S8: Up released", false, 0, none, {}, {}, false, 5},
        {"S8: Up held", false, 0, none, {kKeyUp}, {}, false, 0},
        {"LADDER: off the ladder", false, 1, none, {kKeyDown}, {}, false, 7},
        {"LADDER: Down", false, 1, set([](P& p) { p.onLadder = true; }), {kKeyDown, kKeyUp}, {}, false, 3},
        {"LADDER: Up", false, 1, set([](P& p) { p.onLadder = true; }), {kKeyUp}, {}, false, 2},
        {"S5: Up released", false, 2, set([](P& p) { p.onLadder = true; }), {}, {}, false, 1},
        {"S5: off the ladder", false, 2, none, {kKeyUp}, {}, false, 7},
        {"S4: Down released", false, 3, set([](P& p) { p.onLadder = true; }), {}, {}, false, 1},
        {"S4: off the ladder", false, 3, none, {kKeyDown}, {}, false, 7},
        {"S4: climbing down", false, 3, set([](P& p) { p.onLadder = true; }), {kKeyDown}, {}, false, 3},
        {"S9: standing", false, 4, set([](P& p) { p.pushing = true; }), {}, {}, false, 7},
        {"S9: still pushing", false, 4, set([](P& p) { p.moving = true; }), {}, {}, false, 4},
        {"VINE: Up", false, 5, set([](P& p) { p.onVine = true; }), {kKeyUp}, {}, false, 0},
        {"VINE: off the vine", false, 5, none, {}, {}, false, 7},
        {"S2: standing", false, 6, set([](P& p) { p.jumping = true; }), {}, {}, false, 7},
        {"S2: a jump", false, 6, set([](P& p) { p.moving = p.jumping = p.pushing = true; }), {}, {}, false, 8},
        {"S2: pushing", false, 6, set([](P& p) { p.moving = p.pushing = true; }), {}, {}, false, 4},
        {"S0: walking", false, 7, set([](P& p) { p.moving = p.jumping = true; }), {}, {}, false, 6},
        {"S0: a jump", false, 7, set([](P& p) { p.jumping = p.onLadder = true; }), {}, {}, false, 8},
        {"S0: a ladder", false, 7, set([](P& p) { p.onLadder = p.onVine = true; }), {}, {}, false, 1},
        {"S0: the vine", false, 7, set([](P& p) { p.onVine = true; }), {}, {}, false, 5},
        {"JUMP: landed", false, 8, set([](P& p) { p.onLadder = true; }), {}, {}, false, 7},
        {"JUMP: a ladder", false, 8, set([](P& p) { p.jumping = p.onLadder = p.onVine = true; }), {}, {}, false, 1},
        {"JUMP: the vine", false, 8, set([](P& p) { p.inAir = p.onVine = true; }), {}, {}, false, 5},
        {"JUMP: in the air", false, 8, set([](P& p) { p.inAir = true; }), {}, {}, false, 8},
    };
    cases.insert(cases.end(), animation.begin(), animation.end());
    ExpectTransitions(level, *rig.player, cases);
}

// ---------------------------------------------------------------------------------------------
// Player2Class

class Player2Level : public ::testing::Test {
protected:
    void SetUp() override {
        lover = level.Add("lover", TAV_NEW LoverClass(), 160.0f, 0.0f);
        lover->SetAnimations(QuorrinLevel::Animations(2));
    }
    void StandOnFloor() { level.Touch(*player).staticSegments = {0}; }

    QuorrinLevel level;
    Rig<Player2Class> rig{level, 12};
    Player2Class* player = rig.player;
    LoverClass* lover = nullptr;
};

TEST_F(Player2Level, StartsWithItsOwnCheckpointGroupsAndNoHudCursor) {
    level.Step();
    EXPECT_EQ(player->checkpointX, -749);
    EXPECT_EQ(player->checkpointY, -426);
    EXPECT_FALSE(CanCollide(*player, 1));
    for (std::uint8_t group : {3, 4, 6, 11}) EXPECT_TRUE(CanCollide(*player, group)) << int(group);
    ASSERT_NE(GUI::HUD::GetInstance(), nullptr);
    EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible());
}

TEST_F(Player2Level, WalkJumpAndPushShowTheAnimationsOfItsShorterList) {
    StandOnFloor();
    level.Step();
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 0);
    level.Hold({kKeyRight});
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "S2");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 1);
    player->pushing = true;   // as a boulder sets it
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "S6");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 10);
    player->firstActive = false;
    level.Step();
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 11);
    player->firstActive = true;
    level.Release();
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "S0");
    EXPECT_FALSE(player->pushing);
    level.Hold({kKeySpace});
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "S1");
    EXPECT_EQ(StateName(*player->movementSM), "InTheAir");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 9);
    EXPECT_EQ(player->moveY, 2650);
}

TEST_F(Player2Level, AVineDoesNothingForIt) {
    auto* vine = level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope1Class), 60.0f, 0.0f);
    level.Step();
    player->firstActive = false;
    level.Touch(*player).tileMaps = {{vine, {3}}};
    level.Hold({kKeyUp});
    level.Step(3);
    EXPECT_FALSE(player->onVine);
    EXPECT_EQ(player->GetPositionValue().x, 100.0f);
    EXPECT_EQ(StateName(*player->animationSM), "S0");
}

TEST_F(Player2Level, WhilePausedNothingHappensButTheTimerCounts) {
    level.Step();
    level.Press({kKeyC});
    ASSERT_FALSE(player->firstActive);
    ASSERT_TRUE(rig.timer->coolingDown);
    level.Game().paused = true;
    const Math::Vector2D before = player->GetPositionValue();
    level.Hold({kKeyLeft, kKeyR});
    level.Step(12);
    EXPECT_FALSE(player->moving);
    EXPECT_FALSE(player->respawning);
    EXPECT_EQ(player->GetPositionValue().x, before.x);
    EXPECT_FALSE(rig.timer->coolingDown);
    level.Release();
    level.Press({kKeyC});
    EXPECT_FALSE(player->firstActive) << "no swap while paused";
}

TEST_F(Player2Level, ARespawnWaitsForTheCameraWhileRIsHeldAndTheRestartButtonIsNotItsToAnswer) {
    level.Step();
    level.Game().restartFromCheckpoint = true;
    level.Step(2);
    EXPECT_FALSE(player->respawning);
    EXPECT_TRUE(level.Game().restartFromCheckpoint);
    level.Hold({kKeyR});
    level.Step();
    ASSERT_TRUE(player->respawning);
    player->SetOldPositionXYValue(300.0f, 0.0f);
    level.Step(3);
    EXPECT_NEAR(player->GetPositionValue().x, 300.0f, 1.0f) << "no second respawn while it waits";
    player->respawning = false;   // the camera has caught up
    level.Step();
    EXPECT_NEAR(player->GetPositionValue().x, -749.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Player3Class

class Player3Level : public ::testing::Test {
protected:
    QuorrinLevel level{2};   // a next level to ask for
    Rig<Player3Class> rig{level, 14};
    Player3Class* player = rig.player;
};

TEST_F(Player3Level, StartsWithItsOwnGroupsAndNoHudCursor) {
    level.Step();
    EXPECT_EQ(player->checkpointX, -581);
    EXPECT_EQ(player->checkpointY, -332);
    EXPECT_FALSE(CanCollide(*player, 1));
    for (std::uint8_t group : {3, 4, 6, 11}) EXPECT_TRUE(CanCollide(*player, group)) << int(group);
    EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible());
}

// With the pause menu open the world holds still: the player's keys are read and it faces where
// it is told, but no step of physics moves it; the swap and a held R still act.
TEST_F(Player3Level, WhilePausedItHoldsStillButSwapsAndRespawnsInEveryUpdateWhileRIsHeld) {
    level.Touch(*player).staticSegments = {0};
    level.Step();
    level.Game().paused = true;
    level.Hold({kKeyLeft});
    level.Step(3);
    EXPECT_TRUE(player->moving);
    EXPECT_TRUE(player->facingLeft);
    EXPECT_EQ(player->GetPositionValue().x, 100.0f);
    level.Release();
    level.Press({kKeyC});
    EXPECT_FALSE(player->firstActive);
    // R: back at 50 short of the checkpoint in every update, without waiting for a camera.
    player->checkpointX = 400;
    player->checkpointY = 20;
    level.Hold({kKeyR});
    for (int update = 0; update < 3; ++update) {
        player->SetOldPositionXYValue(700.0f, 0.0f);
        level.Step();
        // The walk's velocity is left as it was: the physics step carries it a little further.
        EXPECT_NEAR(player->GetPositionValue().x, 350.0f, 5.0f) << "update " << update;
        EXPECT_NEAR(player->GetPositionValue().y, 20.0f, 5.0f);
        EXPECT_FALSE(player->respawning);
        EXPECT_TRUE(player->firstActive);
    }
    // The restart button is not this player's to answer.
    level.Release();
    level.Game().restartFromCheckpoint = true;
    player->SetOldPositionXYValue(700.0f, 0.0f);
    level.Step();
    EXPECT_NEAR(player->GetPositionValue().x, 700.0f, 1.0f);
}

TEST(Player3Exit, RightOf5200AndBelowMinus782TheNextLevelIsAskedFor) {
    struct Case {
        float x, y;
        bool leaves;
    };
    const Case cases[] = {
        {5272.0f, -783.0f, true}, {6000.0f, -2000.0f, true}, {5200.0f, -783.0f, false},
        {5300.0f, -782.0f, false}, {100.0f, -800.0f, false},
        // Left of 5272 the death check runs first and puts the player back before the exit test.
        {5201.0f, -783.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        QuorrinLevel level(2);
        Rig<Player3Class> rig(level, 14, c.x, c.y);
        level.Step();
        EXPECT_EQ(level.Game().IsLevelChangePending(), c.leaves);
    }
}

TEST(Player3Exit, RHeldPastTheDeathLineStillLeaves) {
    QuorrinLevel level(2);
    Rig<Player3Class> rig(level, 14, 5300.0f, -900.0f);
    level.Hold({kKeyR});
    level.Step();
    EXPECT_TRUE(level.Game().IsLevelChangePending());
    EXPECT_NEAR(rig.player->GetPositionValue().x, 5300.0f, 1.0f);
}

TEST_F(Player3Level, UpOnTheThirdLadderSnapsToItsOwnX) {
    auto* ladder = level.Add("ladder", TAV_NEW LadderClass(), -500.0f, 0.0f);
    auto* ladder1 = level.Add("ladder1", TAV_NEW LadderClass(), -700.0f, 0.0f);
    auto* ladder2 = level.Add("ladder2", TAV_NEW LadderClass(), 140.0f, 0.0f);
    (void)ladder;
    (void)ladder1;
    level.Step();
    level.Touch(*player).tileMaps = {{ladder2, {2}}};
    level.Hold({kKeyUp});
    level.Step();
    EXPECT_TRUE(player->onLadder);
    EXPECT_EQ(player->GetPositionValue().x, 172.0f);
    EXPECT_EQ(StateName(*player->animationSM), "LADDER");
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "S5");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 6);
}

TEST_F(Player3Level, OnlyTheSecondCharacterGrabsItsVine) {
    auto* vine = level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope3Class), 60.0f, 0.0f);
    auto* otherVine = level.Add("vine1", TAV_NEW SecondCharacterRope(rows::kRope1Class), 60.0f, 0.0f);
    (void)otherVine;
    level.Step();
    level.Touch(*player).tileMaps = {{vine, {3}}};
    level.Press({kKeyUp});
    EXPECT_FALSE(player->onVine) << "the first character";
    player->firstActive = false;
    level.Hold({kKeyUp});
    level.Step();
    EXPECT_TRUE(player->onVine);
    EXPECT_EQ(player->GetPositionValue().x, 68.0f);
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "S8");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 10);
    level.Release();
    level.Step();
    EXPECT_EQ(StateName(*player->animationSM), "VINE");
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 12);
}

// A static segment with user id 1 among the player's contacts puts the in-air gravity (weight
// 100) in place of the ground's 1.0, so the player sinks faster than one that stands on the floor
// alone.
TEST(Player3Keys, AStaticSegmentOneBringsTheInAirGravityBack) {
    float sunk[2] = {0.0f, 0.0f};
    for (int withOne = 0; withOne < 2; ++withOne) {
        QuorrinLevel level;
        Rig<Player3Class> rig(level, 14);
        level.Touch(*rig.player).staticSegments = withOne ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{0};
        level.Step(6);
        ASSERT_EQ(StateName(*rig.player->movementSM), "_OnGround");
        sunk[withOne] = -rig.player->GetPositionValue().y;
    }
    EXPECT_GT(sunk[1], sunk[0] + 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The girl

struct LoverCase {
    const char* what;
    std::vector<int> keys;   // held by the player
    bool onScreen;
    float offset;            // her x minus the player's
    float move;              // her step in one update
    bool walking;            // her animation is 1
    int flip;                // -1 unchanged, else the flip she ends with
};

TEST(Lover, SheKeepsPaceWithAWalkingPlayerAndClosesInOnAStandingOne) {
    const std::vector<LoverCase> cases = {
        {"walking right, she is behind", {kKeyRight}, true, -50.0f, 5.0f, true, 0},
        {"walking right, she is 29 ahead", {kKeyRight}, true, 29.0f, 5.0f, true, 0},
        {"walking right, she is exactly 30 ahead", {kKeyRight}, true, 30.0f, 0.0f, true, -1},
        {"walking left, she is behind", {kKeyLeft}, true, 50.0f, -5.0f, true, 1},
        {"walking left, she is 29 ahead", {kKeyLeft}, true, -29.0f, -5.0f, true, 1},
        {"walking left, she is 30 ahead", {kKeyLeft}, true, -30.0f, 0.0f, true, -1},
        {"walking on the spot (both keys) faces right", {kKeyLeft, kKeyRight}, true, -10.0f, 5.0f, true, 0},
        {"standing, she is right of it", {}, true, 50.0f, -4.0f, false, -1},
        {"standing, she is left of it", {}, true, -50.0f, 4.0f, false, -1},
        {"standing, she is 3 right: both steps", {}, true, 3.0f, 0.0f, false, -1},
        {"standing, she is 3 left: one step past it", {}, true, -3.0f, 4.0f, false, -1},
        {"standing on its place", {}, true, 0.0f, 0.0f, false, -1},
        {"walking off screen: as if it stood", {kKeyRight}, false, 50.0f, -4.0f, false, -1},
        {"walking left off screen, she is behind", {kKeyLeft}, false, -50.0f, 4.0f, false, -1},
    };
    for (const LoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        QuorrinLevel level;
        // The player has no body here: it keeps its place, so her step is measured from it.
        const float p = c.onScreen ? 0.0f : 60000.0f;
        // Viewport 0 of the level, through a camera 100 in front of the origin.
        auto* camera = level.Add("camera0", TAV_NEW Tavrin::Camera(90.0f), 0.0f, 0.0f, false);
        camera->SetZOrderValue(100.0f);
        Core::RefPtr<Tavrin::Viewport> viewport(TAV_NEW Tavrin::Viewport(0, 0, 200, 200));
        viewport->SetCameraValue(camera);
        level.Runner().GetLevel()->AddViewportValue(viewport.Get());
        level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        auto* player = level.Add("player", TAV_NEW Player2Class(), p, 0.0f);
        player->SetAnimations(QuorrinLevel::Animations(12));
        auto* lover = level.Add("lover", TAV_NEW LoverClass(), p + c.offset, 0.0f);
        lover->SetAnimations(QuorrinLevel::Animations(2));
        lover->SetFlipHorizontalValue(c.flip == 0);   // so that a flip she sets shows
        level.Step();
        ASSERT_EQ(player->IsInViewportValue(0u), c.onScreen);
        lover->SetPositionXValue(p + c.offset);
        lover->SetCurrentAnimationIndexValue(0, false);
        level.Hold(c.keys);
        level.Step();
        EXPECT_EQ(lover->GetPositionValue().x - p, c.offset + c.move);
        EXPECT_EQ(lover->GetCurrentAnimationIndexValue(), c.walking ? 1 : 0);
        // A flip she does not set stays as it was (set to the other side before the update).
        const bool flipped = c.flip >= 0 ? c.flip == 1 : false;
        EXPECT_EQ(lover->GetFlipHorizontalValue(), flipped);
    }
}

TEST(Lover, HerGroupsFollowTheActiveCharacterAndSheWaitsWithoutHerPlayer) {
    QuorrinLevel level;
    Rig<Player2Class> rig(level, 12);
    auto* lover = level.Add("lover", TAV_NEW LoverClass(), 150.0f, 0.0f);
    lover->SetAnimations(QuorrinLevel::Animations(2));
    level.Step();
    for (std::uint8_t group : {10, 11, 13}) EXPECT_TRUE(CanCollide(*lover, group)) << int(group);
    EXPECT_FALSE(CanCollide(*lover, 1));
    level.Press({kKeyC});
    ASSERT_FALSE(rig.player->firstActive);
    EXPECT_TRUE(CanCollide(*lover, 1)) << "solid for the second character's objects from her next update";
    // Without her player she stays where she is.
    level.Layer().RemoveGameObjectValue(rig.player);
    const float x = lover->GetPositionValue().x;
    level.Step(3);
    EXPECT_EQ(lover->GetPositionValue().x, x);
}

// ---------------------------------------------------------------------------------------------
// The doors

Core::RefPtr<Tavrin::SpriteAnimation> Strip(const char* name, int frames, float delay) {
    return Core::RefPtr<Tavrin::SpriteAnimation>(TAV_NEW Tavrin::SpriteAnimation(
        Core::String((std::string("Resources\\Animations\\Strips\\") + name + ".png").c_str()), frames, 1,
        std::vector<float>(static_cast<std::size_t>(frames), delay)));
}

// A new door of the design class `className` ("DoorClass" or "Door2Class").
Door* NewDoor(const char* className) {
    Door* door = dynamic_cast<Door*>(Core::CreateObjectByName(className));
    EXPECT_NE(door, nullptr) << className;
    return door;
}

// A door level: the door first in the layer (so it reads the wipe's scale before the wipe's own
// update grows it), the wipe, the music and the girl's player with its girl.
class DoorLevel : public ::testing::Test {
protected:
    Door* AddDoor(const char* className) {
        Door* door = level.Add("door", NewDoor(className), 500.0f, 0.0f);
        door->SetAnimations({Strip("door_closed", 1, 1.0f), Strip("door_opening", 8, 0.1f)});
        door->GetAnimationNode()->SetLoop(false);
        transition = level.Add("transition", TAV_NEW TransitionClass(), 0.0f, 0.0f, false);
        transition->SetAnimations({Strip("transition", 1, 1.0f)});
        music = level.AddSound("bgm1", "level_bgm.ogg");
        level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        player = level.Add("player", TAV_NEW Player2Class(), 0.0f, 0.0f);
        lover = level.Add("lover", TAV_NEW LoverClass(), 40.0f, 0.0f);
        return door;
    }
    // Steps until the door's opening animation has ended (at most `limit` updates).
    template <class D>
    void OpenAndWaitForTheEnd(D& door, const char* who) {
        level.Touch(door).sprites = {{Find<Tavrin::Sprite>(who), {}}};
        level.Step();
        ASSERT_TRUE(door.opened);
        level.Touch(door).sprites.clear();
        for (int update = 0; update < 120 && !door.IsEndOfAnimationValue(); ++update) level.Step();
        ASSERT_TRUE(door.IsEndOfAnimationValue());
    }

    QuorrinLevel level{2};
    TransitionClass* transition = nullptr;
    Tavrin::Sound* music = nullptr;
    Player2Class* player = nullptr;
    LoverClass* lover = nullptr;
};

TEST_F(DoorLevel, TheGirlsDoorOpensOnlyForHerAndShowsOnlyToTheSecondCharacter) {
    auto* door = AddDoor("Door2Class");
    level.Step();
    EXPECT_FALSE(door->GetVisibleValue());
    EXPECT_EQ(door->GetOpacityValue(), 1.0f);
    level.Touch(*door).sprites = {{player, {}}};
    level.Step(3);
    EXPECT_FALSE(door->opened) << "the player does not open it";
    EXPECT_EQ(door->GetCurrentAnimationIndexValue(), 0);
    player->firstActive = false;
    level.Step();
    EXPECT_TRUE(door->GetVisibleValue());
    EXPECT_EQ(door->GetOpacityValue(), 0.8f);
    player->firstActive = true;
    level.Touch(*door).sprites = {{lover, {}}};
    level.Step();
    EXPECT_TRUE(door->opened) << "hidden, it still opens for her";
    EXPECT_FALSE(door->GetVisibleValue());
    EXPECT_EQ(door->GetCurrentAnimationIndexValue(), 1);
    EXPECT_TRUE(door->GetAnimationNode()->IsPlaying());
}

TEST_F(DoorLevel, AfterItsAnimationTheWipeGrowsTheMusicFadesAndTheNextLevelIsAskedForAt1280) {
    auto* door = AddDoor("Door2Class");
    level.Step();
    ASSERT_FALSE(transition->GetVisibleValue());   // shrunk away at the start
    ASSERT_TRUE(transition->shrinking);
    OpenAndWaitForTheEnd(*door, "lover");
    // Still closed-looking wipe: the update that saw the end has not run the wipe yet, or has.
    std::vector<float> volumes;
    std::vector<float> scales;   // the x scale the door saw in each update
    volumes.push_back(music->GetVolumeValue());
    int updates = 0;
    while (!level.Game().IsLevelChangePending() && updates < 200) {
        scales.push_back(transition->GetScaleXValue());
        level.Step();
        ++updates;
        volumes.push_back(music->GetVolumeValue());
        EXPECT_TRUE(transition->GetVisibleValue());
        EXPECT_FALSE(transition->shrinking);
    }
    ASSERT_TRUE(level.Game().IsLevelChangePending());
    // The request came in the first update whose x scale was at least 1280.
    ASSERT_GE(scales.size(), 2u);
    EXPECT_GE(scales.back(), 1280.0f);
    EXPECT_LT(scales[scales.size() - 2], 1280.0f);
    // The music lost 0.1 in each update before it, and never went below 0.
    for (std::size_t i = 1; i < volumes.size(); ++i) {
        EXPECT_GE(volumes[i], 0.0f);
        const float expected = volumes[i - 1] - 0.1f;
        if (i + 1 < volumes.size() && expected >= 0.0f) {
            EXPECT_FLOAT_EQ(volumes[i], expected) << "update " << i;
        }
    }
    EXPECT_EQ(volumes.back(), volumes[volumes.size() - 2]) << "no fade in the update that asks";
    EXPECT_LT(volumes.back(), 0.1f);
}

// The door first in the layer reads the scale the test sets before the wipe's own update.
TEST(Door, TheScaleOfTheWipeDecidesBetweenFadeAndRequest) {
    struct Case {
        float scale;
        bool asks;
    };
    for (const Case& c : {Case{1279.5f, false}, Case{1280.0f, true}, Case{1312.0f, true}}) {
        SCOPED_TRACE(c.scale);
        QuorrinLevel fresh(2);
        auto* door = fresh.Add("door", NewDoor("DoorClass"), 500.0f, 0.0f);
        door->SetAnimations({Strip("door_closed", 1, 1.0f), Strip("door_opening", 8, 0.1f)});
        door->GetAnimationNode()->SetLoop(false);
        auto* wipe = fresh.Add("transition", TAV_NEW TransitionClass(), 0.0f, 0.0f, false);
        wipe->SetAnimations({Strip("transition", 1, 1.0f)});
        Tavrin::Sound* bgm = fresh.AddSound("bgm1", "level_bgm.ogg");
        auto* who = fresh.Add("player", TAV_NEW Tavrin::Sprite(), 0.0f, 0.0f);
        fresh.Step();
        fresh.Touch(*door).sprites = {{who, {}}};
        fresh.Step();
        ASSERT_TRUE(door->opened);
        fresh.Touch(*door).sprites.clear();
        for (int update = 0; update < 120 && !door->IsEndOfAnimationValue(); ++update) fresh.Step();
        ASSERT_TRUE(door->IsEndOfAnimationValue());
        wipe->SetScaleXValue(c.scale);
        wipe->SetVisibleValue(true);
        wipe->shrinking = false;
        bgm->SetVolumeValue(0.5f);
        fresh.Step();
        EXPECT_EQ(fresh.Game().IsLevelChangePending(), c.asks);
        EXPECT_FLOAT_EQ(bgm->GetVolumeValue(), c.asks ? 0.5f : 0.4f);
    }
}

TEST_F(DoorLevel, ThePlayersDoorStartsItsAnimationOnceAndTheGirlDoesNotOpenIt) {
    auto* door = AddDoor("DoorClass");
    level.Step();
    level.Touch(*door).sprites = {{lover, {}}};
    level.Step(2);
    EXPECT_FALSE(door->opened);
    level.Touch(*door).sprites = {{player, {}}};
    level.Step();
    ASSERT_TRUE(door->opened);
    ASSERT_EQ(door->GetCurrentAnimationIndexValue(), 1);
    // Touched for longer, the animation runs on instead of starting again.
    int frame = door->GetCurrentFrameIndexValue();
    for (int update = 0; update < 30; ++update) level.Step();
    EXPECT_GT(door->GetCurrentFrameIndexValue(), frame);
    EXPECT_TRUE(door->GetVisibleValue()) << "the player's door is always shown";
}

TEST_F(DoorLevel, WithoutWipeOrMusicTheDoorOpensAndTheLevelGoesOn) {
    auto* door = AddDoor("DoorClass");
    level.Layer().RemoveGameObjectValue(transition);
    level.Layer().RemoveGameObjectValue(music);
    level.Step();
    OpenAndWaitForTheEnd(*door, "player");
    level.Step(3);
    EXPECT_FALSE(level.Game().IsLevelChangePending());
    // With the wipe but without the music, it still ends the level.
    auto* wipe = level.Add("transition", TAV_NEW TransitionClass(), 0.0f, 0.0f, false);
    wipe->SetAnimations({Strip("transition", 1, 1.0f)});
    level.Step();
    wipe->SetScaleXValue(1280.0f);
    level.Step();
    EXPECT_TRUE(level.Game().IsLevelChangePending());
}

// ---------------------------------------------------------------------------------------------
// The exit button

TEST(ExitButton, AClickOverItEndsTheProgramAndAPressElsewhereDoesNot) {
    QuorrinLevel level;
    auto* exit = dynamic_cast<Tavrin::Sprite*>(Core::CreateObjectByName("ExitClass"));
    ASSERT_NE(exit, nullptr);
    auto* button = level.Add("exit", exit, 0.0f, 0.0f);
    button->SetAnimations({Strip("door_opening", 8, 1.0f)});
    auto* cursor = level.Add("cursor", TAV_NEW Tavrin::Sprite(), 300.0f, 0.0f);
    Tavrin::testing::GameRunner& runner = level.Runner();
    // One frame with the left button down: just pressed, or held since an earlier frame.
    auto mouse = [&](bool triggered) {
        Tavrin::ReplayFrame frame = runner.InputFrame({}, {0});
        frame.buttonRecords[0].triggered = frame.buttonRecords[0].down = triggered;
        level.ApplyContacts();
        runner.PlayInput({frame});
        runner.RunFrame();
    };
    level.Step();
    EXPECT_EQ(button->GetCurrentFrameIndexValue(), 0);
    // Pressed away from it, then moved over it with the button held: nothing.
    mouse(true);
    EXPECT_TRUE(PAL::PumpMessages());
    level.Touch(*button).rectangles = {cursor};
    mouse(false);
    mouse(false);
    EXPECT_EQ(button->GetCurrentFrameIndexValue(), 1) << "highlighted under the cursor";
    EXPECT_TRUE(PAL::PumpMessages());
    // Clicked over it: the program ends in that frame.
    level.Step();
    mouse(true);
    EXPECT_FALSE(PAL::PumpMessages());
    level.Touch(*button).rectangles.clear();
    level.Step();
    EXPECT_EQ(button->GetCurrentFrameIndexValue(), 0);
}

// ---------------------------------------------------------------------------------------------
// What the player sees: the first man and the girl with no door, then, after C, the second man
// and the girl's door beside her. Written as girls_door_first.png and girls_door_second.png.

TEST(Players23Picture, TheGirlsDoorShowsOnlyToTheSecondMan) {
    QuorrinLevel level;
    auto* timer = level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
    timer->Initialize(Core::String(""), Core::String(""));
    auto* door = level.Add("door", NewDoor("Door2Class"), 100.0f, 0.0f);
    door->SetAnimations({Strip("door_closed", 1, 1.0f), Strip("door_opening", 8, 0.1f)});
    auto* player = level.Add("player", TAV_NEW Player2Class(), -100.0f, 0.0f);
    std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> men;
    for (int i = 0; i < 12; ++i) men.push_back(Strip(i == 2 ? "man2_stand" : "man1_stand", 4, 0.35f));
    player->SetAnimations(men);
    auto* lover = level.Add("lover", TAV_NEW LoverClass(), -10.0f, 0.0f);
    lover->SetAnimations({Strip("lover_stand", 4, 0.35f), Strip("lover_walk", 8, 0.09f)});
    level.Step(5);   // past the blink; the girl has closed in a little
    const std::vector<std::uint8_t> first = level.Runner().ReadPicture();
    level.Runner().Screenshot("girls_door_first");
    EXPECT_FALSE(door->GetVisibleValue());
    level.Press({kKeyC});
    level.Step();
    const std::vector<std::uint8_t> second = level.Runner().ReadPicture();
    level.Runner().Screenshot("girls_door_second");
    EXPECT_TRUE(door->GetVisibleValue());
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 2);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    // The door's right half lies beyond everything else drawn: it changes only by the door.
    const int width = Tavrin::testing::GameRunner::kWidth;
    const int height = static_cast<int>(first.size() / 3) / width;
    std::size_t changed = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = width / 2 + 110; column < width / 2 + 148 && column < width; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * width + column) * 3;
            changed += first[at] != second[at] || first[at + 1] != second[at + 1] || first[at + 2] != second[at + 2];
        }
    }
    EXPECT_GT(changed, 200u);
}

}  // namespace
}  // namespace Quorrin::testing
