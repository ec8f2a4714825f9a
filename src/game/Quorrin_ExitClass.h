#pragma once
// The exit button: a menu button that ends the program, as the quit button does.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class ExitClass : public GameSprite<ExitClass> {
    QUORRIN_GAME_CLASS(ExitClass)
public:
    ExitClass() = default;
    explicit ExitClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin
