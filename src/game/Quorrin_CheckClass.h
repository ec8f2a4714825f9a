#pragma once
// Checkpoint: stores the respawn point of its family's player.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class CheckClass : public GameSprite<CheckClass> {
    QUORRIN_GAME_CLASS(CheckClass)
public:
    CheckClass() = default;
    explicit CheckClass(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
