#pragma once
// Arrow: flies until it hits or leaves its range. The copy constructor (Clone) copies the sprite
// part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Arrow3Class : public GameSprite<Arrow3Class> {
    QUORRIN_GAME_CLASS(Arrow3Class)
public:
    Arrow3Class() = default;
    explicit Arrow3Class(lua_State* L) : GameSprite(L) {}
    Arrow3Class(const Arrow3Class& other) : GameSprite(other) {}

    float startX = 0.0f;   // x where the arrow started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Arrow3Class)
