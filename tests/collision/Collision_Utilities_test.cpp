/*
 * Many of these checks run from tables, with a SCOPED_TRACE per row so that a failure names the
 * row it came from. Several outputs start at sentinel values, which exposes both a missing write
 * and an unwanted one. The id tests meet in one 16-bit value: packing places it beside layer and
 * z, and decoding turns it into a kind and a slot. Records pass through Core::MemoryFile, so byte
 * layout and short input are checked in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "collision/Collision_StaticShapes.h"
#include "collision/Collision_Utilities.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using Collision2D::TavRect;

// Rectangles are (top, left, right, bottom) with y growing upwards.
TEST(TavRect, OverlapIsInclusiveAndSymmetricForTheseShapes) {
    struct Case {
        const char* name;
        TavRect a;
        TavRect b;
        bool overlaps;
    };
    // The last row crosses a tall bar (x 5 to 6, y -10 to 20) with a flat one (x -10 to 20, y 5 to
    // 10). Neither has a corner inside the other, so a check of corners alone would miss the
    // overlap.
    const Case cases[] = {
        {"shared vertical edge", {10, 0, 10, 0}, {10, 10, 20, 0}, true},
        {"shared horizontal edge", {10, 0, 10, 0}, {20, 0, 10, 10}, true},
        {"touching corners", {10, 0, 10, 0}, {20, 10, 20, 10}, true},
        {"a wholly inside b", {6, 4, 6, 4}, {10, 0, 10, 0}, true},
        {"partial overlap", {10, 0, 10, 0}, {15, 5, 15, 5}, true},
        {"half a unit wide", {10, 0, 10, 0}, {10, 9.5f, 20, 0}, true},
        {"apart horizontally", {10, 0, 10, 0}, {10, 10.5f, 20, 0}, false},
        {"apart vertically", {10, 0, 10, 0}, {30, 0, 10, 10.01f}, false},
        {"cross shape", {20, 5, 6, -10}, {10, -10, 20, 5}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(TavRect::Overlaps(test.a, test.b), test.overlaps);
        EXPECT_EQ(TavRect::Overlaps(test.b, test.a), test.overlaps);
    }
}

TEST(TavRect, IntersectionCountsOnlyWholeUnitsButAlwaysWritesTheCommonPart) {
    struct Case {
        const char* name;
        TavRect a;
        TavRect b;
        bool result;
        TavRect common;
    };
    // The common part takes the lower top, the larger left, the smaller right and the higher
    // bottom. Its width is truncated before it counts: 10 - 8.1 = 1.9 becomes 1 and passes, while
    // 10 - 9.5 = 0.5 becomes 0 and fails, although Overlaps accepts that same pair. Rectangles
    // that lie apart still get numbers written, here left 20 and right 10, so callers must look at
    // the result before using the rectangle.
    const Case cases[] = {
        {"shared edge", {10, 0, 10, 0}, {10, 10, 20, 0}, false, {10, 10, 10, 0}},
        {"half a unit wide", {10, 0, 10, 0}, {10, 9.5f, 20, 0}, false, {10, 9.5f, 10, 0}},
        {"one unit square", {10, 0, 10, 0}, {11, 9, 20, 9}, true, {10, 9, 10, 9}},
        {"1.9 wide truncates to 1", {10, 0, 10, 0}, {10, 8.1f, 20, 0}, true, {10, 8.1f, 10, 0}},
        {"inside", {6, 4, 6, 4}, {10, 0, 10, 0}, true, {6, 4, 6, 4}},
        {"apart gives a negative width", {10, 0, 10, 0}, {10, 20, 30, 0}, false, {10, 20, 10, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TavRect out(-1, -1, -1, -1);
        EXPECT_EQ(TavRect::Intersection(test.a, test.b, out), test.result);
        EXPECT_EQ(out, test.common);
    }
}

TEST(TavRect, UnionTakesTheOuterEdgesAndMayWriteIntoAnArgument) {
    TavRect a(10, 0, 10, 0);
    const TavRect b(15, -5, 8, 2);
    // The output is also the first input. Right edge 10 and bottom edge 0 come from it, so
    // clearing the output before reading would lose them.
    TavRect::Union(a, b, a);
    EXPECT_EQ(a, TavRect(15, -5, 10, 0));
}

TEST(TavRect, RecordIsTopLeftRightBottomAsLittleEndianFloats) {
    const TavRect rectangle(1.0f, -2.0f, 0.5f, 3.0f);
    const std::vector<std::uint8_t> expected = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                                                0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x40, 0x40};
    EXPECT_EQ(CollisionTest::SavedBytes(rectangle), expected);

    Core::MemoryFile file(expected.data(), expected.size());
    TavRect read;
    ASSERT_TRUE(read.Load(file));
    EXPECT_EQ(read, rectangle);

    // Fifteen bytes hold three whole floats and part of the fourth. Load must fail without
    // changing even the three edges it could have read, so edges can't be assigned to the object
    // as they arrive.
    Core::MemoryFile shortFile(expected.data(), expected.size() - 1);
    TavRect untouched(7, 7, 7, 7);
    EXPECT_FALSE(untouched.Load(shortFile));
    EXPECT_EQ(untouched, TavRect(7, 7, 7, 7));
}

TEST(WorldRectangle, TurnsAboutTheReferencePointThenMoves) {
    const TavRect local(10, -5, 5, -10);
    struct Case {
        const char* name;
        float angle;
        TavRect expected;
    };
    // The local rectangle reaches 5 to each side in x and 10 in y around the reference point,
    // which lands on (100, 200). A quarter turn swaps the two: left is 100 - 10 = 90 and top is
    // 200 + 5 = 205. Because the rectangle is centred, 90 and -90 share the same bounds, and 180
    // gives those of 0.
    const Case cases[] = {
        {"0 copies", 0.0f, {210, 95, 105, 190}},
        {"360 copies", 360.0f, {210, 95, 105, 190}},
        {"90", 90.0f, {205, 90, 110, 195}},
        {"-90", -90.0f, {205, 90, 110, 195}},
        {"180", 180.0f, {210, 95, 105, 190}},
        {"-360 turns", -360.0f, {210, 95, 105, 190}},
        {"720 turns", 720.0f, {210, 95, 105, 190}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TavRect out;
        Collision2D::WorldRectangle(local, out, 100.0f, 200.0f, test.angle);
        EXPECT_NEAR(out.top, test.expected.top, 1e-3);
        EXPECT_NEAR(out.left, test.expected.left, 1e-3);
        EXPECT_NEAR(out.right, test.expected.right, 1e-3);
        EXPECT_NEAR(out.bottom, test.expected.bottom, 1e-3);
    }
}

TEST(WorldRectangle, OnlyZeroAndThreeHundredSixtyCopyExactly) {
    // Large enough that the rounding of a full turn shows in its corners.
    const TavRect local(1000.5f, -500.25f, 500.75f, -1000.5f);
    for (float angle : {0.0f, 360.0f}) {
        TavRect out;
        Collision2D::WorldRectangle(local, out, 0.0f, 0.0f, angle);
        EXPECT_EQ(out, local) << angle;
    }
    // 720 goes through the rotation, so the corners come back close to the input but not equal to
    // it. Reducing the angle modulo 360 beforehand would turn this into an exact copy and break
    // the last check.
    TavRect turned;
    Collision2D::WorldRectangle(local, turned, 0.0f, 0.0f, 720.0f);
    EXPECT_NEAR(turned.top, local.top, 1e-2);
    EXPECT_NEAR(turned.left, local.left, 1e-2);
    EXPECT_NE(turned, local);
}

TEST(WorldRectangle, MayWriteOverItsOwnInput) {
    TavRect rectangle(10, -5, 5, -10);
    // Input and output are one object, so every corner has to be worked out from the old edges
    // before a new edge is stored.
    Collision2D::WorldRectangle(rectangle, rectangle, 100.0f, 200.0f, 90.0f);
    EXPECT_NEAR(rectangle.left, 90.0f, 1e-3);
    EXPECT_NEAR(rectangle.top, 205.0f, 1e-3);
}

TEST(FlipVariant, IsChosenFromBothFlipFlags) {
    EXPECT_EQ(Collision2D::ChooseFlipVariant(false, false), Collision2D::kNoFlip);
    EXPECT_EQ(Collision2D::ChooseFlipVariant(true, true), Collision2D::kHVFlip);
    // The first flag is the horizontal one; these two lines would catch swapped arguments, which
    // the symmetric pairs above can't.
    EXPECT_EQ(Collision2D::ChooseFlipVariant(true, false), Collision2D::kHFlip);
    EXPECT_EQ(Collision2D::ChooseFlipVariant(false, true), Collision2D::kVFlip);
}

TEST(CollisionObjectId, UnpacksWhatWasPackedForEveryValue) {
    const std::uint8_t layers[] = {0, 1, 127, 128, 255};
    const std::uint8_t zs[] = {0, 7, 254, 255};
    // The counter is wider than the packed value on purpose: a 16-bit one would wrap from 65535 to
    // 0 and the loop would not end.
    for (std::int32_t value = 0; value < 65536; ++value) {
        for (std::uint8_t layer : layers) {
            for (std::uint8_t z : zs) {
                const Collision2D::CollisionObjectId id = Collision2D::PackCollisionId(value, layer, z);
                std::uint16_t readValue = 0;
                std::uint8_t readLayer = 0, readZ = 0;
                Collision2D::UnpackCollisionId(id, readValue, readLayer, readZ);
                // FAIL returns from the test, so a broken packing reports its first mismatch
                // instead of up to 1,310,720 of them.
                if (readValue != value || readLayer != layer || readZ != z) {
                    FAIL() << "value " << value << " layer " << int(layer) << " z " << int(z);
                }
            }
        }
    }
    // 9536 is 0x2540 and fills the low 16 bits, z 3 sits in the byte above, and layer 2 in the top
    // byte.
    EXPECT_EQ(Collision2D::PackCollisionId(9536, 2, 3), 0x02032540u);
}

TEST(CollisionObjectId, PackDoesNotMaskTheValue) {
    // A value past 16 bits spills into the z byte; callers keep values below 65,536.
    EXPECT_EQ(Collision2D::PackCollisionId(0x10001, 0, 0), 0x00010001u);
    // z 2 contributes 0x00020000 and the value's bit 16 adds 0x00010000, so the z byte reads 3.
    EXPECT_EQ(Collision2D::PackCollisionId(0x10001, 0, 2), 0x00030001u);
}

TEST(CollisionObjectId, DecodesKindAndSlotAtEveryBoundary) {
    struct Case {
        std::uint16_t value;
        bool names;
        std::int32_t kind;
        std::int32_t slot;
    };
    // A slot is the value minus the base of its range: 536 - 535 = 1 for kind 2, 3536 - 3535 = 1
    // for kind 3, 8536 - 8535 = 1 for kind 6 and 65535 - 9535 = 56000 for kind 0. Slots start at
    // 1, so the bases themselves name nothing, and neither do the tested values between 6535 and
    // 8535. A value that names nothing still sets both outputs, to -1 and 0.
    const Case cases[] = {
        {0, false, -1, 0},     {534, false, -1, 0},  {535, false, -1, 0},   {536, true, 2, 1},
        {3534, true, 2, 2999}, {3535, false, -1, 0}, {3536, true, 3, 1},    {6534, true, 3, 2999},
        {6535, false, -1, 0},  {7000, false, -1, 0}, {7535, false, -1, 0},  {8534, false, -1, 0},
        {8535, false, -1, 0},  {8536, true, 6, 1},   {9534, true, 6, 999},  {9535, false, -1, 0},
        {9536, true, 0, 1},    {65535, true, 0, 56000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        std::int32_t kind = 99, slot = 99;
        EXPECT_EQ(Collision2D::DecodeCollisionValue(test.value, kind, slot), test.names);
        EXPECT_EQ(kind, test.kind);
        EXPECT_EQ(slot, test.slot);
    }
}

TEST(ReadRecordCount, RefusesNegativeCountsAndCountsTheFileCannotHold) {
    struct Case {
        std::int32_t count;
        std::size_t trailingBytes;
        bool accepted;
    };
    // With 10 bytes per record, 20 trailing bytes hold 2 records but not 3. The largest count
    // would need 21,474,836,470 bytes, a product that overflows 32 bits, so the size check must
    // not be done in that width. A refused count leaves the caller's variable alone and puts the
    // file in its failed state.
    const Case cases[] = {{0, 0, true}, {2, 20, true}, {3, 20, false}, {-1, 100, false}, {0x7FFFFFFF, 100, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.count);
        Core::MemoryFile file;
        file.WriteI32(test.count);
        for (std::size_t i = 0; i < test.trailingBytes; ++i) file.WriteU8(0);
        std::int32_t count = -7;
        EXPECT_EQ(Collision2D::ReadRecordCount(file, count, 10), test.accepted);
        EXPECT_EQ(count, test.accepted ? test.count : -7);
        EXPECT_EQ(file.Fail(), !test.accepted);
    }
}

TEST(MainCollisionObject, KeepsItsOwnerThroughCopiesButNotThroughARecord) {
    int gameObject = 0;
    Collision2D::StaticCollisionCircle circle;
    EXPECT_EQ(circle.GetKind(), Collision2D::kStaticCircleKind);
    EXPECT_EQ(circle.GetOwner(), nullptr);
    circle.SetOwner(&gameObject);

    Collision2D::StaticCollisionCircle copy(circle);
    EXPECT_EQ(copy.GetOwner(), &gameObject);

    Core::MemoryFile file;
    circle.Save(file);
    Collision2D::StaticCollisionCircle loaded;
    // Setting an owner first shows that Load itself clears it; on a fresh object the null would
    // prove nothing. Code that loads a shape has to set the owner afterwards.
    loaded.SetOwner(&gameObject);
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.GetOwner(), nullptr);
    EXPECT_EQ(loaded.GetKind(), Collision2D::kStaticCircleKind);
}

}  // namespace
