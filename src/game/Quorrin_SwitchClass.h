#pragma once
// Switch: makes walls and teleporters passable or breaks the ground. The copy constructor (Clone)
// copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class SwitchClass : public GameSprite<SwitchClass> {
    QUORRIN_GAME_CLASS(SwitchClass)
public:
    SwitchClass() = default;
    explicit SwitchClass(lua_State* L) : GameSprite(L) {}
    SwitchClass(const SwitchClass& other) : GameSprite(other) {}

    void OnStart() override;
    // One-shot: pressed by a sprite named "enemy"; opens "wall2" and "placeholder" to the player.
    void Update(float dt) override;

    bool activated = false;   // pressed; a one-shot switch acts no more
};

}  // namespace Quorrin
