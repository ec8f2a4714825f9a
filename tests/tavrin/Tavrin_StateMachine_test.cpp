// State machines: transitions with hold times, minimum times, the order of hooks on a change,
// nesting, deep copies, and saved records that continue where they left off (and are refused
// when their indices do not fit the machine).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Core_File.h"
#include "tavrin/Tavrin_StateMachine.h"

namespace {

using Tavrin::State;
using Tavrin::StateBase;
using Tavrin::StateMachine;

// The owner: its hooks write into a trace, its conditions read flags the test sets.
struct Owner {
    std::vector<std::string> trace;
    bool go = false;
    bool back = false;
    // Counts the questions, not the answers, so a test can tell a condition that was not asked
    // from one that said no.
    int goAsked = 0;

    void EnterA(float) { trace.push_back("enter A"); }
    void UpdateA(float) { trace.push_back("update A"); }
    void ExitA(float) { trace.push_back("exit A"); }
    void EnterB(float) { trace.push_back("enter B"); }
    void UpdateB(float) { trace.push_back("update B"); }
    void ExitB(float) { trace.push_back("exit B"); }
    void EnterNested(float) { trace.push_back("enter N"); }
    void ExitNested(float) { trace.push_back("exit N"); }
    bool Go(float) {
        ++goAsked;
        return go;
    }
    bool Back(float) { return back; }
};

using Machine = StateMachine<Owner>;
using StatePtr = Core::RefPtr<StateBase<Owner>>;

Core::RefPtr<State<Owner>> MakeState(float minimumTime, void (Owner::*enter)(float), void (Owner::*update)(float),
                                     void (Owner::*exit)(float)) {
    Core::RefPtr<State<Owner>> state(TAV_NEW State<Owner>(minimumTime));
    state->SetOnEnter(enter);
    state->SetOnUpdate(update);
    state->SetOnExit(exit);
    return state;
}

// A -> B on Go (hold `hold`), B -> A on Back.
Core::RefPtr<Machine> TwoStates(Owner& owner, float hold, float minimumA = 0.0f) {
    Core::RefPtr<State<Owner>> a = MakeState(minimumA, &Owner::EnterA, &Owner::UpdateA, &Owner::ExitA);
    Core::RefPtr<State<Owner>> b = MakeState(0.0f, &Owner::EnterB, &Owner::UpdateB, &Owner::ExitB);
    // The targets are positions in the list given to the Machine below: A stands at 0 and B at 1,
    // so reordering that list would redirect both transitions.
    a->AddTransition(1, &Owner::Go, hold);
    b->AddTransition(0, &Owner::Back, 0.0f);
    // The local references to both states end here; the machine's list keeps the states alive, and
    // the tests reach them again through GetStates. The index 0 makes A the initial state.
    return Core::RefPtr<Machine>(TAV_NEW Machine({StatePtr(a.Get()), StatePtr(b.Get())}, 0, 0.0f, &owner));
}

// Go is true and the hold is 0, so a single evaluation would switch to B at once. The machine
// staying in A with goAsked at 0 shows that the condition was not even asked.
TEST(StateMachine, TheFirstUpdateEntersAndUpdatesTheInitialStateWithoutEvaluating) {
    Owner owner;
    owner.go = true;
    Core::RefPtr<Machine> machine = TwoStates(owner, 0.0f);
    machine->Update(0.1f);
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"enter A", "update A"}));
    EXPECT_EQ(owner.goAsked, 0);
    EXPECT_EQ(machine->GetCurrent(), 0);
}

TEST(StateMachine, AChangeExitsThenEntersThenUpdatesTheNewState) {
    Owner owner;
    Core::RefPtr<Machine> machine = TwoStates(owner, 0.0f);
    machine->Update(0.1f);
    owner.trace.clear();
    owner.go = true;
    machine->Update(0.1f);
    // No "update A" stands before "exit A": the transition is evaluated ahead of the old state's
    // update, and the new state is updated in the same call.
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"exit A", "enter B", "update B"}));
    EXPECT_EQ(machine->GetCurrent(), 1);
    EXPECT_EQ(machine->GetElapsed(), 0.0f);   // the switching frame's dt is not counted
}

