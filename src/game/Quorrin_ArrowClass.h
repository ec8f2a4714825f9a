#pragma once
// Arrow: flies until it hits or leaves its range. The copy constructor (Clone) copies the sprite
// part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class ArrowClass : public GameSprite<ArrowClass> {
    QUORRIN_GAME_CLASS(ArrowClass)
public:
    ArrowClass() = default;
    explicit ArrowClass(lua_State* L) : GameSprite(L) {}
    ArrowClass(const ArrowClass& other) : GameSprite(other) {}

    float startX = 0.0f;   // x where the arrow started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(ArrowClass)
