#pragma once
// The player of the level that opens with a long fall. Phases, once per level start: waiting
// until the camera "camera0" has risen above the start, falling (a pull that grows in every
// update, steered left and right, swapping allowed), landed and waiting for the friend "friend"
// to sink to its place, then playing (walking, jumping, ladders, vine, death and respawn; no
// swap). The copy constructor (Clone) copies the sprite part and gives the copy deep copies of the
// machines; Save and Load follow the sprite part with the machines, in declaration order.
#include <cstdint>
#include <vector>

#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_PlayerMachines.h"
#include "physics/Physics_Force.h"

namespace Quorrin {

class Player4Class : public GameSprite<Player4Class>, public PlayerMachineParts<Player4Class> {
    QUORRIN_GAME_CLASS(Player4Class)
public:
    Player4Class();
    explicit Player4Class(lua_State* L);
    Player4Class(const Player4Class& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The swap of the falling phase: PlayerClass's, and the falling animation of the character.
    void SwapCharacter();
    // The death check of the playing phase and, when it fires, the respawn at the checkpoint.
    void Respawn();

    // The machines' own hooks (the rest come from PlayerMachineParts): the push, whose animations differ,
    // and animationSM2's one animation for both characters.
    void UpdatePush(float dt);
    void EnterLadderRestOne(float dt);
    void UpdateWalkOne(float dt);
    void UpdateStandOne(float dt);
    void UpdateJumpOne(float dt);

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
    bool ladderFootBlocked = false;   // a climb down ended on an object; Down grabs no ladder until let go
    bool ladderTopReached = false;    // a climb up took the feet off the ladder's top: held there
    bool vineTopReached = false;      // a climb up took the feet off the vine's top: held there
    bool respawning = false;   // put back at the checkpoint; the camera clears it
    std::int32_t checkpointX = 266;   // respawn point; the checkpoints write it
    std::int32_t checkpointY = 6259;
    bool pushing = false;   // a boulder is being pushed; the boulders set it
    bool fallActive = true;   // the opening fall runs
    bool fallArmed = false;   // the camera has risen; the fall acts
    Core::RefPtr<Tavrin::StateMachine<Player4Class>> movementSM;
    Core::RefPtr<Tavrin::StateMachine<Player4Class>> animationSM;
    Core::RefPtr<Tavrin::StateMachine<Player4Class>> animationSM2;

    // The falling phase's pull: one gravity force whose magnitude grows in every update of the
    // fall, not one more force per update. Not saved: after a load (or once something removed the
    // body's forces) a fresh one starts, and the summed pull still grows by the same step.
    Core::RefPtr<Physics2D::GravityForce> fallPull;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
    // The falling phase of the update.
    void Fall();
};

}  // namespace Quorrin
