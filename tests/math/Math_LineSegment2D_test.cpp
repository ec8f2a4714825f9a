/*
 * Checks a bounded 2D segment against segments, circles, rays and lines, along with its tangent,
 * orientation and angle queries and its stored form. The table tests give each call a point and an
 * overlap preset to marker values, then check both, so a result that fills the wrong output fails.
 * In these tables a single shared point goes with Intersecting and a shared stretch goes with
 * Coincident. Many rows fix exact boundary behaviour, such as ends that touch, nearly collinear
 * segments and the order of an overlap's ends, and callers may depend on it.
 */
#include "math/Math_LineSegment2D.h"

#include <gtest/gtest.h>

#include "core/Core_File.h"
#include "math/MathTestSupport.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"

using Math::Circle2D;
using Math::ClassifyResult;
using Math::LineSegment2D;
using Math::Vector2D;

namespace {

// Also used to check that an output still holds the marker, so the marker must not be a NaN, which
// would fail any such comparison.
void ExpectPoint(const Vector2D& actual, const Vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

const Vector2D kU = MathTest::Untouched();
// Must stay below kU: constants in one source file are initialised from top to bottom, and this
// one copies kU.
const LineSegment2D kNoSegment(kU, kU);

// One row for two functions that do not always agree, hence two expected results. Where a row
// expects no point or no overlap, the field holds the marker, and the test checks it like any
// other value.
struct SegmentCase {
    const char* name;
    LineSegment2D self;
    LineSegment2D other;
    ClassifyResult intersect;   // IntersectLineSegment
    ClassifyResult classify;    // ClassifyLineSegments
    Vector2D point;
    LineSegment2D overlap;
};

}  // namespace

TEST(LineSegment2D, IntersectsAndClassifiesAgainstAnotherSegment) {
    // Overlap ends are compared in order, so swapping them fails. For (0, 0)-(1, 0) against (0.5,
    // 0)-(1.5, 0) the overlap runs from this segment's B back to (0.5, 0), but when the shorter
    // segment sticks out past B it runs from the other's inner end to B. For the parallel rows up
    // to 1 apart, the overlap reported lies on this segment, not between the two.
    const SegmentCase cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, ClassifyResult::Intersecting, ClassifyResult::Intersecting,
         {1, 1}, kNoSegment},
        {"touching at an end", {{0, 0}, {1, 1}}, {{1, 1}, {2, 0}}, ClassifyResult::Intersecting,
         ClassifyResult::Intersecting, {1, 1}, kNoSegment},
        {"lines cross outside", {{0, 0}, {1, 0}}, {{2, 1}, {2, -1}}, ClassifyResult::Disjoint, ClassifyResult::Disjoint, kU,
         kNoSegment},
        {"other inside this", {{0, 0}, {4, 0}}, {{1, 0}, {2, 0}}, ClassifyResult::Coincident, ClassifyResult::Coincident,
         kU, {{1, 0}, {2, 0}}},
        {"this inside other", {{1, 0}, {2, 0}}, {{0, 0}, {4, 0}}, ClassifyResult::Coincident, ClassifyResult::Coincident,
         kU, {{1, 0}, {2, 0}}},
        {"vertical, other inside", {{0, 0}, {0, 4}}, {{0, 1}, {0, 2}}, ClassifyResult::Coincident,
         ClassifyResult::Coincident, kU, {{0, 1}, {0, 2}}},
        {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, ClassifyResult::CollinearApart,
         ClassifyResult::CollinearApart, kU, kNoSegment},
        // Partial overlaps count only when r . s truncates to exactly 1 or -1 (here 28).
        {"partial overlap, dot 28", {{0, 0}, {4, 0}}, {{3, 0}, {10, 0}}, ClassifyResult::CollinearApart,
         ClassifyResult::CollinearApart, kU, kNoSegment},
        {"partial overlap, dot 1", {{0, 0}, {1, 0}}, {{0.5f, 0}, {1.5f, 0}}, ClassifyResult::Coincident,
         ClassifyResult::Coincident, kU, {{1, 0}, {0.5f, 0}}},
        {"partial overlap, dot -1", {{0, 0}, {1, 0}}, {{1.5f, 0}, {0.5f, 0}}, ClassifyResult::Coincident,
         ClassifyResult::Coincident, kU, {{1, 0}, {0.5f, 0}}},
        {"shorter other sticking out past B, dot 1", {{0, 0}, {2, 0}}, {{1.75f, 0}, {2.25f, 0}},
         ClassifyResult::Coincident, ClassifyResult::Coincident, kU, {{1.75f, 0}, {2, 0}}},
        {"shorter other sticking out past B, dot -1", {{0, 0}, {2, 0}}, {{2.25f, 0}, {1.75f, 0}},
         ClassifyResult::Coincident, ClassifyResult::Coincident, kU, {{1.75f, 0}, {2, 0}}},
        {"shorter other sticking out before A, dot -1", {{0, 0}, {2, 0}}, {{0.25f, 0}, {-0.25f, 0}},
         ClassifyResult::Coincident, ClassifyResult::Coincident, kU, {{0.25f, 0}, {0, 0}}},
        // Up to 1 unit off the line still counts as collinear; ClassifyLineSegments demands exactly 0.
        {"parallel 0.5 apart", {{0, 0}, {1, 0}}, {{0, 0.5f}, {1, 0.5f}}, ClassifyResult::Coincident,
         ClassifyResult::ParallelApart, kU, {{0, 0}, {1, 0}}},
        {"parallel 1 apart", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, ClassifyResult::Coincident, ClassifyResult::ParallelApart,
         kU, {{0, 0}, {1, 0}}},
        {"parallel 2 apart", {{0, 0}, {1, 0}}, {{0, 2}, {1, 2}}, ClassifyResult::ParallelApart,
         ClassifyResult::ParallelApart, kU, kNoSegment},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D point = kU;
        LineSegment2D overlap = kNoSegment;
        EXPECT_EQ(c.self.IntersectLineSegment(c.other, point, overlap), c.intersect);
        ExpectPoint(point, c.point);
        ExpectPoint(overlap.pointA, c.overlap.pointA);
        ExpectPoint(overlap.pointB, c.overlap.pointB);
        // Takes only the two segments and returns a result without any point or overlap, so there
        // is nothing else to check.
        EXPECT_EQ(Math::ClassifyLineSegments(c.self, c.other), c.classify);
    }
}

