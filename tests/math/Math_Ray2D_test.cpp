#include "math/Math_Ray2D.h"

#include <gtest/gtest.h>

#include "math/MathTestSupport.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"

using Math::Circle2D;
using Math::ClassifyResult;
using Math::LineSegment2D;
using Math::Ray2D;
using Math::Vector2D;

namespace {

void ExpectPoint(const Vector2D& actual, const Vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST(Ray2D, ClassifiesAgainstACircle) {
    struct Case {
        const char* name;
        Ray2D ray;
        ClassifyResult expected;
        int pointsWritten;
        Vector2D first;
        Vector2D second;
    };
    const Case cases[] = {
        {"through", Ray2D({-2, 0}, {1, 0}), ClassifyResult::TwoPoints, 2, {-1, 0}, {1, 0}},
        {"from inside: the exit point", Ray2D({0, 0}, {1, 0}), ClassifyResult::OnePoint, 1, {1, 0}, {}},
        {"from the far edge outwards", Ray2D({1, 0}, {1, 0}), ClassifyResult::OnePoint, 1, {1, 0}, {}},
        {"past the circle", Ray2D({2, 0}, {1, 0}), ClassifyResult::Disjoint, 0, {}, {}},
        {"touching ahead reports 14, not 13", Ray2D({-1, 1}, {1, 0}), ClassifyResult::OnePoint, 1, {0, 1}, {}},
        {"touching behind", Ray2D({1, 1}, {1, 0}), ClassifyResult::Disjoint, 0, {}, {}},
        {"missing", Ray2D({-2, 0}, {0, 1}), ClassifyResult::Disjoint, 0, {}, {}},
    };
    const Circle2D unit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D points[2] = {MathTest::Untouched(), MathTest::Untouched()};
        EXPECT_EQ(c.ray.IntersectCircle(unit, points), c.expected);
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

TEST(Ray2D, FindsATangentPointOnlyAheadOfItsOrigin) {
    const Circle2D unit;
    Vector2D point = MathTest::Untouched();
    EXPECT_TRUE(Ray2D({-1, 1}, {1, 0}).TangentPoint(unit, point));
    EXPECT_EQ(point, Vector2D(0.0f, 1.0f));
    point = MathTest::Untouched();
    EXPECT_FALSE(Ray2D({1, 1}, {1, 0}).TangentPoint(unit, point));
    EXPECT_FALSE(Ray2D({-1, 0}, {1, 0}).TangentPoint(unit, point));
    EXPECT_EQ(point, MathTest::Untouched());
}

TEST(Ray2D, ClassifiesAgainstAnotherRay) {
    struct Case {
        const char* name;
        Ray2D self;
        Ray2D other;
        ClassifyResult expected;
        Vector2D point;          // written for Intersecting
        LineSegment2D segment;   // written for OverlapSegment
        Ray2D ray;               // written for OverlapRay
    };
    const Vector2D u = MathTest::Untouched();
    const LineSegment2D noSegment(u, u);
    const Ray2D noRay(u, u);
    const Case cases[] = {
        {"crossing", Ray2D({0, 0}, {1, 0}), Ray2D({2, -1}, {0, 1}), ClassifyResult::Intersecting, {2, 0}, noSegment, noRay},
        {"crossing behind the other", Ray2D({0, 0}, {1, 0}), Ray2D({2, 1}, {0, 1}), ClassifyResult::Disjoint, u,
         noSegment, noRay},
        {"crossing behind this", Ray2D({0, 0}, {-1, 0}), Ray2D({2, -1}, {0, 1}), ClassifyResult::Disjoint, u, noSegment,
         noRay},
        {"parallel apart", Ray2D({0, 0}, {1, 0}), Ray2D({0, 1}, {1, 0}), ClassifyResult::ParallelApart, u, noSegment, noRay},
        {"same way, other ahead", Ray2D({0, 0}, {1, 0}), Ray2D({5, 0}, {1, 0}), ClassifyResult::OverlapRay, u, noSegment,
         Ray2D({5, 0}, {1, 0})},
        {"same way, this ahead", Ray2D({5, 0}, {1, 0}), Ray2D({0, 0}, {1, 0}), ClassifyResult::OverlapRay, u, noSegment,
         Ray2D({5, 0}, {1, 0})},
        {"facing each other", Ray2D({0, 0}, {1, 0}), Ray2D({5, 0}, {-1, 0}), ClassifyResult::OverlapSegment, u,
         LineSegment2D({0, 0}, {5, 0}), noRay},
        {"pointing apart", Ray2D({0, 0}, {-1, 0}), Ray2D({5, 0}, {1, 0}), ClassifyResult::CollinearApart, u, noSegment,
         noRay},
        // Same way only when D1 . D2 is exactly 1: longer directions never overlap in a ray.
        {"same way, non-unit directions", Ray2D({0, 0}, {2, 0}), Ray2D({5, 0}, {2, 0}), ClassifyResult::OverlapSegment,
         u, LineSegment2D({0, 0}, {5, 0}), noRay},
        {"vertical, same way", Ray2D({0, 0}, {0, 1}), Ray2D({0, 3}, {0, 1}), ClassifyResult::OverlapRay, u, noSegment,
         Ray2D({0, 3}, {0, 1})},
        {"same origin, opposite ways", Ray2D({1, 1}, {1, 0}), Ray2D({1, 1}, {-1, 0}), ClassifyResult::Intersecting,
         {1, 1}, noSegment, noRay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D point = u;
        LineSegment2D segment = noSegment;
        Ray2D ray = noRay;
        EXPECT_EQ(c.self.IntersectRay(c.other, point, segment, ray), c.expected);
        ExpectPoint(point, c.point);
        EXPECT_EQ(segment.pointA, c.segment.pointA);
        EXPECT_EQ(segment.pointB, c.segment.pointB);
        EXPECT_EQ(ray.origin, c.ray.origin);
        EXPECT_EQ(ray.direction, c.ray.direction);
    }
}

TEST(Ray2D, OrientationAndAngleMatchThoseOfLines) {
    const Ray2D ray({0, 0}, {1, 0});
    EXPECT_TRUE(ray.IsPerpendicular(Ray2D({1, 1}, {0, 1})));
    EXPECT_TRUE(ray.IsPerpendicular(Math::Line2D({1, 1}, {0, -1})));
    EXPECT_TRUE(ray.IsParallel(Ray2D({1, 1}, {-1, 0})));
    EXPECT_FALSE(ray.IsParallel(Math::Line2D({1, 1}, {1, 1})));
    EXPECT_FLOAT_EQ(ray.AngleTo(Ray2D({0, 0}, {0, 1})), 90.0f);
    EXPECT_FLOAT_EQ(ray.AngleTo(Math::Line2D({0, 0}, {-1, 0})), 180.0f);
}
