#pragma once
// Checkpoint: stores the respawn point of its family's player.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Check3Class : public GameSprite<Check3Class> {
    QUORRIN_GAME_CLASS(Check3Class)
public:
    Check3Class() = default;
    explicit Check3Class(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
