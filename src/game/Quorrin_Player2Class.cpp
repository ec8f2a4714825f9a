/*
 * Runs a player whose movement and animation are driven by two separate state machines. Each
 * unpaused update clears the motion fields, reads the keys, steps the animation machine, handles
 * death, character swap and ladders, moves the player, then steps the animation machine again. A
 * death returns the player to the checkpoint, first set in OnStart, and puts the level's objects
 * back by name. Gravity, movement, climbing and swapping go through helpers that take the player
 * as an argument.
 */
#include "game/Quorrin_Player2Class.h"

#include <cmath>

#include "core/Core_File.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Switches.h"

QUORRIN_IMPLEMENT_CLASS(Player2Class)

namespace Quorrin {

Player2Class::Player2Class() { BuildMachines(); }

// A script that passes no animation still gets a player that can run its machines.
Player2Class::Player2Class(lua_State* L) : GameSprite(L) { BuildMachines(); }

// The machines are cloned with this sprite as their owner, because their hooks are member
// functions that must act on the copy and not on the source.
Player2Class::Player2Class(const Player2Class& other)
    : GameSprite(other),
      movementSM(CloneMachine(other.movementSM, this)),
      animationSM(CloneMachine(other.animationSM, this)) {}

// No marker is written for a null machine, so Load has to find the same machines present and read
// them in this same order, or the rest of the file is read from the wrong place.
void Player2Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void Player2Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// Saved games store the machines' state indices, so the order of the states is this class's own:
// the ground first, and seven animation states (no vine) with the push animations at 10 and 11.
void Player2Class::BuildMachines() {
    using T = TransitionRow<Player2Class>;
    using P = Player2Class;
    const float kLeaveGround = 0.2f;
    // Both states share one update hook and differ in their enter hooks and exits. A static floor
    // or a sprite floor ends the air state.
    movementSM = BuildMachine<P>(
        "movementSM",
        {
            {"_OnGround", &P::EnterOnGround, &P::UpdateMoveForce,
             {T{1, &P::IsJumping, 0.0f}, T{1, &P::NotOnStaticFloor, kLeaveGround}}},
            {"InTheAir", &P::EnterInTheAir, &P::UpdateMoveForce,
             {T{0, &P::OnStaticFloor, 0.0f}, T{0, &P::OnSpriteFloor, 0.0f}}},
        },
        0, this);
    // Transition targets and the start are positions in this list, counted from 0, not state
    // names. The start, 5, is "S0"; walking ("S2", position 4) goes to 5 when movement stops, to 6
    // on a jump and to 2 on a push. Inserting or moving a row means renumbering the targets.
    animationSM = BuildMachine<P>(
        "animationSM",
        {
            {"S5", nullptr, &P::UpdateLadderClimb, {T{1, &P::UpNotHeld, 0.0f}, T{5, &P::IsNotOnLadder, 0.0f}}},
            {"LADDER", &P::EnterLadderRest, nullptr,
             {T{5, &P::IsNotOnLadder, 0.0f}, T{3, &P::DownHeld, 0.0f}, T{0, &P::UpHeld, 0.0f}}},
            {"S6", nullptr, &P::UpdatePush, {T{5, &P::IsNotMoving, 0.0f}}},
            {"S4", nullptr, &P::UpdateLadderClimb, {T{1, &P::DownNotHeld, 0.0f}, T{5, &P::IsNotOnLadder, 0.0f}}},
            {"S2", &P::EnterWalk, &P::UpdateWalk,
             {T{5, &P::IsNotMoving, 0.0f}, T{6, &P::IsJumping, 0.0f}, T{2, &P::IsPushing, 0.0f}}},
            {"S0", &P::EnterStand, &P::UpdateStand,
             {T{4, &P::IsMoving, 0.0f}, T{6, &P::IsJumping, 0.0f}, T{1, &P::IsOnLadder, 0.0f}}},
            {"S1", &P::EnterJump, &P::UpdateJump, {T{5, &P::HasLanded, 0.0f}, T{1, &P::IsOnLadder, 0.0f}}},
        },
        5, this);
}

void Player2Class::OnStart() {
    ResetPlayerFields(*this);
    SetCanCollide(this, 1, false);
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 4, true);
    SetCanCollide(this, 6, true);
    SetCanCollide(this, 11, true);
    checkpointX = -749;
    checkpointY = -426;
    SetHudCursorVisible(false);
}

// PlayerClass's update without the vine and without restarting the animation each update.
void Player2Class::Update(float dt) {
    // Respawn is not reached while paused either; the menu's restart click clears the pause as it
    // sets its request, so the request can be seen here afterwards.
    if (GamePaused()) return;
    // Cleared ahead of the key handling, so that nothing carries over from the previous update.
    moveX = moveY = 0;
    moving = false;
    jumping = false;
    HandleMovementKeys();
    DampVelocity(*this);
    if (animationSM) animationSM->Update(dt);
    SetFlipHorizontalValue(facingLeft);
    BlinkPlayer(*this);
    Respawn();
    SwapCharacter();
    ClimbLadder();
    RunPlayerMovement(*this, dt);
    // The second step lets the animation follow what the respawn, ladder and movement steps
    // changed in this update.
    if (animationSM) animationSM->Update(dt);
}

