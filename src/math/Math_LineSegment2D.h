#pragma once
// A segment from point A to point B: the collision engine's straight shape, and a script class.
// Its direction is the un-normalised B - A, so a longer segment makes the Epsilon tests stricter.
// A plain value; out-parameters of its tests are written only where a test produces a result.
#include "math/Math_ClassifyResult.h"
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Math {

class Circle2D;
class Line2D;
class Ray2D;

class LineSegment2D {
public:
    Vector2D pointA;
    Vector2D pointB;

    LineSegment2D() = default;
    LineSegment2D(const Vector2D& a, const Vector2D& b) : pointA(a), pointB(b) {}

    // Intersecting (0) with the crossing, Disjoint (1), ParallelApart (20), Coincident (19) with
    // the overlap, or CollinearApart (21). Parallel segments up to 1 unit (not Epsilon) off each
    // other's line count as collinear, and an overlap is only found for a partial overlap when the
    // two directions' dot product truncates to exactly 1 or -1: collision tuning relies on both.
    ClassifyResult IntersectLineSegment(const LineSegment2D& other, Vector2D& crossing,
                                        LineSegment2D& overlap) const;
    // Disjoint (1), Touching (13), OnePoint (14) or TwoPoints (15); a segment wholly inside the
    // circle is Disjoint.
    ClassifyResult IntersectCircle(const Circle2D& circle, Vector2D (&points)[2]) const;
    // True, with the touching point, when the segment touches the circle within Epsilon.
    bool TangentPoint(const Circle2D& circle, Vector2D& touching) const;
    // Intersecting (0) with the crossing, or with an end point lying exactly on the origin;
    // Disjoint (1); ParallelApart (20); Coincident (19) with the part ahead of the origin;
    // CollinearApart (21).
    ClassifyResult IntersectRay(const Ray2D& ray, Vector2D& crossing, LineSegment2D& overlap) const;
    // Disjoint (1), Intersecting (0) with the crossing, ParallelApart (20), or Coincident (19)
    // when the segment lies on the line.
    ClassifyResult IntersectLine(const Line2D& line, Vector2D& crossing) const;

    bool IsPerpendicular(const LineSegment2D& other) const;
    bool IsParallel(const LineSegment2D& other) const;
    // Parallel, and the other's point A exactly on this segment's line.
    bool IsAligned(const LineSegment2D& other) const;
    // The angle between the directions in radians (a line's AngleTo answers in degrees).
    float AngleTo(const LineSegment2D& other) const;

    // A.x, A.y, B.x, B.y: four 4-byte floats.
    void Save(Core::File& file) const;
    // All or nothing: on a failed read the segment keeps its value and the result is false.
    bool Load(Core::File& file);
};

// The cases of IntersectLineSegment without outputs, except that segments count as collinear only
// when exactly on one line.
ClassifyResult ClassifyLineSegments(const LineSegment2D& first, const LineSegment2D& second);

}  // namespace Math
