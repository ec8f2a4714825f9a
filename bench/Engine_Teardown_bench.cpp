// Tearing down a group with many children, and letting them all go at once, at 10,000, 50,000 and
// 100,000 children. The work per child is the same at every size (the same number of instructions
// per child, counted under callgrind): the complexity is reported as O(N), with the fit's RMS, and
// `s_per_child` is the time per child.
//
// Every run starts with the nodes out of the cache, as a level's teardown finds them. Left warm,
// the 10,000 nodes just made stay in the cache and the 50,000 do not, and the time per child
// stepped up between the two sizes. Cold, it still moves with where the allocator put the nodes
// and the list's copy (by tens of nanoseconds, up or down, from one size or one run to another),
// not with the count.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "engine/Engine_Group.h"

namespace {

Core::RefPtr<Engine::Group> GroupOf(std::int64_t children) {
    Core::RefPtr<Engine::Group> group(TAV_NEW Engine::Group());
    for (std::int64_t i = 0; i < children; ++i) group->AddChild(Core::RefPtr<Engine::Node>(TAV_NEW Engine::Node()));
    return group;
}

// A walk over a buffer larger than any cache puts everything else out of it.
void PutNodesOutOfCache() {
    static std::vector<unsigned char> buffer(std::size_t{256} << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

void ReportPerChild(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["s_per_child"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The sizes, the fixed count of runs (each makes and evicts its nodes, untimed) and the fit.
void TeardownRuns(benchmark::internal::Benchmark* runs) {
    runs->Arg(10000)->Arg(50000)->Arg(100000)->Iterations(40)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// The group's end, with its children ending with it.
void BM_GroupEnd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Core::RefPtr<Engine::Group> group = GroupOf(state.range(0));
        PutNodesOutOfCache();
        state.ResumeTiming();
        group.Release();
    }
    ReportPerChild(state);
}
BENCHMARK(BM_GroupEnd)->Apply(TeardownRuns);

// RemoveAllChildren while something else still holds every child.
void BM_RemoveAllChildren(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Core::RefPtr<Engine::Group> group = GroupOf(state.range(0));
        std::vector<Core::RefPtr<Engine::Node>> held;
        for (int i = 0; i < group->GetChildCount(); ++i) held.push_back(group->GetChild(i));
        PutNodesOutOfCache();
        state.ResumeTiming();
        group->RemoveAllChildren();
        state.PauseTiming();
        held.clear();
        group.Release();
        state.ResumeTiming();
    }
    ReportPerChild(state);
}
BENCHMARK(BM_RemoveAllChildren)->Apply(TeardownRuns);

}  // namespace
