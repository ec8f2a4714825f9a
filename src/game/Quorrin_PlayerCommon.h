#pragma once
// What the player classes share. The player classes stay unrelated classes (every family of
// cameras, checkpoints, boulders and markers finds its player by exact class), so their common
// behaviour lives here as templates over the player type P, which has the player's public fields
// (moveX, moveY, onLadder, firstActive, ...) and is a Tavrin::Sprite.
//
// Partners are looked up by name on every use; a missing partner skips only the step that needs
// it, so an incomplete level plays on instead of crashing.
#include <cstdint>
#include <vector>

#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Keys.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Screens.h"
#include "collision/Collision_DynamicObject.h"
#include "physics/Physics_Force.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_StateMachine.h"

namespace Quorrin {

// Tile values under hot spot 0.
constexpr std::uint8_t kLadderTile = 2;
constexpr std::uint8_t kVineTile = 3;

// The move and climbing forces live one physics step at 85 steps a second (single precision).
constexpr float kMoveForceLife = 0.0117647f;

// The running game as the game's own class; null outside it.
inline MyGame* RunningGame() { return dynamic_cast<MyGame*>(Tavrin::Game::GetInstance()); }

inline bool GamePaused() {
    const MyGame* game = RunningGame();
    return game && game->paused;
}

template <class T>
T* Find(const char* name) {
    return Tavrin::FindObject<T>(Core::String(name));
}

// Allows or refuses collision with a collision group for the object; nothing without a dynamic
// collision object.
inline void SetCanCollide(Tavrin::GameObject* object, std::uint8_t group, bool allow) {
    if (!object) return;
    if (Collision2D::DynamicObject* collision = object->GetCollisionObjectValue()) {
        collision->SetCanCollideFlag(group, allow ? 1 : 0);
    }
}

// Whether hot spot 0 stands on a tile of `value` in the first tile-map result of this frame. An
// object without tile-map results answers false (the results are never read past their count).
inline bool OnTile(const Tavrin::CollisionInfo& info, std::uint8_t value, std::vector<std::uint8_t>& entries) {
    return info.GetTileMapStaticEntriesUsingHotSpot(value, 0, -1, -1, 0, 0, entries);
}

inline void PlaySound(const char* name) {
    if (Tavrin::Sound* sound = Find<Tavrin::Sound>(name)) sound->PlayValue(false);
}

inline void StopSound(const char* name) {
    if (Tavrin::Sound* sound = Find<Tavrin::Sound>(name)) sound->StopValue();
}

// Teleport: the body, the transform and the collision engine's previous position all at once.
inline void Teleport(Tavrin::GameObject* object, float x, float y) {
    if (object) object->SetOldPositionXYValue(x, y);
}

inline void SetOpacity(Tavrin::GameObject* object, float opacity) {
    if (object) object->SetOpacityValue(opacity);
}

inline void AddConstantForce(Tavrin::GameObject& object, float x, float y) {
    object.AddForceValue(Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::ConstantForce(Math::Vector2D(x, y), kMoveForceLife)));
}

inline void AddGravity(Tavrin::GameObject& object, float magnitude) {
    object.AddForceValue(
        Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), magnitude)));
}

inline void StopBody(Tavrin::GameObject& object) { object.SetVelocityValue(Math::Vector2D(0.0f, 0.0f)); }

// --- the start of a level ---

// The fields every player class sets as its level starts, beside its own respawn point and
// collision groups: no forces gathered, the standard move, weight and jump, at rest facing right,
// the first character active, off ladders and vines, the swap allowed, blinking three times.
template <class P>
void ResetPlayerFields(P& player) {
    player.moveX = player.moveY = 0;
    player.moveStep = 500;
    player.weight = 100;
    player.jumpForce = 2550;
    player.moving = player.facingLeft = player.inAir = player.jumping = false;
    player.blinkCount = 3;
    player.gravityApplied = player.firstActive = true;
    player.onVine = player.onLadder = player.respawning = player.pushing = player.climbForcesCleared = false;
    player.ladderFootBlocked = player.ladderTopReached = player.vineTopReached = false;
    player.swapAllowed = true;
}

// --- the per-update steps ---

template <class P>
void ApplyPlayerGravity(P& player) {
    player.RemoveAllForcesValue();
    AddGravity(player, static_cast<float>(player.weight));
}

template <class P>
void ApplyPlayerMoveForce(P& player) {
    AddConstantForce(player, static_cast<float>(player.moveX), static_cast<float>(player.moveY));
}

