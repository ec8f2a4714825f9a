#pragma once
// Rotation as a unit quaternion, w first.
#include "math/Math_Matrix4.h"
#include "math/Math_Vector3.h"

namespace Math {

class Quaternion {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Quaternion() = default;
    Quaternion(float wValue, float xValue, float yValue, float zValue) : w(wValue), x(xValue), y(yValue), z(zValue) {}

    // The rotation by `degrees` about `axis`. The axis is normalised in place: the caller's vector
    // changes. A zero axis gives the identity for angles between -180 and 180 degrees.
    static Quaternion& FromAxisAngle(Quaternion& out, Vector3& axis, float degrees);

    // This p becomes the Hamilton product p q.
    Quaternion& operator*=(const Quaternion& q);
    // Divides by the length; a length of exactly 0 leaves it unchanged.
    void Normalize();
};

// The rotation matrix of `q` (column-major). For the same angle about z it turns the opposite way
// to RotationZMatrix4 (m1 = -sin here, +sin there); both senses are in use, so neither changes.
Matrix4& QuaternionToMatrix(const Quaternion& q, Matrix4& out);

}  // namespace Math
