#include "game/Quorrin_Player3Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_Boulders.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Switches.h"

QUORRIN_IMPLEMENT_CLASS(Player3Class)

namespace Quorrin {

namespace {

// Past this x the death check stops; right of 5200 and below -782 the player has left the level.
constexpr float kNoDeathFromX = 5272.0f;
constexpr float kExitFromX = 5200.0f;
constexpr float kExitBelowY = -782.0f;

}  // namespace

Player3Class::Player3Class() { BuildMachines(); }

// A script that passes no animation still gets a player that can run its machines.
Player3Class::Player3Class(lua_State* L) : GameSprite(L) { BuildMachines(); }

Player3Class::Player3Class(const Player3Class& other)
    : GameSprite(other),
      movementSM(CloneMachine(other.movementSM, this)),
      animationSM(CloneMachine(other.animationSM, this)) {}

void Player3Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void Player3Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// Saved games store the machines' state indices, so the order of the states is this class's own:
// PlayerClass's states and transitions, the ground first and the animation states reordered.
void Player3Class::BuildMachines() {
    using T = TransitionRow<Player3Class>;
    using P = Player3Class;
    const float kLeaveGround = 0.2f;
    movementSM = BuildMachine<P>(
        "movementSM",
        {
            {"_OnGround", &P::EnterOnGround, &P::UpdateMoveForce,
             {T{1, &P::IsJumping, 0.0f}, T{1, &P::NotOnStaticFloor, kLeaveGround}}},
            {"InTheAir", &P::EnterInTheAir, &P::UpdateMoveForce,
             {T{0, &P::OnStaticFloor, 0.0f}, T{0, &P::OnSpriteFloor, 0.0f}}},
        },
        0, this);
    animationSM = BuildMachine<P>(
        "animationSM",
        {
            {"S8", &P::EnterVineClimb, nullptr, {T{5, &P::UpNotHeld, 0.0f}}},
            {"LADDER", &P::EnterLadderRest, nullptr,
             {T{7, &P::IsNotOnLadder, 0.0f}, T{3, &P::DownHeld, 0.0f}, T{2, &P::UpHeld, 0.0f}}},
            {"S5", nullptr, &P::UpdateLadderClimb, {T{1, &P::UpNotHeld, 0.0f}, T{7, &P::IsNotOnLadder, 0.0f}}},
            {"S4", nullptr, &P::UpdateLadderClimb, {T{1, &P::DownNotHeld, 0.0f}, T{7, &P::IsNotOnLadder, 0.0f}}},
            {"S9", nullptr, &P::UpdatePush, {T{7, &P::IsNotMoving, 0.0f}}},
            {"VINE", &P::EnterVineHold, nullptr, {T{0, &P::UpHeld, 0.0f}, T{7, &P::IsNotOnVine, 0.0f}}},
            {"S2", &P::EnterWalk, &P::UpdateWalk,
             {T{7, &P::IsNotMoving, 0.0f}, T{8, &P::IsJumping, 0.0f}, T{4, &P::IsPushing, 0.0f}}},
            {"S0", &P::EnterStand, &P::UpdateStand,
             {T{6, &P::IsMoving, 0.0f}, T{8, &P::IsJumping, 0.0f}, T{1, &P::IsOnLadder, 0.0f},
              T{5, &P::IsOnVine, 0.0f}}},
            {"JUMP", &P::EnterJump, &P::UpdateJump,
             {T{7, &P::HasLanded, 0.0f}, T{1, &P::IsOnLadder, 0.0f}, T{5, &P::IsOnVine, 0.0f}}},
        },
        7, this);
}

void Player3Class::OnStart() {
    ResetPlayerFields(*this);
    SetCanCollide(this, 1, false);
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 4, true);
    SetCanCollide(this, 11, true);
    SetCanCollide(this, 6, true);
    checkpointX = -581;
    checkpointY = -332;
    SetHudCursorVisible(false);
}

// PlayerClass's update with three ladders and this level's vine. It runs while the game is
// paused: keys, forces, the swap and the death check act during the pause.
void Player3Class::Update(float dt) {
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
    ClimbVine();
    RunPlayerMovement(*this, dt);
    if (animationSM) animationSM->Update(dt);
}

void Player3Class::ApplyGravity() { ApplyPlayerGravity(*this); }
void Player3Class::ApplyMoveForce() { ApplyPlayerMoveForce(*this); }

