#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote5Class : public GameText<inquote5Class> {
    QUORRIN_GAME_CLASS(inquote5Class)
public:
    inquote5Class() = default;
    explicit inquote5Class(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquote5Class)
