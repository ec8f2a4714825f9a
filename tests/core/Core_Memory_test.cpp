/*
 * Checks how the small-object pool lays out, reuses and separates its blocks by comparing raw
 * addresses and chunk counts. The fixture tests each work on a pool of their own, while the object
 * tests go through the shared pool behind PoolAlloc, PoolFree and TAV_NEW. Every block is freed
 * with the size it was requested with, because that size selects where it goes back. Tests that
 * depend on slot reuse or layout are skipped when the build passes requests straight to the system
 * heap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Core_Memory.h"
#include "core/Core_Object.h"

namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class PoolTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running.
    void SetUp() override {
        if (Core::SmallObjectPool::IsPassThrough()) GTEST_SKIP() << "this build hands blocks to the system heap";
    }
    // Made anew for each test, so chunk counts start at zero and the first blocks come from an
    // unused chunk.
    Core::SmallObjectPool pool_;
};

TEST_F(PoolTest, TinyRequestsGetAlignedSlotsOfAtLeastAPointer) {
    for (std::size_t size = 0; size <= 7; ++size) {
        SCOPED_TRACE(size);
        void* first = pool_.Allocate(size);
        void* second = pool_.Allocate(size);
        EXPECT_EQ(Address(first) % alignof(std::max_align_t), 0u);
        // The subtraction is unsigned, so this alone would also pass if second lay below first;
        // the exact match on the next line rules that out.
        EXPECT_GE(Address(second) - Address(first), sizeof(void*));
        EXPECT_EQ(Address(second) - Address(first), Core::PoolSlotSize(size));
        pool_.Free(second, size);
        pool_.Free(first, size);
    }
}

TEST_F(PoolTest, OddSizesKeepObjectsAligned) {
    for (std::size_t size : {13u, 17u, 33u, 100u, 4095u}) {
        SCOPED_TRACE(size);
        void* a = pool_.Allocate(size);
        void* b = pool_.Allocate(size);
        EXPECT_EQ(Address(a) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(Address(b) % alignof(std::max_align_t), 0u);
        pool_.Free(a, size);
        pool_.Free(b, size);
    }
}

TEST_F(PoolTest, BlockReleasedLastIsHandedOutFirst) {
    void* a = pool_.Allocate(24);
    void* b = pool_.Allocate(24);
    void* c = pool_.Allocate(24);
    pool_.Free(a, 24);
    pool_.Free(c, 24);
    // Freed in the order a, c, so they return as c, then a; b stays in use throughout.
    EXPECT_EQ(pool_.Allocate(24), c);
    EXPECT_EQ(pool_.Allocate(24), a);
    // The released ones handed out again, the chunk's slots never used follow, still rising, and
    // no chunk is taken while it has any.
    void* d = pool_.Allocate(24);
    EXPECT_EQ(Address(d), Address(c) + Core::PoolSlotSize(24));
    EXPECT_EQ(pool_.ChunkCount(24), 1u);
    pool_.Free(a, 24);
    pool_.Free(b, 24);
    pool_.Free(c, 24);
    pool_.Free(d, 24);
}

TEST_F(PoolTest, SizesHaveClassesOfTheirOwn) {
    void* twelve = pool_.Allocate(12);
    pool_.Free(twelve, 12);
    // A released 12-byte slot is not handed to a 13-byte request, even though both round alike.
    void* thirteen = pool_.Allocate(13);
    // The freed slot of 12 would be the first one reused if the two sizes shared a free list.
    EXPECT_NE(thirteen, twelve);
    pool_.Free(thirteen, 13);
}

TEST_F(PoolTest, SlotsOfAChunkRiseAndBlock257TakesASecondChunk) {
    constexpr std::size_t kSize = 40;
    std::vector<void*> blocks;
    // Takes exactly one chunk's worth of slots, so the next request has to open a second chunk.
    for (std::uint32_t i = 0; i < Core::kSlotsPerChunk; ++i) blocks.push_back(pool_.Allocate(kSize));
    EXPECT_EQ(pool_.ChunkCount(kSize), 1u);
    for (std::size_t i = 1; i < blocks.size(); ++i)
        ASSERT_EQ(Address(blocks[i]), Address(blocks[i - 1]) + Core::PoolSlotSize(kSize)) << i;

    void* extra = pool_.Allocate(kSize);
    EXPECT_EQ(pool_.ChunkCount(kSize), 2u);
    // The new chunk may lie above or below the first in memory, so only falling within its range
    // is ruled out.
    const bool insideFirst = Address(extra) >= Address(blocks.front()) && Address(extra) <= Address(blocks.back());
    EXPECT_FALSE(insideFirst);
    pool_.Free(extra, kSize);
    for (void* block : blocks) pool_.Free(block, kSize);
}

TEST_F(PoolTest, LargestPooledSizeIs4095) {
    void* pooled = pool_.Allocate(4095);
    EXPECT_EQ(pool_.ChunkCount(4095), 1u);
    void* system = pool_.Allocate(4096);
    // One byte more bypasses the pool, which shows as no chunk being counted for 4096.
    EXPECT_EQ(pool_.ChunkCount(4096), 0u);
    pool_.Free(system, 4096);
    pool_.Free(pooled, 4095);
    // Getting the same address back shows that the 4095-byte block returned to the pool and not to
    // the system.
    EXPECT_EQ(pool_.Allocate(4095), pooled);
    pool_.Free(pooled, 4095);
}

TEST_F(PoolTest, ReleasingNullDoesNothing) {
    pool_.Free(nullptr, 16);
    Core::PoolFree(nullptr, 16);
    EXPECT_EQ(pool_.ChunkCount(16), 0u);
}

// An object released through its base class goes back to the class of its own size.
struct Sized : Core::Object {
    // Makes Sized larger than its base, so a delete using the base's size would put the block in
    // another class.
    char payload[56] = {};
};

TEST(PoolObjects, DeleteThroughBaseReturnsTheDerivedSize) {
    if (Core::SmallObjectPool::IsPassThrough()) GTEST_SKIP() << "this build hands blocks to the system heap";
    Core::Object* object = TAV_NEW Sized();
    void* block = object;
    delete object;   // virtual destructor: the sized delete gets sizeof(Sized)
    // The slot freed last comes out first, so the same address proves the block was filed under
    // sizeof(Sized).
    void* again = Core::PoolAlloc(sizeof(Sized));
    EXPECT_EQ(again, block);
    Core::PoolFree(again, sizeof(Sized));
}

TEST(PoolObjects, AllocationWorksBeforeStartup) {
    // No memory mutex exists yet; the pool still serves.
    void* block = Core::PoolAlloc(64);
    // Needs no pass-through skip, since a usable block is expected from either source.
    ASSERT_NE(block, nullptr);
    Core::PoolFree(block, 64);
}

}  // namespace
