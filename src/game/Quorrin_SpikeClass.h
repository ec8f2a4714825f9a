#pragma once
// Spike: seen only by the second character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class SpikeClass : public GameSprite<SpikeClass> {
    QUORRIN_GAME_CLASS(SpikeClass)
public:
    SpikeClass() = default;
    explicit SpikeClass(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin
