#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote2Class : public GameText<inquote2Class> {
    QUORRIN_GAME_CLASS(inquote2Class)
public:
    inquote2Class() = default;
    explicit inquote2Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote2Class)
