/*
 * Checks an unbounded 2D line against lines, rays and circles, together with its tangent,
 * orientation and angle queries. StraightCase rows serve both the line and the ray test, which
 * build the other shape from the same start and direction. Outputs begin as MathTest::Untouched()
 * to show that a result without a point writes none. Several cases sit just inside or just outside
 * a tolerance, so changing it will move their results.
 */
#include "math/Math_Line2D.h"

#include <gtest/gtest.h>

#include "math/MathTestSupport.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Ray2D.h"

using Math::Circle2D;
using Math::ClassifyResult;
using Math::Line2D;
using Math::Ray2D;
using Math::Vector2D;

namespace {

void ExpectPoint(const Vector2D& actual, const Vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// One row for a line against a second line or a ray, depending on which the test builds from
// otherStart and otherDirection. The point field is read only when writesPoint is set; otherwise
// the output must still hold the marker.
struct StraightCase {
    const char* name;
    Line2D line;
    Vector2D otherStart;
    Vector2D otherDirection;
    ClassifyResult expected;
    bool writesPoint;
    Vector2D point;
};

}  // namespace

TEST(Line2D, ClassifiesAgainstAnotherLine) {
    const StraightCase cases[] = {
        {"parallel apart", Line2D({0, 0}, {1, 0}), {0, 1}, {1, 0}, ClassifyResult::ParallelApart, false, {}},
        {"same line, other direction length", Line2D({0, 0}, {1, 0}), {5, 0}, {2, 0}, ClassifyResult::Coincident, false,
         {}},
        {"crossing", Line2D({0, 0}, {1, 1}), {0, 2}, {1, -1}, ClassifyResult::Intersecting, true, {1, 1}},
        {"crossing far out", Line2D({0, 0}, {1, 0}), {100, 5}, {0, 3}, ClassifyResult::Intersecting, true, {100, 0}},
        // |D1 x D2| = 0.0004 is within Epsilon: parallel, and then apart by the exact test.
        {"nearly parallel", Line2D({0, 0}, {1, 0}), {0, 1}, {1, 0.0004f}, ClassifyResult::ParallelApart, false, {}},
    };
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D point = MathTest::Untouched();
        EXPECT_EQ(c.line.IntersectLine(Line2D(c.otherStart, c.otherDirection), point), c.expected);
        if (c.writesPoint) {
            ExpectPoint(point, c.point);
        } else {
            EXPECT_EQ(point, MathTest::Untouched());
        }
    }
}

TEST(Line2D, ClassifiesAgainstARay) {
    // A ray is bounded at its start. From (0, 1), direction (0, -1) meets the x axis while (0, 1)
    // would meet it only behind the start, hence Disjoint. A start exactly on the line counts as a
    // hit.
    const StraightCase cases[] = {
        {"ray towards the line", Line2D({0, 0}, {1, 0}), {0, 1}, {0, -1}, ClassifyResult::Intersecting, true, {0, 0}},
        {"ray away from the line", Line2D({0, 0}, {1, 0}), {0, 1}, {0, 1}, ClassifyResult::Disjoint, false, {}},
        {"ray starting on the line", Line2D({0, 0}, {1, 0}), {3, 0}, {1, 1}, ClassifyResult::Intersecting, true, {3, 0}},
        {"parallel apart", Line2D({0, 0}, {1, 0}), {0, 1}, {1, 0}, ClassifyResult::ParallelApart, false, {}},
        {"on the line", Line2D({0, 0}, {1, 0}), {3, 0}, {-1, 0}, ClassifyResult::Coincident, false, {}},
    };
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D point = MathTest::Untouched();
        EXPECT_EQ(c.line.IntersectRay(Ray2D(c.otherStart, c.otherDirection), point), c.expected);
        if (c.writesPoint) {
            ExpectPoint(point, c.point);
        } else {
            EXPECT_EQ(point, MathTest::Untouched());
        }
    }
}

