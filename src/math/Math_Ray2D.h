#pragma once
// A half-line from an origin along a direction. Several tests assume a unit direction and say so.
// A plain value; out-parameters of its tests are written only where a test produces a result.
#include "math/Math_ClassifyResult.h"
#include "math/Math_Vector2D.h"

namespace Math {

class Circle2D;
class Line2D;
class LineSegment2D;

class Ray2D {
public:
    Vector2D origin;
    Vector2D direction;

    Ray2D() = default;
    Ray2D(const Vector2D& originValue, const Vector2D& directionValue)
        : origin(originValue), direction(directionValue) {}

    // Disjoint (1); TwoPoints (15) entry then exit; OnePoint (14) with the one point ahead of the
    // origin, which is also how a ray reports a touching point (never Touching).
    ClassifyResult IntersectCircle(const Circle2D& circle, Vector2D (&points)[2]) const;
    // True, with the touching point, when the ray touches the circle within Epsilon.
    bool TangentPoint(const Circle2D& circle, Vector2D& touching) const;
    // Disjoint (1), Intersecting (0) with the crossing, ParallelApart (20), CollinearApart (21),
    // OverlapSegment (22) with the segment between the origins, OverlapRay (23) with the ray that
    // is the overlap. Collinear rays count as pointing the same way only when the dot product of
    // their directions is exactly 1, so only unit directions ever overlap in a ray.
    ClassifyResult IntersectRay(const Ray2D& other, Vector2D& crossing, LineSegment2D& overlapSegment,
                                Ray2D& overlapRay) const;

    bool IsPerpendicular(const Ray2D& other) const;
    bool IsPerpendicular(const Line2D& line) const;
    bool IsParallel(const Ray2D& other) const;
    bool IsParallel(const Line2D& line) const;
    // The angle between the directions in degrees, 0..180.
    float AngleTo(const Ray2D& other) const;
    float AngleTo(const Line2D& line) const;
};

}  // namespace Math