TEST(StateMachine, HoldTimesCountConsecutiveTrueAnswers) {
    struct Case {
        const char* what;
        std::vector<bool> answers;   // the condition's answer per update after the first
        int switchesAt;              // index into answers, -1 for never
    };
    // hold 0.5 with dt 0.25: the second consecutive true answer reaches 0.5.
    const Case cases[] = {
        {"two in a row", {true, true}, 1},
        {"a false in between restarts the timer", {true, false, true, true}, 3},
        {"one alone never", {true, false, true, false}, -1},
    };
    // In the second case the timer runs 0.25, back to 0, 0.25, 0.5 and fires at index 3; a timer
    // that merely paused on false would have reached 0.5 at index 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner;
        Core::RefPtr<Machine> machine = TwoStates(owner, 0.5f);
        // Enters A without asking Go, so answers[0] belongs to the next update. Steps of 0.25 add
        // up exactly in binary floats, so the hold is met without rounding.
        machine->Update(0.25f);
        int switched = -1;
        // Stops at the first switch: the machine then stays in B because Back is false, and a
        // later pass would overwrite the index with a larger one.
        for (std::size_t i = 0; i < c.answers.size() && switched < 0; ++i) {
            owner.go = c.answers[i];
            machine->Update(0.25f);
            if (machine->GetCurrent() == 1) switched = static_cast<int>(i);
        }
        EXPECT_EQ(switched, c.switchesAt);
    }
}

TEST(StateMachine, HoldZeroFiresAtTheFirstEvaluation) {
    Owner owner;
    owner.go = true;
    Core::RefPtr<Machine> machine = TwoStates(owner, 0.0f);
    machine->Update(0.5f);
    machine->Update(0.5f);
    EXPECT_EQ(machine->GetCurrent(), 1);
}

TEST(StateMachine, TheMinimumTimeDelaysTheFirstEvaluation) {
    // Minimum 2 with dt 0.5: elapsed reaches 2.0 in the fourth update after entering.
    Owner owner;
    owner.go = true;
    Core::RefPtr<Machine> machine = TwoStates(owner, 0.0f, 2.0f);
    machine->Update(0.5f);   // enters A
    // Elapsed is 0.5, 1.0 and 1.5 after these updates, as the entering frame adds nothing. Below
    // the minimum the condition is not asked at all, so its hold timer cannot gather time early
    // either.
    for (int update = 1; update <= 3; ++update) {
        machine->Update(0.5f);
        EXPECT_EQ(owner.goAsked, 0) << "update " << update;
    }
    // Elapsed is now 4 * 0.5 = 2.0: reaching the minimum is enough, it need not be passed. Go is
    // asked once and, with hold 0, switches in the same update.
    machine->Update(0.5f);
    EXPECT_EQ(owner.goAsked, 1);
    EXPECT_EQ(machine->GetCurrent(), 1);
}

TEST(StateMachine, LeavingAStateZeroesAllItsTimers) {
    Owner owner;
    Core::RefPtr<State<Owner>> a = MakeState(0.0f, nullptr, nullptr, nullptr);
    a->AddTransition(1, &Owner::Back, 10.0f);   // builds up time, never fires
    a->AddTransition(1, &Owner::Go, 0.0f);
    Core::RefPtr<State<Owner>> b = MakeState(0.0f, nullptr, nullptr, nullptr);
    Core::RefPtr<Machine> machine(TAV_NEW Machine({StatePtr(a.Get()), StatePtr(b.Get())}, 0, 0.0f, &owner));
    machine->Update(1.0f);
    owner.back = true;
    machine->Update(1.0f);
    EXPECT_EQ(a->GetTransitions()[0].timer, 1.0f);
    // Back stays true, so its timer would go on to 2.0 if Go did not fire in the same update. The
    // check for 0 therefore covers a transition that was not the one taken.
    owner.go = true;
    machine->Update(1.0f);
    EXPECT_EQ(machine->GetCurrent(), 1);
    EXPECT_EQ(a->GetTransitions()[0].timer, 0.0f);
    EXPECT_EQ(a->GetTransitions()[1].timer, 0.0f);
}

