// The player character in a headless level: the walk-and-jump path through both machines, every
// transition of the two machines, the swap under the timer, the blink, the pause and construction
// from a script. Its death checks are in the players' one table (Quorrin_PlayerDeath_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "QuorrinLevelFixture.h"
#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_HitZone.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_LevelProps.h"
#include "game/Quorrin_Switches.h"
#include "game/Quorrin_Enemies.h"
#include "game/Quorrin_Screens.h"
#include "input/Internal_Keyboard.h"

namespace Quorrin::testing {
namespace {

// An object without a collision object counts as colliding with nothing, so a false result alone
// does not prove that a body exists; only a true one does.
bool CanCollide(const Tavrin::GameObject& object, std::uint8_t group) {
    const Collision2D::DynamicObject* collision = object.GetCollisionObjectValue();
    return collision && collision->CanCollideWith(group) != 0;
}

// A PlayerClass level: the objects the player works with every update, the player in the middle.
class PlayerLevel : public ::testing::Test {
protected:
    // The order of the Add calls matters: the timer goes in before the player and so updates first
    // in each frame, and the swap tests count their updates from that.
    void SetUp() override {
        timer = level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        timer->Initialize(Core::String(""), Core::String(""));
        player = level.Add("player", TAV_NEW PlayerClass(), 100.0f, 0.0f, true, true);
        player->SetAnimations(QuorrinLevel::Animations(14));
        hitbox = level.AddNamed<HitZone>("hitClass", "hitbox", 100.0f, 0.0f);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with the
        // pointers that are still null at this point.
        ASSERT_NE(hitbox, nullptr);
        menu = level.Add("menu", TAV_NEW PauseClass(), 0.0f, 0.0f, false);
        footstep = level.AddSound("footstep1", "level_bgm.ogg");
        die = level.AddSound("die1", "level_bgm.ogg");
        ground = level.Add("ground", TAV_NEW LadderClass(), 0.0f, -40.0f);
    }

    // The player stands on a static floor (user id 0).
    void StandOnFloor(bool on = true) { level.Touch(*player).staticSegments = on ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{}; }
    // Both helpers read the machine at the moment of the call and return the name by value, so a
    // result does not follow later updates.
    Core::String Animation() const { return StateName(*player->animationSM); }
    Core::String Movement() const { return StateName(*player->movementSM); }

    // gtest builds a new fixture for each test, so every test starts from its own level. The raw
    // pointers below are handles to objects handed over to this level.
    QuorrinLevel level;
    timerClass* timer = nullptr;
    PlayerClass* player = nullptr;
    HitZone* hitbox = nullptr;
    PauseClass* menu = nullptr;
    Tavrin::Sound* footstep = nullptr;
    Tavrin::Sound* die = nullptr;
    LadderClass* ground = nullptr;
};

TEST_F(PlayerLevel, WalkingAndJumpingRunBothMachinesThroughTheirStates) {
    std::vector<std::string> animation, movement;
    // Appends a state only when it differs from the last one in its list, so the lists hold
    // changes and not updates. The five calls below give four animation entries and three movement
    // entries, because JUMP, _OnGround and InTheAir are each seen twice in a row somewhere.
    auto record = [&] {
        for (auto [list, name] : {std::pair{&animation, Animation()}, std::pair{&movement, Movement()}}) {
            if (list->empty() || list->back() != name.c_str()) list->push_back(name.c_str());
        }
    };
    StandOnFloor();
    level.Step();
    record();
    EXPECT_FALSE(player->inAir);
    // Right is pressed one update before Space so that S2 is recorded on its own before the jump.
    level.Hold({kKeyRight});
    level.Step();
    record();
    EXPECT_TRUE(player->moving);
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 1);
    EXPECT_TRUE(footstep->IsPlayingValue());
    // The jump: Space on the ground, then the floor is gone under the player.
    level.Hold({kKeyRight, kKeySpace});
    // Right has to stay down here: from S2 a player who is not moving goes to S0 even with jumping
    // set, which would put an extra S0 in front of JUMP.
    level.Step();
    record();
    EXPECT_EQ(player->moveY, 2650);
    EXPECT_TRUE(player->jumping);
    EXPECT_TRUE(player->inAir);
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 9);
    // With the floor still touched the next update would land the player at once, since a static
    // floor ends InTheAir.
    StandOnFloor(false);
    level.Hold({kKeySpace});
    level.Step(3);
    record();
    EXPECT_EQ(player->moveY, 0) << "no jump in the air";
    EXPECT_TRUE(player->inAir);
    // Landing.
    level.Release();
    StandOnFloor();
    // One update is enough for both machines: the floor ends InTheAir, and JUMP falls back to S0
    // once jumping and inAir are both false.
    level.Step();
    record();
    EXPECT_FALSE(player->inAir);
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 0);
    EXPECT_FALSE(footstep->IsPlayingValue());
    EXPECT_EQ(animation, (std::vector<std::string>{"S0", "S2", "JUMP", "S0"}));
    EXPECT_EQ(movement, (std::vector<std::string>{"_OnGround", "InTheAir", "_OnGround"}));
}

