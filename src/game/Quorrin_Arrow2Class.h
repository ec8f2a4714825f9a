#pragma once
// Arrow: flies until it hits or leaves its range. The copy constructor (Clone) copies the sprite
// part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Arrow2Class : public GameSprite<Arrow2Class> {
    QUORRIN_GAME_CLASS(Arrow2Class)
public:
    Arrow2Class() = default;
    explicit Arrow2Class(lua_State* L) : GameSprite(L) {}
    Arrow2Class(const Arrow2Class& other) : GameSprite(other) {}

    float startX = 0.0f;   // x where the arrow started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Arrow2Class)
