#pragma once
// HUD marker: moves to the sprite "first" or "second" of the active character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HUD3class : public GameSprite<HUD3class> {
    QUORRIN_GAME_CLASS(HUD3class)
public:
    HUD3class() = default;
    explicit HUD3class(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