TEST_F(PlayerLevel, SpaceHeldOnTheGroundJumpsAgainAfterEveryLanding) {
    StandOnFloor();
    level.Step();
    // Space counts for as long as it is down, unlike C, which counts once per press. If it counted
    // once, the forces would be 2650, 0, 0, 0.
    level.Hold({kKeySpace});
    std::vector<std::int32_t> forces;
    // The floor stays touched throughout, so a jump lasts one update and four updates cover two
    // full rounds of jump and landing.
    for (int i = 0; i < 4; ++i) {
        level.Step();
        forces.push_back(player->moveY);
    }
    // On the ground (2650), in the air for one update until the floor takes it back (0), ...
    EXPECT_EQ(forces, (std::vector<std::int32_t>{2650, 0, 2650, 0}));
}

// One row of a machine's transition table: the machine put into `from`, the player's flags, keys
// and contacts set, then one run of the machine.
struct TransitionCase {
    // Goes into the trace of the row, so that a failure names the case it came from.
    const char* what;
    bool movement;   // movementSM, else animationSM
    // An index into the machine chosen by `movement`: 1 is _OnGround in one machine and S8 in the
    // other.
    std::int32_t from;
    // Runs after all six flags have been cleared, so a row names only those that must be true.
    std::function<void(PlayerClass&)> flags;
    std::vector<int> keys;
    std::vector<std::int32_t> staticFloor;   // user ids of static segments touched
    bool spriteFloor;                        // a sprite's segment with user id 1 touched
    // Equal to `from` in the rows that check that a state is kept.
    std::int32_t to;
    // Floors met only at the player's side: a static one (user id 0), a sprite's (user id 1).
    std::vector<std::int32_t> staticFloorAtSide = {};
    // The two side fields have defaults so that most rows can end at `to`. A row that needs only
    // this one writes an empty list for the static floors first.
    bool spriteFloorAtSide = false;
};

