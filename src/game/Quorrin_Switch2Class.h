#pragma once
// Switch: makes walls and teleporters passable or breaks the ground.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Switch2Class : public GameSprite<Switch2Class> {
    QUORRIN_GAME_CLASS(Switch2Class)
public:
    Switch2Class() = default;
    explicit Switch2Class(lua_State* L) : GameSprite(L) {}

    // Repeats: the player on it opens "wall" to the lover, the lover on it opens "wall1" to the
    // player.
    void Update(float dt) override;
};

}  // namespace Quorrin
