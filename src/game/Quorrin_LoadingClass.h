#pragma once
// The loading screen.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LoadingClass : public GameSprite<LoadingClass> {
    QUORRIN_GAME_CLASS(LoadingClass)
public:
    LoadingClass() = default;
    explicit LoadingClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;

    // Seconds since the start, kept by the object itself (see LogoClass).
    float elapsed = 0.0f;
};

}  // namespace Quorrin
