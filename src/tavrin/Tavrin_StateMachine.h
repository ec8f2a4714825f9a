#pragma once
// Hierarchical state machines owned by an object of class T. A state's enter, update and exit
// hooks and every transition's condition are member functions of T, called on the owner with the
// frame's dt. A transition fires once its condition has held for its own hold time without a
// break, and a state's transitions are only evaluated once the state has lasted its minimum time.
// A machine is itself a state, so machines nest: a nested machine that is left restarts (its exit
// hook is not called) and starts again in its initial state when re-entered.
//
// Machines are counted objects held by their owner, deep-copied with CloneState when the owner is
// cloned (the owner then calls SetOwner, since a copy still names the old owner), and saved with
// the owner. A saved record carries indices into the states list; loading checks every one of
// them against the list and leaves the machine as it was when the record does not fit.
#include <cstdint>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"

namespace Tavrin {

template <class T>
class StateBase : public Core::Object {
public:
    // The member-function pointer carries its own this adjustment.
    using Hook = void (T::*)(float dt);
    using Condition = bool (T::*)(float dt);

    struct Transition {
        std::int32_t target = 0;
        Condition condition = nullptr;
        float holdTime = 0.0f;
        float timer = 0.0f;
    };

    StateBase() = default;
    StateBase(const StateBase& other) = default;
    ~StateBase() override = default;

    virtual void SetOnEnter(Hook hook) { onEnter_ = hook; }
    virtual void SetOnExit(Hook hook) { onExit_ = hook; }
    virtual StateBase* CloneState() const = 0;
    virtual void ResetTransitionTimers(T* /*owner*/, float /*dt*/) {
        for (Transition& transition : transitions_) transition.timer = 0.0f;
    }
    virtual void Update(T* owner, float dt) = 0;
    virtual void OnEnter(T* owner, float dt) { Call(owner, onEnter_, dt); }
    virtual void OnExit(T* owner, float dt) { Call(owner, onExit_, dt); }
    // The target of the first transition whose condition has held for its hold time, or -1.
    // Conditions after the one that fires are not asked.
    virtual std::int32_t EvaluateTransitions(T* owner, float dt) {
        for (Transition& transition : transitions_) {
            if (!(owner->*transition.condition)(dt)) {
                transition.timer = 0.0f;
                continue;
            }
            transition.timer += dt;
            if (transition.timer >= transition.holdTime) {
                transition.timer = 0.0f;
                ResetTransitionTimers(owner, dt);
                return transition.target;
            }
        }
        return -1;
    }

    void AddTransition(std::int32_t target, Condition condition, float holdTime) {
        transitions_.push_back(Transition{target, condition, holdTime, 0.0f});
    }
    std::vector<Transition>& GetTransitions() { return transitions_; }
    const std::vector<Transition>& GetTransitions() const { return transitions_; }
    void SetName(const Core::String& name) { name_ = name; }
    const Core::String& GetName() const { return name_; }
    void SetMinimumTime(float seconds) { minimumTime_ = seconds; }
    float GetMinimumTime() const { return minimumTime_; }

    // The state record: per transition its target, hold time and timer (no count: a load fills
    // the transitions the state was built with), then the name and the minimum time.
    void Save(Core::File& file) override {
        for (const Transition& transition : transitions_) {
            file.WriteI32(transition.target);
            file.WriteF32(transition.holdTime);
            file.WriteF32(transition.timer);
        }
        Core::WriteString(file, name_);
        file.WriteF32(minimumTime_);
    }
    void Load(Core::File& file) override { LoadChecked(file, -1); }

    // Reads the record; a transition target must lie below `siblingCount` (the length of the
    // states list that holds this state; negative skips the check). False, with the state
    // unchanged, on a short record or a target out of range.
    virtual bool LoadChecked(Core::File& file, std::int32_t siblingCount) {
        std::vector<Transition> transitions = transitions_;
        for (Transition& transition : transitions) {
            if (!file.ReadI32(transition.target) || !file.ReadF32(transition.holdTime) ||
                !file.ReadF32(transition.timer)) {
                return false;
            }
            if (siblingCount >= 0 && (transition.target < 0 || transition.target >= siblingCount)) {
                file.SetFailed();
                return false;
            }
        }
        Core::String name;
        float minimumTime = 0.0f;
        Core::ReadString(file, name);
        if (!file.ReadF32(minimumTime) || file.Fail()) return false;
        transitions_ = std::move(transitions);
        name_ = std::move(name);
        minimumTime_ = minimumTime;
        return true;
    }

protected:
    static void Call(T* owner, Hook hook, float dt) {
        if (hook) (owner->*hook)(dt);
    }

    std::vector<Transition> transitions_;
    Core::String name_;
    Hook onEnter_ = nullptr;
    Hook onExit_ = nullptr;
    float minimumTime_ = 0.0f;
};

template <class T>
class State : public StateBase<T> {
public:
    using typename StateBase<T>::Hook;

    explicit State(float minimumTime = 0.0f) { this->minimumTime_ = minimumTime; }
    State(const State& other) = default;

    StateBase<T>* CloneState() const override { return TAV_NEW State(*this); }
    void Update(T* owner, float dt) override { StateBase<T>::Call(owner, onUpdate_, dt); }
    virtual void SetOnUpdate(Hook hook) { onUpdate_ = hook; }

private:
    Hook onUpdate_ = nullptr;
};

template <class T>
class StateMachine : public StateBase<T> {
public:
    using StateList = std::vector<Core::RefPtr<StateBase<T>>>;

