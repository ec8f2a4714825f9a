#pragma once
// Background: picture and tint follow the active character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class bgClass : public GameSprite<bgClass> {
    QUORRIN_GAME_CLASS(bgClass)
public:
    bgClass() = default;
    explicit bgClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(bgClass)
