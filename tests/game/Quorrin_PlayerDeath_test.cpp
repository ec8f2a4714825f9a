// The death checks of the players, one table for all of them: each trigger on its own, in a fresh
// level holding every object the player's reset names, left as play left it; a row says for each
// player whether it dies, lives, or does not meet that trigger in its game. The players put
// different things back, so each player's level says what its death or its survival looks like.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_Boulders.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_HitZone.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Switches.h"
#include "game/Quorrin_Enemies.h"
#include "game/Quorrin_Screens.h"
#include "input/Internal_Keyboard.h"

namespace Quorrin::testing {
namespace {

// An object without a collision object reads as false here. An EXPECT_FALSE on the result
// therefore also passes for an object that has none, while an EXPECT_TRUE demands both the
// collision object and the group.
bool CanCollide(const Tavrin::GameObject& object, std::uint8_t group) {
    const Collision2D::DynamicObject* collision = object.GetCollisionObjectValue();
    return collision && collision->CanCollideWith(group) != 0;
}

// What a trigger reaches in a player's level, under that player's own names for it. A pointer is
// null where the player's level has no such thing; no row that player meets uses it.
struct DeathScene {
    // The scene holds references and plain pointers into a DeathLevel and owns nothing, so it must
    // not outlive the DeathLevel whose Scene made it.
    QuorrinLevel& level;
    Tavrin::GameObject& player;
    // The rows that change the player's height pass this x back in, so that they move the player
    // in y alone. A Scene whose player does not stand at 100 must give its own value, as the third
    // and fourth players' do.
    float x = 100.0f;                          // where the player stands
    Tavrin::GameObject* tiles = nullptr;       // a tile map under the player
    // Only the first player's Scene fills this in. Its row lists this map first with no segments
    // and the tiles with segment 4 second, and the player must live: a deadly tile in the second
    // result does not count for it.
    Tavrin::GameObject* otherTiles = nullptr;  // another tile map, met first
    Tavrin::GameObject* spikes = nullptr;      // a sprite whose segments the player meets
    // Null for the fourth player, whose column is n in each row that touches the hit zone.
    Tavrin::GameObject* hitbox = nullptr;      // the player's hit zone
    // Null for the fourth player as well. The three rows that name the enemy are n in its column.
    Tavrin::GameObject* enemy = nullptr;
    Tavrin::GameObject* girl = nullptr;        // the second player's companion
};

// kNotMet is no verdict: the test skips such a row for that player, so it says nothing about
// survival. Use kLives where the player must be shown to survive the trigger.
enum class Fate { kDies, kLives, kNotMet };
// One-letter names keep the four fates of a row lined up under the column numbers. The lower-case
// n makes the skipped cells stand out from the D and L that are really run.
constexpr Fate D = Fate::kDies;
constexpr Fate L = Fate::kLives;
constexpr Fate n = Fate::kNotMet;

// One column per player, in the order PlayerClass, Player2Class, Player3Class, Player4Class (the
// fourth player in its playing phase, after the fall and the friend's arrival).
constexpr int kPlayers = 4;

// One row of the table. The trigger runs on a level that Prepare has already built, changes one
// thing in it, and leaves it to the next frame to act on the change.
struct DeathCase {
    const char* what;
    std::function<void(DeathScene&)> trigger;
    // Indexed by DeathLevel<P>::kColumn. A row written with fewer than four fates still compiles,
    // and the missing ones silently become kDies, the enumerator with the value 0.
    Fate fates[kPlayers];
    // Handed to Prepare, where only the third player's level uses it; the others stand at a fixed
    // place and ignore it. Rows that leave it out get 100.
    float x = 100.0f;   // where the player stands: the third player's deaths end at x 5272
};

void Hold(DeathScene& s, int key) { s.level.Hold({key}); }
// The menu is looked up by its name and used without a null check, so each player's Prepare has to
// add a PauseClass called "menu". That is why DeathScene needs no pointer for it.
void ChooseTheMenusCheckpoint(DeathScene&) { Find<PauseClass>("menu")->restartChosen = true; }

// Built at the first call and then shared by the four typed tests. The triggers capture nothing
// and reach the level through the scene they are given, apart from the menu, which is found by
// name, so no row leaves anything behind in the table. A new row needs a fate for each player,
// with n wherever that player's scene holds a null pointer the trigger would use.
const std::vector<DeathCase>& DeathCases() {
    static const std::vector<DeathCase> cases = {
        //                                                                          1  2  3  4
        {"tile 4 under the player",
         [](DeathScene& s) { s.level.Touch(s.player).tileMaps = {{s.tiles, {4}}}; }, {D, D, D, L}},
        {"tile 4 only in the second tile-map result",
         [](DeathScene& s) { s.level.Touch(s.player).tileMaps = {{s.otherTiles, {}}, {s.tiles, {4}}}; }, {L, n, n, n}},
        {"tile 3 (the vine's) under the player",
         [](DeathScene& s) { s.level.Touch(s.player).tileMaps = {{s.tiles, {3}}}; }, {n, n, n, D}},
        {"tile 5 under the player",
         [](DeathScene& s) { s.level.Touch(s.player).tileMaps = {{s.tiles, {5}}}; }, {n, L, D, D}},
        {"tile 5 after another under the player",
         [](DeathScene& s) { s.level.Touch(s.player).tileMaps = {{s.tiles, {2, 5}}}; }, {D, n, n, n}},
        {"tile 4 under the girl",
         [](DeathScene& s) { s.level.Touch(*s.girl).tileMaps = {{s.tiles, {4}}}; }, {n, D, n, n}},
        {"sprite segment 4",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.spikes, {4}}}; }, {D, D, D, D}},
        {"sprite segment 4 on the hitbox",
         [](DeathScene& s) { s.level.Touch(*s.hitbox).sprites = {{s.spikes, {4}}}; }, {D, D, D, n}},
        {"sprite segment 4 on the girl",
         [](DeathScene& s) { s.level.Touch(*s.girl).sprites = {{s.spikes, {1, 4}}}; }, {n, D, n, n}},
        {"sprite segment 5",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.spikes, {5}}}; }, {n, L, D, n}},
        {"sprite segment 5 after another",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.spikes, {2, 5}}}; }, {D, n, n, n}},
        {"sprite segment 5 after a floor",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.spikes, {1, 5}}}; }, {n, n, n, D}},
        {"a harmless sprite segment",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.spikes, {1, 3}}}; }, {L, n, n, n}},
        {"a sprite's floor",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.spikes, {1}}}; }, {n, n, n, L}},
        {"the player touches the enemy",
         [](DeathScene& s) { s.level.Touch(s.player).sprites = {{s.enemy, {}}}; }, {D, D, L, n}},
        {"the hitbox touches the enemy",
         [](DeathScene& s) { s.level.Touch(*s.hitbox).sprites = {{s.enemy, {}}}; }, {D, D, n, n}},
        {"the girl touches the enemy",
         [](DeathScene& s) { s.level.Touch(*s.girl).sprites = {{s.enemy, {}}}; }, {n, L, n, n}},
        {"a static circle 3",
         [](DeathScene& s) { s.level.Touch(s.player).staticCircles = {3}; }, {n, n, L, n}},
        {"a static circle 4",
         [](DeathScene& s) { s.level.Touch(s.player).staticCircles = {4}; }, {L, L, D, D}},
        {"a static circle 4 on the hitbox",
         [](DeathScene& s) { s.level.Touch(*s.hitbox).staticCircles = {2, 4}; }, {n, n, D, n}},
        {"a static circle 5",
         [](DeathScene& s) { s.level.Touch(s.player).staticCircles = {5}; }, {n, n, n, L}},
        {"just below y -715",
         [](DeathScene& s) { s.player.SetOldPositionXYValue(s.x, -715.5f); }, {D, D, n, n}},
        {"y exactly -715",
         [](DeathScene& s) { s.player.SetOldPositionXYValue(s.x, -715.0f); }, {L, L, n, n}},
        {"just below y 30",
         [](DeathScene& s) { s.player.SetOldPositionXYValue(s.x, 29.5f); }, {n, n, n, D}},
        {"R held", [](DeathScene& s) { Hold(s, kKeyR); }, {D, D, D, D}},
        {"the pause menu's checkpoint entry", ChooseTheMenusCheckpoint, {D, D, D, D}},
        {"the restart button", [](DeathScene& s) { s.level.Game().restartFromCheckpoint = true; }, {D, L, n, L}},
        {"R held just short of x 5272", [](DeathScene& s) { Hold(s, kKeyR); }, {n, n, D, n}, 5271.0f},
        {"R held at x 5272", [](DeathScene& s) { Hold(s, kKeyR); }, {n, n, L, n}, 5272.0f},
        {"a static circle 4 past x 5272",
         [](DeathScene& s) { s.level.Touch(s.player).staticCircles = {4}; }, {n, n, L, n}, 6000.0f},
    };
    return cases;
}