// Left and Right gather the move force; Space on the ground jumps, and while climbing only when
// `jumpWhileClimbing` (Player4Class's keys).
template <class P>
void HandlePlayerMovementKeys(P& player, bool jumpWhileClimbing = false) {
    if (KeyHeld(kKeyLeft)) {
        player.moveX -= player.moveStep;
        player.moving = true;
        player.facingLeft = true;
    }
    if (KeyHeld(kKeyRight)) {
        player.moveX += player.moveStep;
        player.moving = true;
        player.facingLeft = false;
    }
    if (KeyHeld(kKeySpace) && !player.inAir && (jumpWhileClimbing || (!player.onLadder && !player.onVine))) {
        player.moveY = player.jumpForce + player.weight;
        player.jumping = true;
    }
}

// Walking speed is per update: the velocity is divided once per update.
inline void DampVelocity(Tavrin::GameObject& object) {
    Math::Vector2D velocity;
    if (!object.GetVelocityValue(velocity)) return;
    const double x = static_cast<double>(velocity.x) / static_cast<double>(1.41f);
    const double y = static_cast<double>(velocity.y) / static_cast<double>(1.01f);
    object.SetVelocityValue(Math::Vector2D(static_cast<float>(x), static_cast<float>(y)));
}

// The start-of-level blink: hidden in updates 1 to 3 after OnStart, shown from the fourth on.
template <class P>
void BlinkPlayer(P& player) {
    if (player.blinkCount > 0) {
        if (player.blinkCount % 3 == 0) player.SetVisibleValue(!player.GetVisibleValue());
        --player.blinkCount;
    } else {
        player.SetVisibleValue(true);
    }
}

// The climbing force of a held Up or Down on a ladder or vine, then the body stands still.
template <class P>
void ClimbForces(P& player, std::int32_t step) {
    if (KeyHeld(kKeyUp)) {
        player.moveY += step;
        AddConstantForce(player, 0.0f, static_cast<float>(player.moveY));
    }
    if (KeyHeld(kKeyDown)) {
        player.moveY -= step;
        AddConstantForce(player, 0.0f, static_cast<float>(player.moveY));
    }
}

// A sprite's side that the player stands on (a boulder's top).
constexpr std::int32_t kSpriteFloorSegment = 1;

// Whether a climber keeps his hold of a ladder or vine, `onTiles` on its tiles or not. Off them,
// he is held at the top (`topReached`) if he was climbing since an earlier update (`climbing`),
// still is (`on`) and holds Up there, or Down once held there; a grab this update off the tiles
// is let go at once.
inline bool HeldOnClimb(bool onTiles, bool climbing, bool on, bool& topReached) {
    if (onTiles) {
        topReached = false;
        return true;
    }
    topReached = climbing && on && (KeyHeld(kKeyUp) || (topReached && KeyHeld(kKeyDown)));
    return topReached;
}

// Grabbing, climbing and leaving the ladders named in `ladders` (tile maps of class L, tried in
// order). Grabbing with Down refuses group 10, so the platform under the ladder lets the player
// through; leaving allows it again. A player who climbs down onto a sprite's floor (a boulder's
// top, its segment 1) in the ladder's way stands on it rather than clinging on in the climbing
// pose; the contact is not seen in every update while he rests there, so Down held on does not
// grab the ladder again until it is let go. A climb that takes his feet off the ladder's top with
// Up held holds him there, still, until Up is let go (he then drops onto what is under him) or
// Down takes him back down: he no longer lets go, falls onto the tiles and grabs them again in
// turn. Down on the ladder, however it was grabbed, takes him through the platform over its top.
template <class L, class P>
void ClimbPlayerLadder(P& player, const std::vector<const char*>& ladders) {
    const Tavrin::CollisionInfo info = player.GetCollisionInfo();
    const bool sideways = KeyHeld(kKeyLeft) || KeyHeld(kKeyRight);
    const bool onSprite = !KeyHeld(kKeyUp) && info.IsCollidedWithSpriteLineSegment(kSpriteFloorSegment);
    // On the ladder since an earlier update: a grab this update off the tiles is let go at once.
    const bool climbing = player.onLadder;
    if (!KeyHeld(kKeyDown)) player.ladderFootBlocked = false;
    if (!sideways) {
        for (const int key : {kKeyUp, kKeyDown}) {
            for (const char* name : ladders) {
                if (player.onLadder || !KeyHeld(key) || !info.IsCollidedWithTileMap(Core::String(name))) continue;
                if (key == kKeyDown && (onSprite || player.ladderFootBlocked)) continue;
                L* ladder = Find<L>(name);
                if (!ladder) continue;
                if (key == kKeyDown) SetCanCollide(&player, 10, false);
                player.SetPositionXValue(ladder->GetPositionValue().x + 32.0f);
                player.onLadder = true;
            }
        }
    }
    if (player.onLadder) {
        if (KeyHeld(kKeyDown)) SetCanCollide(&player, 10, false);
        // Held at the top, Up climbs no further.
        if (!player.ladderTopReached || KeyHeld(kKeyDown)) ClimbForces(player, 700);
        if (sideways || onSprite) {
            player.onLadder = false;
            player.ladderFootBlocked = onSprite && KeyHeld(kKeyDown);
            SetCanCollide(&player, 10, true);
        }
        StopBody(player);
    }
    if (!HeldOnClimb(OnTile(info, kLadderTile, player.tileEntries), climbing, player.onLadder, player.ladderTopReached)) {
        player.onLadder = false;
        SetCanCollide(&player, 10, true);
    }
}

