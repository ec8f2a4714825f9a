#pragma once
// The logo splash.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LogoClass : public GameSprite<LogoClass> {
    QUORRIN_GAME_CLASS(LogoClass)
public:
    LogoClass() = default;
    explicit LogoClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(LogoClass)