// The first three players as play leaves them: past their first moment, standing, with a
// checkpoint at (1234, 56) to go back to.
template <class P>
void StandingPastItsStart(P& player) {
    // The values set here are the opposite of, or far from, what a death leaves behind: Check
    // wants firstActive true, animation 0 and a player moved to the checkpoint. Were they left at
    // their reset values, a death that restored nothing would look the same as one that did.
    player.firstActive = false;
    player.checkpointX = 1234;
    player.checkpointY = 56;
    // Any index other than 0 would serve, because Check takes 0 as the sign that the reset ran.
    player.SetCurrentAnimationIndexValue(3, false);
}

// Each player's level for one trigger: Prepare builds it and leaves it as play left it; Check
// reads it after the frame in which the trigger acted.
template <class P>
struct DeathLevel;

// What the typed test needs from each specialisation: kColumn and kName, then Prepare, Scene and
// Check called in that order. The object pointers are null until Prepare has run. This player's
// reset touches the most objects, so its Check is the longest.
template <>
struct DeathLevel<PlayerClass> {
    // Must agree with the column order of DeathCase::fates; a wrong number would judge this player
    // by another's fates.
    static constexpr int kColumn = 0;
    static constexpr const char* kName = "PlayerClass";

    // The place asked for is ignored: the player stands at 100, which is also DeathScene's default
    // x. The method must return void, since the ASSERT macros leave it with a plain return.
    void Prepare(float) {
        level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
        player = level.Add("player", TAV_NEW PlayerClass(), 100.0f, 0.0f, true, true);
        player->SetAnimations(QuorrinLevel::Animations(14));
        hitbox = level.AddNamed<HitZone>("hitClass", "hitbox", 100.0f, 0.0f);
        // A failure leaves Prepare only. The test looks for it with HasFatalFailure before it
        // calls Scene, so no trigger runs on a half-built level.
        ASSERT_NE(hitbox, nullptr);
        menu = level.Add("menu", TAV_NEW PauseClass(), 0.0f, 0.0f, false);
        level.AddSound("footstep1", "level_bgm.ogg");
        // Kept in a member, unlike the footstep, because Check reads whether it plays as a second
        // sign of death beside the respawning flag.
        die = level.AddSound("die1", "level_bgm.ogg");
        ground = level.Add("ground", TAV_NEW LadderClass(), 0.0f, -40.0f);
        ladder = level.Add("ladder", TAV_NEW LadderClass(), 0.0f, -40.0f);
        // The spike stands 700 away from the player. The rows do not move the player to it; they
        // name it as a contact through Touch, so its place does not matter to them.
        spike = level.Add("spike", TAV_NEW Tavrin::Sprite(), 800.0f, 0.0f);
        wall = level.Add("wall", TAV_NEW Tavrin::Sprite(), 900.0f, 0.0f);
        wall2 = level.Add("wall2", TAV_NEW Tavrin::Sprite(), 950.0f, 0.0f);
        // The boulders start between x 10 and 40, far from the places Check expects after a death.
        // The first goes from (10, 10) to (1847, -261), so a boulder that was not put back cannot
        // be mistaken for one that was.
        boulder = level.Add("boulder", TAV_NEW Tavrin::Sprite(), 10.0f, 10.0f);
        boulder1 = level.Add("boulder1", TAV_NEW Tavrin::Sprite(), 20.0f, 10.0f);
        boulder2 = level.Add("boulder2", TAV_NEW Boulder(rows::kboulderClass), 30.0f, 10.0f);
        sboulder = level.Add("sboulder", TAV_NEW Tavrin::Sprite(), 40.0f, 10.0f);
        enemy = level.Add("enemy", TAV_NEW enemy1Class(), 2000.0f, 10.0f);
        switch2 = level.Add("switch2", TAV_NEW SwitchClass(), 60.0f, 10.0f);
        switch1 = level.Add("switch1", TAV_NEW RepeatingSwitch(rows::kSwitch1Class), 70.0f, 10.0f);
        placeholder = level.Add("placeholder", TAV_NEW Tavrin::Sprite(), 80.0f, 10.0f, false);
        for (Tavrin::Sprite* sprite : std::initializer_list<Tavrin::Sprite*>{switch1, switch2}) {
            sprite->SetAnimations(QuorrinLevel::Animations(2));
        }
        // The objects' first frame passes before anything below is changed. After Prepare the test
        // runs a single frame, the one the trigger acts in, so what Check finds is the changed
        // state plus that frame.
        level.Step();
        // The level as play left it: walls opened, switches pressed, the second character active.
        for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{wall, wall2, placeholder}) {
            // Any opacity other than 1 would do, as 1 is what Check expects once the reset has
            // run.
            object->SetOpacityValue(0.25f);
        }
        switch2->activated = true;
        switch2->SetCurrentAnimationIndexValue(1, false);
        switch1->SetCurrentAnimationIndexValue(1, false);
        // Each of these four settings is the reverse of what Check wants after a death: group 5
        // back on for boulder2, groups 3 and 6 back on for the player, and group 1 off again.
        SetCanCollide(boulder2, 5, false);
        SetCanCollide(player, 3, false);
        SetCanCollide(player, 6, false);
        SetCanCollide(player, 1, true);
        StandingPastItsStart(*player);
    }

    DeathScene Scene() {
        // x keeps its default of 100, which matches where Prepare put the player. The girl stays
        // null, and the rows about her are n in this column.
        DeathScene scene{level, *player};
        scene.tiles = ground;
        scene.otherTiles = ladder;
        scene.spikes = spike;
        scene.hitbox = hitbox;
        scene.enemy = enemy;
        return scene;
    }

    // A surviving player is judged by the first four lines alone; the state of walls, boulders and
    // switches is read only after a death.
    void Check(bool dies) {
        EXPECT_EQ(player->respawning, dies);
        EXPECT_EQ(die->IsPlayingValue(), dies);
        // This and the menu's flag must be false whatever the fate. The rows that raise them both
        // kill this player, so false here means the death used the request up; left standing, it
        // could ask for another restart in a later frame.
        EXPECT_EQ(level.Game().restartFromCheckpoint, false);
        EXPECT_EQ(menu->restartChosen, false);
        if (!dies) return;
        // At the checkpoint (the frame's physics step has moved it a little since).
        EXPECT_NEAR(player->GetPositionValue().x, 1234.0f, 1.0f);
        EXPECT_NEAR(player->GetPositionValue().y, 56.0f, 1.0f);
        // Prepare set this to false, so true can only come from what happened after it.
        EXPECT_TRUE(player->firstActive);
        EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 0);
        EXPECT_FALSE(CanCollide(*player, 1));
        EXPECT_TRUE(CanCollide(*player, 3));
        EXPECT_TRUE(CanCollide(*player, 6));
        EXPECT_TRUE(CanCollide(*boulder2, 5));
        for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{wall, wall2, placeholder}) {
            EXPECT_EQ(object->GetOpacityValue(), 1.0f) << object->GetNameValue().c_str();
        }
        // These places are compared exactly, unlike the player's own, which is allowed a
        // difference of 1 because the physics step has already moved it.
        const std::pair<Tavrin::GameObject*, Math::Vector2D> places[] = {
            {boulder, {1847.0f, -261.0f}}, {boulder1, {1650.0f, 3.0f}}, {boulder2, {3609.0f, 276.0f}},
            {sboulder, {4358.0f, 6.0f}}, {enemy, {3218.0f, 5.0f}}};
        for (const auto& [object, place] : places) {
            EXPECT_EQ(object->GetPositionValue().x, place.x) << object->GetNameValue().c_str();
            EXPECT_EQ(object->GetPositionValue().y, place.y) << object->GetNameValue().c_str();
        }
        EXPECT_FALSE(switch2->activated);
        EXPECT_EQ(switch2->GetCurrentAnimationIndexValue(), 0);
        EXPECT_EQ(switch1->GetCurrentAnimationIndexValue(), 0);
        // The hit zone follows the player to its new place at its own next update.
        level.Release();
        // In the row that holds R, the key has been let go before this second frame, so the key
        // itself cannot bring about another death here.
        level.Step();
        EXPECT_NEAR(hitbox->GetPositionValue().x, player->GetPositionValue().x, 1.0f);
        // No second death while the player waits for the camera.
        EXPECT_TRUE(player->respawning);
    }

    // The level belongs to this object, so a new DeathLevel for each row also means a new level,
    // with none of the earlier row's contacts or changes in its members.
    QuorrinLevel level;
    PlayerClass* player = nullptr;
    HitZone* hitbox = nullptr;
    PauseClass* menu = nullptr;
    Tavrin::Sound* die = nullptr;
    LadderClass* ground = nullptr;
    LadderClass* ladder = nullptr;
    Tavrin::Sprite* spike = nullptr;
    Tavrin::Sprite *wall = nullptr, *wall2 = nullptr, *boulder = nullptr, *boulder1 = nullptr, *sboulder = nullptr,
                   *placeholder = nullptr;
    Boulder* boulder2 = nullptr;
    enemy1Class* enemy = nullptr;
    SwitchClass* switch2 = nullptr;
    RepeatingSwitch* switch1 = nullptr;
};

