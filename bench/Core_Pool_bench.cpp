// Allocation and release of small blocks: the engine's pool against the system allocator,
// on one thread and on four (the pool serialises on the one memory mutex).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/Core_Clock.h"
#include "core/Core_Memory.h"

namespace {

constexpr std::size_t kBatch = 256;
constexpr std::size_t kSizes[] = {16, 24, 32, 48, 64, 96, 128, 200};

struct CoreRun {
    CoreRun() { Core::Startup(guard); }
    ~CoreRun() { Core::Shutdown(guard); }
    std::uint8_t guard = 0;
};

void BM_PoolAllocFree(benchmark::State& state) {
    static CoreRun core;
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) blocks[i] = Core::PoolAlloc(kSizes[i % 8]);
        for (std::size_t i = 0; i < kBatch; ++i) Core::PoolFree(blocks[i], kSizes[i % 8]);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_SystemMallocFree(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) blocks[i] = std::malloc(kSizes[i % 8]);
        for (std::size_t i = 0; i < kBatch; ++i) std::free(blocks[i]);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

BENCHMARK(BM_PoolAllocFree)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_SystemMallocFree)->Threads(1)->Threads(4)->UseRealTime();
