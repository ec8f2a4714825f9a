#pragma once
// Formulas shared by the 2D shapes' tests. Not part of the shapes' interface.
#include "math/Math_Vector2D.h"

namespace Math {

class Circle2D;

namespace Detail {

// The shape P + t D against a circle: |P + t D - C|^2 = r^2 as A t^2 + B t + C' = 0.
struct CircleRoots {
    float discriminant;
    float t0;   // the double root -B / 2A
    float t1;   // (-B - sqrt(disc)) / 2A, set only when disc >= 0
    float t2;   // (sqrt(disc) - B) / 2A, set only when disc >= 0
};
CircleRoots SolveAgainstCircle(const Vector2D& start, const Vector2D& direction, const Circle2D& circle);

// Two straight shapes P1 + t D1 and P2 + u D2. They are parallel when |D1 x D2| <= Epsilon;
// otherwise t and u are the parameters of the crossing on each.
struct Crossing {
    bool parallel;
    float t;
    float u;
};
Crossing CrossStraight(const Vector2D& start1, const Vector2D& direction1, const Vector2D& start2,
                       const Vector2D& direction2);

// The parameter of `point` along start + s * direction, read from x unless |direction.x| < Epsilon.
float ParameterAlong(const Vector2D& point, const Vector2D& start, const Vector2D& direction);

inline bool InUnitInterval(float t) { return t >= 0.0f && t <= 1.0f; }
inline bool WithinEpsilon(float value) { return value >= -Epsilon && value <= Epsilon; }

bool ArePerpendicular(const Vector2D& direction1, const Vector2D& direction2);
bool AreParallel(const Vector2D& direction1, const Vector2D& direction2);
// acos of the normalised directions' cosine, in radians; `normalizeWithTolerance` chooses
// Vector2D::Normalize over Normalized.
float AngleBetween(const Vector2D& direction1, const Vector2D& direction2, bool normalizeWithTolerance);

}  // namespace Detail
}  // namespace Math