// The objects every update of the second and third players uses: the swap timer, the player,
// "hitbox", the pause menu "menu" and the footstep sound.
template <class P>
P* AddPlayerAndPartners(QuorrinLevel& level, int animations, float x, PauseClass*& menu) {
    // Shared by the second and third players' levels. The caller still has to add its tile map,
    // spike, enemy and the objects its reset names, and then run the first frame itself.
    timerClass* timer = level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
    timer->Initialize(Core::String(""), Core::String(""));
    P* player = level.Add("player", TAV_NEW P(), x, 0.0f, true, true);
    player->SetAnimations(QuorrinLevel::Animations(animations));
    // A plain sprite here, where the first player's level has a real HitZone. It starts at the
    // player's x and is not returned: Scene fetches it by its name, so the name must stay as it
    // is.
    level.Add("hitbox", TAV_NEW Tavrin::Sprite(), x, 0.0f);
    // The menu comes back through the reference parameter, which fills the caller's own member;
    // Check reads its restartChosen later.
    menu = level.Add("menu", TAV_NEW PauseClass(), 0.0f, 0.0f, false);
    level.AddSound("footstep1", "level_bgm.ogg");
    return player;
}

// The second player's level adds the girl, whose own contacts can kill the player, and a floor
// that crumbles. A survivor is checked here too, for signs that a reset ran without a death.
template <>
struct DeathLevel<Player2Class> {
    static constexpr int kColumn = 1;
    static constexpr const char* kName = "Player2Class";

