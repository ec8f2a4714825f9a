/*
 * Runs the player through one update after another: held keys become forces and flags, then the
 * death check, the swap, the climbs and the movement act on them. Two state machines work from
 * that shared state, one for ground and air, the other for the picture on screen; their rows name
 * condition hooks that are asked for each change of state. A death puts the level's objects back
 * and moves the player to the checkpoint held in checkpointX and checkpointY. The machines must be
 * built before an update or a load can use them, which is why the constructors see to it.
 */
#include "game/Quorrin_PlayerClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_Boulders.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Switches.h"
#include "game/Quorrin_Enemies.h"

QUORRIN_IMPLEMENT_CLASS(PlayerClass)

namespace Quorrin {

PlayerClass::PlayerClass() { BuildMachines(); }

// A script that passes no animation still gets a player that can run its machines.
PlayerClass::PlayerClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

// The machines are cloned with this as their owner, so the copy's hooks act on the copy. Fields of
// this class that are not listed here start from their defaults, not from the values in other.
PlayerClass::PlayerClass(const PlayerClass& other)
    : GameSprite(other),
      movementSM(CloneMachine(other.movementSM, this)),
      animationSM(CloneMachine(other.animationSM, this)) {}

void PlayerClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

// Reads in the order Save wrote. A machine is filled here, not created, so the same machines must
// exist as when the file was written, or the later reads start at the wrong place.
void PlayerClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// The first number of a transition row is the position of its target state in the list, so
// inserting or moving a state means renumbering the rows and the start index. In movementSM, T{1,
// ...} leads from InTheAir to _OnGround, and the closing 1 starts the player on the ground.
void PlayerClass::BuildMachines() {
    using T = TransitionRow<PlayerClass>;
    const float kLeaveGround = 0.2f;
    movementSM = BuildMachine<PlayerClass>(
        "movementSM",
        {
            {"InTheAir", &PlayerClass::EnterInTheAir, &PlayerClass::UpdateMoveForce,
             {T{1, &PlayerClass::OnStaticFloor, 0.0f}, T{1, &PlayerClass::OnSpriteFloor, 0.0f}}},
            {"_OnGround", &PlayerClass::EnterOnGround, &PlayerClass::UpdateMoveForce,
             {T{0, &PlayerClass::IsJumping, 0.0f}, T{0, &PlayerClass::NotOnStaticFloor, kLeaveGround}}},
        },
        1, this);
    // A ladder climb runs from S0 (7) to LADDER (3), with Up held to S5 (4), back to 3 when Up is
    // let go, and to 7 once off the ladder. S9 is entered from S2 alone and has no jump row; it
    // must first fall back to S0. S8 leaves only when Up is let go, so the test for being off the
    // vine waits until VINE.
    animationSM = BuildMachine<PlayerClass>(
        "animationSM",
        {
            {"S4", nullptr, &PlayerClass::UpdateLadderClimb,
             {T{3, &PlayerClass::DownNotHeld, 0.0f}, T{7, &PlayerClass::IsNotOnLadder, 0.0f}}},
            {"S8", &PlayerClass::EnterVineClimb, nullptr, {T{2, &PlayerClass::UpNotHeld, 0.0f}}},
            {"VINE", &PlayerClass::EnterVineHold, nullptr,
             {T{1, &PlayerClass::UpHeld, 0.0f}, T{7, &PlayerClass::IsNotOnVine, 0.0f}}},
            {"LADDER", &PlayerClass::EnterLadderRest, nullptr,
             {T{7, &PlayerClass::IsNotOnLadder, 0.0f}, T{0, &PlayerClass::DownHeld, 0.0f},
              T{4, &PlayerClass::UpHeld, 0.0f}}},
            {"S5", nullptr, &PlayerClass::UpdateLadderClimb,
             {T{3, &PlayerClass::UpNotHeld, 0.0f}, T{7, &PlayerClass::IsNotOnLadder, 0.0f}}},
            {"S9", nullptr, &PlayerClass::UpdatePush, {T{7, &PlayerClass::IsNotMoving, 0.0f}}},
            {"S2", &PlayerClass::EnterWalk, &PlayerClass::UpdateWalk,
             {T{7, &PlayerClass::IsNotMoving, 0.0f}, T{8, &PlayerClass::IsJumping, 0.0f},
              T{5, &PlayerClass::IsPushing, 0.0f}}},
            {"S0", &PlayerClass::EnterStand, &PlayerClass::UpdateStand,
             {T{6, &PlayerClass::IsMoving, 0.0f}, T{8, &PlayerClass::IsJumping, 0.0f},
              T{3, &PlayerClass::IsOnLadder, 0.0f}, T{2, &PlayerClass::IsOnVine, 0.0f}}},
            {"JUMP", &PlayerClass::EnterJump, &PlayerClass::UpdateJump,
             {T{7, &PlayerClass::HasLanded, 0.0f}, T{3, &PlayerClass::IsOnLadder, 0.0f},
              T{2, &PlayerClass::IsOnVine, 0.0f}}},
        },
        7, this);
}

void PlayerClass::OnStart() {
    ResetPlayerFields(*this);
    // The level opens with the first character, so the second one's solid objects do not stop the
    // player.
    SetCanCollide(this, 1, false);
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 4, true);
    SetCanCollide(this, 6, true);
    checkpointX = -581;
    checkpointY = -332;
}

