#pragma once
// The player classes' state machines, told by state name. The classes keep the same states, hooks
// and transitions but store them in orders of their own, and a saved game records the state by
// index, so each class builds its machines from the shared tables here with its own order; a
// transition names its target state and gets that state's index in the class's order.
//
// The tables name the hooks and conditions as members of the player type P, which has them under
// the names PlayerClass uses (EnterInTheAir, UpdateWalk, IsMoving, ...).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "collision/Collision_Results.h"
#include "game/Quorrin_PlayerCommon.h"
#include "tavrin/Tavrin_CollisionInfo.h"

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

// The hooks and conditions every player class's machines share. A player class P derives from
// PlayerMachineParts<P> beside its sprite base, and its machine tables name these as its own
// (&P::IsMoving). Hooks whose animations differ from class to class (pushing, the one-character
// looks) stay in the class. A member is only made for a class whose tables use it, so a player
// without a vine needs no vine fields.
template <class P>
class PlayerMachineParts {
public:
    void EnterInTheAir(float) {
        ApplyPlayerGravity(Player());
        Player().inAir = true;
    }
    // On the ground a weak pull keeps the player on its floor.
    void EnterOnGround(float) {
        P& player = Player();
        player.inAir = false;
        player.RemoveAllForcesValue();
        StopBody(player);
        AddGravity(player, 1.0f);
    }
    void UpdateMoveForce(float) { ApplyPlayerMoveForce(Player()); }
    void UpdateLadderClimb(float) { ShowAnimation(Player(), 6, 7); }
    void EnterVineClimb(float) { Player().SetCurrentAnimationIndexValue(10, false); }
    void EnterVineHold(float) { Player().SetCurrentAnimationIndexValue(12, false); }
    void EnterLadderRest(float) { ShowAnimation(Player(), 4, 5); }
    void EnterWalk(float) { PlaySound("footstep1"); }
    void UpdateWalk(float) { ShowAnimation(Player(), 1, 3); }
    void EnterStand(float) {
        Player().pushing = false;
        StopSound("footstep1");
    }
    void UpdateStand(float) { ShowAnimation(Player(), 0, 2); }
    void EnterJump(float) { StopSound("footstep1"); }
    void UpdateJump(float) { ShowAnimation(Player(), 9, 8); }

    // A floor holds the player up only from below. Counted as ground, a floor's end against his
    // side or a boulder's top edge sliding past it would keep him in the air on the ground's pull.
    bool OnStaticFloor(float) { return Player().GetCollisionInfo().IsStandingOnLineSegment(0); }
    bool NotOnStaticFloor(float dt) { return !OnStaticFloor(dt); }
    // What bears him from below is ground: a boulder's top (id 1), and a plate's top (a switch's,
    // id 2), where a boulder on the plate leaves a strip of it bare. Not another walker's head.
    bool OnSpriteFloor(float) {
        const Tavrin::CollisionInfo info = Player().GetCollisionInfo();
        if (info.IsStandingOnSpriteLineSegment(1)) return true;
        for (std::int32_t i = 0; i < info.GetSpriteContactCount(true); ++i) {
            const Tavrin::GameObject* owner = info.GetCollidedSpriteOwner(i, true);
            const Collision2D::DGEO_C* contact = info.GetGeometryContact(i);
            if (!owner || !contact || std::strncmp(owner->GetClassName(), "Switch", 6) != 0) continue;
            const std::int32_t sides = std::min(contact->currentLineSegmentsNumber, static_cast<std::int32_t>(contact->lineSegments.size()));
            for (std::int32_t s = 0; s < sides; ++s) {
                const auto& side = contact->lineSegments[static_cast<std::size_t>(s)];
                const std::int32_t points = std::min(std::max(side.numberOfIntersectedPoints, 0), Collision2D::kMaxContactPoints);
                for (std::int32_t p = 0; p < points; ++p)
                    if (side.userId == 2 && side.normal[p].y > 0.0f) return true;
            }
        }
        return false;
    }
    bool IsJumping(float) { return Player().jumping; }
    bool HasLanded(float) { return !Player().jumping && !Player().inAir; }
    bool IsMoving(float) { return Player().moving; }
    bool IsNotMoving(float) { return !Player().moving; }
    bool IsPushing(float) { return Player().pushing; }
    bool IsOnLadder(float) { return Player().onLadder; }
    bool IsNotOnLadder(float) { return !Player().onLadder; }
    bool IsOnVine(float) { return Player().onVine; }
    bool IsNotOnVine(float) { return !Player().onVine; }
    bool UpHeld(float) { return KeyHeld(kKeyUp); }
    bool UpNotHeld(float) { return !KeyHeld(kKeyUp); }
    bool DownHeld(float) { return KeyHeld(kKeyDown); }
    bool DownNotHeld(float) { return !KeyHeld(kKeyDown); }

private:
    P& Player() { return static_cast<P&>(*this); }
};

}  // namespace Quorrin
