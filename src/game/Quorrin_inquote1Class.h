#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote1Class : public GameText<inquote1Class> {
    QUORRIN_GAME_CLASS(inquote1Class)
public:
    inquote1Class() = default;
    explicit inquote1Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote1Class)
