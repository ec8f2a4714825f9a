#pragma once
// Enemy pacing or patrolling on the level's floors. The copy constructor (Clone) copies the sprite
// part and gives the copy deep copies of the machines; Save and Load follow the sprite part with
// the machines, in declaration order.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class enemyPatrol : public GameSprite<enemyPatrol> {
    QUORRIN_GAME_CLASS(enemyPatrol)
public:
    enemyPatrol();
    explicit enemyPatrol(lua_State* L);
    enemyPatrol(const enemyPatrol& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Update(float dt) override;

    // The machine's hooks: each state turns the sprite, then sets the velocity in every update.
    void FaceLeft(float dt);
    void FaceRight(float dt);
    void RunLeft(float dt);
    void RunRight(float dt);
    bool Always(float /*dt*/) { return true; }

    Core::RefPtr<Tavrin::StateMachine<enemyPatrol>> patrol;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin
