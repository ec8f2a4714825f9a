#pragma once
// What the families of world objects share: each family has one design class per player class,
// which finds its player as the object named "player" of exactly that class, so these are
// templates over the player class (a family's row names the one of its player class). A missing
// player skips the update.
#include <cmath>

#include "game/Quorrin_PlayerCommon.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Quorrin {

// The following camera: leads a walking player by up to 30, closes in on a standing one by 5 per
// update, pans back to a respawned player by 15 per update and ends the pan (clearing the
// player's `respawning`) on reaching or passing it, and keeps to its x range [minX, maxX].
template <class P>
void FollowPlayer(Tavrin::Camera& camera, P& player, float minX, float maxX) {
    float c = camera.GetPositionValue().x;
    const float p = player.GetPositionValue().x;
    if (!player.respawning) {
        if (player.onLadder || player.onVine) {
            // A climbing player keeps the camera where it is.
        } else if (player.moving && player.IsInViewportValue(0u)) {
            if (!player.facingLeft && c - p < 30.0f) c += 5.0f;
            if (player.facingLeft && p - c < 30.0f) c -= 5.0f;
        } else {
            if (c > p) c -= 5.0f;
            if (c < p) c += 5.0f;
        }
    } else if (std::fabs(p - c) < 1.0f) {
        // Already there: neither pan step would run and the player would wait for good.
        player.respawning = false;
    } else {
        if (p > c) {
            c += 15.0f;
            if (p - c < 1.0f) player.respawning = false;
        }
        if (p < c) {
            c -= 15.0f;
            if (c - p < 1.0f) player.respawning = false;
        }
    }
    if (c < minX) {
        c = minX;
        player.respawning = false;
    }
    if (c > maxX) {
        c = maxX;
        player.respawning = false;
    }
    camera.SetPositionXValue(c);
}

template <class P>
void FollowPlayerNamed(Tavrin::Camera& camera, float minX, float maxX) {
    if (P* player = Find<P>("player")) FollowPlayer(camera, *player, minX, maxX);
}

// The HUD marker: at the x of "first" while the first character is active, else of "second".
template <class P>
void MarkActiveCharacter(Tavrin::GameObject& marker) {
    const P* player = Find<P>("player");
    const Tavrin::Sprite* target = player ? Find<Tavrin::Sprite>(player->firstActive ? "first" : "second") : nullptr;
    if (target) marker.SetPositionXValue(target->GetPositionValue().x);
}

// Hit zones ignore the second character's solid objects (group 1) and the opened walls (group 3).
inline void StartHitZone(Tavrin::GameObject& zone) {
    SetCanCollide(&zone, 1, false);
    SetCanCollide(&zone, 3, false);
}

// A checkpoint touched by the player stores its own position, truncated toward zero, as the
// player's respawn point, plays "checkpoint2" and shows its taken look.
template <class P>
void TakeCheckpoint(Tavrin::Sprite& checkpoint) {
    P* player = Find<P>("player");
    if (!player || !checkpoint.GetCollisionInfo().IsCollidedWithSprite(Core::String("player"), true)) return;
    PlaySound("checkpoint2");
    checkpoint.SetCurrentAnimationIndexValue(1, false);
    player->checkpointX = static_cast<std::int32_t>(checkpoint.GetPositionValue().x);
    player->checkpointY = static_cast<std::int32_t>(checkpoint.GetPositionValue().y);
}

// A rope or vine is shown only while the second character is active.
template <class P>
void ShowToSecondCharacter(Tavrin::GameObject& rope) {
    if (const P* player = Find<P>("player")) rope.SetVisibleValue(!player->firstActive);
}

}  // namespace Quorrin