TEST(LineSegment2D, ClassifiesAgainstACircle) {
    // The pointsWritten field counts the leading slots that must be filled; the others must keep
    // the marker.
    struct Case {
        const char* name;
        LineSegment2D segment;
        ClassifyResult expected;
        int pointsWritten;
        Vector2D first;
        Vector2D second;
    };
    // Only crossings of the circumference count, so a segment wholly inside the circle is
    // Disjoint. The line's two crossings are kept or dropped according to the segment's ends: from
    // (0, 0) to (2, 0) only (1, 0) remains. A single crossing goes into the first slot whether the
    // segment leaves or enters the circle.
    const Case cases[] = {
        {"touching", {{-1, 1}, {1, 1}}, ClassifyResult::Touching, 1, {0, 1}, {}},
        {"touching past the end", {{1, 1}, {2, 1}}, ClassifyResult::Disjoint, 0, {}, {}},
        {"through", {{-2, 0}, {2, 0}}, ClassifyResult::TwoPoints, 2, {-1, 0}, {1, 0}},
        {"out of the circle", {{0, 0}, {2, 0}}, ClassifyResult::OnePoint, 1, {1, 0}, {}},
        {"into the circle", {{-2, 0}, {0, 0}}, ClassifyResult::OnePoint, 1, {-1, 0}, {}},
        {"wholly inside", {{-0.5f, 0}, {0.5f, 0}}, ClassifyResult::Disjoint, 0, {}, {}},
        {"short of the circle", {{2, 0}, {3, 0}}, ClassifyResult::Disjoint, 0, {}, {}},
        {"missing", {{-2, 2}, {2, 2}}, ClassifyResult::Disjoint, 0, {}, {}},
    };
    const Circle2D unit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D points[2] = {kU, kU};
        EXPECT_EQ(c.segment.IntersectCircle(unit, points), c.expected);
        if (c.pointsWritten >= 1) {
            ExpectPoint(points[0], c.first);
        } else {
            EXPECT_EQ(points[0], kU);
        }
        if (c.pointsWritten == 2) {
            ExpectPoint(points[1], c.second);
        } else {
            EXPECT_EQ(points[1], kU);
        }
    }
}

TEST(LineSegment2D, FindsATangentPointOnlyWithinTheSegment) {
    const Circle2D unit;
    Vector2D point = kU;
    EXPECT_TRUE(LineSegment2D({-1, 1}, {1, 1}).TangentPoint(unit, point));
    EXPECT_EQ(point, Vector2D(0.0f, 1.0f));
    point = kU;
    // The line through this segment touches the circle at (0, 1), but the segment starts at x = 1
    // and never reaches that point.
    EXPECT_FALSE(LineSegment2D({1, 1}, {2, 1}).TangentPoint(unit, point));
    // Crosses through the centre, so it meets the circle twice and has no tangent point.
    EXPECT_FALSE(LineSegment2D({-2, 0}, {2, 0}).TangentPoint(unit, point));
    EXPECT_EQ(point, kU);
}

