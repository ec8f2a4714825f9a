#pragma once
// The player of the level that opens with a long fall. The copy constructor (Clone) copies the
// sprite part and gives the copy deep copies of the machines; Save and Load follow the sprite part
// with the machines, in declaration order.
#include <cstdint>
#include <vector>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Player4Class : public GameSprite<Player4Class> {
    QUORRIN_GAME_CLASS(Player4Class)
public:
    Player4Class();
    explicit Player4Class(lua_State* L);
    Player4Class(const Player4Class& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    std::int32_t moveX = 0;   // horizontal move force gathered in this update
    std::int32_t moveY = 0;   // vertical move force of this update: the jump or the climbing force
    std::int32_t moveStep = 500;   // force per held Left or Right key
    std::int32_t weight = 100;   // in-air gravity magnitude, also added to the jump
    std::int32_t jumpForce = 2550;   // upward force of a jump
    bool moving = false;   // Left or Right is held in this update
    bool facingLeft = false;   // the last held direction was Left
    bool inAir = false;   // the movement machine is in the air
    bool jumping = false;   // a jump started in this update
    std::int32_t blinkCount = 3;   // start-of-level blink countdown
    bool gravityApplied = true;   // the in-air gravity is back after a climb
    bool firstActive = true;   // the first character is active
    std::vector<std::uint8_t> tileEntries;   // output of the hot-spot tile tests; only its emptiness counts
    bool onVine = false;   // climbing the vine
    bool onLadder = false;   // climbing a ladder
    bool swapAllowed = true;   // the swap requires it
    bool climbForcesCleared = false;   // the forces were removed once when the climb began
    bool respawning = false;   // put back at the checkpoint; the camera clears it
    std::int32_t checkpointX = 266;   // respawn point; the checkpoints write it
    std::int32_t checkpointY = 6259;
    bool pushing = false;   // a boulder is being pushed; the boulders set it
    bool fallActive = true;   // the opening fall runs
    bool fallArmed = false;   // the camera has risen; the fall acts
    Core::RefPtr<Tavrin::StateMachine<Player4Class>> movementSM;
    Core::RefPtr<Tavrin::StateMachine<Player4Class>> animationSM;
    Core::RefPtr<Tavrin::StateMachine<Player4Class>> animationSM2;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Player4Class)
