#include "game/Quorrin_Player5Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_LadderClass.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerMachines.h"
#include "game/Quorrin_Rope3Class.h"

QUORRIN_IMPLEMENT_CLASS(Player5Class)

namespace Quorrin {

Player5Class::Player5Class() { BuildMachines(); }

// A script that passes no animation still gets a player that can run its machines.
Player5Class::Player5Class(lua_State* L) : GameSprite(L) { BuildMachines(); }

Player5Class::Player5Class(const Player5Class& other)
    : GameSprite(other),
      movementSM(CloneMachine(other.movementSM, this)),
      animationSM(CloneMachine(other.animationSM, this)) {}

void Player5Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void Player5Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

void Player5Class::BuildMachines() {
    using P = Player5Class;
    movementSM = BuildNamedMachine<P>("movementSM", PlayerMovementStates<P>(), {"_OnGround", "InTheAir"}, "_OnGround", this);
    animationSM = BuildNamedMachine<P>("animationSM", PlayerAnimationStates<P>(),
                                       {"S8", "LADDER", "S5", "S4", "S9", "VINE", "S2", "S0", "JUMP"}, "S0", this);
}

void Player5Class::OnStart() {
    moveX = moveY = 0;
    moveStep = 500;
    weight = 100;
    jumpForce = 2550;
    moving = facingLeft = inAir = jumping = false;
    blinkCount = 3;
    gravityApplied = firstActive = true;
    tileEntries.clear();
    onVine = onLadder = false;
    swapAllowed = true;
    climbForcesCleared = respawning = pushing = false;
    checkpointX = -581;
    checkpointY = -332;
    SetCanCollide(this, 1, false);
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 4, true);
    SetCanCollide(this, 11, true);
    SetCanCollide(this, 6, true);
    SetHudCursorVisible(false);
}

// No swap, no death check and no respawn: nothing in the closing level can hurt the player.
void Player5Class::Update(float dt) {
    if (GamePaused()) return;
    moveX = moveY = 0;
    moving = false;
    jumping = false;
    HandlePlayerMovementKeys(*this);
    // A static segment with user id 1 under the player puts the in-air pull back (this frame's
    // own contacts of the player).
    if (GetCollisionInfo().IsCollidedWithLineSegment(1)) ApplyPlayerGravity(*this);
    DampVelocity(*this);
    if (animationSM) animationSM->Update(dt);
    SetFlipHorizontalValue(facingLeft);
    BlinkPlayer(*this);
    ClimbPlayerLadder<LadderClass>(*this, {"ladder", "ladder1", "ladder2"});
    ClimbPlayerVine<Rope3Class>(*this);
    RunPlayerMovement(*this, dt);
    // Asked again in every update while Enter is held; the switch happens at the next frame.
    if (KeyHeld(kKeyEnter)) {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue(Core::String("credit"));
    }
}

// --- machine hooks ---

void Player5Class::EnterInTheAir(float) { EnterPlayerInTheAir(*this); }
void Player5Class::EnterOnGround(float) { EnterPlayerOnGround(*this); }
void Player5Class::UpdateMoveForce(float) { ApplyPlayerMoveForce(*this); }
void Player5Class::UpdateLadderClimb(float) { ShowAnimation(*this, 6, 7); }
void Player5Class::EnterVineClimb(float) { SetCurrentAnimationIndexValue(10, false); }
void Player5Class::EnterVineHold(float) { SetCurrentAnimationIndexValue(12, false); }
void Player5Class::EnterLadderRest(float) { ShowAnimation(*this, 4, 5); }
void Player5Class::UpdatePush(float) { ShowAnimation(*this, 11, 13); }
void Player5Class::EnterWalk(float) { PlaySound("footstep1"); }
void Player5Class::UpdateWalk(float) { ShowAnimation(*this, 1, 3); }
void Player5Class::EnterStand(float) { EnterPlayerStand(*this); }
void Player5Class::UpdateStand(float) { ShowAnimation(*this, 0, 2); }
void Player5Class::EnterJump(float) { StopSound("footstep1"); }
void Player5Class::UpdateJump(float) { ShowAnimation(*this, 9, 8); }

bool Player5Class::OnStaticFloor(float) { return GetCollisionInfo().IsCollidedWithLineSegment(0); }
bool Player5Class::NotOnStaticFloor(float dt) { return !OnStaticFloor(dt); }
bool Player5Class::OnSpriteFloor(float) { return GetCollisionInfo().IsCollidedWithSpriteLineSegment(1); }
bool Player5Class::IsJumping(float) { return jumping; }
bool Player5Class::HasLanded(float) { return !jumping && !inAir; }
bool Player5Class::IsMoving(float) { return moving; }
bool Player5Class::IsNotMoving(float) { return !moving; }
bool Player5Class::IsPushing(float) { return pushing; }
bool Player5Class::IsOnLadder(float) { return onLadder; }
bool Player5Class::IsNotOnLadder(float) { return !onLadder; }
bool Player5Class::IsOnVine(float) { return onVine; }
bool Player5Class::IsNotOnVine(float) { return !onVine; }
bool Player5Class::UpHeld(float) { return KeyHeld(kKeyUp); }
bool Player5Class::UpNotHeld(float) { return !KeyHeld(kKeyUp); }
bool Player5Class::DownHeld(float) { return KeyHeld(kKeyDown); }
bool Player5Class::DownNotHeld(float) { return !KeyHeld(kKeyDown); }

}  // namespace Quorrin
