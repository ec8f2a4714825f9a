#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquoteClass : public GameText<inquoteClass> {
    QUORRIN_GAME_CLASS(inquoteClass)
public:
    inquoteClass() = default;
    explicit inquoteClass(lua_State* L) : GameText(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(inquoteClass)
