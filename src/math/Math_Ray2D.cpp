/*
 * Tests a ray against circles and other rays by solving for the whole straight line first, through
 * the Detail helpers, and then keeping only solutions whose parameter is not negative, which are
 * the ones ahead of the origin. Parallel rays have no single crossing and are sorted by where each
 * origin lies along the other ray.
 */
#include "math/Math_Ray2D.h"

#include "math/Math_Circle2D.h"
#include "math/Math_Intersection2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"

namespace Math {

ClassifyResult Ray2D::IntersectCircle(const Circle2D& circle, Vector2D (&points)[2]) const {
    // The roots count in multiples of the direction. From (0, 0) along (1, 0), a circle of radius
    // 2 at (5, 0) gives t1 = 3 and t2 = 7, so the points are (3, 0) and (7, 0).
    const Detail::CircleRoots roots = Detail::SolveAgainstCircle(origin, direction, circle);
    if (roots.discriminant < 0.0f) return ClassifyResult::Disjoint;
    if (roots.discriminant > 0.0f) {
        if (roots.t1 >= 0.0f) {
            points[0] = origin + direction * roots.t1;
            if (roots.t2 >= 0.0f) {
                points[1] = origin + direction * roots.t2;
                return ClassifyResult::TwoPoints;
            }
            return ClassifyResult::OnePoint;
        }
        if (roots.t2 >= 0.0f) {
            // The origin lies inside: the one point is where the ray leaves.
            points[0] = origin + direction * roots.t2;
            return ClassifyResult::OnePoint;
        }
        return ClassifyResult::Disjoint;
    }
    if (roots.t0 >= 0.0f) {
        points[0] = origin + direction * roots.t0;
        return ClassifyResult::OnePoint;
    }
    return ClassifyResult::Disjoint;
}

bool Ray2D::TangentPoint(const Circle2D& circle, Vector2D& touching) const {
    const Detail::CircleRoots roots = Detail::SolveAgainstCircle(origin, direction, circle);
    // The negated comparison also turns down a NaN t0, which a plain t0 < 0 test would let
    // through.
    if (!Detail::WithinEpsilon(roots.discriminant) || !(roots.t0 >= 0.0f)) return false;
    touching = origin + direction * roots.t0;
    return true;
}

ClassifyResult Ray2D::IntersectRay(const Ray2D& other, Vector2D& crossing, LineSegment2D& overlapSegment,
                                   Ray2D& overlapRay) const {
    const Detail::Crossing result = Detail::CrossStraight(origin, direction, other.origin, other.direction);
    if (!result.parallel) {
        // t runs along this ray and u along the other, so a negative value in either puts the
        // crossing behind an origin.
        if (result.t < 0.0f || result.u < 0.0f) return ClassifyResult::Disjoint;
        crossing = origin + direction * result.t;
        return ClassifyResult::Intersecting;
    }

    // Zero only when the other origin lies on this ray's line. The test is exact, so a rounding
    // error is enough to report ParallelApart.
    const float across = direction.y * (other.origin.x - origin.x) - direction.x * (other.origin.y - origin.y);
    if (across != 0.0f) return ClassifyResult::ParallelApart;

    // Where each origin lies along the other ray.
    const float thisOnOther = Detail::ParameterAlong(origin, other.origin, other.direction);
    const float otherOnThis = Detail::ParameterAlong(other.origin, origin, direction);
    const bool sameWay = direction.Dot(other.direction) == 1.0f;

    if (thisOnOther > 0.0f || otherOnThis > 0.0f) {
        if (sameWay) {
            // The ray that starts further along is the overlap: with origins at x = 0 and x = 5,
            // both pointing to +x, thisOnOther is -5 and the other ray is the answer.
            overlapRay = thisOnOther > 0.0f ? *this : other;
            return ClassifyResult::OverlapRay;
        }
        overlapSegment = LineSegment2D(origin, other.origin);
        return ClassifyResult::OverlapSegment;
    }
    // Rays sharing an origin get here whichever way they point, so two identical rays report one
    // point and no overlap.
    if (thisOnOther == 0.0f) {
        crossing = origin;
        return ClassifyResult::Intersecting;
    }
    if (otherOnThis == 0.0f) {
        crossing = other.origin;
        return ClassifyResult::Intersecting;
    }
    return ClassifyResult::CollinearApart;
}

bool Ray2D::IsPerpendicular(const Ray2D& other) const { return Detail::ArePerpendicular(direction, other.direction); }
bool Ray2D::IsPerpendicular(const Line2D& line) const { return Detail::ArePerpendicular(direction, line.direction); }
bool Ray2D::IsParallel(const Ray2D& other) const { return Detail::AreParallel(direction, other.direction); }
bool Ray2D::IsParallel(const Line2D& line) const { return Detail::AreParallel(direction, line.direction); }

float Ray2D::AngleTo(const Ray2D& other) const {
    return Detail::AngleBetween(direction, other.direction, false) * kRadiansToDegrees;
}

float Ray2D::AngleTo(const Line2D& line) const {
    return Detail::AngleBetween(direction, line.direction, false) * kRadiansToDegrees;
}

}  // namespace Math
