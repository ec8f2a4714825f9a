/*
 * Checks how a circle classifies itself against another circle and a segment, which intersection
 * points it writes and in what order, and how it is stored. Output slots start as
 * MathTest::Untouched(), so a result that should write nothing, or only one point, is caught if it
 * writes more. The file tests compare bytes and bit patterns, and require a failed Load to leave
 * the circle as it was.
 */
#include "math/Math_Circle2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Core_File.h"
#include "math/MathTestSupport.h"
#include "math/Math_LineSegment2D.h"

using Math::Circle2D;
using Math::ClassifyResult;
using Math::Vector2D;

namespace {

// One row of the circle table. pointsWritten is the number of leading slots the call must fill;
// first and second are read only as far as that count reaches, so rows with fewer points leave
// them empty.
struct CircleCase {
    const char* name;
    Circle2D self;
    Circle2D other;
    ClassifyResult expected;
    int pointsWritten;
    Vector2D first;
    Vector2D second;
};

void ExpectPoint(const Vector2D& actual, const Vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST(Circle2D, DefaultsToTheUnitCircleAtTheOrigin) {
    const Circle2D circle;
    EXPECT_EQ(circle.center, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(circle.radius, 1.0f);
}

TEST(Circle2D, ClassifiesAgainstAnotherCircleInItsFixedOrder) {
    // Half the common chord of two unit circles whose centres are 1 apart: they cross halfway, at
    // 0.5, so the height is sqrt(1 - 0.25).
    const float h = std::sqrt(0.75f);
    const CircleCase cases[] = {
        {"apart", Circle2D({0, 0}, 1), Circle2D({3, 0}, 1), ClassifyResult::Outside, 0, {}, {}},
        {"touching outside", Circle2D({0, 0}, 1), Circle2D({2, 0}, 1), ClassifyResult::TouchOutside, 1, {1, 0}, {}},
        {"touching inside", Circle2D({0, 0}, 1), Circle2D({0.5f, 0}, 0.5f), ClassifyResult::TouchInside, 1, {1, 0}, {}},
        {"touching inside, reversed", Circle2D({0.5f, 0}, 0.5f), Circle2D({0, 0}, 1), ClassifyResult::TouchInside, 1,
         {1, 0}, {}},
        {"same circle", Circle2D({0, 0}, 1), Circle2D({0, 0}, 1), ClassifyResult::Coincident, 0, {}, {}},
        {"contains", Circle2D({0, 0}, 3), Circle2D({0.5f, 0}, 1), ClassifyResult::Contains, 0, {}, {}},
        {"inside", Circle2D({0.5f, 0}, 1), Circle2D({0, 0}, 3), ClassifyResult::Inside, 0, {}, {}},
        {"concentric, larger", Circle2D({0, 0}, 2), Circle2D({0, 0}, 1), ClassifyResult::Contains, 0, {}, {}},
        {"crossing", Circle2D({0, 0}, 1), Circle2D({1, 0}, 1), ClassifyResult::TwoPoints, 2, {0.5f, h}, {0.5f, -h}},
        {"crossing, vertical", Circle2D({0, 0}, 1), Circle2D({0, 1}, 1), ClassifyResult::TwoPoints, 2, {-h, 0.5f},
         {h, 0.5f}},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D points[2] = {MathTest::Untouched(), MathTest::Untouched()};
        EXPECT_EQ(c.self.IntersectCircle(c.other, points), c.expected);
        if (c.pointsWritten >= 1) {
            ExpectPoint(points[0], c.first);
        } else {
            EXPECT_EQ(points[0], MathTest::Untouched());
        }
        if (c.pointsWritten == 2) {
            ExpectPoint(points[1], c.second);
        } else {
            EXPECT_EQ(points[1], MathTest::Untouched());
        }
    }
}

TEST(Circle2D, IntersectsASegmentAsTheSegmentIntersectsIt) {
    const Circle2D unit;
    const Math::LineSegment2D segments[] = {
        {{-1, 1}, {1, 1}}, {{-2, 0}, {2, 0}}, {{0, 0}, {2, 0}}, {{-0.5f, 0}, {0.5f, 0}}, {{2, 2}, {3, 3}}};
    for (const Math::LineSegment2D& segment : segments) {
        Vector2D fromCircle[2] = {MathTest::Untouched(), MathTest::Untouched()};
        Vector2D fromSegment[2] = {MathTest::Untouched(), MathTest::Untouched()};
        EXPECT_EQ(unit.IntersectLineSegment(segment, fromCircle), segment.IntersectCircle(unit, fromSegment));
        // Exact equality also covers slots neither call wrote, since both arrays start from the
        // same marker. It fixes the order of the two points as well.
        EXPECT_EQ(fromCircle[0], fromSegment[0]);
        EXPECT_EQ(fromCircle[1], fromSegment[1]);
    }
}

TEST(Circle2DFile, WritesCentreThenRadiusAsTwelveBytes) {
    MathTest::RecordingFile file;
    Circle2D(Vector2D(1.5f, -2.0f), 3.25f).Save(file);
    EXPECT_EQ(file.Bytes(), MathTest::LittleEndian({1.5f, -2.0f, 3.25f}));
    EXPECT_EQ(file.writeSizes, (std::vector<std::size_t>{4, 4, 4}));
}

TEST(Circle2DFile, RoundTripsAndFailsWholeOnATruncatedFile) {
    Core::MemoryFile file;
    // Negative zero equals zero and a NaN is unequal even to itself, so ordinary comparison could
    // not show whether these values survived. Their bit patterns are compared below instead.
    Circle2D(Vector2D(MathTest::NegativeZero(), 4.0f), MathTest::PayloadNaN()).Save(file);
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    Circle2D read;
    ASSERT_TRUE(read.Load(reader));
    EXPECT_EQ(MathTest::Bits(read.center.x), 0x80000000u);
    EXPECT_EQ(read.center.y, 4.0f);
    EXPECT_EQ(MathTest::Bits(read.radius), 0x7FC12345u);

    // One byte short of the full 12: the centre can be read completely but the radius cannot. Load
    // must therefore hold the centre back until the last read has succeeded.
    Core::MemoryFile truncated(file.GetData(), 11);
    Circle2D kept(Vector2D(9.0f, 9.0f), 9.0f);
    EXPECT_FALSE(kept.Load(truncated));
    EXPECT_TRUE(truncated.Fail());
    EXPECT_EQ(kept.center, Vector2D(9.0f, 9.0f));
    EXPECT_EQ(kept.radius, 9.0f);
}
