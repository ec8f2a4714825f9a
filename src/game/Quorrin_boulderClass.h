#pragma once
// Boulder: pushed by the first character of its family's player. The copy constructor (Clone)
// copies the sprite part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class boulderClass : public GameSprite<boulderClass> {
    QUORRIN_GAME_CLASS(boulderClass)
public:
    boulderClass() = default;
    explicit boulderClass(lua_State* L) : GameSprite(L) {}
    boulderClass(const boulderClass& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    std::int32_t pushForce = 0;   // horizontal force of the current push; 0 between updates
    bool switchDone = false;   // collision group 5 given up because of "switch2"
};

}  // namespace Quorrin