    void Prepare(float) {
        // The x of 100 equals DeathScene's default, so Scene does not need to pass one.
        player = AddPlayerAndPartners<Player2Class>(level, 12, 100.0f, menu);
        lover = level.Add("lover", TAV_NEW LoverClass(), 130.0f, 0.0f);
        lover->SetAnimations(QuorrinLevel::Animations(2));
        // Kept by pointer because a second object named "ground" is added further down; looking
        // this one up by name could give the other.
        tiles = level.Add("ground", TAV_NEW LadderClass(), 0.0f, -40.0f);
        spike = level.Add("spike", TAV_NEW Tavrin::Sprite(), 800.0f, 0.0f);
        enemy = level.Add("enemy", TAV_NEW Tavrin::Sprite(), 2000.0f, 0.0f);
        wall = level.Add("wall", TAV_NEW Tavrin::Sprite(), 900.0f, 0.0f);
        wall1 = level.Add("wall1", TAV_NEW Tavrin::Sprite(), 950.0f, 0.0f);
        boulder = level.Add("boulder", TAV_NEW Tavrin::Sprite(), 10.0f, 10.0f);
        boulder1 = level.Add("boulder1", TAV_NEW Tavrin::Sprite(), 20.0f, 10.0f);
        switch1 = level.Add("switch1", TAV_NEW RepeatingSwitch(rows::kSwitch2Class), 3000.0f, 10.0f);
        switch2 = level.Add("switch2", TAV_NEW RepeatingSwitch(rows::kSwitch2Class), 3100.0f, 10.0f);
        switch3 = level.Add("switch3", TAV_NEW Switch21Class(), 3200.0f, 10.0f);
        // The floor that crumbles shares its name with the tile map: the reset asks for it by name.
        ground = level.Add("ground", TAV_NEW Tavrin::Sprite(), 3300.0f, 10.0f);
        crumb = level.Add("crumb", TAV_NEW Tavrin::Sprite(), 3300.0f, 10.0f, false);
        for (Tavrin::Sprite* sprite : std::initializer_list<Tavrin::Sprite*>{switch1, switch2, switch3, crumb, ground}) {
            sprite->SetAnimations(QuorrinLevel::Animations(2));
        }
        // The first frame runs while everything is still as built; the changes that imitate play
        // come after it, so that this frame cannot act on them.
        level.Step();
        // The level as play left it.
        for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{wall, wall1}) {
            object->SetOpacityValue(0.0f);
        }
        for (Tavrin::Sprite* plate : std::initializer_list<Tavrin::Sprite*>{switch1, switch2, switch3}) {
            plate->SetCurrentAnimationIndexValue(1, false);
        }
        // The flag is separate from the plate's animation index set above, and Check reads both,
        // since a reset could restore one and forget the other.
        switch3->activated = true;
        // The floor is left both invisible and at opacity 0, two properties the reset must restore
        // separately. The crumbling sprite is likewise hidden and playing, where Check wants it
        // visible and stopped.
        ground->SetVisibleValue(false);
        ground->SetOpacityValue(0.0f);
        crumb->SetVisibleValue(false);
        crumb->PlayValue(true);
        // The girl loses groups 10 and 13 and the player group 11, while the player gains group 1.
        // Check expects all four turned round again after a death.
        SetCanCollide(lover, 10, false);
        SetCanCollide(lover, 13, false);
        SetCanCollide(player, 11, false);
        SetCanCollide(player, 1, true);
        StandingPastItsStart(*player);
    }

    DeathScene Scene() {
        DeathScene scene{level, *player};
        scene.tiles = tiles;
        scene.spikes = spike;
        // AddPlayerAndPartners made this sprite without handing it back, hence the lookup by name.
        scene.hitbox = Find<Tavrin::Sprite>("hitbox");
        scene.enemy = enemy;
        scene.girl = lover;
        return scene;
    }

    void Check(bool dies) {
        EXPECT_EQ(player->respawning, dies);
        EXPECT_FALSE(menu->restartChosen && dies);
        // Survival has to mean that nothing was reset, not just that the player is not respawning.
        // firstActive and switch3 still hold the values Prepare gave them, and a reset would have
        // turned both over.
        if (!dies) {
            EXPECT_FALSE(player->firstActive);
            EXPECT_TRUE(switch3->activated) << "nothing was put back";
            return;
        }
        EXPECT_FALSE(menu->restartChosen);
        // From x 100 to 1234 is far more than the tolerance of 1, which only makes room for the
        // movement within the frame.
        EXPECT_NEAR(player->GetPositionValue().x, 1234.0f, 1.0f);
        EXPECT_NEAR(player->GetPositionValue().y, 56.0f, 1.0f);
        // The girl comes back 510 above the checkpoint.
        EXPECT_EQ(lover->GetPositionValue().y, 566.0f);
        EXPECT_TRUE(player->firstActive);
        EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 0);
        EXPECT_FALSE(CanCollide(*player, 1));
        EXPECT_TRUE(CanCollide(*player, 11));
        EXPECT_TRUE(CanCollide(*lover, 10));
        EXPECT_TRUE(CanCollide(*lover, 13));
        EXPECT_EQ(wall->GetOpacityValue(), 1.0f);
        EXPECT_EQ(wall1->GetOpacityValue(), 1.0f);
        // Prepare put the boulders at (10, 10) and (20, 10), so these exact places can only be the
        // reset's.
        EXPECT_EQ(boulder->GetPositionValue().x, 827.0f);
        EXPECT_EQ(boulder->GetPositionValue().y, -401.0f);
        EXPECT_EQ(boulder1->GetPositionValue().x, 2361.0f);
        EXPECT_EQ(boulder1->GetPositionValue().y, -405.0f);
        for (Tavrin::Sprite* plate : std::initializer_list<Tavrin::Sprite*>{switch1, switch2, switch3}) {
            EXPECT_EQ(plate->GetCurrentAnimationIndexValue(), 0) << plate->GetNameValue().c_str();
        }
        EXPECT_FALSE(switch3->activated);
        // Visibility and opacity are asked for one by one, because Prepare changed them one by
        // one.
        EXPECT_TRUE(ground->GetVisibleValue());
        EXPECT_EQ(ground->GetOpacityValue(), 1.0f);
        EXPECT_TRUE(crumb->GetVisibleValue());
        // Prepare started this animation, so finding it stopped shows that the reset halted it and
        // did more than make the sprite visible.
        EXPECT_FALSE(crumb->GetAnimationNode()->IsPlaying());
    }

    QuorrinLevel level;
    Player2Class* player = nullptr;
    PauseClass* menu = nullptr;
    LoverClass* lover = nullptr;
    LadderClass* tiles = nullptr;
    Tavrin::Sprite *spike = nullptr, *enemy = nullptr, *wall = nullptr, *wall1 = nullptr, *boulder = nullptr,
                   *boulder1 = nullptr, *ground = nullptr, *crumb = nullptr;
    RepeatingSwitch *switch1 = nullptr, *switch2 = nullptr;
    Switch21Class* switch3 = nullptr;
};