    StateMachine(const StateList& states, std::int32_t initial, float minimumTime, T* owner)
        : states_(states), owner_(owner), current_(initial), initial_(initial) {
        this->minimumTime_ = minimumTime;
    }
    // Deep: every state is cloned, so the copy shares nothing with the source but its owner.
    StateMachine(const StateMachine& other)
        : StateBase<T>(other),
          owner_(other.owner_),
          elapsed_(other.elapsed_),
          current_(other.current_),
          pending_(other.pending_),
          initial_(other.initial_),
          firstUpdate_(other.firstUpdate_) {
        states_.reserve(other.states_.size());
        for (const Core::RefPtr<StateBase<T>>& state : other.states_) states_.emplace_back(state->CloneState());
    }

    StateBase<T>* CloneState() const override { return TAV_NEW StateMachine(*this); }

    void SetOwner(T* owner) {
        owner_ = owner;
        for (const Core::RefPtr<StateBase<T>>& state : states_) {
            if (auto* nested = dynamic_cast<StateMachine*>(state.Get())) nested->SetOwner(owner);
        }
    }
    T* GetOwner() const { return owner_; }

    // The owner's per-frame call; nothing while the machine has no owner.
    void Update(float dt) {
        if (owner_) Update(owner_, dt);
    }
    void Reset(float dt) {
        if (owner_) Reset(owner_, dt);
    }

    void Update(T* owner, float dt) override {
        if (firstUpdate_) {
            elapsed_ = 0.0f;
            firstUpdate_ = 0;
            Current().OnEnter(owner, dt);
            Current().Update(owner, dt);
            return;
        }
        if (pending_ != -1) {
            elapsed_ = 0.0f;
            Current().OnExit(owner, dt);
            current_ = pending_;
            Current().OnEnter(owner, dt);
            Current().Update(owner, dt);
            pending_ = -1;
            return;
        }
        elapsed_ += dt;
        if (Current().GetMinimumTime() <= elapsed_) {
            const std::int32_t next = Current().EvaluateTransitions(owner, dt);
            if (next != -1) {
                elapsed_ = 0.0f;
                Current().OnExit(owner, dt);
                current_ = next;
                Current().OnEnter(owner, dt);
            }
        }
        Current().Update(owner, dt);
    }

    // Restarts the machine in its initial state; states reset their timers and nested machines
    // restart. The machine's own transition timers belong to its parent and are left alone.
    void Reset(T* owner, float dt) {
        elapsed_ = 0.0f;
        current_ = initial_;
        firstUpdate_ = 1;
        pending_ = -1;
        for (const Core::RefPtr<StateBase<T>>& state : states_) state->ResetTransitionTimers(owner, dt);
    }
    void ResetTransitionTimers(T* owner, float dt) override { Reset(owner, dt); }
    // Leaving a machine restarts it; its exit hook is not called.
    void OnExit(T* owner, float dt) override { Reset(owner, dt); }

    // A forced switch, carried out by the next update.
    void SetPending(std::int32_t index) { pending_ = index; }
    std::int32_t GetPending() const { return pending_; }
    std::int32_t GetCurrent() const { return current_; }
    std::int32_t GetInitial() const { return initial_; }
    float GetElapsed() const { return elapsed_; }
    bool IsFirstUpdatePending() const { return firstUpdate_ != 0; }
    const StateList& GetStates() const { return states_; }

    // The machine record: each state's record, then elapsed, current, pending, initial and the
    // first-update byte. The machine's own transitions, name and minimum time are its parent's.
    void Save(Core::File& file) override {
        for (const Core::RefPtr<StateBase<T>>& state : states_) state->Save(file);
        file.WriteF32(elapsed_);
        file.WriteI32(current_);
        file.WriteI32(pending_);
        file.WriteI32(initial_);
        file.WriteU8(firstUpdate_);
    }
    void Load(Core::File& file) override { LoadChecked(file, -1); }

    // All or nothing: on a short record or an index outside the states list the machine and
    // every nested state keep what they had, and the file is marked failed.
    bool LoadChecked(Core::File& file, std::int32_t /*siblingCount*/) override {
        Core::MemoryFile before;
        Save(before);
        if (LoadRecord(file)) return true;
        file.SetFailed();
        Core::MemoryFile restore(before.GetData(), before.GetSize());
        LoadRecord(restore);
        return false;
    }

private:
    StateBase<T>& Current() const { return *states_[static_cast<std::size_t>(current_)]; }

    bool IsStateIndex(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < states_.size();
    }

    bool LoadRecord(Core::File& file) {
        const auto count = static_cast<std::int32_t>(states_.size());
        for (const Core::RefPtr<StateBase<T>>& state : states_) {
            if (!state->LoadChecked(file, count)) return false;
        }
        float elapsed = 0.0f;
        std::int32_t current = 0, pending = 0, initial = 0;
        std::uint8_t firstUpdate = 0;
        if (!file.ReadF32(elapsed) || !file.ReadI32(current) || !file.ReadI32(pending) || !file.ReadI32(initial) ||
            !file.ReadU8(firstUpdate)) {
            return false;
        }
        if (!IsStateIndex(current) || !IsStateIndex(initial) || (pending != -1 && !IsStateIndex(pending))) return false;
        elapsed_ = elapsed;
        current_ = current;
        pending_ = pending;
        initial_ = initial;
        firstUpdate_ = firstUpdate ? 1 : 0;
        return true;
    }

    StateList states_;
    T* owner_ = nullptr;
    float elapsed_ = 0.0f;
    std::int32_t current_ = 0;
    std::int32_t pending_ = -1;
    std::int32_t initial_ = 0;
    std::uint8_t firstUpdate_ = 1;
};

}  // namespace Tavrin
