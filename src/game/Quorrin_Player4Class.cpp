#include "game/Quorrin_Player4Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_PlayerMachines.h"
#include "math/Math_Color.h"

QUORRIN_IMPLEMENT_CLASS(Player4Class)

namespace Quorrin {

namespace {

constexpr float kStartX = 266.0f;
constexpr float kStartY = 6259.0f;
// The camera climbs to the player first; the fall acts once it is above this height.
constexpr float kFallArmHeight = 5600.0f;
// Where the camera is put over a player sent back to the top.
constexpr float kCameraOverPlayer = 15.0f;
// The pull of the fall grows by this much in every update of the fall.
constexpr float kFallPullStep = 3.0f;
constexpr float kFallSteerSpeed = 20.0f;
// Spikes on the way down send the player back to the top.
constexpr std::uint8_t kFallResetTile = 4;
constexpr std::int32_t kLandingCheckpointX = 851;
constexpr std::int32_t kLandingCheckpointY = 259;
constexpr std::int32_t kLandedAnimation = 2;
// Below this height after the landing the player has fallen off the level.
constexpr float kDeathHeight = 30.0f;

}  // namespace

Player4Class::Player4Class() { BuildMachines(); }

// A script that passes no animation still gets a player that can run its machines.
Player4Class::Player4Class(lua_State* L) : GameSprite(L) { BuildMachines(); }

Player4Class::Player4Class(const Player4Class& other)
    : GameSprite(other),
      movementSM(CloneMachine(other.movementSM, this)),
      animationSM(CloneMachine(other.animationSM, this)),
      animationSM2(CloneMachine(other.animationSM2, this)) {}

void Player4Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
    if (animationSM2) animationSM2->Save(file);
}

void Player4Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
    if (animationSM2) animationSM2->Load(file);
}

// animationSM is built, copied and saved like the other players' but never run: animationSM2,
// which has no vine states and one animation per state for both characters, drives the sprite.
void Player4Class::BuildMachines() {
    using P = Player4Class;
    movementSM = BuildNamedMachine<P>("movementSM", PlayerMovementStates<P>(), {"_OnGround", "InTheAir"}, "_OnGround", this);
    animationSM = BuildNamedMachine<P>("animationSM", PlayerAnimationStates<P>(),
                                       {"S8", "LADDER", "S5", "S4", "S9", "VINE", "S0", "S2", "JUMP"}, "S0", this);
    const std::vector<NamedState<P>> states = {
        {"S5", nullptr, &P::UpdateLadderClimb, {{"LADDER", &P::UpNotHeld, 0.0f}, {"S0", &P::IsNotOnLadder, 0.0f}}},
        {"S4", nullptr, &P::UpdateLadderClimb, {{"LADDER", &P::DownNotHeld, 0.0f}, {"S0", &P::IsNotOnLadder, 0.0f}}},
        {"S9", nullptr, &P::UpdatePush, {{"S0", &P::IsNotMoving, 0.0f}}},
        {"LADDER", &P::EnterLadderRestOne, nullptr,
         {{"S0", &P::IsNotOnLadder, 0.0f}, {"S4", &P::DownHeld, 0.0f}, {"S5", &P::UpHeld, 0.0f}}},
        {"S2", &P::EnterWalk, &P::UpdateWalkOne,
         {{"S0", &P::IsNotMoving, 0.0f}, {"JUMP", &P::IsJumping, 0.0f}, {"S9", &P::IsPushing, 0.0f}}},
        {"S0", &P::EnterStand, &P::UpdateStandOne,
         {{"S2", &P::IsMoving, 0.0f}, {"JUMP", &P::IsJumping, 0.0f}, {"LADDER", &P::IsOnLadder, 0.0f}}},
        {"JUMP", &P::EnterJump, &P::UpdateJumpOne, {{"S0", &P::HasLanded, 0.0f}, {"LADDER", &P::IsOnLadder, 0.0f}}},
    };
    animationSM2 = BuildNamedMachine<P>("animationSM2", states, {"S5", "S4", "S9", "LADDER", "S2", "S0", "JUMP"}, "S0", this);
}

void Player4Class::OnStart() {
    ResetPlayerFields(*this);
    tileEntries.clear();
    checkpointX = static_cast<std::int32_t>(kStartX);
    checkpointY = static_cast<std::int32_t>(kStartY);
    fallActive = true;
    fallArmed = false;
    fallPull = nullptr;
    SetCanCollide(this, 1, false);
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 4, true);
    SetCanCollide(this, 11, true);
    SetCanCollide(this, 6, true);
    SetHudCursorVisible(false);
}