// The one level that uses the row's x, since this player's deaths depend on where it stands. Its
// death is recognised by where the player ends up, because respawning must stay false whatever the
// fate.
template <>
struct DeathLevel<Player3Class> {
    static constexpr int kColumn = 2;
    static constexpr const char* kName = "Player3Class";

    // In the row "R held at x 5272" the player is built at 5272 and has to live; one unit to the
    // left, at 5271, the same key has to kill it. The value is stored in standX as well, so that
    // Scene reports the same place.
    void Prepare(float x) {
        player = AddPlayerAndPartners<Player3Class>(level, 14, x, menu);
        standX = x;
        tiles = level.Add("ground", TAV_NEW LadderClass(), 0.0f, -40.0f);
        spike = level.Add("spike", TAV_NEW Tavrin::Sprite(), 800.0f, 0.0f);
        enemy = level.Add("enemy", TAV_NEW Tavrin::Sprite(), 2000.0f, 0.0f);
        wall = level.Add("wall", TAV_NEW Tavrin::Sprite(), 900.0f, 0.0f);
        wall1 = level.Add("wall1", TAV_NEW Tavrin::Sprite(), 950.0f, 0.0f);
        teleporter = level.Add("teleporterin", TAV_NEW Tavrin::Sprite(), 960.0f, 0.0f, false);
        boulder = level.Add("boulder", TAV_NEW Boulder(rows::kboulder3Class), 10.0f, 100.0f);
        boulder1 = level.Add("boulder1", TAV_NEW Boulder(rows::kboulder3Class), 20.0f, 100.0f);
        boulder2 = level.Add("boulder2", TAV_NEW Boulder(rows::kboulder3Class), 30.0f, 100.0f);
        boulder3 = level.Add("boulder3", TAV_NEW Boulder(rows::kboulder3Class), 40.0f, 100.0f);
        plate = level.Add("switch", TAV_NEW Switch3Class(), 3000.0f, 10.0f);
        plate->SetAnimations(QuorrinLevel::Animations(2));
        level.Step();
        for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{wall, wall1, teleporter}) {
            object->SetOpacityValue(0.0f);
        }
        // Check wants group 11 switched on again for all four boulders, so it is switched off here
        // for the same list.
        for (Tavrin::GameObject* object : Boulders()) SetCanCollide(object, 11, false);
        SetCanCollide(player, 11, false);
        SetCanCollide(player, 3, false);
        SetCanCollide(player, 6, false);
        SetCanCollide(player, 1, true);
        plate->activated = true;
        plate->SetCurrentAnimationIndexValue(1, false);
        // Of the four boulders, only this one has its respawn flags changed. Both are set to the
        // reverse of what Check expects after the reset.
        boulder2->respawnArmed = false;
        boulder2->respawnDone = true;
        StandingPastItsStart(*player);
    }

    DeathScene Scene() {
        // standX is passed in place of the default, so that a trigger which moves the player by
        // the scene's x would keep it on its own side of 5272.
        DeathScene scene{level, *player, standX};
        scene.tiles = tiles;
        scene.spikes = spike;
        scene.hitbox = Find<Tavrin::Sprite>("hitbox");
        scene.enemy = enemy;
        return scene;
    }

    // Prepare and Check go through the same list, so a boulder added here is both disturbed and
    // checked.
    std::vector<Tavrin::GameObject*> Boulders() const { return {boulder, boulder1, boulder2, boulder3}; }

    void Check(bool dies) {
        EXPECT_FALSE(player->respawning) << "this player never waits for the camera";
        // Put back 50 short of the checkpoint.
        const bool back = std::abs(player->GetPositionValue().x - 1184.0f) < 1.0f;
        // The checkpoint's 1234 less 50 gives 1184. The survivors of this column stand at 100,
        // 5272 or 6000, none of them near it, so the position alone tells death from survival.
        EXPECT_EQ(back, dies);
        if (!dies) return;
        EXPECT_NEAR(player->GetPositionValue().y, 56.0f, 1.0f);
        EXPECT_FALSE(menu->restartChosen);
        EXPECT_TRUE(player->firstActive);
        EXPECT_FALSE(CanCollide(*player, 1)) << "the first character is active again";
        EXPECT_EQ(player->GetCurrentAnimationIndexValue(), 0);
        for (std::uint8_t group : {3, 6, 11}) EXPECT_TRUE(CanCollide(*player, group)) << int(group);
        for (Tavrin::GameObject* object : Boulders()) {
            EXPECT_TRUE(CanCollide(*object, 11)) << object->GetNameValue().c_str();
        }
        for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{wall, wall1, teleporter}) {
            EXPECT_EQ(object->GetOpacityValue(), 1.0f) << object->GetNameValue().c_str();
        }
        // The boulders started between x 10 and 40 at y 100, so none of these places can be left
        // over from Prepare.
        const std::pair<Tavrin::GameObject*, Math::Vector2D> places[] = {
            {boulder, {312.0f, -400.0f}}, {boulder1, {305.0f, -79.0f}}, {boulder2, {770.0f, -398.0f}},
            {boulder3, {567.0f, -70.0f}}};
        for (const auto& [object, place] : places) {
            // The boulders have no body here, so they stay where they were put.
            EXPECT_EQ(object->GetPositionValue().x, place.x) << object->GetNameValue().c_str();
            EXPECT_EQ(object->GetPositionValue().y, place.y) << object->GetNameValue().c_str();
        }
        EXPECT_FALSE(plate->activated);
        EXPECT_EQ(plate->GetCurrentAnimationIndexValue(), 0);
        // Both flags are read because Prepare turned both over; a reset that restored just one
        // would leave the boulder in a mixed state.
        EXPECT_TRUE(boulder2->respawnArmed);
        EXPECT_FALSE(boulder2->respawnDone);
    }

    QuorrinLevel level;
    Player3Class* player = nullptr;
    PauseClass* menu = nullptr;
    float standX = 100.0f;
    LadderClass* tiles = nullptr;
    Tavrin::Sprite *spike = nullptr, *enemy = nullptr, *wall = nullptr, *wall1 = nullptr, *teleporter = nullptr;
    Boulder *boulder = nullptr, *boulder1 = nullptr, *boulder2 = nullptr, *boulder3 = nullptr;
    Switch3Class* plate = nullptr;
};