TEST(Line2D, ClassifiesAgainstACircle) {
    const Circle2D unit;
    Vector2D points[2] = {MathTest::Untouched(), MathTest::Untouched()};
    EXPECT_EQ(Line2D({0, 1}, {1, 0}).IntersectCircle(unit, points), ClassifyResult::Touching);
    EXPECT_EQ(points[0], Vector2D(0.0f, 1.0f));
    EXPECT_EQ(points[1], MathTest::Untouched());

    Vector2D crossing[2] = {MathTest::Untouched(), MathTest::Untouched()};
    EXPECT_EQ(Line2D({5, 0}, {-2, 0}).IntersectCircle(unit, crossing), ClassifyResult::Intersecting);
    // Points come in the order met along the line's direction: starting at x = 5 and heading
    // towards -x, the line reaches (1, 0) before (-1, 0).
    ExpectPoint(crossing[0], {1, 0});
    ExpectPoint(crossing[1], {-1, 0});

    Vector2D missed[2] = {MathTest::Untouched(), MathTest::Untouched()};
    EXPECT_EQ(Line2D({0, 2}, {1, 0}).IntersectCircle(unit, missed), ClassifyResult::Disjoint);
    EXPECT_EQ(missed[0], MathTest::Untouched());
}

TEST(Line2D, FindsATangentPointWithinEpsilon) {
    const Circle2D unit;
    Vector2D point = MathTest::Untouched();
    EXPECT_TRUE(Line2D({0, 1}, {1, 0}).TangentPoint(unit, point));
    EXPECT_EQ(point, Vector2D(0.0f, 1.0f));

    // Discriminant -8e-5: inside the tolerance, so still a tangent.
    EXPECT_TRUE(Line2D({3, 1.00001f}, {1, 0}).TangentPoint(unit, point));
    // The point reported lies on the line, at its closest approach to the centre, and is not
    // pulled back onto the circle.
    ExpectPoint(point, {0, 1.00001f});

    // Reset so that a point left by the successful calls cannot hide a write by the failing ones.
    point = MathTest::Untouched();
    // The discriminant here is 4 * (1 - 1.0201), about -0.08, a clear miss; the line through the
    // centre on the next line gives +4, a clear crossing. The tolerance has to reject both signs.
    EXPECT_FALSE(Line2D({0, 1.01f}, {1, 0}).TangentPoint(unit, point));
    EXPECT_FALSE(Line2D({0, 0}, {1, 0}).TangentPoint(unit, point));
    EXPECT_EQ(point, MathTest::Untouched());
}

TEST(Line2D, OrientationTestsUseEpsilonOnTheStoredDirections) {
    const Line2D xAxis({0, 0}, {1, 0});
    EXPECT_TRUE(xAxis.IsPerpendicular(Line2D({5, 5}, {0, 3})));
    // The dot product of the stored directions is 0.0004, which passes, while 0.001 in the next
    // case fails. Parallelism is judged the same way on the cross product, where 0.0005 still
    // passes.
    EXPECT_TRUE(xAxis.IsPerpendicular(Line2D({5, 5}, {0.0004f, 1})));
    EXPECT_FALSE(xAxis.IsPerpendicular(Line2D({5, 5}, {0.001f, 1})));
    EXPECT_TRUE(xAxis.IsPerpendicular(Ray2D({5, 5}, {0, -1})));
    EXPECT_TRUE(xAxis.IsParallel(Line2D({5, 5}, {-2, 0})));
    EXPECT_TRUE(xAxis.IsParallel(Ray2D({5, 5}, {1, 0.0005f})));
    EXPECT_FALSE(xAxis.IsParallel(Ray2D({5, 5}, {1, 0.001f})));
}

TEST(Line2D, AngleToIsInDegrees) {
    const Line2D xAxis({0, 0}, {1, 0});
    EXPECT_FLOAT_EQ(xAxis.AngleTo(Line2D({0, 0}, {0, 2})), 90.0f);
    EXPECT_FLOAT_EQ(xAxis.AngleTo(Line2D({0, 0}, {3, 3})), 45.0f);
    // A very short direction must still give a full 180 degrees, so the angle may not depend on
    // the length.
    EXPECT_FLOAT_EQ(xAxis.AngleTo(Line2D({0, 0}, {-0.0001f, 0})), 180.0f);
    EXPECT_FLOAT_EQ(xAxis.AngleTo(Ray2D({0, 0}, {5, 0})), 0.0f);
    const Line2D diagonal({0, 0}, {0.6f, 0.8f});
    // With components such as 0.6 and 0.8, rounding can push a computed cosine just past 1, where
    // acos returns NaN. Expecting 0 guards against that.
    EXPECT_FLOAT_EQ(diagonal.AngleTo(diagonal), 0.0f);
}
