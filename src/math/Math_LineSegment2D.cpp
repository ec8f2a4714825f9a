/*
 * Classifies how a segment meets another segment, a ray, an infinite line or a circle, and
 * produces the crossing points or the shared stretch. The straight tests write each shape as a
 * start plus a parameter times an un-normalised direction, solve for the parameters through
 * Detail, and accept a crossing when its parameter falls in the segment's unit interval. Parallel
 * shapes take a second path: a cross product separates apart from collinear, and against a segment
 * or ray, parameters along one shape then give the overlap. Both segment-to-segment tests share
 * IntersectSegments and differ in tolerance and outputs.
 */
#include "math/Math_LineSegment2D.h"

#include <cmath>

#include "core/Core_File.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Intersection2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"

namespace Math {

namespace {

// How far apart parallel segments may lie and still be tested as collinear.
constexpr float kCollinearTolerance = 1.0f;

// r . s truncated toward zero: only exactly 1 and -1 mean anything to the overlap table.
int TruncatedDirectionDot(const Vector2D& r, const Vector2D& s) {
    // The directions are not unit vectors, so lengths count as much as angle: (1, 0) . (1.5, 0) =
    // 1.5 gives 1, while (10, 0) . (5, 0) = 50 gives 0 although both point the same way.
    const float truncated = std::trunc(r.Dot(s));
    if (truncated == 1.0f) return 1;
    if (truncated == -1.0f) return -1;
    return 0;
}

// The overlap of two collinear segments, or CollinearApart. `p` and `q` are the parameters of the
// shorter segment's ends (`shortA`, `shortB`) along the longer one (`longA`, `longB`).
ClassifyResult CollinearOverlap(float p, float q, int dotSign, const Vector2D& shortA, const Vector2D& shortB,
                                const Vector2D& longA, const Vector2D& longB, LineSegment2D* overlap) {
    const bool pInside = Detail::InUnitInterval(p);
    const bool qInside = Detail::InUnitInterval(q);
    LineSegment2D result;
    // The shorter segment lies wholly within the longer one, so directions do not matter and a
    // dotSign of 0 still yields an overlap.
    if (pInside && qInside) {
        result = LineSegment2D(shortA, shortB);
    } else if (pInside && dotSign != 0) {
        // End A is inside and B sticks out, past longB when the directions agree and past longA
        // when they oppose. Long (0, 0)-(1.5, 0) with short (1, 0)-(2, 0) has p = 0.67, q = 1.33
        // and dotSign 1, so the overlap is (1, 0)-(1.5, 0).
        result = LineSegment2D(shortA, dotSign < 0 ? longA : longB);
    } else if (qInside && dotSign != 0) {
        // Here A sticks out instead, so the choice of long end is reversed.
        result = LineSegment2D(shortB, dotSign < 0 ? longB : longA);
    } else {
        // Also reached with one end inside when dotSign is 0. With neither end inside there is
        // nothing to share, since the shorter segment cannot span the longer one.
        return ClassifyResult::CollinearApart;
    }
    if (overlap) *overlap = result;
    return ClassifyResult::Coincident;
}

// The outputs may be null, as they are from ClassifyLineSegments, so each is checked before it is
// written.
ClassifyResult IntersectSegments(const LineSegment2D& self, const LineSegment2D& other, bool exactlyCollinear,
                                 Vector2D* crossing, LineSegment2D* overlap) {
    const Vector2D& a1 = self.pointA;
    const Vector2D& b1 = self.pointB;
    const Vector2D& a2 = other.pointA;
    const Vector2D& b2 = other.pointB;
    const Vector2D r = b1 - a1;
    const Vector2D s = b2 - a2;

    const Detail::Crossing result = Detail::CrossStraight(a1, r, a2, s);
    if (!result.parallel) {
        if (!Detail::InUnitInterval(result.t) || !Detail::InUnitInterval(result.u)) return ClassifyResult::Disjoint;
        if (crossing) *crossing = a1 + r * result.t;
        return ClassifyResult::Intersecting;
    }

    // This is the offset between the lines times the length of r, not the bare offset: against a
    // tolerance of 1, a self 10 units long accepts an offset up to 0.1. Swapping the segments can
    // therefore change the answer.
    const float across = Cross(a2 - a1, r);
    const bool apart = exactlyCollinear ? across != 0.0f
                                        : (across < -kCollinearTolerance || across > kCollinearTolerance);
    if (apart) return ClassifyResult::ParallelApart;

    const int dotSign = TruncatedDirectionDot(r, s);
    // CollinearOverlap needs the shorter segment measured along the longer one. At equal lengths
    // self plays the shorter part.
    if (s.Length() < r.Length()) {
        const float p = Detail::ParameterAlong(a2, a1, r);
        const float q = Detail::ParameterAlong(b2, a1, r);
        return CollinearOverlap(p, q, dotSign, a2, b2, a1, b1, overlap);
    }
    const float p = Detail::ParameterAlong(a1, a2, s);
    const float q = Detail::ParameterAlong(b1, a2, s);
    return CollinearOverlap(p, q, dotSign, a1, b1, a2, b2, overlap);
}

}  // namespace

ClassifyResult LineSegment2D::IntersectLineSegment(const LineSegment2D& other, Vector2D& crossing,
                                                   LineSegment2D& overlap) const {
    return IntersectSegments(*this, other, false, &crossing, &overlap);
}

ClassifyResult ClassifyLineSegments(const LineSegment2D& first, const LineSegment2D& second) {
    return IntersectSegments(first, second, true, nullptr, nullptr);
}

ClassifyResult LineSegment2D::IntersectCircle(const Circle2D& circle, Vector2D (&points)[2]) const {
    const Vector2D direction = pointB - pointA;
    const Detail::CircleRoots roots = Detail::SolveAgainstCircle(pointA, direction, circle);
    if (roots.discriminant < 0.0f) return ClassifyResult::Disjoint;
    // Touching needs an exact zero here, whereas TangentPoint accepts a discriminant within
    // Epsilon, so the two can disagree on a near touch.
    if (roots.discriminant == 0.0f) {
        if (!Detail::InUnitInterval(roots.t0)) return ClassifyResult::Disjoint;
        points[0] = pointA + direction * roots.t0;
        return ClassifyResult::Touching;
    }
    // Points are filled from index 0: with a single hit it is in points[0] whichever root it came
    // from, and points[1] keeps the caller's value.
    if (Detail::InUnitInterval(roots.t1)) {
        points[0] = pointA + direction * roots.t1;
        if (Detail::InUnitInterval(roots.t2)) {
            points[1] = pointA + direction * roots.t2;
            return ClassifyResult::TwoPoints;
        }
        return ClassifyResult::OnePoint;
    }
    if (Detail::InUnitInterval(roots.t2)) {
        points[0] = pointA + direction * roots.t2;
        return ClassifyResult::OnePoint;
    }
    return ClassifyResult::Disjoint;
}

bool LineSegment2D::TangentPoint(const Circle2D& circle, Vector2D& touching) const {
    const Vector2D direction = pointB - pointA;
    const Detail::CircleRoots roots = Detail::SolveAgainstCircle(pointA, direction, circle);
    if (!Detail::WithinEpsilon(roots.discriminant) || !Detail::InUnitInterval(roots.t0)) return false;
    touching = pointA + direction * roots.t0;
    return true;
}

ClassifyResult LineSegment2D::IntersectRay(const Ray2D& ray, Vector2D& crossing, LineSegment2D& overlap) const {
    const Vector2D direction = pointB - pointA;
    const Detail::Crossing result = Detail::CrossStraight(pointA, direction, ray.origin, ray.direction);
    if (!result.parallel) {
        // A negative u lies behind the ray's origin; u has no upper bound because the ray has no
        // far end.
        if (result.u < 0.0f || !Detail::InUnitInterval(result.t)) return ClassifyResult::Disjoint;
        // Measured from pointA, a crossing a hair beyond pointB may round into the segment (its
        // direction rounds the hair away): nearer pointB, it is measured from there too.
        if (result.t > 0.5f && Detail::CrossStraight(pointB, -direction, ray.origin, ray.direction).t < 0.0f)
            return ClassifyResult::Disjoint;
        crossing = pointA + direction * result.t;
        return ClassifyResult::Intersecting;
    }

    // Compared with exact zero, without the tolerance that IntersectLineSegment allows.
    const float across = (ray.origin.x - pointA.x) * direction.y - (ray.origin.y - pointA.y) * direction.x;
    if (across != 0.0f) return ClassifyResult::ParallelApart;

    // Where the two end points lie along the ray.
    const float p = Detail::ParameterAlong(pointA, ray.origin, ray.direction);
    const float q = Detail::ParameterAlong(pointB, ray.origin, ray.direction);
    // The signs of p and q now decide, negative meaning behind the origin. With both ends ahead,
    // or B exactly on the origin, the whole segment is shared.
    if (p > 0.0f && q >= 0.0f) {
        overlap = LineSegment2D(pointA, pointB);
        return ClassifyResult::Coincident;
    }
    if (p > 0.0f && q < 0.0f) {
        overlap = LineSegment2D(pointA, ray.origin);
        return ClassifyResult::Coincident;
    }
    // The overlap runs from pointB to the origin, against the segment's own order. On a ray from
    // (0, 0) along (1, 0), the segment (-1, 0)-(3, 0) has p = -1 and q = 3 and yields (3, 0)-(0,
    // 0).
    if (p <= 0.0f && q > 0.0f) {
        overlap = LineSegment2D(pointB, ray.origin);
        return ClassifyResult::Coincident;
    }
    // Only q <= 0 is left by now, so the segment meets the ray in a single point, which is
    // reported as a crossing rather than an overlap.
    if (p == 0.0f) {
        crossing = pointA;
        return ClassifyResult::Intersecting;
    }
    if (q == 0.0f) {
        crossing = pointB;
        return ClassifyResult::Intersecting;
    }
    return ClassifyResult::CollinearApart;
}

ClassifyResult LineSegment2D::IntersectLine(const Line2D& line, Vector2D& crossing) const {
    const Vector2D direction = pointB - pointA;
    const Detail::Crossing result = Detail::CrossStraight(pointA, direction, line.point, line.direction);
    if (result.parallel) {
        const float across = (line.point.x - pointA.x) * direction.y - (line.point.y - pointA.y) * direction.x;
        // Neither parallel result writes `crossing`, so a caller must not read it after
        // Coincident.
        return across != 0.0f ? ClassifyResult::ParallelApart : ClassifyResult::Coincident;
    }
    // Only t is bounded: the line runs on in both directions, so u does not matter.
    if (!Detail::InUnitInterval(result.t)) return ClassifyResult::Disjoint;
    crossing = pointA + direction * result.t;
    return ClassifyResult::Intersecting;
}

bool LineSegment2D::IsPerpendicular(const LineSegment2D& other) const {
    return Detail::ArePerpendicular(pointB - pointA, other.pointB - other.pointA);
}

bool LineSegment2D::IsParallel(const LineSegment2D& other) const {
    return Detail::AreParallel(pointB - pointA, other.pointB - other.pointA);
}

bool LineSegment2D::IsAligned(const LineSegment2D& other) const {
    const Vector2D direction = pointB - pointA;
    // The parallel test has a tolerance but the point test is exact and uses this segment's
    // direction, so swapping the two segments may change the result.
    return IsParallel(other) && Cross(other.pointA - pointA, direction) == 0.0f;
}

float LineSegment2D::AngleTo(const LineSegment2D& other) const {
    return Detail::AngleBetween(pointB - pointA, other.pointB - other.pointA, true);
}

void LineSegment2D::Save(Core::File& file) const {
    file.WriteF32(pointA.x);
    file.WriteF32(pointA.y);
    file.WriteF32(pointB.x);
    file.WriteF32(pointB.y);
}

bool LineSegment2D::Load(Core::File& file) {
    LineSegment2D read;
    // Reads in the order Save writes and stops at the first failure; the local copy keeps a
    // partial read out of the segment.
    if (!file.ReadF32(read.pointA.x) || !file.ReadF32(read.pointA.y) || !file.ReadF32(read.pointB.x) ||
        !file.ReadF32(read.pointB.y) || file.Fail()) {
        return false;
    }
    *this = read;
    return true;
}

}  // namespace Math