void Player2Class::ApplyGravity() { ApplyPlayerGravity(*this); }
void Player2Class::ApplyMoveForce() { ApplyPlayerMoveForce(*this); }
void Player2Class::HandleMovementKeys() { HandlePlayerMovementKeys(*this); }
// Only these two names are passed, so a ladder under another name needs adding here.
void Player2Class::ClimbLadder() { ClimbPlayerLadder<LadderClass>(*this, {"ladder", "ladder1"}); }
void Player2Class::SwapCharacter() { SwapPlayerCharacter(*this); }

// The girl's dangers kill as the player's own do; there is no death sound, and the restart
// button's request is not this player's to answer.
void Player2Class::Respawn() {
    // Keeps one death from being handled again in later updates; this method only sets the flag.
    if (respawning) return;
    const Tavrin::CollisionInfo mine = GetCollisionInfo();
    const Tavrin::Sprite* hitbox = Find<Tavrin::Sprite>("hitbox");
    // A missing hitbox or girl gets a default record, so the tests below need no null checks.
    const Tavrin::CollisionInfo hit = hitbox ? hitbox->GetCollisionInfo() : Tavrin::CollisionInfo();
    const LoverClass* lover = Find<LoverClass>("lover");
    const Tavrin::CollisionInfo hers = lover ? lover->GetCollisionInfo() : Tavrin::CollisionInfo();
    PauseClass* menu = Find<PauseClass>("menu");
    const Core::String enemy("enemy");
    // The R key and the pause menu's restart request count as deaths too. The fall limit applies
    // to the player alone and lies 289 units below the starting checkpoint (-426 to -715). Enemies
    // are tested against the player and the hitbox, not the girl.
    const bool dies = OnTile(mine, 4, tileEntries) || mine.IsCollidedWithSpriteLineSegment(4) ||
                      hit.IsCollidedWithSpriteLineSegment(4) || OnTile(hers, 4, tileEntries) ||
                      GetPositionValue().y < -715.0f || hers.IsCollidedWithSpriteLineSegment(4) ||
                      hit.IsCollidedWithSprite(enemy, true) || mine.IsCollidedWithSprite(enemy, true) ||
                      KeyHeld(kKeyR) || (menu && menu->restartChosen);
    if (!dies) return;
    Teleport(this, static_cast<float>(checkpointX), static_cast<float>(checkpointY));
    respawning = true;
    // Uses up the request, so one click gives one respawn.
    if (menu) menu->restartChosen = false;
    ResetLevelObjects();
}

// Runs after the player has been teleported. From the starting checkpoint the girl returns at y
// -426 + 510 = 84.
void Player2Class::ResetLevelObjects() {
    Tavrin::Sprite* wall = Find<Tavrin::Sprite>("wall");
    Tavrin::Sprite* wall1 = Find<Tavrin::Sprite>("wall1");
    Tavrin::Sprite* boulder = Find<Tavrin::Sprite>("boulder");
    Tavrin::Sprite* boulder1 = Find<Tavrin::Sprite>("boulder1");
    LoverClass* lover = Find<LoverClass>("lover");
    SetCanCollide(lover, 10, true);
    SetCanCollide(this, 11, true);
    SetOpacity(wall, 1.0f);
    SetOpacity(wall1, 1.0f);
    // The girl comes back from above the checkpoint and falls to it.
    Teleport(lover, static_cast<float>(checkpointX), static_cast<float>(checkpointY + 510));
    // The boulders' places are fixed here, not read from the level, so moving them in the level
    // means changing these numbers too.
    Teleport(boulder, 827.0f, -401.0f);
    Teleport(boulder1, 2361.0f, -405.0f);
    Switch21Class* switch3 = Find<Switch21Class>("switch3");
    // The casts give the three pointers one type, which the braced list needs.
    for (Tavrin::Sprite* plate : {static_cast<Tavrin::Sprite*>(Tavrin::FindObject<RepeatingSwitch>("switch1", "Switch2Class")),
                                  static_cast<Tavrin::Sprite*>(Tavrin::FindObject<RepeatingSwitch>("switch2", "Switch2Class")),
                                  static_cast<Tavrin::Sprite*>(switch3)}) {
        if (plate) plate->SetCurrentAnimationIndexValue(0, false);
    }
    firstActive = true;
    SetCanCollide(this, 1, false);
    Tavrin::Sprite* crumb = Find<Tavrin::Sprite>("crumb");
    Tavrin::Sprite* ground = Find<Tavrin::Sprite>("ground");
    if (crumb) crumb->SetVisibleValue(true);
    if (ground) {
        ground->SetVisibleValue(true);
        ground->SetOpacityValue(1.0f);
    }
    if (crumb) crumb->StopValue();
    SetCanCollide(lover, 13, true);
    if (switch3) switch3->activated = false;
    // The animation machine keeps its state here, so its next step, later in the same update, may
    // pick another animation.
    SetCurrentAnimationIndexValue(0, false);
}

// --- machine hooks ---

void Player2Class::UpdatePush(float) { ShowAnimation(*this, 10, 11); }

}  // namespace Quorrin
