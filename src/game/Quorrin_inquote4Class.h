#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote4Class : public GameText<inquote4Class> {
    QUORRIN_GAME_CLASS(inquote4Class)
public:
    inquote4Class() = default;
    explicit inquote4Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote4Class)