// Each row forces a state, sets flags, keys and contacts, and then updates that one machine
// directly. A whole level step would also run the player's update, which works out flags such as
// moving from the keys and would overwrite the row's own.
TEST_F(PlayerLevel, EveryTransitionOfBothMachinesFiresOnItsCondition) {
    auto none = [](PlayerClass&) {};
    auto set = [](std::function<void(PlayerClass&)> f) { return f; };
    // The sprite stands well away from the player at 100, 0, so it counts as touched only in the
    // rows that list it as a contact.
    auto* platform = level.Add("platform", TAV_NEW Tavrin::Sprite(), 500.0f, 500.0f);
    // Rows with several conditions set also fix which one wins. In S2 a jump beats pushing, in S0
    // walking beats a jump and a jump beats a ladder, a ladder beats the vine in both S0 and JUMP,
    // and in LADDER Down beats Up. Reordering the transitions of a state breaks these rows first.
    const std::vector<TransitionCase> cases = {
        // movementSM: 0 InTheAir, 1 _OnGround
        {"air: static floor", true, 0, none, {}, {0}, false, 1},
        {"air: a sprite's floor", true, 0, none, {}, {}, true, 1},
        {"air: other segments keep it falling", true, 0, none, {}, {3}, false, 0},
        {"air: a floor's end at the side keeps it falling", true, 0, none, {}, {}, false, 0, {0}},
        {"air: a sprite's top edge at the side keeps it falling", true, 0, none, {}, {}, false, 0, {}, true},
        {"ground: a jump", true, 1, set([](PlayerClass& p) { p.jumping = true; }), {}, {0}, false, 0},
        {"ground: the floor stays", true, 1, none, {}, {0}, false, 1},
        // animationSM: 0 S4, 1 S8, 2 VINE, 3 LADDER, 4 S5, 5 S9, 6 S2, 7 S0, 8 JUMP
        {"S4: Down released", false, 0, set([](PlayerClass& p) { p.onLadder = true; }), {}, {}, false, 3},
        {"S4: off the ladder", false, 0, none, {kKeyDown}, {}, false, 7},
        {"S4: climbing down", false, 0, set([](PlayerClass& p) { p.onLadder = true; }), {kKeyDown}, {}, false, 0},
        {"S8: Up released", false, 1, none, {}, {}, false, 2},
        {"S8: Up held", false, 1, none, {kKeyUp}, {}, false, 1},
        {"VINE: Up", false, 2, set([](PlayerClass& p) { p.onVine = true; }), {kKeyUp}, {}, false, 1},
        {"VINE: off the vine", false, 2, none, {}, {}, false, 7},
        {"LADDER: off the ladder", false, 3, none, {kKeyDown}, {}, false, 7},
        {"LADDER: Down", false, 3, set([](PlayerClass& p) { p.onLadder = true; }), {kKeyDown, kKeyUp}, {}, false, 0},
        {"LADDER: Up", false, 3, set([](PlayerClass& p) { p.onLadder = true; }), {kKeyUp}, {}, false, 4},
        {"S5: Up released", false, 4, set([](PlayerClass& p) { p.onLadder = true; }), {}, {}, false, 3},
        {"S5: off the ladder", false, 4, none, {kKeyUp}, {}, false, 7},
        {"S9: standing", false, 5, set([](PlayerClass& p) { p.pushing = true; }), {}, {}, false, 7},
        {"S9: still pushing", false, 5, set([](PlayerClass& p) { p.moving = true; }), {}, {}, false, 5},
        {"S2: standing", false, 6, set([](PlayerClass& p) { p.jumping = true; }), {}, {}, false, 7},
        {"S2: a jump", false, 6, set([](PlayerClass& p) { p.moving = p.jumping = p.pushing = true; }), {}, {}, false, 8},
        {"S2: pushing", false, 6, set([](PlayerClass& p) { p.moving = p.pushing = true; }), {}, {}, false, 5},
        {"S0: walking", false, 7, set([](PlayerClass& p) { p.moving = p.jumping = true; }), {}, {}, false, 6},
        {"S0: a jump", false, 7, set([](PlayerClass& p) { p.jumping = p.onLadder = true; }), {}, {}, false, 8},
        {"S0: a ladder", false, 7, set([](PlayerClass& p) { p.onLadder = p.onVine = true; }), {}, {}, false, 3},
        {"S0: the vine", false, 7, set([](PlayerClass& p) { p.onVine = true; }), {}, {}, false, 2},
        {"JUMP: landed", false, 8, set([](PlayerClass& p) { p.onLadder = true; }), {}, {}, false, 7},
        {"JUMP: a ladder", false, 8, set([](PlayerClass& p) { p.jumping = p.onLadder = p.onVine = true; }), {}, {}, false, 3},
        {"JUMP: the vine", false, 8, set([](PlayerClass& p) { p.inAir = p.onVine = true; }), {}, {}, false, 2},
        {"JUMP: in the air", false, 8, set([](PlayerClass& p) { p.inAir = true; }), {}, {}, false, 8},
    };
    level.Step();   // both machines have made their first run
    Input::KeyboardImp* keyboard = Input::GetKeyboard();
    ASSERT_NE(keyboard, nullptr);
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tavrin::StateMachine<PlayerClass>& machine = c.movement ? *player->movementSM : *player->animationSM;
        // The pending state is taken up by the update that follows, while flags, keys and contacts
        // of the previous row still stand. The assertion makes sure that this run ended in `from`
        // and did not move on.
        machine.SetPending(c.from);
        machine.Update(QuorrinLevel::kDt);
        ASSERT_EQ(machine.GetCurrent(), c.from);
        // Cleared only after `from` has been entered, so that nothing left by the previous row or
        // by the forcing run leaks into this one.
        player->moving = player->jumping = player->inAir = player->pushing = player->onLadder = player->onVine = false;
        c.flags(*player);
        // The two lists run in parallel: the record at an index describes the key at the same
        // index.
        std::vector<std::uint8_t> keys;
        std::vector<Input::KeyRecord> records;
        for (int key : c.keys) {
            keys.push_back(static_cast<std::uint8_t>(Input::EngineKeyToVirtualKey(key)));
            Input::KeyRecord record;
            record.pressed = record.held = true;
            records.push_back(record);
        }
        // A row without keys passes empty lists, which must leave no key down: "S5: Up released"
        // comes directly after a row that held Up.
        keyboard->ApplyFrameChanges(keys, records);
        Touching& touching = level.Touch(*player);
        touching.Clear();
        touching.staticSegments = c.staticFloor;
        touching.staticSegmentsAtSide = c.staticFloorAtSide;
        // Both lines assign the whole sprite list, so the second would replace the first; no row
        // sets both. The trailing true marks the contact as one at the player's side.
        if (c.spriteFloor) touching.sprites = {{platform, {1}}};
        if (c.spriteFloorAtSide) touching.sprites = {{platform, {1}, true}};
        // No level step runs inside the loop, so the contacts have to be applied by hand before
        // the machine reads them.
        level.ApplyContacts();
        machine.Update(QuorrinLevel::kDt);
        EXPECT_EQ(machine.GetCurrent(), c.to);
    }
}

