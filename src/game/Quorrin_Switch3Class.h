#pragma once
// Switch: makes walls and teleporters passable or breaks the ground. The copy constructor (Clone)
// copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Switch3Class : public GameSprite<Switch3Class> {
    QUORRIN_GAME_CLASS(Switch3Class)
public:
    Switch3Class() = default;
    explicit Switch3Class(lua_State* L) : GameSprite(L) {}
    Switch3Class(const Switch3Class& other) : GameSprite(other) {}

    void OnStart() override { activated = false; }
    // One-shot: pressed by one of the four boulders; opens "wall", "wall1" and the teleporter to
    // the player and the boulders.
    void Update(float dt) override;

    bool activated = false;   // pressed; a one-shot switch acts no more
};

}  // namespace Quorrin
