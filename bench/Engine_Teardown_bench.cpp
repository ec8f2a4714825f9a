// Tearing down a group with many children, and letting them all go at once, at 10,000 and 50,000
// children: the time per child stays flat (the reported complexity is linear) where a search per
// child once made it grow with the group.
#include <benchmark/benchmark.h>

#include "engine/Engine_Group.h"

namespace {

Core::RefPtr<Engine::Group> GroupOf(std::int64_t children) {
    Core::RefPtr<Engine::Group> group(TAV_NEW Engine::Group());
    for (std::int64_t i = 0; i < children; ++i) group->AddChild(Core::RefPtr<Engine::Node>(TAV_NEW Engine::Node()));
    return group;
}

// The group's end, with its children ending with it.
void BM_GroupEnd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Core::RefPtr<Engine::Group> group = GroupOf(state.range(0));
        state.ResumeTiming();
        group.Release();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupEnd)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

// RemoveAllChildren while something else still holds every child.
void BM_RemoveAllChildren(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Core::RefPtr<Engine::Group> group = GroupOf(state.range(0));
        std::vector<Core::RefPtr<Engine::Node>> held;
        for (int i = 0; i < group->GetChildCount(); ++i) held.push_back(group->GetChild(i));
        state.ResumeTiming();
        group->RemoveAllChildren();
        state.PauseTiming();
        held.clear();
        group.Release();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveAllChildren)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
