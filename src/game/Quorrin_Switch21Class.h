#pragma once
// Switch: makes walls and teleporters passable or breaks the ground. The copy constructor (Clone)
// copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Switch21Class : public GameSprite<Switch21Class> {
    QUORRIN_GAME_CLASS(Switch21Class)
public:
    Switch21Class() = default;
    explicit Switch21Class(lua_State* L) : GameSprite(L) {}
    Switch21Class(const Switch21Class& other) : GameSprite(other) {}

    void OnStart() override { activated = false; }
    // An invisible one-shot trigger: the player on it breaks the ground under the lover.
    void Update(float dt) override;

    bool activated = false;   // pressed; a one-shot switch acts no more
};

}  // namespace Quorrin
