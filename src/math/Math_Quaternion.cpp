/*
 * Builds a rotation from an axis and angle, chains rotations by multiplication and expands the
 * result into a matrix.
 */
#include "math/Math_Quaternion.h"

#include <cmath>

#include "math/Math_Common.h"

namespace Math {

Quaternion& Quaternion::FromAxisAngle(Quaternion& out, Vector3& axis, float degrees) {
    out = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    // The quaternion holds half the turn: 90 degrees about z gives w = cos 45 = 0.707 and z = sin
    // 45 = 0.707.
    const float halfAngle = degrees * kHalfDegreesToRadians;
    axis.Normalize();
    const float sine = std::sin(halfAngle);
    out.x = sine * axis.x;
    out.y = sine * axis.y;
    out.z = sine * axis.z;
    out.w = std::cos(halfAngle);
    // With a zero axis only w is left, and this makes it 1 or -1: at 270 degrees cos 135 = -0.707
    // becomes -1.
    out.Normalize();
    return out;
}

Quaternion& Quaternion::operator*=(const Quaternion& other) {
    // Both copies first: `other` may be this quaternion itself.
    const Quaternion p = *this;
    const Quaternion q = other;
    w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    y = p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z;
    z = p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x;
    return *this;
}

void Quaternion::Normalize() {
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0f) return;
    const float reciprocal = 1.0f / length;
    w *= reciprocal;
    x *= reciprocal;
    y *= reciprocal;
    z *= reciprocal;
}

Matrix4& QuaternionToMatrix(const Quaternion& q, Matrix4& out) {
    // Clearing first matters: the last row and the translation, apart from m[15], are not written
    // below.
    for (float& element : out.m) element = 0.0f;
    // These formulas hold for a unit quaternion; nothing here divides by the length.
    out.m[0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    out.m[1] = 2.0f * (q.x * q.y - q.w * q.z);
    out.m[2] = 2.0f * (q.x * q.z + q.w * q.y);
    out.m[4] = 2.0f * (q.x * q.y + q.w * q.z);
    out.m[5] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    out.m[6] = 2.0f * (q.y * q.z - q.w * q.x);
    out.m[8] = 2.0f * (q.x * q.z - q.w * q.y);
    out.m[9] = 2.0f * (q.y * q.z + q.w * q.x);
    out.m[10] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    out.m[15] = 1.0f;
    return out;
}

}  // namespace Math
