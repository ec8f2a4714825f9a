#pragma once
// The exit button.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class ExitClass : public GameSprite<ExitClass> {
    QUORRIN_GAME_CLASS(ExitClass)
public:
    ExitClass() = default;
    explicit ExitClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(ExitClass)