// The hold is checked from both sides: still _OnGround one update before the limit, InTheAir in
// the update that reaches it.
TEST_F(PlayerLevel, TheGroundHoldsForTwoTenthsOfASecondWithoutAStaticFloor) {
    StandOnFloor();
    level.Step();
    ASSERT_EQ(Movement(), "_OnGround");
    // Standing on a sprite's floor does not keep the ground state.
    level.Touch(*player).staticSegments.clear();
    auto* platform = level.Add("platform", TAV_NEW Tavrin::Sprite(), 100.0f, -30.0f);
    level.Touch(*player).sprites = {{platform, {1}}};
    // The hold timer sums the frame's dt until it reaches 0.2 s.
    int updates = 0;
    // Adds up dt in float just as the hold timer does, so both round alike; dividing 0.2 by dt
    // could be one update off. With a dt of 0.0625 the sums are 0.0625, 0.125, 0.1875 and 0.25,
    // which makes 4 updates: three keep the ground and the fourth loses it.
    for (float held = 0.0f; held < 0.2f; held += QuorrinLevel::kDt) ++updates;
    level.Step(updates - 1);
    EXPECT_EQ(Movement(), "_OnGround");
    // The sprite's floor is touched in this update too, yet the ground is lost: it can end
    // InTheAir but not prolong _OnGround.
    level.Step();
    EXPECT_EQ(Movement(), "InTheAir");
    EXPECT_TRUE(player->inAir);
    level.Step();
    EXPECT_EQ(Movement(), "_OnGround") << "the sprite's floor takes it back";
}

TEST_F(PlayerLevel, BothDirectionsHeldWalkOnTheSpotFacingRight) {
    StandOnFloor();
    // Left alone comes first so that the player already faces left; facing right afterwards is
    // then a real change and not the starting value.
    level.Hold({kKeyLeft});
    level.Step();
    EXPECT_TRUE(player->facingLeft);
    EXPECT_TRUE(player->GetFlipHorizontalValue());
    EXPECT_EQ(player->moveX, -500);
    level.Hold({kKeyLeft, kKeyRight});
    level.Step();
    EXPECT_EQ(player->moveX, 0);
    EXPECT_TRUE(player->moving);
    EXPECT_FALSE(player->facingLeft);
}

