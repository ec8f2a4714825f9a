#pragma once
// Background: picture and tint follow the active character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class bg4Class : public GameSprite<bg4Class> {
    QUORRIN_GAME_CLASS(bg4Class)
public:
    bg4Class() = default;
    explicit bg4Class(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(bg4Class)
