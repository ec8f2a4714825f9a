#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote8Class : public GameText<inquote8Class> {
    QUORRIN_GAME_CLASS(inquote8Class)
public:
    inquote8Class() = default;
    explicit inquote8Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote8Class)
