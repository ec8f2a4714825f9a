#pragma once
// Enemy pacing or patrolling on the level's floors. The copy constructor (Clone) copies the sprite
// part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class copy1enemy1Class : public GameSprite<copy1enemy1Class> {
    QUORRIN_GAME_CLASS(copy1enemy1Class)
public:
    copy1enemy1Class() = default;
    explicit copy1enemy1Class(lua_State* L) : GameSprite(L) {}
    copy1enemy1Class(const copy1enemy1Class& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    std::int32_t speed = 10;   // running speed
    bool returning = false;   // running back to the left
    bool notLanded = true;   // not yet on its floor segment
};

}  // namespace Quorrin