// The vine (a tile map of C++ class R and class name `vineClass` named "vine"): only the second
// character grabs it (x + 8); grabbing with Down refuses group 15. As on a ladder, a climb that
// takes him off the vine's top with Up held holds him there, still, until Up is let go or Down
// takes him back down.
template <class R, class P>
void ClimbPlayerVine(P& player, const char* vineClass) {
    const Tavrin::CollisionInfo info = player.GetCollisionInfo();
    const bool sideways = KeyHeld(kKeyLeft) || KeyHeld(kKeyRight);
    const bool climbing = player.onVine;
    if (!sideways && !player.firstActive && info.IsCollidedWithTileMap(Core::String("vine"))) {
        R* vine = Tavrin::FindObject<R>(Core::String("vine"), vineClass);
        for (const int key : {kKeyUp, kKeyDown}) {
            if (!vine || player.onVine || !KeyHeld(key)) continue;
            if (key == kKeyDown) SetCanCollide(&player, 15, false);
            player.SetPositionXValue(vine->GetPositionValue().x + 8.0f);
            player.onVine = true;
        }
    }
    if (player.onVine) {
        // Held at the top, Up climbs no further.
        if (!player.vineTopReached || KeyHeld(kKeyDown)) ClimbForces(player, 700);
        if (sideways) {
            player.onVine = false;
            SetCanCollide(&player, 15, true);
        }
        StopBody(player);
    }
    if (player.firstActive || !HeldOnClimb(OnTile(info, kVineTile, player.tileEntries), climbing, player.onVine, player.vineTopReached)) {
        player.onVine = false;
        player.vineTopReached = false;
        SetCanCollide(&player, 15, true);
    }
}

// C swaps the characters under the swap timer "timer": a swap sets the timer cooling down, and
// the timer refuses swaps until it is ready again. Without a timer no swap happens.
template <class P>
void SwapPlayerCharacter(P& player) {
    timerClass* timer = Find<timerClass>("timer");
    if (!timer || timer->coolingDown) return;
    if (!KeyTriggered(kKeyC) || !player.swapAllowed) return;
    player.firstActive = !player.firstActive;
    SetCanCollide(&player, 1, !player.firstActive);
    timer->coolingDown = true;
}

// The climbing and movement step of the update: climbing clears the forces once; the first
// update off the ladder or vine puts the in-air gravity back.
template <class P>
void RunPlayerMovement(P& player, float dt) {
    if (player.respawning) return;
    if (player.onLadder || player.onVine) {
        if (!player.climbForcesCleared) {
            player.RemoveAllForcesValue();
            player.gravityApplied = false;
            player.climbForcesCleared = true;
        }
        return;
    }
    if (player.movementSM) player.movementSM->Update(dt);
    if (!player.gravityApplied) {
        ApplyPlayerGravity(player);
        player.gravityApplied = true;
        player.climbForcesCleared = false;
    }
}

// The animation index for the active character: `first` while the first one is active.
template <class P>
void ShowAnimation(P& player, int first, int second) {
    player.SetCurrentAnimationIndexValue(player.firstActive ? first : second, false);
}

// --- state machines from tables ---

template <class P>
struct TransitionRow {
    std::int32_t target;
    bool (P::*condition)(float);
    float holdTime;
};

template <class P>
struct StateRow {
    const char* name;
    void (P::*enter)(float);
    void (P::*update)(float);
    std::vector<TransitionRow<P>> transitions;
};

// A machine over the rows, in their order, with minimum times 0, owned by `owner`.
template <class P>
Core::RefPtr<Tavrin::StateMachine<P>> BuildMachine(const char* name, const std::vector<StateRow<P>>& rows,
                                                   std::int32_t initial, P* owner) {
    typename Tavrin::StateMachine<P>::StateList states;
    states.reserve(rows.size());
    for (const StateRow<P>& row : rows) {
        Core::RefPtr<Tavrin::State<P>> state(TAV_NEW Tavrin::State<P>(0.0f));
        state->SetName(Core::String(row.name));
        state->SetOnEnter(row.enter);
        state->SetOnUpdate(row.update);
        for (const TransitionRow<P>& transition : row.transitions) {
            state->AddTransition(transition.target, transition.condition, transition.holdTime);
        }
        states.emplace_back(state.Get());
    }
    Core::RefPtr<Tavrin::StateMachine<P>> machine(TAV_NEW Tavrin::StateMachine<P>(states, initial, 0.0f, owner));
    machine->SetName(Core::String(name));
    return machine;
}

}  // namespace Quorrin
