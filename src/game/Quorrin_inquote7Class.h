#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote7Class : public GameText<inquote7Class> {
    QUORRIN_GAME_CLASS(inquote7Class)
public:
    inquote7Class() = default;
    explicit inquote7Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote7Class)
