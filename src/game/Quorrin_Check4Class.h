#pragma once
// Checkpoint: stores the respawn point of its family's player.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Check4Class : public GameSprite<Check4Class> {
    QUORRIN_GAME_CLASS(Check4Class)
public:
    Check4Class() = default;
    explicit Check4Class(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
