#pragma once
// Boulder: pushed by the first character of its family's player.
#include "game/Quorrin_GameClass.h"
#include "physics/Physics_Force.h"

namespace Quorrin {

class boulder4Class : public GameSprite<boulder4Class> {
    QUORRIN_GAME_CLASS(boulder4Class)
public:
    boulder4Class() = default;
    explicit boulder4Class(lua_State* L) : GameSprite(L) {}
    // A clone pulls with a force of its own.
    boulder4Class(const boulder4Class& other) : GameSprite(other) {}

    // Once the player is less than 430 to its left, the boulder's downward pull grows by 2.0 in
    // every update: one gravity force on the body whose magnitude grows, not one more force per
    // update.
    void Update(float dt) override;

    Core::RefPtr<Physics2D::GravityForce> pull;   // the growing pull, once it has started
};

}  // namespace Quorrin