void PlayerClass::Update(float dt) {
    // Nothing below runs during a pause, so a restart chosen in the menu takes effect in the first
    // update after it.
    if (GamePaused()) return;
    // Movement and its flags belong to a single update; without this reset the last one's would
    // carry over.
    moveX = moveY = 0;
    moving = false;
    jumping = false;
    PlayValue(true);
    HandleMovementKeys();
    DampVelocity(*this);
    // This step sees the fresh keys, the one at the end what the climbs and the movement left.
    // Both pass the full dt, so the machine's time runs at double rate.
    if (animationSM) animationSM->Update(dt);
    SetFlipHorizontalValue(facingLeft);
    BlinkPlayer(*this);
    Respawn();
    SwapCharacter();
    ClimbLadder();
    ClimbVine();
    RunPlayerMovement(*this, dt);
    if (animationSM) animationSM->Update(dt);
}

void PlayerClass::ApplyGravity() { ApplyPlayerGravity(*this); }
void PlayerClass::ApplyMoveForce() { ApplyPlayerMoveForce(*this); }
void PlayerClass::HandleMovementKeys() { HandlePlayerMovementKeys(*this); }
// Only ladders with these names are passed on, so another ladder in the level needs its name added
// here.
void PlayerClass::ClimbLadder() { ClimbPlayerLadder<LadderClass>(*this, {"ladder", "ladder1"}); }
void PlayerClass::ClimbVine() { ClimbPlayerVine<SecondCharacterRope>(*this, "Rope1Class"); }
void PlayerClass::SwapCharacter() { SwapPlayerCharacter(*this); }

void PlayerClass::Respawn() {
    // While the flag is set no new death is tested, so holding R does not restart the player in
    // every update.
    if (respawning) return;
    const Tavrin::CollisionInfo mine = GetCollisionInfo();
    const Tavrin::Sprite* hitbox = Find<Tavrin::Sprite>("hitbox");
    const Tavrin::CollisionInfo hit = hitbox ? hitbox->GetCollisionInfo() : Tavrin::CollisionInfo();
    PauseClass* menu = Find<PauseClass>("menu");
    MyGame* game = RunningGame();
    const Core::String enemy("enemy");
    // Either the player or the separate hitbox sprite can touch something deadly. The height test
    // is strict: -716 kills, exactly -715 does not.
    const bool dies = OnTile(mine, 4, tileEntries) || mine.IsCollidedWithSpriteLineSegment(4) ||
                      hit.IsCollidedWithSpriteLineSegment(4) || hit.IsCollidedWithSprite(enemy, true) ||
                      mine.IsCollidedWithSprite(enemy, true) || mine.IsCollidedWithSpriteLineSegment(5) ||
                      GetPositionValue().y < -715.0f || OnTile(mine, 5, tileEntries) || KeyHeld(kKeyR) ||
                      (game && game->restartFromCheckpoint) || (menu && menu->restartChosen);
    if (!dies) return;
    PlaySound("die1");
    ResetLevelObjects();
    Teleport(this, static_cast<float>(checkpointX), static_cast<float>(checkpointY));
    respawning = true;
    // Both requests are used up whatever caused the death; one left set would kill the player
    // again once respawning is cleared.
    if (game) game->restartFromCheckpoint = false;
    if (menu) menu->restartChosen = false;
}

// The positions are fixed numbers, not recorded at the start, so an object moved in the level must
// be moved here too.
void PlayerClass::ResetLevelObjects() {
    Tavrin::Sprite* wall = Find<Tavrin::Sprite>("wall");
    Tavrin::Sprite* wall2 = Find<Tavrin::Sprite>("wall2");
    Tavrin::Sprite* boulder = Find<Tavrin::Sprite>("boulder");
    Tavrin::Sprite* boulder1 = Find<Tavrin::Sprite>("boulder1");
    Tavrin::Sprite* sboulder = Find<Tavrin::Sprite>("sboulder");
    Boulder* boulder2 = Tavrin::FindObject<Boulder>("boulder2", "boulderClass");
    enemy1Class* enemy = Find<enemy1Class>("enemy");
    SwitchClass* switch2 = Find<SwitchClass>("switch2");
    RepeatingSwitch* switch1 = Tavrin::FindObject<RepeatingSwitch>("switch1", "Switch1Class");
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 6, true);
    SetOpacity(wall, 1.0f);
    SetOpacity(wall2, 1.0f);
    Teleport(boulder, 1847.0f, -261.0f);
    Teleport(boulder1, 1650.0f, 3.0f);
    Teleport(boulder2, 3609.0f, 276.0f);
    Teleport(sboulder, 4358.0f, 6.0f);
    Teleport(enemy, 3218.0f, 5.0f);
    // This goes with switching off collision 1 and showing animation 0 below: together they bring
    // back the first character.
    firstActive = true;
    if (switch2) {
        switch2->activated = false;
        switch2->SetCurrentAnimationIndexValue(0, false);
    }
    if (switch1) switch1->SetCurrentAnimationIndexValue(0, false);
    SetCanCollide(boulder2, 5, true);
    SetCanCollide(this, 1, false);
    SetOpacity(Find<Tavrin::Sprite>("placeholder"), 1.0f);
    SetCurrentAnimationIndexValue(0, false);
}

// --- machine hooks ---

void PlayerClass::UpdatePush(float) { ShowAnimation(*this, 11, 13); }

}  // namespace Quorrin
