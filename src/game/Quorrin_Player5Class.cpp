#include "game/Quorrin_Player5Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerMachines.h"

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
    ResetPlayerFields(*this);
    tileEntries.clear();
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
    ClimbPlayerVine<SecondCharacterRope>(*this, "Rope3Class");
    RunPlayerMovement(*this, dt);
    // Asked again in every update while Enter is held; the switch happens at the next frame.
    if (KeyHeld(kKeyEnter)) {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue(Core::String("credit"));
    }
}

// --- machine hooks ---

void Player5Class::UpdatePush(float) { ShowAnimation(*this, 11, 13); }

}  // namespace Quorrin
