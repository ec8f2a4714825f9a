/*
 * Checks quaternions built from an axis and an angle in degrees, their products, normalisation and
 * conversion to a 4x4 matrix. The constructor takes w first, then x, y, z. Products are checked
 * against quaternions built directly for the combined angle, and the conversion by comparing where
 * it sends a point with what the plain Z rotation does.
 */
#include "math/Math_Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using Math::Matrix4;
using Math::Quaternion;
using Math::Vector3;

namespace {

// Components are compared one by one, so q and -q count as different although they describe the
// same rotation.
void ExpectQuaternion(const Quaternion& actual, const Quaternion& expected, float tolerance) {
    EXPECT_NEAR(actual.w, expected.w, tolerance);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Quaternion AboutZ(float degrees) {
    // FromAxisAngle normalises the axis in place, so it needs a named variable that it may change.
    Vector3 axis(0, 0, 1);
    Quaternion q;
    return Quaternion::FromAxisAngle(q, axis, degrees);
}

}  // namespace

TEST(Quaternion, FromAxisAngleNormalisesTheCallersAxis) {
    Vector3 axis(0, 0, 2);
    Quaternion q;
    Quaternion::FromAxisAngle(q, axis, 90.0f);
    EXPECT_EQ(axis, Vector3(0, 0, 1));
    // The half angle is used: w = cos(45) and z = sin(45), both sqrt(0.5).
    ExpectQuaternion(q, Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)), 1e-6f);
}

TEST(Quaternion, AZeroAxisGivesTheIdentity) {
    for (const float degrees : {-179.0f, -90.0f, 0.0f, 45.0f, 179.0f}) {
        SCOPED_TRACE(degrees);
        Vector3 axis;
        // The filler 0.3 shows that all four components are overwritten. Without special treatment
        // of the zero axis, w would be cos(45), about 0.707, for 90 degrees.
        Quaternion q(0.3f, 0.3f, 0.3f, 0.3f);
        Quaternion::FromAxisAngle(q, axis, degrees);
        EXPECT_FLOAT_EQ(q.w, 1.0f);
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
    }
}

TEST(Quaternion, ProductsAddRotationsAboutOneAxis) {
    Quaternion q = AboutZ(4.0f);
    q *= AboutZ(4.0f);
    ExpectQuaternion(q, AboutZ(8.0f), 1e-6f);

    // Every component comes from the values before the call, so a quaternion can square itself.
    Quaternion squared = AboutZ(30.0f);
    squared *= squared;
    ExpectQuaternion(squared, AboutZ(60.0f), 1e-6f);
}

TEST(Quaternion, HamiltonProductOfTheUnitAxes) {
    Quaternion i(0, 1, 0, 0);
    // The left operand of *= is the left factor; swapping the factors flips the sign of the
    // result, as the second half shows.
    i *= Quaternion(0, 0, 1, 0);
    ExpectQuaternion(i, Quaternion(0, 0, 0, 1), 0.0f);   // i j = k
    Quaternion j(0, 0, 1, 0);
    j *= Quaternion(0, 1, 0, 0);
    ExpectQuaternion(j, Quaternion(0, 0, 0, -1), 0.0f);   // j i = -k
}

TEST(Quaternion, NormalizeLeavesAZeroQuaternionAlone) {
    Quaternion zero(0, 0, 0, 0);
    // Dividing by the zero length would fill the components with NaN.
    zero.Normalize();
    ExpectQuaternion(zero, Quaternion(0, 0, 0, 0), 0.0f);
    Quaternion q(2, 0, 0, 0);
    q.Normalize();
    ExpectQuaternion(q, Quaternion(1, 0, 0, 0), 0.0f);
}

TEST(Quaternion, MatrixTurnsTheOtherWayToRotationZ) {
    Matrix4 fromQuaternion;
    Math::QuaternionToMatrix(AboutZ(90.0f), fromQuaternion);
    Matrix4 rotation;
    Math::RotationZMatrix4(rotation, 90.0f);
    Vector3 a;
    Vector3 b;
    Math::TransformVector3(a, fromQuaternion, Vector3(1, 0, 0));
    Math::TransformVector3(b, rotation, Vector3(1, 0, 0));
    // The same 90 degrees sends (1, 0, 0) to (0, -1, 0) through the quaternion and to (0, 1, 0)
    // through RotationZMatrix4. The two cannot be swapped for each other without negating the
    // angle.
    EXPECT_NEAR(a.y, -1.0f, 1e-6f);
    EXPECT_NEAR(b.y, 1.0f, 1e-6f);
    EXPECT_EQ(fromQuaternion.m[15], 1.0f);
    EXPECT_EQ(fromQuaternion.m[3], 0.0f);
    EXPECT_EQ(fromQuaternion.m[12], 0.0f);

    Matrix4 identity;
    Math::QuaternionToMatrix(Quaternion(), identity);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(identity.m[i], Matrix4().m[i]) << i;
}
