#pragma once
// The player classes' state machines, told by state name. The classes keep the same states, hooks
// and transitions but store them in orders of their own, and a saved game records the state by
// index, so each class builds its machines from the shared tables here with its own order; a
// transition names its target state and gets that state's index in the class's order.
//
// The tables name the hooks and conditions as members of the player type P, which has them under
// the names PlayerClass uses (EnterInTheAir, UpdateWalk, IsMoving, ...).
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/Quorrin_PlayerCommon.h"

namespace Quorrin {

template <class P>
struct NamedTransition {
    const char* target;
    bool (P::*condition)(float);
    float holdTime;
};

template <class P>
struct NamedState {
    const char* name;
    void (P::*enter)(float);
    void (P::*update)(float);
    std::vector<NamedTransition<P>> transitions;
};

// The machine over `states` put in `order` (every name of the order must be a state of the table
// and every target a name of the order), starting at `initial`. A table that breaks this is a
// programming error: the machine is not built (null).
template <class P>
Core::RefPtr<Tavrin::StateMachine<P>> BuildNamedMachine(const char* name, const std::vector<NamedState<P>>& states,
                                                        const std::vector<const char*>& order, const char* initial,
                                                        P* owner) {
    auto indexOf = [&order](const char* wanted) -> std::int32_t {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (std::strcmp(order[i], wanted) == 0) return static_cast<std::int32_t>(i);
        }
        return -1;
    };
    std::vector<StateRow<P>> rows;
    rows.reserve(order.size());
    for (const char* stateName : order) {
        const NamedState<P>* found = nullptr;
        for (const NamedState<P>& state : states) {
            if (std::strcmp(state.name, stateName) == 0) found = &state;
        }
        if (!found) return nullptr;
        StateRow<P> row{found->name, found->enter, found->update, {}};
        for (const NamedTransition<P>& transition : found->transitions) {
            const std::int32_t target = indexOf(transition.target);
            if (target < 0) return nullptr;
            row.transitions.push_back({target, transition.condition, transition.holdTime});
        }
        rows.push_back(row);
    }
    const std::int32_t start = indexOf(initial);
    if (start < 0) return nullptr;
    return BuildMachine<P>(name, rows, start, owner);
}

// The movement machine: in the air until a static floor (user id 0) or a sprite's floor (id 1)
// touches; on the ground until a jump or 0.2 s without a static floor.
template <class P>
std::vector<NamedState<P>> PlayerMovementStates() {
    const float kLeaveGround = 0.2f;
    return {
        {"InTheAir", &P::EnterInTheAir, &P::UpdateMoveForce,
         {{"_OnGround", &P::OnStaticFloor, 0.0f}, {"_OnGround", &P::OnSpriteFloor, 0.0f}}},
        {"_OnGround", &P::EnterOnGround, &P::UpdateMoveForce,
         {{"InTheAir", &P::IsJumping, 0.0f}, {"InTheAir", &P::NotOnStaticFloor, kLeaveGround}}},
    };
}

// The nine-state animation machine of the two-character players: standing, walking, pushing,
// jumping, the ladder (resting, up, down) and the vine (holding, climbing).
template <class P>
std::vector<NamedState<P>> PlayerAnimationStates() {
    return {
        {"S4", nullptr, &P::UpdateLadderClimb, {{"LADDER", &P::DownNotHeld, 0.0f}, {"S0", &P::IsNotOnLadder, 0.0f}}},
        {"S8", &P::EnterVineClimb, nullptr, {{"VINE", &P::UpNotHeld, 0.0f}}},
        {"VINE", &P::EnterVineHold, nullptr, {{"S8", &P::UpHeld, 0.0f}, {"S0", &P::IsNotOnVine, 0.0f}}},
        {"LADDER", &P::EnterLadderRest, nullptr,
         {{"S0", &P::IsNotOnLadder, 0.0f}, {"S4", &P::DownHeld, 0.0f}, {"S5", &P::UpHeld, 0.0f}}},
        {"S5", nullptr, &P::UpdateLadderClimb, {{"LADDER", &P::UpNotHeld, 0.0f}, {"S0", &P::IsNotOnLadder, 0.0f}}},
        {"S9", nullptr, &P::UpdatePush, {{"S0", &P::IsNotMoving, 0.0f}}},
        {"S2", &P::EnterWalk, &P::UpdateWalk,
         {{"S0", &P::IsNotMoving, 0.0f}, {"JUMP", &P::IsJumping, 0.0f}, {"S9", &P::IsPushing, 0.0f}}},
        {"S0", &P::EnterStand, &P::UpdateStand,
         {{"S2", &P::IsMoving, 0.0f}, {"JUMP", &P::IsJumping, 0.0f}, {"LADDER", &P::IsOnLadder, 0.0f},
          {"VINE", &P::IsOnVine, 0.0f}}},
        {"JUMP", &P::EnterJump, &P::UpdateJump,
         {{"S0", &P::HasLanded, 0.0f}, {"LADDER", &P::IsOnLadder, 0.0f}, {"VINE", &P::IsOnVine, 0.0f}}},
    };
}

// Hook bodies the player classes share.
template <class P>
void EnterPlayerInTheAir(P& player) {
    ApplyPlayerGravity(player);
    player.inAir = true;
}

// On the ground a weak pull keeps the player on its floor.
template <class P>
void EnterPlayerOnGround(P& player) {
    player.inAir = false;
    player.RemoveAllForcesValue();
    StopBody(player);
    AddGravity(player, 1.0f);
}

template <class P>
void EnterPlayerStand(P& player) {
    player.pushing = false;
    StopSound("footstep1");
}

}  // namespace Quorrin
