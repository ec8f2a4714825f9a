#pragma once
// HUD marker: moves to the sprite "first" or "second" of the active character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HUDclass : public GameSprite<HUDclass> {
    QUORRIN_GAME_CLASS(HUDclass)
public:
    HUDclass() = default;
    explicit HUDclass(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