TEST(StateMachine, ANestedMachineRestartsWhenLeftAndSkipsItsExitHook) {
    Owner owner;
    // Both levels share one owner and so the same flags: Go drives A -> B inside and C -> nested
    // outside, Back drives B -> A inside and nested -> C outside.
    Core::RefPtr<Machine> nested = TwoStates(owner, 0.0f);
    nested->SetOnEnter(&Owner::EnterNested);
    nested->SetOnExit(&Owner::ExitNested);
    nested->AddTransition(1, &Owner::Back, 0.0f);   // parent: nested -> C on Back
    Core::RefPtr<State<Owner>> c = MakeState(0.0f, nullptr, nullptr, nullptr);
    c->AddTransition(0, &Owner::Go, 0.0f);          // parent: C -> nested on Go
    Machine parent({StatePtr(nested.Get()), StatePtr(c.Get())}, 0, 0.0f, &owner);

    parent.Update(0.1f);   // enters the nested machine: its enter hook, then its first update
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"enter N", "enter A", "update A"}));
    owner.go = true;
    parent.Update(0.1f);   // the nested machine goes A -> B
    EXPECT_EQ(nested->GetCurrent(), 1);
    owner.go = false;
    owner.back = true;
    owner.trace.clear();
    parent.Update(0.1f);   // the parent leaves the nested machine: it restarts, no exit hook
    EXPECT_EQ(parent.GetCurrent(), 1);
    // It was in B, so index 0 and a pending first update mean that it was reset on leaving, not
    // merely stopped.
    EXPECT_EQ(nested->GetCurrent(), 0);
    EXPECT_TRUE(nested->IsFirstUpdatePending());
    EXPECT_EQ(std::count(owner.trace.begin(), owner.trace.end(), "exit N"), 0);

    owner.back = false;
    owner.go = true;
    owner.trace.clear();
    parent.Update(0.1f);   // back into the nested machine: its initial state is entered afresh
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"enter N", "enter A", "update A"}));
}

TEST(StateMachine, APendingSwitchRunsAtTheNextUpdate) {
    Owner owner;
    Core::RefPtr<Machine> machine = TwoStates(owner, 0.0f);
    machine->Update(0.1f);
    owner.trace.clear();
    // Both flags are false, so the requested index is the sole cause of the switch. It runs the
    // same hooks in the same order as a transition, and afterwards -1 marks that no request is
    // left.
    machine->SetPending(1);
    machine->Update(0.1f);
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"exit A", "enter B", "update B"}));
    EXPECT_EQ(machine->GetPending(), -1);
}

TEST(StateMachine, WithoutAnOwnerUpdateAndResetDoNothing) {
    Owner owner;
    Core::RefPtr<Machine> machine = TwoStates(owner, 0.0f);
    machine->SetOwner(nullptr);
    machine->Update(0.1f);
    machine->Reset(0.1f);
    EXPECT_TRUE(owner.trace.empty());
    EXPECT_TRUE(machine->IsFirstUpdatePending());
}

TEST(StateMachine, ADeepCopySharesNoStateAndFollowsItsNewOwner) {
    Owner first, second;
    Core::RefPtr<Machine> machine = TwoStates(first, 0.5f);
    machine->Update(0.25f);
    first.go = true;
    machine->Update(0.25f);   // timer 0.25 on A's transition
    Core::RefPtr<Machine> copy(static_cast<Machine*>(machine->CloneState()));
    // The copy starts with the original's owner, so it must be given its own before it runs, or
    // its hooks and conditions would go on using the first one.
    EXPECT_EQ(copy->GetOwner(), &first);
    copy->SetOwner(&second);
    ASSERT_EQ(copy->GetStates().size(), 2u);
    EXPECT_NE(copy->GetStates()[0].Get(), machine->GetStates()[0].Get());
    // Timers travel with the copy: 0.25 carried over plus 0.25 from the next update reaches the
    // hold of 0.5, while the original, which is not updated, stays in A.
    EXPECT_EQ(copy->GetStates()[0]->GetTransitions()[0].timer, 0.25f);
    second.go = true;
    copy->Update(0.25f);
    EXPECT_EQ(copy->GetCurrent(), 1);
    EXPECT_EQ(machine->GetCurrent(), 0);
    EXPECT_EQ(second.trace.back(), "update B");
}

