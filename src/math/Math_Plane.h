#pragma once
// A plane a x + b y + c z + d = 0, with a reference point on it that the point test measures from.
#include "math/Math_Vector3.h"

namespace Math {

class Plane {
public:
    Vector3 point;
    Vector3 normal;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    Plane() = default;
    // (a, b, c) = normal, d = -(point . normal); the normal is kept as given, not normalised.
    Plane(const Vector3& pointValue, const Vector3& normalValue);

    // Stores the coefficients and the normal (a, b, c). The reference point is taken on the axis
    // of the first of c, b, a whose magnitude is at least Epsilon; when none is, it stays.
    void Set(float aValue, float bValue, float cValue, float dValue);
};

}  // namespace Math
