#pragma once
// The push of the three pushable boulders. Only the character a level starts with, standing on the
// ground, pushes; a push needs the boulder's own segment 3 touching and is refused while its own
// segment 1 touches anything. The push of one update is one short constant force; the boulder's
// horizontal velocity is then set to 0, so a pushed boulder starts every physics step from rest
// sideways and stops in the first update in which the player touches it without pushing, while
// its fall stays gravity's. Between updates the boulder's push force is 0.
#include <cstdint>

#include "game/Quorrin_Keys.h"
#include "game/Quorrin_PlayerCommon.h"
#include "physics/Physics_Force.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {

struct PushRules {
    std::int32_t leftForce;         // 0: Left pushes nothing
    std::int32_t rightForce;
    bool animatesAndSounds;         // player animation 10 and the sound "boulderpush1"
    // Touching counts only for the able character: `pushing` and the stop follow from that.
    bool onlyAbleCharacterTouches;
};

constexpr std::int32_t kBlockingSegment = 1;
constexpr std::int32_t kPushSegment = 3;
constexpr std::int32_t kPushAnimation = 10;
constexpr float kPushForceLife = 1.0f / 85.0f;

// One update's push by the "player" of class Player; `pushForce` ends at 0. Without the player the
// push is skipped.
template <class Player>
void PushBoulder(Tavrin::Sprite& boulder, std::int32_t& pushForce, const PushRules& rules) {
    Player* player = Tavrin::FindObject<Player>("player");
    Tavrin::Sound* sound = rules.animatesAndSounds ? Tavrin::FindObject<Tavrin::Sound>("boulderpush1") : nullptr;
    const Tavrin::CollisionInfo info = boulder.GetCollisionInfo();
    const auto push = [&](std::int32_t force) {
        pushForce = force;
        boulder.AddForceValue(Core::RefPtr<Physics2D::Force>(
            TAV_NEW Physics2D::ConstantForce(Math::Vector2D(static_cast<float>(pushForce), 0.0f), kPushForceLife)));
        if (sound) sound->PlayValue(false);
    };
    if (player && !info.IsMyLineSegmentCollided(kBlockingSegment) && info.IsCollidedWithSprite("player", true)) {
        const bool able = player->firstActive && !player->inAir;
        if (able || !rules.onlyAbleCharacterTouches) {
            player->pushing = true;
            if (info.IsMyLineSegmentCollided(kPushSegment) && able) {
                if (rules.animatesAndSounds) player->SetCurrentAnimationIndexValue(kPushAnimation, false);
                if (rules.leftForce != 0 && KeyHeld(kKeyLeft)) push(rules.leftForce);
                if (KeyHeld(kKeyRight)) push(rules.rightForce);
            }
            // Only the push is stopped: a boulder the player touches as it falls goes on falling.
            Math::Vector2D velocity;
            if (boulder.GetVelocityValue(velocity)) boulder.SetVelocityValue(Math::Vector2D(0.0f, velocity.y));
        }
    }
    pushForce = 0;
}

}  // namespace Quorrin
