#pragma once
// Boulder: pushed by the first character of its family's player. The copy constructor (Clone)
// copies the sprite part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class boulder3Class : public GameSprite<boulder3Class> {
    QUORRIN_GAME_CLASS(boulder3Class)
public:
    boulder3Class() = default;
    explicit boulder3Class(lua_State* L) : GameSprite(L) {}
    boulder3Class(const boulder3Class& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    std::int32_t pushForce = 0;   // horizontal force of the current push; 0 between updates
    bool switchDone = false;   // collision group 5 given up because of "switch2"
    bool respawnArmed = true;   // the one-time return of "boulder2" may still run
    bool respawnDone = false;   // that return has run
};

}  // namespace Quorrin
