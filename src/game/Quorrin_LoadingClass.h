#pragma once
// The loading screen.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LoadingClass : public GameSprite<LoadingClass> {
    QUORRIN_GAME_CLASS(LoadingClass)
public:
    LoadingClass() = default;
    explicit LoadingClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(LoadingClass)
