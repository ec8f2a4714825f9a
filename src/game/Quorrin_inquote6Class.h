#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote6Class : public GameText<inquote6Class> {
    QUORRIN_GAME_CLASS(inquote6Class)
public:
    inquote6Class() = default;
    explicit inquote6Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote6Class)
