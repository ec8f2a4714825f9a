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

    Core::RefPtr<Tavrin::StateMachine<enemyPatrol>> patrol;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(enemyPatrol)
