/*
 * Runs four power-of-two helpers over one table of inputs, covering zero, exact powers, a tie and
 * the top of the 32-bit range.
 */
#include <gtest/gtest.h>

#include "renderer/Renderer_PowerOfTwo.h"

namespace Renderer {
namespace {

struct Row {
    std::uint32_t value;
    bool isPowerOfTwo;
    std::uint32_t next;
    std::uint32_t previous;
    std::uint32_t nearest;
};

TEST(PowerOfTwo, HelpersFollowTheirTable) {
    // Next and previous are strict, so 64 gives 128 and 32. Both stay between 1 and 0x80000000: 0
    // and 1 have previous 1, and 0xFFFFFFFF has next 0x80000000.
    const Row rows[] = {
        {0, false, 1, 1, 1},
        {1, true, 2, 1, 1},
        {2, true, 4, 1, 2},
        {3, false, 4, 2, 4},   // a tie goes to the larger
        {40, false, 64, 32, 32},
        {48, false, 64, 32, 64},
        {64, true, 128, 32, 64},
        {200, false, 256, 128, 256},
        {300, false, 512, 256, 256},
        {0x40000000u, true, 0x80000000u, 0x20000000u, 0x40000000u},
        {0x80000000u, true, 0x80000000u, 0x40000000u, 0x80000000u},
        {0x80000001u, false, 0x80000000u, 0x80000000u, 0x80000000u},
        {0xFFFFFFFFu, false, 0x80000000u, 0x80000000u, 0x80000000u},
    };
    for (const Row& row : rows) {
        // Names the input in a failure message.
        SCOPED_TRACE(row.value);
        EXPECT_EQ(IsPowerOfTwo(row.value), row.isPowerOfTwo);
        EXPECT_EQ(NextPowerOfTwo(row.value), row.next);
        EXPECT_EQ(PreviousPowerOfTwo(row.value), row.previous);
        EXPECT_EQ(NearestPowerOfTwo(row.value), row.nearest);
    }
}

}  // namespace
}  // namespace Renderer
