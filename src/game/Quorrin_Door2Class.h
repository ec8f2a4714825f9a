#pragma once
// Door: opens when the player (or the girl) reaches it and starts the wipe. The copy constructor
// (Clone) copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Door2Class : public GameSprite<Door2Class> {
    QUORRIN_GAME_CLASS(Door2Class)
public:
    Door2Class() = default;
    explicit Door2Class(lua_State* L) : GameSprite(L) {}
    Door2Class(const Door2Class& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    bool opened = false;   // the door has started opening
};

}  // namespace Quorrin
