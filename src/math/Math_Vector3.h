#pragma once
// 3D point or vector of the renderer and the scene graph.
#include "math/Math_ClassifyResult.h"

namespace Math {

class Plane;

// Points this close to a plane's reference point classify as on the plane.
constexpr float kPlaneDeadZone = 0.05f;
// A squared length at or above this has a root above the dead zone (the root is monotonic and
// correctly rounded), so only points nearer than about 0.051 need the root itself.
constexpr float kClearOfDeadZoneSquared = 0.0026f;

class Vector3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    Vector3 operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
    Vector3 operator*(float scale) const { return Vector3(x * scale, y * scale, z * scale); }
    Vector3& operator+=(const Vector3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const Vector3& other) const { return !(*this == other); }

    float Dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    float Length() const;
    // In place; only a vector of length exactly 0 stays as it is.
    void Normalize();

    // Intersecting (0) within 0.05 of the plane's reference point whatever the side, else
    // InFront (8) or Behind (9) by the side of the normal. The distance is to the reference
    // point, not to the plane.
    ClassifyResult ClassifyToPlane(const Plane& plane) const;
};

// (ay bz - az by, az bx - ax bz, ax by - ay bx)
Vector3 CrossProduct(float ax, float ay, float az, float bx, float by, float bz);
inline Vector3 CrossProduct(const Vector3& a, const Vector3& b) { return CrossProduct(a.x, a.y, a.z, b.x, b.y, b.z); }

class Vector4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Vector4() = default;
    Vector4(float xValue, float yValue, float zValue, float wValue) : x(xValue), y(yValue), z(zValue), w(wValue) {}

    void SetZero() { x = y = z = w = 0.0f; }
};

}  // namespace Math