std::vector<std::uint8_t> Saved(Machine& machine) {
    Core::MemoryFile file;
    machine.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST(StateMachine, ASavedMachineContinuesInTheSameStateWithTheSameTimers) {
    Owner owner;
    Core::RefPtr<Machine> machine = TwoStates(owner, 1.0f);
    machine->Update(0.25f);
    owner.go = true;
    machine->Update(0.25f);
    machine->Update(0.25f);   // A's timer at 0.5, elapsed 0.5
    const std::vector<std::uint8_t> record = Saved(*machine);

    Owner other;
    // The record is loaded into a machine that already has its states: the hooks, conditions and
    // owner are set up by TwoStates beforehand.
    Core::RefPtr<Machine> loaded = TwoStates(other, 1.0f);
    Core::MemoryFile file(record.data(), record.size());
    loaded->Load(file);
    ASSERT_FALSE(file.Fail());
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(loaded->GetCurrent(), 0);
    EXPECT_EQ(loaded->GetElapsed(), 0.5f);
    EXPECT_FALSE(loaded->IsFirstUpdatePending());
    EXPECT_EQ(loaded->GetStates()[0]->GetTransitions()[0].timer, 0.5f);
    // Two more true answers reach the hold of 1.0 on both machines in the same update.
    other.go = true;
    for (Machine* m : {machine.Get(), loaded.Get()}) {
        m->Update(0.25f);
        EXPECT_EQ(m->GetCurrent(), 0);
        m->Update(0.25f);
        EXPECT_EQ(m->GetCurrent(), 1);
    }
    EXPECT_EQ(Saved(*machine), Saved(*loaded));
}

TEST(StateMachine, RecordsWithIndicesOutsideTheMachineAreRefusedWhole) {
    Owner owner;
    Core::RefPtr<Machine> source = TwoStates(owner, 1.0f);
    const std::vector<std::uint8_t> good = Saved(*source);
    // Layout: state A (1 transition: 12 bytes, name 4, min 4), state B (the same), then elapsed,
    // current, pending, initial, first update.
    const std::size_t stateBytes = 12 + 4 + 4;
    // With 20 bytes for each state, current lies at 44 (after the 4 bytes of elapsed), pending at
    // 48 and initial at 52; targetA is the very first field of the record.
    const std::size_t targetA = 0, current = 2 * stateBytes + 4, pending = current + 4, initial = pending + 4;
    struct Damage {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // With two states the valid indices are 0 and 1. Pending also allows -1 for none, so its lower
    // case is -2.
    const Damage damages[] = {
        {"current beyond the states", current, 2},   {"current negative", current, -1},
        {"pending beyond the states", pending, 5},   {"pending below -1", pending, -2},
        {"initial beyond the states", initial, 2},   {"transition target beyond", targetA, 2},
        {"transition target negative", targetA, -1},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<std::uint8_t> record = good;
        // Writes the value low byte first over the four bytes of the field: 5 becomes 5, 0, 0, 0
        // and -1 becomes four bytes of 255.
        for (int i = 0; i < 4; ++i) record[damage.offset + i] = static_cast<std::uint8_t>(damage.value >> (8 * i));
        Owner other;
        Core::RefPtr<Machine> machine = TwoStates(other, 1.0f);
        // Takes the machine past its first update, so its record differs from the damaged one and
        // a partly applied load would show in the comparison.
        machine->Update(0.25f);
        const std::vector<std::uint8_t> before = Saved(*machine);
        Core::MemoryFile file(record.data(), record.size());
        machine->Load(file);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(Saved(*machine), before);
    }
    // Every truncation fails and changes nothing either.
    for (std::size_t length = 0; length < good.size(); ++length) {
        Owner other;
        Core::RefPtr<Machine> machine = TwoStates(other, 1.0f);
        const std::vector<std::uint8_t> before = Saved(*machine);
        Core::MemoryFile file(good.data(), length);
        machine->Load(file);
        EXPECT_TRUE(file.Fail()) << length;
        EXPECT_EQ(Saved(*machine), before) << length;
    }
}

}  // namespace
