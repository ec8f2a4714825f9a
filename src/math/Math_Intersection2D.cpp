/*
 * Solves the equations behind the 2D shape tests and returns bare parameters, leaving each shape
 * to decide which of them lie on it. The functions keep no state. Directions need not be of unit
 * length, but a zero direction has no meaningful parameter.
 */
#include "math/Math_Intersection2D.h"

#include <cmath>

#include "math/Math_Circle2D.h"

namespace Math {
namespace Detail {

CircleRoots SolveAgainstCircle(const Vector2D& start, const Vector2D& direction, const Circle2D& circle) {
    const Vector2D offset = start - circle.center;
    const float a = direction.Dot(direction);
    const float b = 2.0f * direction.Dot(offset);
    const float c = offset.Dot(offset) - circle.radius * circle.radius;
    CircleRoots roots;
    // From (-5, 0) along (1, 0) against radius 3 at the origin, a = 1, b = -10 and c = 16, so the
    // discriminant is 36 and t1 = 2, t2 = 8: the points (-3, 0) and (3, 0).
    roots.discriminant = b * b - 4.0f * a * c;
    roots.t0 = -b / (2.0f * a);
    roots.t1 = 0.0f;
    roots.t2 = 0.0f;
    if (roots.discriminant >= 0.0f) {
        const float root = std::sqrt(roots.discriminant);
        roots.t1 = (-b - root) / (2.0f * a);
        roots.t2 = (root - b) / (2.0f * a);
    }
    return roots;
}

Crossing CrossStraight(const Vector2D& start1, const Vector2D& direction1, const Vector2D& start2,
                       const Vector2D& direction2) {
    Crossing crossing{false, 0.0f, 0.0f};
    const float denominator = Cross(direction1, direction2);
    if (WithinEpsilon(denominator)) {
        // t and u stay 0 here and say nothing about a crossing, so callers must check parallel
        // first.
        crossing.parallel = true;
        return crossing;
    }
    const Vector2D between = start2 - start1;
    // Crossing both sides of P1 + t D1 = P2 + u D2 with D2 removes u, and with D1 removes t.
    // Starts (0, 0) and (2, -1) with directions (1, 0) and (0, 1) give t = 2 and u = 1, the point
    // (2, 0).
    crossing.t = Cross(between, direction2) / denominator;
    crossing.u = Cross(between, direction1) / denominator;
    return crossing;
}

float ParameterAlong(const Vector2D& point, const Vector2D& start, const Vector2D& direction) {
    // Avoids dividing by a tiny x on near-vertical directions; direction.y must then be nonzero.
    if (std::fabs(direction.x) >= Epsilon) return (point.x - start.x) / direction.x;
    return (point.y - start.y) / direction.y;
}

bool ArePerpendicular(const Vector2D& direction1, const Vector2D& direction2) {
    return WithinEpsilon(direction1.Dot(direction2));
}

bool AreParallel(const Vector2D& direction1, const Vector2D& direction2) {
    return WithinEpsilon(Cross(direction1, direction2));
}

float AngleBetween(const Vector2D& direction1, const Vector2D& direction2, bool normalizeWithTolerance) {
    Vector2D unit1 = direction1;
    Vector2D unit2 = direction2;
    if (normalizeWithTolerance) {
        unit1.Normalize();
        unit2.Normalize();
    } else {
        unit1 = Normalized(direction1);
        unit2 = Normalized(direction2);
    }
    // Dividing by the lengths again evens out copies whose length is not exactly 1.
    float cosine = unit1.Dot(unit2) / (unit1.Length() * unit2.Length());
    // Rounding can carry the cosine of (anti)parallel directions just past 1; acos would give NaN.
    if (cosine > 1.0f) {
        cosine = 1.0f;
    } else if (cosine < -1.0f) {
        cosine = -1.0f;
    }
    return std::acos(cosine);
}

}  // namespace Detail
}  // namespace Math
