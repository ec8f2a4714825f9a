/*
 * Tests an endless line, held as a point and a direction, against lines, rays and circles. The
 * shared formulas supply parameters along each shape; the methods here turn them into a result
 * code and, where there is one, a point. Parallel pairs are settled separately because they have
 * no single crossing.
 */
#include "math/Math_Line2D.h"

#include "math/Math_Circle2D.h"
#include "math/Math_Intersection2D.h"
#include "math/Math_Ray2D.h"

namespace Math {

namespace {

// Lines or a line and a ray found parallel: on one line only when the offset has no component
// across the first direction, tested exactly.
ClassifyResult ClassifyParallel(const Vector2D& start1, const Vector2D& direction1, const Vector2D& start2) {
    // Cross product of the direction and the offset between the starts. For direction (1, 0), an
    // offset of (3, 0) gives 0 and Coincident, while (3, 2) gives -2 and ParallelApart.
    const float across = direction1.y * (start2.x - start1.x) - direction1.x * (start2.y - start1.y);
    return across != 0.0f ? ClassifyResult::ParallelApart : ClassifyResult::Coincident;
}

}  // namespace

ClassifyResult Line2D::IntersectLine(const Line2D& other, Vector2D& crossing) const {
    const Detail::Crossing result = Detail::CrossStraight(point, direction, other.point, other.direction);
    if (result.parallel) return ClassifyParallel(point, direction, other.point);
    crossing = point + direction * result.t;
    return ClassifyResult::Intersecting;
}

ClassifyResult Line2D::IntersectRay(const Ray2D& ray, Vector2D& crossing) const {
    const Detail::Crossing result = Detail::CrossStraight(point, direction, ray.origin, ray.direction);
    if (result.parallel) return ClassifyParallel(point, direction, ray.origin);
    // The line has no ends, so just the ray's parameter is checked; u = 0, a crossing at the ray's
    // origin, still counts. For the line along x through (0, 0), a ray from (2, 1) along (0, 1)
    // has u = -1 and misses.
    if (result.u < 0.0f) return ClassifyResult::Disjoint;
    crossing = ray.origin + ray.direction * result.u;
    return ClassifyResult::Intersecting;
}

ClassifyResult Line2D::IntersectCircle(const Circle2D& circle, Vector2D (&points)[2]) const {
    const Detail::CircleRoots roots = Detail::SolveAgainstCircle(point, direction, circle);
    if (roots.discriminant < 0.0f) return ClassifyResult::Disjoint;
    if (roots.discriminant > 0.0f) {
        // t1 is the smaller root, so points[0] comes first along the line's direction.
        points[0] = point + direction * roots.t1;
        points[1] = point + direction * roots.t2;
        return ClassifyResult::Intersecting;
    }
    points[0] = point + direction * roots.t0;
    return ClassifyResult::Touching;
}

bool Line2D::TangentPoint(const Circle2D& circle, Vector2D& touching) const {
    const Detail::CircleRoots roots = Detail::SolveAgainstCircle(point, direction, circle);
    // Accepts a discriminant within Epsilon of 0, whereas IntersectCircle reports Touching for
    // exactly 0. A line that barely cuts the circle can therefore be a tangent here and
    // Intersecting there.
    if (!Detail::WithinEpsilon(roots.discriminant)) return false;
    touching = point + direction * roots.t0;
    return true;
}

bool Line2D::IsPerpendicular(const Line2D& other) const { return Detail::ArePerpendicular(direction, other.direction); }
bool Line2D::IsPerpendicular(const Ray2D& ray) const { return Detail::ArePerpendicular(direction, ray.direction); }
bool Line2D::IsParallel(const Line2D& other) const { return Detail::AreParallel(direction, other.direction); }
bool Line2D::IsParallel(const Ray2D& ray) const { return Detail::AreParallel(direction, ray.direction); }

// The result runs from 0 to 180 and depends on which way the directions point: (1, 0) against (-1,
// 0) gives 180, although such lines are parallel.
float Line2D::AngleTo(const Line2D& other) const {
    return Detail::AngleBetween(direction, other.direction, false) * kRadiansToDegrees;
}

float Line2D::AngleTo(const Ray2D& ray) const {
    return Detail::AngleBetween(direction, ray.direction, false) * kRadiansToDegrees;
}

}  // namespace Math
