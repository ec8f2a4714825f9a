#pragma once
// The pacing machine of the enemies: two states of equal minimum time, each leaving for the other
// as soon as that time is up. State 0 turns the sprite to face left (flip off) and runs left in
// every update, state 1 faces right (flip on) and runs right. The owner gives the four hooks and
// the always-true condition; the class picks the names, the time and where the machine starts.
#include "tavrin/Tavrin_StateMachine.h"

namespace Quorrin {

template <class T>
Core::RefPtr<Tavrin::StateMachine<T>> BuildPacingMachine(T* owner, const char* leftName, const char* rightName,
                                                         float minimumTime, std::int32_t initial,
                                                         const char* machineName) {
    Core::RefPtr<Tavrin::State<T>> left(TAV_NEW Tavrin::State<T>(minimumTime));
    left->SetName(leftName);
    left->SetOnEnter(&T::FaceLeft);
    left->SetOnUpdate(&T::RunLeft);
    left->AddTransition(1, &T::Always, 0.0f);
    Core::RefPtr<Tavrin::State<T>> right(TAV_NEW Tavrin::State<T>(minimumTime));
    right->SetName(rightName);
    right->SetOnEnter(&T::FaceRight);
    right->SetOnUpdate(&T::RunRight);
    right->AddTransition(0, &T::Always, 0.0f);
    typename Tavrin::StateMachine<T>::StateList states;
    states.emplace_back(left.Get());
    states.emplace_back(right.Get());
    Core::RefPtr<Tavrin::StateMachine<T>> machine(TAV_NEW Tavrin::StateMachine<T>(states, initial, 0.0f, owner));
    machine->SetName(machineName);
    return machine;
}

}  // namespace Quorrin