// Unlike the first players this one does not hold still while the game is paused.
void Player4Class::Update(float dt) {
    if (fallActive) {
        Fall();
        if (fallActive) return;
    }
    // Landed: the player stands until the friend has sunk to its place. A level without the
    // friend has nobody to wait for.
    if (const Friend_Class* companion = Find<Friend_Class>("friend"); companion && !companion->arrived) return;
    moveX = moveY = 0;
    moving = false;
    jumping = false;
    HandlePlayerMovementKeys(*this, true);
    DampVelocity(*this);
    SetFlipHorizontalValue(facingLeft);
    BlinkPlayer(*this);
    Respawn();
    ClimbPlayerLadder<LadderClass>(*this, {"ladder", "ladder1", "ladder2"});
    ClimbPlayerVine<SecondCharacterRope>(*this, "Rope3Class");
    RunPlayerMovement(*this, dt);
    if (animationSM2) animationSM2->Update(dt);
}

void Player4Class::Fall() {
    Camera4Class* camera = Find<Camera4Class>("camera0");
    PauseClass* menu = Find<PauseClass>("menu");
    // Without a camera there is no climb to wait for.
    if (!camera || camera->GetPositionValue().y > kFallArmHeight) fallArmed = true;
    if (!fallArmed) return;
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    if (OnTile(info, kFallResetTile, tileEntries) || KeyHeld(kKeyR) || (menu && menu->restartChosen)) {
        RemoveAllForcesValue();
        Teleport(this, static_cast<float>(checkpointX), static_cast<float>(checkpointY));
        if (camera) camera->SetPositionXYValue(GetPositionValue().x, GetPositionValue().y + kCameraOverPlayer);
        if (menu) menu->restartChosen = false;
    }
    StopBody(*this);
    SwapCharacter();
    // The forces stay on during the fall, so the pull grows by one step per update; the removal
    // above (or a load) takes the pull off the body and it starts again from one step.
    if (fallPull && fallPull->GetBody()) {
        fallPull->SetMagnitude(fallPull->GetMagnitude() + kFallPullStep);
    } else {
        Core::RefPtr<Physics2D::GravityForce> fresh(TAV_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -2.0f), kFallPullStep));
        fallPull = nullptr;
        if (AddForceValue(Core::RefPtr<Physics2D::Force>(fresh.Get()))) fallPull = fresh;
    }
    // Left wins when both are held.
    if (KeyHeld(kKeyRight)) {
        SetFlipHorizontalValue(false);
        SetVelocityValue(Math::Vector2D(kFallSteerSpeed, 0.0f));
    }
    if (KeyHeld(kKeyLeft)) {
        SetFlipHorizontalValue(true);
        SetVelocityValue(Math::Vector2D(-kFallSteerSpeed, 0.0f));
    }
    if (!info.IsCollidedWithLineSegment(0)) return;
    SetColorValue(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    RemoveAllForcesValue();
    fallPull = nullptr;
    fallActive = false;
    checkpointX = kLandingCheckpointX;
    checkpointY = kLandingCheckpointY;
    SetCurrentAnimationIndexValue(kLandedAnimation, false);
    StopValue();
    fallArmed = false;
}

void Player4Class::SwapCharacter() {
    const bool before = firstActive;
    SwapPlayerCharacter(*this);
    // No animation machine runs during the fall: the swap shows the character's falling picture.
    if (firstActive != before) SetCurrentAnimationIndexValue(firstActive ? 0 : 1, false);
}

// No death sound and nothing of the level is put back; the vine's tile value is deadly here.
void Player4Class::Respawn() {
    if (respawning) return;
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    PauseClass* menu = Find<PauseClass>("menu");
    const bool dies = OnTile(info, kVineTile, tileEntries) || info.IsCollidedWithSpriteLineSegment(4) ||
                      info.IsCollidedWithSpriteLineSegment(5) || OnTile(info, 5, tileEntries) ||
                      info.IsCollidedWithCircle(4) || GetPositionValue().y < kDeathHeight || KeyHeld(kKeyR) ||
                      (menu && menu->restartChosen);
    if (!dies) return;
    Teleport(this, static_cast<float>(checkpointX), static_cast<float>(checkpointY));
    respawning = true;
    if (menu) menu->restartChosen = false;
}

// --- machine hooks ---

void Player4Class::UpdatePush(float) { ShowAnimation(*this, 11, 13); }
void Player4Class::EnterLadderRestOne(float) { SetCurrentAnimationIndexValue(4, false); }
void Player4Class::UpdateWalkOne(float) { SetCurrentAnimationIndexValue(3, false); }
void Player4Class::UpdateStandOne(float) { SetCurrentAnimationIndexValue(2, false); }
void Player4Class::UpdateJumpOne(float) { SetCurrentAnimationIndexValue(5, false); }

}  // namespace Quorrin
