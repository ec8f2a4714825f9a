#pragma once
// The enemies: the first level's sleeper with its wake line and turns, its copy that follows
// "sprite1", and the pacing enemy. Each is a class of its own.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// Enemy pacing or patrolling on the level's floors. The copy constructor (Clone) copies the sprite
// part and gives the copy deep copies of the machines; Save and Load follow the sprite part with
// the machines, in declaration order.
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

// Enemy pacing or patrolling on the level's floors. The copy constructor (Clone) copies the sprite
// part only.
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

// Enemy pacing or patrolling on the level's floors. The copy constructor (Clone) copies the sprite
// part and gives the copy deep copies of the machines; Save and Load follow the sprite part with
// the machines, in declaration order.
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
