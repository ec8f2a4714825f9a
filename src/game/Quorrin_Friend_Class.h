#pragma once
// The friend who joins the Player4Class player after its fall. The copy constructor (Clone) copies
// the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Friend_Class : public GameSprite<Friend_Class> {
    QUORRIN_GAME_CLASS(Friend_Class)
public:
    Friend_Class() = default;
    explicit Friend_Class(lua_State* L) : GameSprite(L) {}
    Friend_Class(const Friend_Class& other) : GameSprite(other) {}

    bool arrived = false;   // sunk to 110 below the player; the player waits for it
    bool appeared = false;   // placed at the player and shown
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Friend_Class)
