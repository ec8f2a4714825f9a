/*
 * Checks a view frustum: its corners and inward planes as derived from a projection, its move into
 * world space, and its verdict on boxes and points. EyeFrustum supplies the same simple camera to
 * the tests, chosen so that the expected numbers can be worked out by hand. A box is Outside only
 * when a single plane has all its corners behind it, which makes the test conservative near edges.
 * The later tests hold IsBoxOutside to the same answers as ClassifyBox and probe the small dead
 * zone around a plane's reference point.
 */
#include "math/Math_Frustum.h"

#include <gtest/gtest.h>

#include <cmath>

using Math::Box;
using Math::ClassifyResult;
using Math::Frustum;
using Math::Matrix4;
using Math::Vector3;

namespace {

Box MakeBox(const Vector3& least, const Vector3& most) {
    Box seed;
    seed.corners[0] = least;
    // Fills the remaining corners so that none keeps its default zero, which would stretch the box
    // to the origin.
    for (int i = 1; i < 8; ++i) seed.corners[i] = most;
    Box box;
    return Box::Enclose(box, &seed, 1, 0.0f);
}

Box CubeAround(const Vector3& centre, float half) {
    return MakeBox(Vector3(centre.x - half, centre.y - half, centre.z - half),
                   Vector3(centre.x + half, centre.y + half, centre.z + half));
}

// A camera at the origin looking along -z: 90 degrees vertically, as wide as high, near 1, far 100.
Frustum EyeFrustum(float aspect = 1.0f) {
    Matrix4 projection;
    // At 90 degrees the half-height equals the distance from the camera, 1 at the near plane and
    // 100 at the far one. The half-width is that times the aspect.
    Math::PerspectiveMatrix4(projection, 90.0f, aspect, 1.0f, 100.0f);
    Frustum frustum;
    frustum.SetFromProjection(projection);
    return frustum;
}

// The tolerance is passed in because rounding error grows with the size of the coordinates: 1e-5
// suits unit normals, while corners 100 or more out need a looser one.
void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(Frustum, DefaultsToIdentityAndZeros) {
    const Frustum frustum;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(frustum.projection.m[i], Matrix4().m[i]);
    EXPECT_EQ(frustum.corners[3], Vector3());
    EXPECT_EQ(frustum.planes[2].d, 0.0f);
}

TEST(Frustum, CornersFromAPerspectiveProjectionFollowTheBoxOrder) {
    // An aspect of 2 makes width and height differ, so swapping x and y would show. Half-widths
    // become 2 at the near plane and 200 at the far one.
    const Frustum frustum = EyeFrustum(2.0f);
    // The near face has the greater z, -1 against -100, so in the box order it takes slots 0, 1, 4
    // and 5 and the far face takes 2, 3, 6 and 7.
    const Vector3 expected[8] = {{2, 1, -1},     {-2, 1, -1},     {-200, 100, -100},  {200, 100, -100},
                                 {2, -1, -1},    {-2, -1, -1},    {-200, -100, -100}, {200, -100, -100}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectVector(frustum.corners[i], expected[i], 1e-3f);
    }
}

TEST(Frustum, PlanesAreUnitAndFaceInward) {
    const Frustum frustum = EyeFrustum();
    // Same order as the box planes, top, bottom, near, far, right, left, but pointing inward. The
    // sides of a 90 degree frustum slope at 45 degrees, so their normals have two components of
    // equal size before normalising.
    const Vector3 inward[6] = {{0, -1, -1}, {0, 1, -1}, {0, 0, -1}, {0, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Vector3 unit = inward[i];
        unit.Normalize();
        ExpectVector(frustum.planes[i].normal, unit, 1e-5f);
        // A point on the view axis between near and far lies in front of all six planes, which
        // confirms the sign of each plane as a whole and not only its normal.
        EXPECT_EQ(Vector3(0, 0, -50).ClassifyToPlane(frustum.planes[i]), ClassifyResult::InFront);
    }
    EXPECT_NEAR(frustum.planes[Frustum::kNear].point.z, -1.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kFar].point.z, -100.0f, 1e-3f);
}

TEST(Frustum, ClassifiesBoxesByTheirCorners) {
    const Frustum frustum = EyeFrustum();
    struct Case {
        const char* name;
        Box box;
        ClassifyResult expected;
    };
    // At z = -10 the left plane stands at x = -10, so a cube centred there straddles it, while one
    // centred at x = -30 has all its corners beyond. The cube around the whole frustum has no
    // corner inside, yet no single plane has them all behind it, so it must be Intersecting and
    // not Outside.
    const Case cases[] = {
        {"in front, inside every plane", CubeAround(Vector3(0, 0, -10), 1), ClassifyResult::Inside},
        {"behind the camera", CubeAround(Vector3(0, 0, 5), 1), ClassifyResult::Outside},
        {"between the camera and the near plane", MakeBox(Vector3(-0.1f, -0.1f, -0.8f), Vector3(0.1f, 0.1f, -0.2f)),
         ClassifyResult::Outside},
        {"beyond the far plane", CubeAround(Vector3(0, 0, -120), 5), ClassifyResult::Outside},
        {"crossing the left plane", CubeAround(Vector3(-10, 0, -10), 1), ClassifyResult::Intersecting},
        {"crossing the near plane", CubeAround(Vector3(0, 0, -1), 0.5f), ClassifyResult::Intersecting},
        {"wholly left", CubeAround(Vector3(-30, 0, -10), 1), ClassifyResult::Outside},
        {"around the whole frustum", CubeAround(Vector3(0, 0, -50), 500), ClassifyResult::Intersecting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.ClassifyBox(c.box), c.expected);
    }
}

TEST(Frustum, MovesIntoWorldSpaceWithTheCameraMatrix) {
    Frustum frustum = EyeFrustum();
    Matrix4 world;
    // The camera now stands at (5, 0, 50) and still looks along -z, so it sees world z from 49
    // down to -50.
    Math::TranslationMatrix4(world, 5.0f, 0.0f, 50.0f);
    ASSERT_TRUE(frustum.SetFromMatrices(world));
    ExpectVector(frustum.corners[0], Vector3(6, 1, 49), 1e-4f);
    // Corner 6 is the far lower left one, (-100, -100, -100) in view space, moved by (5, 0, 50).
    ExpectVector(frustum.corners[6], Vector3(-95, -100, -50), 1e-2f);
    EXPECT_EQ(frustum.ClassifyBox(CubeAround(Vector3(5, 0, 40), 1)), ClassifyResult::Inside);
    EXPECT_EQ(frustum.ClassifyBox(CubeAround(Vector3(5, 0, -40), 1)), ClassifyResult::Inside);
    EXPECT_EQ(frustum.ClassifyBox(CubeAround(Vector3(5, 0, 55), 1)), ClassifyResult::Outside);
    EXPECT_EQ(frustum.ClassifyBox(CubeAround(Vector3(0, 0, -10), 1)), ClassifyResult::Inside);
    // This cube is 10 ahead of the camera and 10 to its left, so it straddles the left plane. The
    // next one is 20 to the left at the same distance and lies wholly beyond it.
    EXPECT_EQ(frustum.ClassifyBox(CubeAround(Vector3(-5, 0, 40), 1)), ClassifyResult::Intersecting);
    EXPECT_EQ(frustum.ClassifyBox(CubeAround(Vector3(-15, 0, 40), 1)), ClassifyResult::Outside);
}

TEST(Frustum, ABoxOutsidePastAnEdgeStillCountsAsIntersecting) {
    // Turned 45 degrees about its view axis, the frustum's cross-section at z = -10 is a diamond
    // |x| + |y| <= 14.14. This box lies wholly beyond its right tip, but each of the two planes
    // meeting there has corners of the box on its inner side.
    Frustum frustum = EyeFrustum();
    Matrix4 world;
    Math::RotationZMatrix4(world, 45.0f);
    ASSERT_TRUE(frustum.SetFromMatrices(world));
    // Corner (14.5, -3) has x + y = 11.5 and corner (14.5, 3) has x - y = 11.5, both below 14.14,
    // so neither plane has the whole box behind it.
    EXPECT_EQ(frustum.ClassifyBox(MakeBox(Vector3(14.5f, -3, -10.1f), Vector3(20, 3, -9.9f))),
              ClassifyResult::Intersecting);
    // The corner nearest the axis has x + y = 18, beyond the limit of about 14.3 at z = -10.1, so
    // one plane rejects the whole box.
    EXPECT_EQ(frustum.ClassifyBox(MakeBox(Vector3(9, 9, -10.1f), Vector3(20, 20, -9.9f))), ClassifyResult::Outside);
}

TEST(Frustum, AWorldMatrixWithoutInverseLeavesTheFrustumAsItWas) {
    Frustum frustum = EyeFrustum();
    const Frustum before = frustum;
    Matrix4 flat;
    // A zero scale in y flattens space, so the matrix has no inverse.
    Math::ScaleMatrix4(flat, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(frustum.SetFromMatrices(flat));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frustum.corners[i], before.corners[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frustum.planes[i].normal, before.planes[i].normal);
}

// The quick outside test must agree with the counting classification on every kind of box: inside,
// wholly beyond each plane, straddling each plane, behind the camera, and boxes whose corners sit
// in the dead zone about a plane's reference point (which never count as behind).
TEST(Frustum, TheOutsideTestAgreesWithClassifyingOnEveryPlane) {
    const Frustum frustum = EyeFrustum();
    struct Case {
        const char* name;
        Box box;
        bool outside;
    };
    // The two dead zone rows depend on the near plane's reference point being at (0, 0, -1).
    // Corner (-0.02, -0.02, -0.98) is about 0.035 from it, within 0.05, so it does not count as
    // behind and the box is kept. In the next row the closest corner, (-0.03, -0.03, -0.97), is
    // about 0.052 away, so all corners are behind.
    const Case cases[] = {
        {"inside", CubeAround(Vector3(0, 0, -10), 1), false},
        {"behind the camera", CubeAround(Vector3(0, 0, 5), 1), true},
        {"around the camera", CubeAround(Vector3(0, 0, 0), 0.5f), true},
        {"beyond the top plane", CubeAround(Vector3(0, 30, -10), 1), true},
        {"straddling the top plane", CubeAround(Vector3(0, 10, -10), 1), false},
        {"beyond the bottom plane", CubeAround(Vector3(0, -30, -10), 1), true},
        {"straddling the bottom plane", CubeAround(Vector3(0, -10, -10), 1), false},
        {"between the camera and the near plane", MakeBox(Vector3(-0.1f, -0.1f, -0.8f), Vector3(0.1f, 0.1f, -0.2f)),
         true},
        {"straddling the near plane", CubeAround(Vector3(0, 0, -1), 0.5f), false},
        {"beyond the far plane", CubeAround(Vector3(0, 0, -120), 5), true},
        {"straddling the far plane", CubeAround(Vector3(0, 0, -100), 5), false},
        {"beyond the right plane", CubeAround(Vector3(30, 0, -10), 1), true},
        {"straddling the right plane", CubeAround(Vector3(10, 0, -10), 1), false},
        {"beyond the left plane", CubeAround(Vector3(-30, 0, -10), 1), true},
        {"straddling the left plane", CubeAround(Vector3(-10, 0, -10), 1), false},
        {"flat, lying on the near plane", MakeBox(Vector3(-0.5f, -0.5f, -1.0f), Vector3(0.5f, 0.5f, -1.0f)), false},
        {"a corner in the near plane's dead zone, the rest behind",
         MakeBox(Vector3(-0.02f, -0.02f, -0.98f), Vector3(0.0f, 0.0f, -0.5f)), false},
        {"just clear of the near plane's dead zone, all behind",
         MakeBox(Vector3(-0.04f, -0.04f, -0.97f), Vector3(-0.03f, -0.03f, -0.5f)), true},
        {"around the whole frustum", CubeAround(Vector3(0, 0, -50), 500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.IsBoxOutside(c.box), c.outside);
        // Only the Outside verdict is compared; Inside and Intersecting are not told apart here.
        EXPECT_EQ(frustum.ClassifyBox(c.box) == ClassifyResult::Outside, c.outside);
    }
}

// Points behind a plane near its reference point: inside 0.05 of it they count as on the plane,
// from 0.05 out as behind, the same on both sides of the distance where the root is skipped.
TEST(Frustum, ThePointTestsDeadZoneEndsAtItsRadius) {
    const Frustum frustum = EyeFrustum();
    const Math::Plane& nearPlane = frustum.planes[Frustum::kNear];
    struct Case {
        float distance;
        ClassifyResult expected;
    };
    // 0.0499 and 0.0501 sit just either side of the radius. 0.0509 and 0.0511 must both give
    // Behind, so that the two ways of deciding agree.
    const Case cases[] = {
        {0.0f, ClassifyResult::Intersecting},  {0.03f, ClassifyResult::Intersecting},
        {0.0499f, ClassifyResult::Intersecting}, {0.0501f, ClassifyResult::Behind},
        {0.0509f, ClassifyResult::Behind},       {0.0511f, ClassifyResult::Behind},
        {0.2f, ClassifyResult::Behind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Towards the camera from the near plane's reference point, so behind the plane.
        const Vector3 point(nearPlane.point.x, nearPlane.point.y, nearPlane.point.z + c.distance);
        EXPECT_EQ(point.ClassifyToPlane(nearPlane), c.expected);
    }
}
