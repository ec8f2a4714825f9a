#pragma once
// The fade of the story panels and in-level quotes: each update the object's opacity steps 0.01
// toward shown while the sprite "player" stands inside its region, and toward hidden while
// it stands elsewhere. Steps are per update, not per second. Adding stops once the opacity has
// reached 1.0 (the step that passes 1.0 is kept); after a step down the opacity is held at 0.0.
// From 0.0 a fade in takes 101 updates and the fade out from there 102.
#include <limits>

#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {

// A region of the level; every bound is strict, and an absent bound is an infinite one.
struct FadeRegion {
    static constexpr float kOpen = std::numeric_limits<float>::infinity();
    float left = -kOpen;
    float right = kOpen;
    float above = -kOpen;   // the player's y must be greater than this

    bool Contains(float x, float y) const { return x > left && x < right && y > above; }
};

// The single-precision step, added in double and stored back as a float.
constexpr float kFadeStep = 0.01f;

inline void FadeStep(Tavrin::GameObject& object, bool inside) {
    const float opacity = object.GetOpacityValue();
    if (inside) {
        if (opacity < 1.0f) object.SetOpacityValue(static_cast<float>(static_cast<double>(opacity) + kFadeStep));
        return;
    }
    object.SetOpacityValue(static_cast<float>(static_cast<double>(opacity) - kFadeStep));
    if (object.GetOpacityValue() < 0.0f) object.SetOpacityValue(0.0f);
}

// Whether the sprite "player" is inside the region; false, touching nothing, when the level has
// no such sprite.
inline bool FindPlayerInside(const FadeRegion& region, bool& inside) {
    const Tavrin::Sprite* player = Tavrin::FindObject<Tavrin::Sprite>("player");
    if (!player) return false;
    inside = region.Contains(player->GetPositionValue().x, player->GetPositionValue().y);
    return true;
}

// One update of a panel: without a player the opacity is left as it is.
inline void FadeByRegion(Tavrin::GameObject& object, const FadeRegion& region) {
    bool inside = false;
    if (FindPlayerInside(region, inside)) FadeStep(object, inside);
}

}  // namespace Quorrin