TEST_F(PlayerLevel, TheSwapTogglesTheCharacterAndGroupOneUnderTheTimer) {
    level.Step();
    ASSERT_TRUE(player->firstActive);
    EXPECT_FALSE(CanCollide(*player, 1));
    EXPECT_EQ(timer->GetTextValue(), "Switch Ready");
    // The timer updates before the player in this layer: it counts from the next frame.
    level.Hold({kKeyC});
    level.Step();
    EXPECT_FALSE(player->firstActive);
    EXPECT_TRUE(CanCollide(*player, 1));
    EXPECT_TRUE(timer->coolingDown);
    // Updates 1 to 9 show "Cooling Down" and the tenth shows "Switch Ready". Holding C across that
    // moment proves that a timer becoming ready does not swap by itself.
    for (int update = 1; update <= 10; ++update) {
        level.Step();   // C stays held: it went down once
        EXPECT_EQ(timer->GetTextValue(), update < 10 ? "Cooling Down" : "Switch Ready") << "timer update " << update;
        EXPECT_FALSE(player->firstActive);
    }
    // C must be up for an update before it can go down anew; without this step the press below
    // would not count as a new one.
    level.Release();
    level.Step();
    level.Press({kKeyC});
    EXPECT_TRUE(player->firstActive);
    EXPECT_FALSE(CanCollide(*player, 1));
}

TEST(PlayerSwap, ASecondCIsRefusedUntilTheTimerIsReady) {
    // The frame (counted in timer updates after the swap) in which C goes down again.
    for (int update = 1; update <= 10; ++update) {
        SCOPED_TRACE(update);
        // A fresh level for each count keeps a refused press from affecting the next try.
        QuorrinLevel level;
        level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        auto* player = level.Add("player", TAV_NEW PlayerClass(), 0.0f, 0.0f);
        level.Step();
        level.Press({kKeyC});
        ASSERT_FALSE(player->firstActive);
        // The press below is itself one update, so only update - 1 idle ones go before it. For 10
        // that is nine idle updates; in the tenth the timer runs first and is ready when the
        // player reads C.
        level.Step(update - 1);
        level.Press({kKeyC});
        EXPECT_EQ(player->firstActive, update == 10);
    }
}

TEST_F(PlayerLevel, WithoutATimerNoSwapHappens) {
    level.Step();
    // Removed after a first update with the timer present, so the player has to notice its absence
    // at the time of the swap.
    level.Layer().RemoveGameObjectValue(timer);
    level.Press({kKeyC});
    EXPECT_TRUE(player->firstActive);
}

TEST_F(PlayerLevel, MissingPartnersOnlySkipTheirSteps) {
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type can be deduced.
    for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{timer, hitbox, menu, footstep, die}) {
        level.Layer().RemoveGameObjectValue(object);
    }
    StandOnFloor();
    // R shows that the update still gets as far as the respawn with its partners gone, while C
    // must be refused for lack of a timer.
    level.Hold({kKeyRight, kKeyC, kKeyR});
    level.Step(3);
    EXPECT_TRUE(player->respawning);
    EXPECT_TRUE(player->firstActive);
}

