#pragma once
// The logo splash.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LogoClass : public GameSprite<LogoClass> {
    QUORRIN_GAME_CLASS(LogoClass)
public:
    LogoClass() = default;
    explicit LogoClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;

    // Seconds since the start. The logo keeps its own time instead of a life time, so that a
    // long frame can never end it before it asks for the next screen.
    float elapsed = 0.0f;
};

}  // namespace Quorrin
