#pragma once
// HUD marker: moves to the sprite "first" or "second" of the active character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HUD2class : public GameSprite<HUD2class> {
    QUORRIN_GAME_CLASS(HUD2class)
public:
    HUD2class() = default;
    explicit HUD2class(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
