#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote3Class : public GameText<inquote3Class> {
    QUORRIN_GAME_CLASS(inquote3Class)
public:
    inquote3Class() = default;
    explicit inquote3Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote3Class)
