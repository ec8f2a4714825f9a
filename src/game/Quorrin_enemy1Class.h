#pragma once
// Enemy pacing or patrolling on the level's floors. The copy constructor (Clone) copies the sprite
// part and gives the copy deep copies of the machines; Save and Load follow the sprite part with
// the machines, in declaration order.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class enemy1Class : public GameSprite<enemy1Class> {
    QUORRIN_GAME_CLASS(enemy1Class)
public:
    enemy1Class();
    explicit enemy1Class(lua_State* L);
    enemy1Class(const enemy1Class& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The machine's hooks: each state turns the sprite, then sets the velocity in every update.
    void FaceLeft(float dt);
    void FaceRight(float dt);
    void RunLeft(float dt);
    void RunRight(float dt);
    bool Always(float /*dt*/) { return true; }

    std::int32_t speed = 10;   // running speed
    bool returning = false;   // running back to the left
    bool notLanded = true;   // not yet on its floor segment
    std::int32_t turnX = 3742;   // where it turns; the first character's value until an update sets it
    Core::RefPtr<Tavrin::StateMachine<enemy1Class>> movement;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin
