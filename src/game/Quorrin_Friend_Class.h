#pragma once
// The friend who joins the Player4Class player after its fall: hidden until the fall is over, then
// shown at the player, sinking 1 per update to 110 below it, and arrived for good. It is moved by
// position only. The copy constructor (Clone) copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Friend_Class : public GameSprite<Friend_Class> {
    QUORRIN_GAME_CLASS(Friend_Class)
public:
    Friend_Class() = default;
    explicit Friend_Class(lua_State* L) : GameSprite(L) {}
    Friend_Class(const Friend_Class& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    bool arrived = false;   // sunk to 110 below the player; the player waits for it
    bool appeared = false;   // placed at the player and shown
};

}  // namespace Quorrin
