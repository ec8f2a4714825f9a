/*
 * Checks 3D vector arithmetic and the plane built on it. A plane holds its coefficients a, b, c, d
 * together with a normal and a reference point, and can be made from a point and normal or set
 * from the coefficients. The reference point is more than a record of how the plane was made:
 * ClassifyToPlane measures a point's offset from it, so the choice Set makes affects later
 * classification.
 */
#include "math/Math_Plane.h"

#include <gtest/gtest.h>

using Math::ClassifyResult;
using Math::Plane;
using Math::Vector3;

TEST(Vector3, NormalizesAnythingButTheZeroVector) {
    // A length of 0.0001 must still be scaled up to 1; a cutoff for short vectors would break
    // this. Just the zero vector, which has no direction, stays as it is.
    Vector3 v(0.0001f, 0.0f, 0.0f);
    v.Normalize();
    EXPECT_EQ(v, Vector3(1, 0, 0));
    Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector3(0, 0, 0));
    Vector3 w(0, 3, 4);
    w.Normalize();
    EXPECT_FLOAT_EQ(w.y, 0.6f);
    EXPECT_FLOAT_EQ(w.z, 0.8f);
}

TEST(Vector3, CrossProductFollowsTheRightHandRule) {
    EXPECT_EQ(Math::CrossProduct(1, 0, 0, 0, 1, 0), Vector3(0, 0, 1));
    EXPECT_EQ(Math::CrossProduct(Vector3(0, 1, 0), Vector3(1, 0, 0)), Vector3(0, 0, -1));
    // Distinct components expose a swapped term or sign; the expected vector is (-3, 6, -3).
    EXPECT_EQ(Math::CrossProduct(2, 3, 4, 5, 6, 7), Vector3(3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5));
    Vector3 sum(1, 2, 3);
    sum += Vector3(1, 1, 1);
    EXPECT_EQ(sum, Vector3(2, 3, 4));
    EXPECT_EQ(sum * 2.0f, Vector3(4, 6, 8));
    EXPECT_EQ(sum - Vector3(2, 3, 4), Vector3());
}

TEST(Plane, FromPointAndNormalKeepsTheNormalAsGiven) {
    const Plane plane(Vector3(1, 2, 3), Vector3(0, 0, 2));
    EXPECT_EQ(plane.normal, Vector3(0, 0, 2));
    EXPECT_EQ(plane.point, Vector3(1, 2, 3));
    EXPECT_EQ(plane.c, 2.0f);
    // d is minus the dot product of normal and point, -(2 * 3) = -6. Scaling the normal to length
    // 1 would give -3.
    EXPECT_EQ(plane.d, -6.0f);
    const Plane none;
    EXPECT_EQ(none.d, 0.0f);
    EXPECT_EQ(none.normal, Vector3());
}

TEST(Plane, SetTakesTheReferencePointOnTheFirstUsableAxisOfCThenBThenA) {
    struct Case {
        float a, b, c, d;
        Vector3 point;
    };
    // On the chosen axis the point is -d divided by the coefficient, as in 4 / 2 = 2 for the first
    // case. A size of 0.0004 is too small to use and 0.0005 is enough, whatever the sign: -1 /
    // -0.0005 = 2000.
    const Case cases[] = {
        {1, 1, 2, -4, Vector3(0, 0, 2)},
        {1, 2, 0.0004f, -4, Vector3(0, 2, 0)},
        {4, 0.0001f, 0.0001f, -8, Vector3(2, 0, 0)},
        {0, 0, -0.0005f, 1, Vector3(0, 0, 2000)},
        // No usable coefficient: the previous reference point stays.
        {0.0001f, 0.0001f, 0.0001f, 5, Vector3(7, 7, 7)},
    };
    for (const Case& c : cases) {
        // The starting point (7, 7, 7) matches none of the computed results, so a kept point can
        // be told from a new one.
        Plane plane(Vector3(7, 7, 7), Vector3(0, 0, 1));
        plane.Set(c.a, c.b, c.c, c.d);
        EXPECT_EQ(plane.normal, Vector3(c.a, c.b, c.c));
        EXPECT_EQ(plane.d, c.d);
        EXPECT_NEAR(plane.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(plane.point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(plane.point.z, c.point.z, 1e-3f);
    }
}

TEST(Plane, ClassifiesPointsByTheirOffsetFromTheReferencePoint) {
    const Plane plane(Vector3(1, 1, 1), Vector3(0, 1, 0));
    struct Case {
        const char* name;
        Vector3 point;
        ClassifyResult expected;
    };
    // Offsets of about 0.04 from (1, 1, 1) fall in the dead zone and 0.06 is outside it. Beyond it
    // the sign of the offset along the normal decides, and exactly 0 counts as intersecting.
    const Case cases[] = {
        {"0.04 above the reference point", Vector3(1, 1.04f, 1), ClassifyResult::Intersecting},
        {"0.04 below the reference point", Vector3(1, 0.96f, 1), ClassifyResult::Intersecting},
        {"0.04 off sideways and above", Vector3(1.03f, 1.02f, 1), ClassifyResult::Intersecting},
        {"10 along the normal", Vector3(1, 11, 1), ClassifyResult::InFront},
        {"10 against the normal", Vector3(1, -9, 1), ClassifyResult::Behind},
        {"in the plane, 10 away", Vector3(11, 1, 1), ClassifyResult::Intersecting},
        // The dead zone is around the reference point only: far away a hair off the plane counts.
        {"far away, a hair above", Vector3(100, 1.001f, 0), ClassifyResult::InFront},
        {"0.06 above the reference point", Vector3(1, 1.06f, 1), ClassifyResult::InFront},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.point.ClassifyToPlane(plane), c.expected);
    }
}
