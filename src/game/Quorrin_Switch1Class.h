#pragma once
// Switch: makes walls and teleporters passable or breaks the ground.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Switch1Class : public GameSprite<Switch1Class> {
    QUORRIN_GAME_CLASS(Switch1Class)
public:
    Switch1Class() = default;
    explicit Switch1Class(lua_State* L) : GameSprite(L) {}

    // Repeats while "boulder" or "boulder1" rests on it: opens "wall" to the player.
    void Update(float dt) override;
};

}  // namespace Quorrin