TEST_F(PlayerLevel, TheBlinkHidesThePlayerInItsFirstThreeUpdates) {
    std::vector<bool> visible;
    // Five updates reach past the blink, so one that went on or started again right away would
    // show up in the last two entries.
    for (int i = 0; i < 5; ++i) {
        level.Step();
        visible.push_back(player->GetVisibleValue());
    }
    EXPECT_EQ(visible, (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(PlayerLevel, WhilePausedNothingMovesButTheTimerCounts) {
    level.Step();
    // The swap comes before the pause so that the timer is already counting when the game stops.
    level.Press({kKeyC});
    ASSERT_TRUE(timer->coolingDown);
    level.Game().paused = true;
    const Math::Vector2D before = player->GetPositionValue();
    level.Hold({kKeyLeft, kKeyR});
    // Ten updates are exactly the length of the cooldown, and Left and R are held throughout to
    // show that neither is acted on.
    level.Step(10);
    EXPECT_FALSE(player->moving);
    EXPECT_FALSE(player->respawning);
    EXPECT_EQ(player->GetPositionValue().x, before.x);
    EXPECT_FALSE(timer->coolingDown);
}

TEST(PlayerConstruction, ScriptsWithoutArgumentsGetBothMachines) {
    QuorrinLevel level;   // the running game's pool and Lua host
    lua_State* L = luaL_newstate();
    Core::RefPtr<PlayerClass> made(TAV_NEW PlayerClass(L));
    // The Lua state is closed before the checks, so the machines must not depend on it after
    // construction.
    lua_close(L);
    ASSERT_TRUE(made->movementSM);
    ASSERT_TRUE(made->animationSM);
    EXPECT_EQ(made->movementSM->GetName(), "movementSM");
    EXPECT_EQ(made->animationSM->GetName(), "animationSM");
    // The indexes follow each machine's state order: 1 is _OnGround and 7 is S0, so a player
    // starts out standing.
    EXPECT_EQ(made->movementSM->GetInitial(), 1);
    EXPECT_EQ(made->animationSM->GetInitial(), 7);
    EXPECT_EQ(made->movementSM->GetOwner(), made.Get());
    // A clone runs its own copies on itself.
    Core::RefPtr<PlayerClass> copy(static_cast<PlayerClass*>(made->Clone()));
    ASSERT_TRUE(copy->animationSM);
    EXPECT_NE(copy->animationSM.Get(), made->animationSM.Get());
    // The owner is the object a machine acts on; a copy still owned by `made` would drive the
    // original from the clone's updates.
    EXPECT_EQ(copy->animationSM->GetOwner(), copy.Get());
    EXPECT_EQ(copy->movementSM->GetOwner(), copy.Get());
    EXPECT_EQ(copy->animationSM->GetStates().size(), 9u);
}

}  // namespace
}  // namespace Quorrin::testing

namespace Quorrin::testing {
namespace {

// Columns and rows describe the grid of the sheet and `frames` how many of its cells are used: the
// men's sheets have 8 by 9 cells, of which 4 are played.
Core::RefPtr<Tavrin::SpriteAnimation> Sheet(const char* file, int columns, int rows, int frames) {
    return Core::RefPtr<Tavrin::SpriteAnimation>(TAV_NEW Tavrin::SpriteAnimation(
        Core::String((std::string("Resources\\Animations\\") + file).c_str()), columns, rows, frames, 0.35f));
}

// The picture a player sees: the first man standing, then, after C, the second man and the spikes
// that only he sees. Written to $TAVRIN_SCREENSHOT_DIR as player_first.png and player_second.png.
TEST(PlayerPicture, TheSwapShowsTheSecondManAndHisSpikes) {
    QuorrinLevel level;
    auto* timer = level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
    timer->Initialize(Core::String(""), Core::String(""));
    auto* player = level.Add("player", TAV_NEW PlayerClass(), -60.0f, 0.0f);
    std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> animations;
    // Only index 2 gets the second man's sheet, so he appears on screen only if the player picks
    // that animation after the swap.
    for (int i = 0; i < 14; ++i) animations.push_back(Sheet(i == 2 ? "man2.png" : "man1.png", 8, 9, 4));
    player->SetAnimations(animations);
    auto* spike = level.Add("spike", TAV_NEW SpikeClass(), 60.0f, -48.0f);
    spike->SetAnimations({Sheet("spikes.png", 1, 1, 1)});
    level.Step(5);   // past the blink
    const std::vector<std::uint8_t> first = level.Runner().ReadPicture();
    level.Runner().Screenshot("player_first");
    level.Press({kKeyC});
    level.Step();
    const std::vector<std::uint8_t> second = level.Runner().ReadPicture();
    level.Runner().Screenshot("player_second");
    ASSERT_FALSE(first.empty());
    // The loop below indexes both pictures by the size of the first, so a difference in size has
    // to end the test here.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 2);
    // Something on screen changed: the man, and the spikes appearing at 40 % opacity.
    std::size_t changed = 0;
    // Counts bytes and not pixels: each differing byte adds 1, so at three bytes a pixel the limit
    // of 300 is reached by 100 pixels that change in every channel.
    for (std::size_t i = 0; i < first.size(); ++i) changed += first[i] != second[i];
    EXPECT_GT(changed, 300u);
}

}  // namespace
}  // namespace Quorrin::testing
