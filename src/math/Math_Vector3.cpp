/*
 * Measures and normalises 3D vectors, finds a point's side of a plane and forms cross products.
 */
#include "math/Math_Vector3.h"

#include <cmath>

#include "math/Math_Plane.h"

namespace Math {

float Vector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

void Vector3::Normalize() {
    const float length = Length();
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
}

ClassifyResult Vector3::ClassifyToPlane(const Plane& plane) const {
    const Vector3 offset = *this - plane.point;
    const float squared = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    if (!(squared >= kClearOfDeadZoneSquared) && offset.Length() < kPlaneDeadZone) return ClassifyResult::Intersecting;
    // Only the sign counts, so the normal need not be a unit vector: offset (5, 0, -1) with normal
    // (0, 0, 2) gives -2, Behind. A NaN fails both tests and ends as Intersecting.
    const float side = offset.Dot(plane.normal);
    if (side > 0.0f) return ClassifyResult::InFront;
    if (side < 0.0f) return ClassifyResult::Behind;
    return ClassifyResult::Intersecting;
}

Vector3 CrossProduct(float ax, float ay, float az, float bx, float by, float bz) {
    return Vector3(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

}  // namespace Math
