/*
 * Fills a plane from a point and normal, or from its four coefficients.
 */
#include "math/Math_Plane.h"

#include <cmath>

#include "math/Math_Common.h"

namespace Math {

Plane::Plane(const Vector3& pointValue, const Vector3& normalValue)
    : point(pointValue), normal(normalValue), a(normalValue.x), b(normalValue.y), c(normalValue.z),
      d(-pointValue.Dot(normalValue)) {}

void Plane::Set(float aValue, float bValue, float cValue, float dValue) {
    a = aValue;
    b = bValue;
    c = cValue;
    d = dValue;
    normal = Vector3(a, b, c);
    if (std::fabs(c) >= Epsilon) {
        // With x = y = 0 the equation leaves c z + d = 0: c = 2 and d = -6 give (0, 0, 3).
        point = Vector3(0.0f, 0.0f, -d / c);
    } else if (std::fabs(b) >= Epsilon) {
        point = Vector3(0.0f, -d / b, 0.0f);
    } else if (std::fabs(a) >= Epsilon) {
        point = Vector3(-d / a, 0.0f, 0.0f);
    }
}

}  // namespace Math
