#pragma once
// Boulder: pushed by the first character of its family's player. The copy constructor (Clone)
// copies the sprite part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class boulder2Class : public GameSprite<boulder2Class> {
    QUORRIN_GAME_CLASS(boulder2Class)
public:
    boulder2Class() = default;
    explicit boulder2Class(lua_State* L) : GameSprite(L) {}
    boulder2Class(const boulder2Class& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    std::int32_t pushForce = 0;   // horizontal force of the current push; 0 between updates
    bool switchDone = false;   // collision group 5 given up because of "switch2"
};

}  // namespace Quorrin
