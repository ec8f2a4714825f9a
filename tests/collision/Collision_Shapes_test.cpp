/*
 * Checks the geometry, the serial ids and the saved records of the dynamic and static collision
 * shapes without any script. Dynamic shapes are built from one shape and a mirror flag, and their
 * four flip variants are compared with values worked out by hand. Static shapes draw serial ids
 * from a counter per class, which is also written into their records, so loading one object
 * changes what the next new one gets. The load tests pass saved bytes back through a memory file,
 * whole and damaged, and expect a refused record to leave the target as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "collision/Collision_DynamicShapes.h"
#include "collision/Collision_StaticShapes.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Vector2D;
using CollisionTest::BytesOf;
using CollisionTest::SavedBytes;

// The variants in the order of their numeric values 0 to 3. The tests use a variant as the row
// index of their expected tables, so those rows must keep this order.
const FlipVariant kVariants[] = {kNoFlip, kHVFlip, kHFlip, kVFlip};

// Compares exactly, without a tolerance: the tests use small whole numbers, which a float holds
// exactly and which a change of sign does not round.
void ExpectPoint(const Vector2D& point, float x, float y) {
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
}

TEST(DynamicCollisionCircle, MirroredVariantsReflectTheCentreAndKeepTheRadius) {
    const DynamicCollisionCircle mirrored(Circle2D(Vector2D(3, 4), 2), 5, true);
    // Rows are no flip, both, horizontal, vertical. A horizontal flip negates x and a vertical one
    // negates y, so (3, 4) gives (-3, 4) in row 2 and (3, -4) in row 3.
    const float expected[4][2] = {{3, 4}, {-3, -4}, {-3, 4}, {3, -4}};
    for (FlipVariant variant : kVariants) {
        SCOPED_TRACE(variant);
        ASSERT_NE(mirrored.GetVariant(variant), nullptr);
        ExpectPoint(mirrored.GetVariant(variant)->center, expected[variant][0], expected[variant][1]);
        EXPECT_EQ(mirrored.GetVariant(variant)->radius, 2.0f);
    }
    EXPECT_EQ(mirrored.GetUserIdValue(), 5);

    const DynamicCollisionCircle plain(Circle2D(Vector2D(3, 4), 2), 5, false);
    // Without mirroring the four variants still exist, all with the centre they were given.
    for (FlipVariant variant : kVariants) ExpectPoint(plain.GetVariant(variant)->center, 3, 4);
    // Each variant is an object of its own.
    EXPECT_NE(plain.GetVariant(kNoFlip), plain.GetVariant(kHFlip));
}

TEST(DynamicCollisionLineSegment, MirroredVariantsAlsoExchangeTheEndPoints) {
    const DynamicCollisionLineSegment segment(LineSegment2D(Vector2D(1, 2), Vector2D(5, 6)), 0, true);
    // Each row is pointA and then pointB. For the flip in both directions (1, 2) becomes (-1, -2)
    // and (5, 6) becomes (-5, -6); then the ends change places, so the row starts with -5, -6.
    const float expected[4][4] = {{1, 2, 5, 6}, {-5, -6, -1, -2}, {-5, 6, -1, 2}, {5, -6, 1, -2}};
    for (FlipVariant variant : kVariants) {
        SCOPED_TRACE(variant);
        const LineSegment2D* value = segment.GetVariant(variant);
        ASSERT_NE(value, nullptr);
        ExpectPoint(value->pointA, expected[variant][0], expected[variant][1]);
        ExpectPoint(value->pointB, expected[variant][2], expected[variant][3]);
    }
}

TEST(DynamicCollisionHotSpot, MirroredVariantsReflectThePoint) {
    const DynamicCollisionHotSpot hotSpot(Vector2D(-7, 2), true);
    ExpectPoint(*hotSpot.GetVariant(kNoFlip), -7, 2);
    ExpectPoint(*hotSpot.GetVariant(kHVFlip), 7, -2);
    ExpectPoint(*hotSpot.GetVariant(kHFlip), 7, 2);
    ExpectPoint(*hotSpot.GetVariant(kVFlip), -7, -2);
}

TEST(DynamicShapes, RecordsHoldTheFourVariantsInOrderThenTheUserId) {
    // The negative user id makes the byte check at the end show both sign and byte order.
    const DynamicCollisionCircle circle(Circle2D(Vector2D(3, 4), 2), -2, true);
    const DynamicCollisionLineSegment segment(LineSegment2D(Vector2D(1, 2), Vector2D(5, 6)), 9, true);
    const DynamicCollisionHotSpot hotSpot(Vector2D(1, 1), true);
    const std::vector<std::uint8_t> circleBytes = SavedBytes(circle);
    ASSERT_EQ(circleBytes.size(), kCircleRecordBytes);
    ASSERT_EQ(SavedBytes(segment).size(), kLineSegmentRecordBytes);
    ASSERT_EQ(SavedBytes(hotSpot).size(), kHotSpotRecordBytes);

    // HVFlip circle: centre (-3, -4), radius 2, at bytes 12 to 23; the user id closes the record.
    float hv[3];
    // A circle variant is three floats of 4 bytes, so the second variant starts at byte 12.
    // Copying the bytes out avoids reading floats through a pointer of another type.
    std::memcpy(hv, circleBytes.data() + 12, sizeof hv);
    EXPECT_EQ(hv[0], -3.0f);
    EXPECT_EQ(hv[1], -4.0f);
    EXPECT_EQ(hv[2], 2.0f);
    const std::vector<std::uint8_t> userId(circleBytes.end() - 4, circleBytes.end());
    // -2 as a 32-bit number is 0xFFFFFFFE, stored with its lowest byte first.
    EXPECT_EQ(userId, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(DynamicShapes, LoadGivesEqualVariantsAndRefusesShortRecords) {
    const DynamicCollisionLineSegment source(LineSegment2D(Vector2D(1, 2), Vector2D(5, 6)), 77, true);
    const std::vector<std::uint8_t> bytes = SavedBytes(source);

    Core::MemoryFile file(bytes.data(), bytes.size());
    DynamicCollisionLineSegment loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(SavedBytes(loaded), bytes);
    EXPECT_EQ(loaded.GetUserIdValue(), 77);

    // Tries every length shorter than the record, including 0, so the data ends once inside or
    // just before each field. A load that built its variants before reading everything would fail
    // the HasVariants check.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Core::MemoryFile shortFile(bytes.data(), length);
        DynamicCollisionLineSegment untouched;
        EXPECT_FALSE(untouched.Load(shortFile)) << length;
        EXPECT_FALSE(untouched.HasVariants());
    }
}

TEST(DynamicShapes, AShapeWithoutVariantsWritesZeroGeometry) {
    // A default shape has no geometry at all, so GetVariant gives null and callers must check for
    // it. Its record keeps the full length, and the user id is 0 as well.
    const DynamicCollisionCircle circle;
    EXPECT_FALSE(circle.HasVariants());
    EXPECT_EQ(circle.GetVariant(kVFlip), nullptr);
    EXPECT_EQ(SavedBytes(circle), std::vector<std::uint8_t>(kCircleRecordBytes, 0));
}

// Resets both class counters before each test, since they are shared by all objects of a class and
// would carry over from earlier tests.
class StaticShapes : public ::testing::Test {
protected:
    void SetUp() override {
        StaticCollisionCircle::ResetSerialCounter();
        StaticCollisionLineSegment::ResetSerialCounter();
    }
};

TEST_F(StaticShapes, SerialIdsCountPerClassFromTheLastReset) {
    StaticCollisionCircle first;
    StaticCollisionCircle second;
    StaticCollisionCircle third;
    EXPECT_EQ(first.GetSerialId(), 1u);
    EXPECT_EQ(second.GetSerialId(), 2u);
    EXPECT_EQ(third.GetSerialId(), 3u);
    // Copying and cloning both count as making a new object: the id is the next free one, never
    // that of the source.
    StaticCollisionCircle copy(second);
    EXPECT_EQ(copy.GetSerialId(), 4u);
    std::unique_ptr<MainCollisionObject> clone(second.Clone());
    EXPECT_EQ(static_cast<StaticCollisionCircle*>(clone.get())->GetSerialId(), 5u);

    StaticCollisionLineSegment segment;
    EXPECT_EQ(segment.GetSerialId(), 1u);
    // The counter holds the next id to give out, so it stands at 6 after five circles.
    EXPECT_EQ(StaticCollisionCircle::GetSerialCounter(), 6);

    StaticCollisionCircle::ResetSerialCounter();
    EXPECT_EQ(StaticCollisionCircle().GetSerialId(), 1u);
    // The reset above touched only the circle counter. One segment has been made in this test, so
    // the next one gets 2.
    EXPECT_EQ(StaticCollisionLineSegment().GetSerialId(), 2u);
}

TEST_F(StaticShapes, ACopyHasGeometryOfItsOwnWithEqualValues) {
    int owner = 0;
    StaticCollisionCircle source;
    source.SetCircleValue(Circle2D(Vector2D(1, 2), 3));
    source.SetOwner(&owner);
    source.SetUserIdValue(-5);
    source.SetZCollisionValue(255);
    source.SetTested(1);

    StaticCollisionCircle copy(source);
    ASSERT_NE(copy.GetCircleValue(), nullptr);
    // The copy must not share the geometry object, or a change to one static would move the other.
    EXPECT_NE(copy.GetCircleValue(), source.GetCircleValue());
    ExpectPoint(copy.GetCircleValue()->center, 1, 2);
    EXPECT_EQ(copy.GetCircleValue()->radius, 3.0f);
    // The owner is carried over as a plain address; both statics refer to the same owner.
    EXPECT_EQ(copy.GetOwner(), &owner);
    EXPECT_EQ(copy.GetUserIdValue(), -5);
    EXPECT_EQ(copy.GetZCollisionValue(), 255);   // a static keeps 255
    EXPECT_EQ(copy.GetTested(), 1);
    EXPECT_EQ(copy.GetKind(), kStaticCircleKind);

    // Copying a static whose geometry was never set must work too and give another one without
    // geometry.
    StaticCollisionLineSegment empty;
    StaticCollisionLineSegment emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetLineSegmentValue(), nullptr);
}

TEST_F(StaticShapes, RecordsFollowTheirFieldLists) {
    StaticCollisionCircle circle;   // serial 1, counter now 2
    circle.SetCircleValue(Circle2D(Vector2D(1, 2), 3));
    circle.SetUserIdValue(-1);
    circle.SetZCollisionValue(9);
    circle.SetTested(1);
    Core::MemoryFile file;
    circle.Save(file);
    // The fields add up to 30 bytes: kind 4, geometry 12, counter 4, serial id 4, user id 4, and
    // one byte each for z and tested.
    ASSERT_EQ(file.GetSize(), kStaticCircleRecordBytes);
    const std::vector<std::uint8_t> expected = {
        2,    0,    0,    0,                          // kind
        0,    0,    0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,   // centre (1, 2), radius 3
        2,    0,    0,    0,                          // the class counter
        1,    0,    0,    0,                          // serial id
        0xFF, 0xFF, 0xFF, 0xFF,                       // user id
        9,    1,                                      // z byte, tested
    };
    EXPECT_EQ(BytesOf(file), expected);

    // The segment record is the same with four floats of geometry: 34 bytes.
    StaticCollisionLineSegment segment;
    // Four floats take 16 bytes where the circle's three take 12, which is the whole difference
    // between 30 and 34.
    segment.SetLineSegmentValue(LineSegment2D(Vector2D(1, 2), Vector2D(3, 4)));
    EXPECT_EQ(SavedBytes(segment).size(), kStaticLineSegmentRecordBytes);
    EXPECT_EQ(kStaticLineSegmentRecordBytes, 34u);

    // Without geometry the record is as long, with zero geometry.
    StaticCollisionCircle empty;
    EXPECT_EQ(SavedBytes(empty).size(), kStaticCircleRecordBytes);
}

TEST_F(StaticShapes, LoadingRestoresTheSavedCounter) {
    // Each temporary uses up an id although it dies at once, so these take 1 to 6.
    for (int i = 0; i < 6; ++i) StaticCollisionCircle();
    StaticCollisionCircle saved;   // serial 7... counter at 8 when written
    ASSERT_EQ(StaticCollisionCircle::GetSerialCounter(), 8);
    saved.SetCircleValue(Circle2D(Vector2D(4, 5), 6));
    saved.SetUserIdValue(12);
    saved.SetZCollisionValue(3);
    const std::vector<std::uint8_t> bytes = SavedBytes(saved);

    StaticCollisionCircle::ResetSerialCounter();
    // Moves the counter well past the saved value: 20 temporaries and the object below bring it to
    // 22. The load must then set it back to 8 and not keep the larger number.
    for (int i = 0; i < 20; ++i) StaticCollisionCircle();
    StaticCollisionCircle loaded;
    Core::MemoryFile file(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(StaticCollisionCircle::GetSerialCounter(), 8);
    EXPECT_EQ(loaded.GetSerialId(), 7u);
    EXPECT_EQ(loaded.GetUserIdValue(), 12);
    EXPECT_EQ(loaded.GetZCollisionValue(), 3);
    ExpectPoint(loaded.GetCircleValue()->center, 4, 5);
    // Shows that the restored counter is really in use: the next new circle continues from the
    // saved state, after the loaded id 7.
    EXPECT_EQ(StaticCollisionCircle().GetSerialId(), 8u);
    // Only the sizes are compared, because the temporary above moved the counter to 9 and the
    // record includes the counter.
    EXPECT_EQ(SavedBytes(loaded).size(), bytes.size());
}

TEST_F(StaticShapes, LoadRefusesBadRecordsAndChangesNothing) {
    StaticCollisionLineSegment source;
    source.SetLineSegmentValue(LineSegment2D(Vector2D(1, 2), Vector2D(3, 4)));
    const std::vector<std::uint8_t> good = SavedBytes(source);

    std::vector<std::vector<std::uint8_t>> bad;
    // All proper beginnings of a good record, from no bytes to one byte short.
    for (std::size_t length = 0; length < good.size(); ++length) bad.emplace_back(good.begin(), good.begin() + length);
    std::vector<std::uint8_t> wrongKind = good;
    wrongKind[0] = 2;   // a circle's kind
    bad.push_back(wrongKind);
    std::vector<std::uint8_t> zeroCounter = good;
    // The counter follows the 4 bytes of kind and 16 bytes of geometry, so it starts at byte 20.
    // Ids start at 1, and a counter of 0 is refused.
    std::memset(zeroCounter.data() + 20, 0, 4);
    bad.push_back(zeroCounter);
    std::vector<std::uint8_t> negativeCounter = good;
    // Byte 23 is the highest byte of the counter, and 0x80 sets its sign bit, which makes the
    // number negative.
    negativeCounter[23] = 0x80;
    bad.push_back(negativeCounter);

    for (const std::vector<std::uint8_t>& bytes : bad) {
        // Resetting for each record gives every target id 1 and leaves the counter at 2, so the
        // checks below hold for each round alike.
        StaticCollisionLineSegment::ResetSerialCounter();
        StaticCollisionLineSegment target;
        // A value other than the default, so that a load which overwrites or clears the field
        // before refusing is noticed.
        target.SetUserIdValue(5);
        Core::MemoryFile file(bytes.data(), bytes.size());
        EXPECT_FALSE(target.Load(file)) << bytes.size();
        // The file must report failure for the records of full length as well, where no read ran
        // short and only a value was refused.
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(target.GetLineSegmentValue(), nullptr);
        EXPECT_EQ(target.GetUserIdValue(), 5);
        EXPECT_EQ(target.GetSerialId(), 1u);
        // The counter is shared by the whole class, so a refused record that changed it would
        // disturb the ids of unrelated objects.
        EXPECT_EQ(StaticCollisionLineSegment::GetSerialCounter(), 2);
    }
}

}  // namespace
