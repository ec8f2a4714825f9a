#pragma once
// An infinite line through a point along a direction (not normalised by anything here). A plain
// value; out-parameters of its tests are written only where a test produces a point.
#include "math/Math_ClassifyResult.h"
#include "math/Math_Vector2D.h"

namespace Math {

class Circle2D;
class Ray2D;

class Line2D {
public:
    Vector2D point;
    Vector2D direction;

    Line2D() = default;
    Line2D(const Vector2D& pointValue, const Vector2D& directionValue)
        : point(pointValue), direction(directionValue) {}

    // ParallelApart (20), Coincident (19), or Intersecting (0) with the crossing.
    ClassifyResult IntersectLine(const Line2D& other, Vector2D& crossing) const;
    // As two lines when parallel; otherwise Disjoint (1) when the crossing lies behind the ray's
    // origin, else Intersecting (0) with the crossing.
    ClassifyResult IntersectRay(const Ray2D& ray, Vector2D& crossing) const;
    // Disjoint (1), Intersecting (0) with two points, or Touching (13) with one.
    ClassifyResult IntersectCircle(const Circle2D& circle, Vector2D (&points)[2]) const;
    // True, with the touching point, when the line touches the circle within Epsilon.
    bool TangentPoint(const Circle2D& circle, Vector2D& touching) const;

    // On the directions as stored: |D1 . D2| <= Epsilon, |D1 x D2| <= Epsilon.
    bool IsPerpendicular(const Line2D& other) const;
    bool IsPerpendicular(const Ray2D& ray) const;
    bool IsParallel(const Line2D& other) const;
    bool IsParallel(const Ray2D& ray) const;
    // The angle between the directions in degrees, 0..180.
    float AngleTo(const Line2D& other) const;
    float AngleTo(const Ray2D& ray) const;
};

}  // namespace Math