// The keys as for PlayerClass; touching a static segment with user id 1 (this frame's contacts of
// the player) then puts the in-air gravity back in place of every other force.
void Player3Class::HandleMovementKeys() {
    HandlePlayerMovementKeys(*this);
    if (GetCollisionInfo().IsCollidedWithLineSegment(1)) ApplyGravity();
}

void Player3Class::ClimbLadder() { ClimbPlayerLadder<LadderClass>(*this, {"ladder", "ladder1", "ladder2"}); }
void Player3Class::ClimbVine() { ClimbPlayerVine<SecondCharacterRope>(*this, "Rope3Class"); }
void Player3Class::SwapCharacter() { SwapPlayerCharacter(*this); }

// Static circles with id 4 are this level's spiked rocks. The player is put back 50 short of its
// checkpoint and does not wait for the camera, so a held R puts it back in every update. Past
// x 5272 nothing kills it; the exit is tested in every update whatever happened before.
void Player3Class::Respawn() {
    if (!respawning && GetPositionValue().x < kNoDeathFromX) {
        const Tavrin::CollisionInfo mine = GetCollisionInfo();
        const Tavrin::Sprite* hitbox = Find<Tavrin::Sprite>("hitbox");
        const Tavrin::CollisionInfo hit = hitbox ? hitbox->GetCollisionInfo() : Tavrin::CollisionInfo();
        PauseClass* menu = Find<PauseClass>("menu");
        const bool dies = OnTile(mine, 4, tileEntries) || mine.IsCollidedWithSpriteLineSegment(4) ||
                          hit.IsCollidedWithSpriteLineSegment(4) || mine.IsCollidedWithSpriteLineSegment(5) ||
                          GetPositionValue().y < -715.0f || OnTile(mine, 5, tileEntries) ||
                          mine.IsCollidedWithCircle(4) || hit.IsCollidedWithCircle(4) || KeyHeld(kKeyR) ||
                          (menu && menu->restartChosen);
        if (dies) {
            Teleport(this, static_cast<float>(checkpointX - 50), static_cast<float>(checkpointY));
            ResetLevelObjects();
            SetOpacity(Find<Tavrin::Sprite>("wall"), 1.0f);
            SetOpacity(Find<Tavrin::Sprite>("wall1"), 1.0f);
            if (menu) menu->restartChosen = false;
        }
    }
    const Math::Vector2D place = GetPositionValue();
    if (place.x > kExitFromX && place.y < kExitBelowY) {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToNextLevelValue();
    }
}

void Player3Class::ResetLevelObjects() {
    Tavrin::Sprite* wall = Find<Tavrin::Sprite>("wall");
    Tavrin::Sprite* wall1 = Find<Tavrin::Sprite>("wall1");
    SetOpacity(wall, 1.0f);
    SetOpacity(wall1, 1.0f);
    Tavrin::Sprite* boulder = Find<Tavrin::Sprite>("boulder");
    Boulder* boulder1 = Tavrin::FindObject<Boulder>("boulder1", "boulder3Class");
    Boulder* boulder2 = Tavrin::FindObject<Boulder>("boulder2", "boulder3Class");
    Tavrin::Sprite* boulder3 = Find<Tavrin::Sprite>("boulder3");
    SetCanCollide(this, 3, true);
    SetCanCollide(this, 6, true);
    SetOpacity(Find<Tavrin::Sprite>("teleporterin"), 1.0f);
    Teleport(boulder2, 770.0f, -398.0f);
    // The first character is active again, so the second one's solid objects are not.
    firstActive = true;
    SetCanCollide(this, 1, false);
    Teleport(boulder1, 305.0f, -79.0f);
    Teleport(boulder, 312.0f, -400.0f);
    Teleport(boulder3, 567.0f, -70.0f);
    for (Tavrin::GameObject* object : std::initializer_list<Tavrin::GameObject*>{this, boulder, boulder1, boulder2, boulder3}) {
        SetCanCollide(object, 11, true);
    }
    if (Switch3Class* plate = Find<Switch3Class>("switch")) {
        plate->SetCurrentAnimationIndexValue(0, false);
        plate->activated = false;
    }
    if (boulder2) {
        boulder2->respawnArmed = true;
        boulder2->respawnDone = false;
    }
    SetCurrentAnimationIndexValue(0, false);
    SetOpacity(wall, 1.0f);
    SetOpacity(wall1, 1.0f);
}

// --- machine hooks ---

void Player3Class::UpdatePush(float) { ShowAnimation(*this, 11, 13); }

}  // namespace Quorrin
