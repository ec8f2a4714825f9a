#pragma once
// The second level's player: no vine, and its death check also watches the girl "lover".
// Written as differences from PlayerClass. The copy constructor
// (Clone) copies the sprite part and gives the copy deep copies of the machines; Save and Load
// follow the sprite part with the machines, in declaration order.
#include <cstdint>
#include <vector>

#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_PlayerMachines.h"

namespace Quorrin {

class Player2Class : public GameSprite<Player2Class>, public PlayerMachineParts<Player2Class> {
    QUORRIN_GAME_CLASS(Player2Class)
public:
    Player2Class();
    explicit Player2Class(lua_State* L);
    Player2Class(const Player2Class& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    void ApplyGravity();
    void ApplyMoveForce();
    void HandleMovementKeys();
    void ClimbLadder();
    void SwapCharacter();
    // The death check and, when it fires, the respawn at the checkpoint.
    void Respawn();
    // Puts the puzzle objects of the level back where the level started them.
    void ResetLevelObjects();

    // The machines' own hook (the rest come from PlayerMachineParts): the push, whose animations differ.
    void UpdatePush(float dt);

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
    std::int32_t checkpointX = -749;   // respawn point; the checkpoints write it
    std::int32_t checkpointY = -426;
    bool pushing = false;   // a boulder is being pushed; the boulders set it
    Core::RefPtr<Tavrin::StateMachine<Player2Class>> movementSM;
    Core::RefPtr<Tavrin::StateMachine<Player2Class>> animationSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin
