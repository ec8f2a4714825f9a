#pragma once
// Door: opens when the player (or the girl) reaches it and starts the wipe. The copy constructor
// (Clone) copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class DoorClass : public GameSprite<DoorClass> {
    QUORRIN_GAME_CLASS(DoorClass)
public:
    DoorClass() = default;
    explicit DoorClass(lua_State* L) : GameSprite(L) {}
    DoorClass(const DoorClass& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    bool opened = false;   // the door has started opening
};

}  // namespace Quorrin
