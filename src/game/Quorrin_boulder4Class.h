#pragma once
// Boulder: pushed by the first character of its family's player.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class boulder4Class : public GameSprite<boulder4Class> {
    QUORRIN_GAME_CLASS(boulder4Class)
public:
    boulder4Class() = default;
    explicit boulder4Class(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(boulder4Class)