TEST(LineSegment2D, ClassifiesAgainstARay) {
    struct Case {
        const char* name;
        LineSegment2D segment;
        Math::Ray2D ray;
        ClassifyResult expected;
        Vector2D point;
        LineSegment2D overlap;
    };
    const Math::Ray2D alongX({0, 0}, {1, 0});
    // A partly covered segment gives the end that lies ahead first and the ray's start second,
    // whichever of A and B is ahead. If only the ray's start is shared, the result is Intersecting
    // with that point instead of an overlap of zero length. In the last rows the offset is half
    // the spacing of floats near 110, so B - A rounds to exactly 110 either way; the side of the
    // floor cannot be recovered from the rounded length, and the sign of the end itself has to
    // decide.
    const Case cases[] = {
        {"crossing", {{0, -1}, {0, 1}}, Math::Ray2D({-1, 0}, {1, 0}), ClassifyResult::Intersecting, {0, 0}, kNoSegment},
        {"behind the ray", {{0, -1}, {0, 1}}, Math::Ray2D({1, 0}, {1, 0}), ClassifyResult::Disjoint, kU, kNoSegment},
        {"beside the segment", {{0, 1}, {0, 2}}, Math::Ray2D({-1, 0}, {1, 0}), ClassifyResult::Disjoint, kU, kNoSegment},
        {"parallel apart", {{0, 1}, {1, 1}}, alongX, ClassifyResult::ParallelApart, kU, kNoSegment},
        {"wholly ahead", {{2, 0}, {3, 0}}, alongX, ClassifyResult::Coincident, kU, {{2, 0}, {3, 0}}},
        {"A ahead, B behind", {{2, 0}, {-1, 0}}, alongX, ClassifyResult::Coincident, kU, {{2, 0}, {0, 0}}},
        {"B ahead, A behind", {{-1, 0}, {2, 0}}, alongX, ClassifyResult::Coincident, kU, {{2, 0}, {0, 0}}},
        {"A on the origin, B ahead", {{0, 0}, {2, 0}}, alongX, ClassifyResult::Coincident, kU, {{2, 0}, {0, 0}}},
        {"A on the origin, B behind", {{0, 0}, {-1, 0}}, alongX, ClassifyResult::Intersecting, {0, 0}, kNoSegment},
        {"B on the origin, A behind", {{-1, 0}, {0, 0}}, alongX, ClassifyResult::Intersecting, {0, 0}, kNoSegment},
        {"wholly behind", {{-2, 0}, {-1, 0}}, alongX, ClassifyResult::CollinearApart, kU, kNoSegment},
        {"vertical, ahead", {{0, 2}, {0, 3}}, Math::Ray2D({0, 0}, {0, 1}), ClassifyResult::Coincident, kU,
         {{0, 2}, {0, 3}}},
        // A side 110 long ending a hair (less than its length's rounding) above a floor: a ray
        // along the floor passes under it whichever of its ends is the lower.
        {"a hair below A", {{5, 3.81469727e-06f}, {5, 110}}, alongX, ClassifyResult::Disjoint, kU, kNoSegment},
        {"a hair below B", {{5, 110}, {5, 3.81469727e-06f}}, alongX, ClassifyResult::Disjoint, kU, kNoSegment},
        {"just inside B", {{5, 110}, {5, -3.81469727e-06f}}, alongX, ClassifyResult::Intersecting, {5, 0},
         kNoSegment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D point = kU;
        LineSegment2D overlap = kNoSegment;
        // Both outputs are passed on each call, since the result decides which of them is filled.
        EXPECT_EQ(c.segment.IntersectRay(c.ray, point, overlap), c.expected);
        ExpectPoint(point, c.point);
        ExpectPoint(overlap.pointA, c.overlap.pointA);
        ExpectPoint(overlap.pointB, c.overlap.pointB);
    }
}

TEST(LineSegment2D, ClassifiesAgainstALine) {
    const Math::Line2D xAxis({-5, 0}, {1, 0});
    Vector2D point = kU;
    EXPECT_EQ(LineSegment2D({0, -1}, {0, 1}).IntersectLine(xAxis, point), ClassifyResult::Intersecting);
    ExpectPoint(point, {0, 0});
    point = kU;
    // The line crosses y = 0 at x = 0, but the segment only covers y from 1 to 2. None of the next
    // three results writes a point either, which the final check confirms for all of them
    // together.
    EXPECT_EQ(LineSegment2D({0, 1}, {0, 2}).IntersectLine(xAxis, point), ClassifyResult::Disjoint);
    EXPECT_EQ(LineSegment2D({0, 1}, {1, 1}).IntersectLine(xAxis, point), ClassifyResult::ParallelApart);
    EXPECT_EQ(LineSegment2D({2, 0}, {3, 0}).IntersectLine(xAxis, point), ClassifyResult::Coincident);
    EXPECT_EQ(point, kU);
}

TEST(LineSegment2D, OrientationTestsGetStricterForLongerSegments) {
    const LineSegment2D unitX({0, 0}, {1, 0});
    EXPECT_TRUE(unitX.IsPerpendicular(LineSegment2D({0, 0}, {0.0004f, 1})));
    // The same slant as the case above, 0.004 over 10, but the dot product of the unnormalised
    // vectors is 10 * 0.004 = 0.04, a hundred times larger, so it fails.
    EXPECT_FALSE(LineSegment2D({0, 0}, {10, 0}).IsPerpendicular(LineSegment2D({0, 0}, {0.004f, 10})));
    EXPECT_TRUE(unitX.IsParallel(LineSegment2D({3, 3}, {4, 3.0004f})));
    // Again the same slant as the passing case; the cross product grows from 0.0004 to 0.04 with
    // the two lengths.
    EXPECT_FALSE(LineSegment2D({0, 0}, {10, 0}).IsParallel(LineSegment2D({3, 3}, {13, 3.004f})));
    EXPECT_TRUE(unitX.IsAligned(LineSegment2D({5, 0}, {6, 0})));
    // Parallel, but 0.0001 off the line. Alignment does not allow even that offset, although the
    // parallel test accepts a larger slant.
    EXPECT_FALSE(unitX.IsAligned(LineSegment2D({5, 0.0001f}, {6, 0.0001f})));
    // Starts on the line through unitX but runs at a right angle to it, so one shared point is not
    // enough.
    EXPECT_FALSE(unitX.IsAligned(LineSegment2D({5, 0}, {5, 1})));
}

// Radians here, whereas Line2D::AngleTo returns degrees; converting the wrong one gives plausible
// but false angles.
TEST(LineSegment2D, AngleToIsInRadians) {
    const LineSegment2D unitX({0, 0}, {1, 0});
    EXPECT_NEAR(unitX.AngleTo(LineSegment2D({0, 0}, {0, 5})), 1.5707964f, 1e-6f);
    // The other segment runs from (2, 2) to (1, 2), so its direction is -x and the angle is half a
    // turn. Direction from A to B matters, and position does not.
    EXPECT_NEAR(unitX.AngleTo(LineSegment2D({2, 2}, {1, 2})), 3.1415927f, 1e-6f);
    EXPECT_EQ(unitX.AngleTo(unitX), 0.0f);
}

TEST(LineSegment2DFile, WritesBothPointsAsSixteenBytesAndFailsWholeWhenTruncated) {
    MathTest::RecordingFile file;
    const LineSegment2D segment({1, -2}, {MathTest::NegativeZero(), 8});
    segment.Save(file);
    EXPECT_EQ(file.Bytes(), MathTest::LittleEndian({1, -2, MathTest::NegativeZero(), 8}));
    EXPECT_EQ(file.writeSizes, (std::vector<std::size_t>{4, 4, 4, 4}));

    const std::vector<std::uint8_t> bytes = file.Bytes();
    Core::MemoryFile reader(bytes.data(), bytes.size());
    LineSegment2D read;
    ASSERT_TRUE(read.Load(reader));
    EXPECT_EQ(read.pointA, Vector2D(1, -2));
    // Compared as bits because negative zero equals zero, so a lost sign would otherwise go
    // unnoticed.
    EXPECT_EQ(MathTest::Bits(read.pointB.x), 0x80000000u);

    // Holds three complete floats and three bytes of the fourth. Point A could be read in full,
    // yet neither point may change, so Load must not store anything until both have been read.
    Core::MemoryFile truncated(bytes.data(), 15);
    LineSegment2D kept({9, 9}, {9, 9});
    EXPECT_FALSE(kept.Load(truncated));
    EXPECT_EQ(kept.pointA, Vector2D(9, 9));
    EXPECT_EQ(kept.pointB, Vector2D(9, 9));
}