// The fourth level in its playing phase: landed, joined by the friend, past the blink, standing at
// x 900 with its checkpoint at (1234, 400). Its first ladder serves as the tile map under it, its
// second as the sprite it meets.
template <>
struct DeathLevel<Player4Class> {
    static constexpr int kColumn = 3;
    static constexpr const char* kName = "Player4Class";

    // The playing phase is reached by running the level through its fall and landing, with the
    // friend's arrival set by hand. The order matters: the landing has to be over before the
    // friend counts as arrived, and the checkpoint is set after the blink.
    void Prepare(float) {
        level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false)->Initialize(Core::String(""), Core::String(""));
        player = level.Add("player", TAV_NEW Player4Class(), 266.0f, 6259.0f, true, true);
        player->SetAnimations(QuorrinLevel::Animations(14));
        auto* companion = level.Add("friend", TAV_NEW Friend_Class(), 0.0f, 0.0f, false);
        companion->SetAnimations(QuorrinLevel::Animations(2));
        // Added at y 380 and lifted to 5700 further down, before the first frame runs.
        auto* camera = level.Add("camera0", TAV_NEW Camera4Class(), 500.0f, 380.0f, false);
        menu = level.Add("menu", TAV_NEW PauseClass(), 0.0f, 0.0f, false);
        level.AddSound("footstep1", "level_bgm.ogg");
        ladder = level.Add("ladder", TAV_NEW LadderClass(), 1000.0f, 200.0f);
        ladder1 = level.Add("ladder1", TAV_NEW LadderClass(), 1500.0f, 200.0f);
        level.Add("ladder2", TAV_NEW LadderClass(), 2000.0f, 200.0f);
        level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope3Class), 3300.0f, 640.0f);
        // The camera already risen: the fall acts from the first update; three updates of fall,
        // then the landing on a static floor.
        camera->SetPositionXYValue(500.0f, 5700.0f);
        level.Step(3);
        // Reports a static segment under the player, which is what ends the fall in the next
        // frame. The player has not really reached a floor.
        level.Touch(*player).staticSegments = {0};
        level.Step();
        // If the fall has not ended, the rows would be judged in the wrong phase, so Prepare gives
        // up here and the test stops.
        ASSERT_FALSE(player->fallActive);
        companion->arrived = true;
        level.Step(5);   // past the blink
        player->SetOldPositionXYValue(900.0f, 30.0f);   // exactly 30 survives
        // The player waits at (900, 400) when the trigger acts, level with this checkpoint. In
        // most rows it is therefore the x, 334 further on, that shows the return.
        player->checkpointX = 1234;
        player->checkpointY = 400;
        level.Step();
        // This frame ran at exactly 30, so a limit that included 30 would be caught here; the
        // table's 29.5 row covers the other side.
        ASSERT_FALSE(player->respawning);
        // Moves the player well clear of the limit at 30, so that height kills it only in the row
        // that lowers it on purpose.
        player->SetOldPositionXYValue(900.0f, 400.0f);
    }

    DeathScene Scene() {
        // 900 is where Prepare leaves the player, and the height row passes it back. The hit zone,
        // enemy and girl stay null; rows that need them are n in the fourth column.
        DeathScene scene{level, *player, 900.0f};
        scene.tiles = ladder;
        scene.spikes = ladder1;
        return scene;
    }

    // Unlike the other players' checks, this one looks at no other object of the level: only the
    // flags and the player's position decide.
    void Check(bool dies) {
        EXPECT_EQ(player->respawning, dies);
        EXPECT_FALSE(menu->restartChosen);
        if (!dies) return;
        EXPECT_NEAR(player->GetPositionValue().x, 1234.0f, 1.0f);
        EXPECT_NEAR(player->GetPositionValue().y, 400.0f, 1.0f);
        // While the camera pans back the player is not put back again, and its machine waits.
        player->SetOldPositionXYValue(1300.0f, 400.0f);
        level.Step();
        // The player was moved by hand to 1300 before this frame. Had it been put back a second
        // time it would be at 1234 again, 66 away.
        EXPECT_NEAR(player->GetPositionValue().x, 1300.0f, 1.0f);
    }

    QuorrinLevel level;
    Player4Class* player = nullptr;
    PauseClass* menu = nullptr;
    LadderClass *ladder = nullptr, *ladder1 = nullptr;
};

