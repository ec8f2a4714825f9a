/*
 * Checks that start-up calls nest and that a stopwatch measures elapsed time. Each test pairs its
 * own Startup and Shutdown, because the count is shared by the process and the first test requires
 * it to be zero.
 */
#include <gtest/gtest.h>

#include "core/Core_Clock.h"
#include "core/Core_Memory.h"
#include "core/Core_String.h"

namespace {

TEST(Startup, NestedStartupsChangeNothingUntilTheOutermostShutdown) {
    ASSERT_EQ(Core::GetStartupCount(), 0);
    std::uint8_t outer = 0, inner = 0;
    Core::Startup(outer);
    EXPECT_EQ(outer, 1);
    EXPECT_TRUE(Core::HasMemoryMutex());
    ASSERT_NE(Core::String::Whitespace(), nullptr);

    // 0xAA differs from both 0 and the 1 an outermost start-up writes, so any write would show.
    inner = 0xAA;
    Core::Startup(inner);
    EXPECT_EQ(inner, 0xAA);   // a nested start-up leaves its guard unwritten
    Core::Shutdown(inner);
    EXPECT_TRUE(Core::HasMemoryMutex());
    EXPECT_NE(Core::String::Whitespace(), nullptr);

    // Allocation works under the mutex.
    void* block = Core::PoolAlloc(32);
    Core::PoolFree(block, 32);

    Core::Shutdown(outer);
    EXPECT_FALSE(Core::HasMemoryMutex());
    EXPECT_EQ(Core::String::Whitespace(), nullptr);
    EXPECT_EQ(Core::GetStartupCount(), 0);
    Core::Shutdown(outer);   // an unmatched shut-down does nothing
    EXPECT_EQ(Core::GetStartupCount(), 0);
}

TEST(Stopwatch, ReadsMonotonicMillisecondsWhileRunning) {
    std::uint8_t guard = 0;
    Core::Startup(guard);
    Core::Stopwatch watch;
    EXPECT_EQ(watch.GetElapsedMs(), 0.0);
    watch.Start();
    Core::SleepMs(20);
    const double first = watch.GetElapsedMs();
    // The bound sits 1 ms under the sleep to leave room for timer granularity.
    EXPECT_GE(first, 19.0);
    const double before = Core::GetTimeMs();
    // A restart here would drop the elapsed time to about zero, below the first reading.
    watch.Start();   // starting a running watch keeps its start time
    EXPECT_GE(watch.GetElapsedMs(), first);
    EXPECT_GE(Core::GetTimeMs(), before);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedMs(), 0.0);
    Core::Shutdown(guard);
}

}  // namespace
