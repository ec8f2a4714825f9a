#pragma once
// A circle: the collision engine's round shape, and a script class. A plain value; out-parameters
// of its tests are written only where a test produces a point, so callers preset them.
#include "math/Math_ClassifyResult.h"
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Math {

class LineSegment2D;

class Circle2D {
public:
    Vector2D center;
    float radius = 1.0f;

    Circle2D() = default;
    Circle2D(const Vector2D& centerValue, float radiusValue) : center(centerValue), radius(radiusValue) {}

    // This circle against another, tested in a fixed order: Contains (26), Inside (3),
    // Coincident (19), TouchInside (27, one point), Outside (2), TouchOutside (28, one point),
    // or TwoPoints (15, two points).
    ClassifyResult IntersectCircle(const Circle2D& other, Vector2D (&points)[2]) const;
    // The segment's IntersectCircle with this circle.
    ClassifyResult IntersectLineSegment(const LineSegment2D& segment, Vector2D (&points)[2]) const;

    // centre x, centre y, radius: three 4-byte floats.
    void Save(Core::File& file) const;
    // All or nothing: on a failed read the circle keeps its value and the result is false.
    bool Load(Core::File& file);
};

}  // namespace Math