// The fixture is empty because one test goes through many rows and each needs its own level; a
// level held here would be shared by all the rows of a player.
template <class P>
class PlayerDeath : public ::testing::Test {};

// GoogleTest calls GetName for each type in the list, so a failing test is listed under its
// player's class name and not under a bare number.
struct PlayerName {
    template <class P>
    static std::string GetName(int) {
        return DeathLevel<P>::kName;
    }
};

using Players = ::testing::Types<PlayerClass, Player2Class, Player3Class, Player4Class>;
// The order of the type list affects only the order of the runs, since each player finds its
// column through kColumn.
TYPED_TEST_SUITE(PlayerDeath, Players, PlayerName);

// For each row the player meets: build a new level, let the trigger change it, run one frame, then
// read the outcome. The rows of one player share a single test, so a failed EXPECT is reported and
// the remaining rows still run.
TYPED_TEST(PlayerDeath, EveryTriggerKillsOrSparesThePlayerAsItsColumnSays) {
    int met = 0;
    for (const DeathCase& c : DeathCases()) {
        const Fate fate = c.fates[DeathLevel<TypeParam>::kColumn];
        if (fate == Fate::kNotMet) continue;
        ++met;
        SCOPED_TRACE(c.what);
        // Local to the loop, so the previous row's level is destroyed before the next one is
        // built. The lookups by name depend on that, because each level uses the same names.
        DeathLevel<TypeParam> world;
        world.Prepare(c.x);
        // A failed ASSERT inside Prepare returns from Prepare alone, so it has to be asked for
        // here. The whole test ends, not just the row.
        if (this->HasFatalFailure()) return;
        DeathScene scene = world.Scene();
        c.trigger(scene);
        // Exactly one frame: the trigger only sets contacts, keys, flags or a position, and the
        // death happens when the objects update.
        world.level.Step();
        // Rows marked kNotMet were skipped above, so a fate that is not kDies can only be kLives
        // here.
        world.Check(fate == Fate::kDies);
    }
    // Without this, a column with nothing but n, or an empty table, would pass without a single
    // level having been run.
    EXPECT_GT(met, 0);
}

}  // namespace
}  // namespace Quorrin::testing
