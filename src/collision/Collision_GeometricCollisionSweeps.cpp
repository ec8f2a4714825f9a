/*
 * Finds when and where a moving segment or circle meets a held one within a sub-step, and hands
 * the resulting contacts to a Side. Points of one shape are cast along the relative motion at the
 * other, after motions that lead apart have been turned away. A touch within the motion is offered
 * with the fraction of the motion at which it happens, while a start already in contact is offered
 * as an overlap. The segment pair collects its reached end points first and chooses among them at
 * the end; the other pairs offer as they go.
 */
#include <algorithm>
#include <cmath>

#include "collision/Collision_GeometricCollision.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"

namespace Collision2D {
namespace Geometric {

namespace {

using Math::ClassifyResult;
using Math::Vector2D;

// The comparison is exact: a vector such as (0, 1e-20) does not count as zero. The sweeps use it
// to catch normals that carry no direction.
bool IsZero(const Vector2D& vector) { return vector.x == 0.0f && vector.y == 0.0f; }

ClassifyResult CastAtSegment(const Math::LineSegment2D& segment, const Vector2D& origin, const Vector2D& direction,
                             Vector2D& point) {
    // The overlap of a coincident cast is dropped here, so a caller that gets Coincident has to
    // build its contact from the segment's own end points. The callers read point only after
    // Intersecting.
    Math::LineSegment2D overlap;
    return segment.IntersectRay(Math::Ray2D(origin, direction), point, overlap);
}

ClassifyResult CastAtCircle(const Math::Circle2D& circle, const Vector2D& origin, const Vector2D& direction,
                            Vector2D (&points)[2]) {
    return Math::Ray2D(origin, direction).IntersectCircle(circle, points);
}

Contact With(const Contact& base, const Vector2D& point, const Vector2D& normal, float penetration) {
    // Starting from a copy keeps whatever else the sweep put in its base contact. In all the
    // sweeps the normal passed in points from the held shape toward the moving one, and the
    // penetration is measured against that direction.
    Contact contact = base;
    contact.pointCount = 1;
    contact.points[0] = point;
    contact.normal = normal;
    contact.penetration = penetration;
    return contact;
}

Contact WithTwo(const Contact& base, const Vector2D& first, const Vector2D& second, const Vector2D& normal,
                float penetration) {
    Contact contact = With(base, first, normal, penetration);
    contact.pointCount = 2;
    contact.points[1] = second;
    return contact;
}

// Any end other than 0 gives pointB, so 1 - end names the opposite end. The result refers into the
// segment passed in and must not outlive it.
const Vector2D& EndPoint(const Math::LineSegment2D& segment, int end) { return end == 0 ? segment.pointA : segment.pointB; }

// A sweep that reached the partner within the sub-step, kept until the pair's choice.
struct Deferred {
    // Distance and length are divided only when this is set, so the zero length of an unused entry
    // never becomes a divisor.
    bool found = false;
    Vector2D point;   // where it touches
    float distance = 0.0f;
    float length = 0.0f;
    Vector2D reached;   // the held end point (for sweeps of held end points)
};

}  // namespace

// Casts the moving end points at the held segment, then the held end points back at the moving
// segment. Starts already in contact are offered on the spot, while end points reached during the
// motion are deferred and reduced at the end to one contact with one or two points.
void SweepSegmentAgainstSegment(Side& side, const SegmentSweep& sweep) {
    const Vector2D& movingNormal = sweep.movingNormal;
    const Vector2D& heldNormal = sweep.heldNormal;
    // A segment without length has no front and touches nothing.
    if (IsZero(movingNormal) || IsZero(heldNormal)) return;
    const Math::LineSegment2D& held = sweep.held;

    // Where the moving object's point that lies at y at t0 is at the end of the pass.
    auto endOfPass = [&sweep](const Vector2D& y) {
        return Carry(*sweep.moving, sweep.startPosition, y, sweep.remaining);
    };
    auto endPointAtEnd = [&sweep](int end) {
        // With a variant the end point is taken from it and posed at time 1 instead of being read
        // from sweep.to, so the depth can refer to another place than the end of the swept motion.
        if (!sweep.variant) return EndPoint(sweep.to, end);
        return sweep.moving->PoseAtTime(EndPoint(*sweep.variant, end), 1.0f);
    };
    auto endPointDepth = [&](int end, const Vector2D& onHeld) {
        // How far the end point finally lies behind the held front. With heldNormal (0, 1), onHeld
        // (0, 0) and a final place of (0, -2) the product is 2; a point that ends in front gives a
        // negative value and is held at 0.
        return std::max(0.0f, Math::Dot(endPointAtEnd(end) - onHeld, -heldNormal));
    };

    // The moving segment's end points along their own motion.
    Deferred ends[2];
    for (int end = 0; end < 2; ++end) {
        const Vector2D& start = EndPoint(sweep.from, end);
        const Vector2D movingFar = EndPoint(sweep.from, 1 - end) - start;
        Vector2D heldFar;
        const Motion motion = MotionOf(EndPoint(sweep.to, end) - start);
        if (!motion.usable) continue;
        // Against the held segment's front, and toward the moving segment's own.
        if (!(Math::Dot(heldNormal, motion.direction) <= 0.0f && Math::Dot(movingNormal, motion.direction) >= 0.0f))
            continue;
        side.Approach();
        Vector2D point;
        const ClassifyResult code = CastAtSegment(held, start, motion.direction, point);
        if (code == ClassifyResult::Intersecting) {
            const float distance = (point - start).Length();
            // Reaching the segment exactly at the end of the motion still counts. The corner test
            // runs only when FarEndFrom returned true, since heldFar is read only then; a grazed
            // corner is not recorded as a hit.
            if (motion.length >= distance &&
                !(FarEndFrom(held, point, heldFar) && GrazesCorner(movingFar, heldFar, motion.direction))) {
                side.Hit() = true;
                ends[end] = Deferred{true, point, distance, motion.length, Vector2D()};
            }
        } else if (code == ClassifyResult::Coincident) {
            // Sliding along the held segment from a place strictly inside it: in contact at once.
            if (Math::Dot(held.pointA - start, held.pointB - start) < 0.0f) {
                const Vector2D& from = sweep.slideDepthFromFirstEnd ? held.pointA : EndPoint(held, end);
                side.OfferAlways(With(sweep.base, EndPoint(sweep.to, end), heldNormal, endPointDepth(end, from)));
            }
        } else {
            // Already behind the held segment's front?
            Vector2D behind;
            // The cast goes out along the held normal, so it meets the segment only from behind.
            // With the front facing up at y = 0 and a start at y = -0.5 it hits at y = 0 and the
            // overlap is 0.5.
            if (CastAtSegment(held, start, heldNormal, behind) == ClassifyResult::Intersecting &&
                !(FarEndFrom(held, behind, heldFar) && SideBySide(movingFar, heldFar, motion.direction))) {
                side.OfferOverlap((start - behind).Length(), true,
                                  With(sweep.base, behind, heldNormal, endPointDepth(end, behind)));
            }
        }
    }

    // The held segment's end points along their motion relative to the moving object: the second
    // end point is swept only when the moving first end point found nothing, and the other way round.
    const Vector2D heldDirection = Direction(held);
    Deferred heldEnds[2];   // [0]: held.pointA, [1]: held.pointB
    for (int pass = 0; pass < 2; ++pass) {
        const int heldEnd = pass == 0 ? 1 : 0;
        const int pairedEnd = pass == 0 ? 0 : 1;
        // Moving end 0 is paired with held.pointB and moving end 1 with held.pointA. This skip
        // guarantees that a pair never has both of its entries found, which the choice at the end
        // of the function relies on.
        if (ends[pairedEnd].found) continue;
        const Vector2D& b = EndPoint(held, heldEnd);
        const Vector2D heldFar = EndPoint(held, 1 - heldEnd) - b;
        Vector2D movingFar;
        const Motion motion = BackOverStep(*sweep.moving, b, sweep.step);
        if (!motion.usable) continue;
        // The signs are the reverse of those for the moving end points, because this motion is
        // that of the held end point as seen from the moving object. It has to lead out along the
        // held front and, for the cast below, against the moving one.
        if (Math::Dot(heldNormal, motion.direction) < 0.0f) continue;

        bool probe = true;
        if (Math::Dot(movingNormal, motion.direction) <= 0.0f) {
            side.Approach();
            Vector2D y;
            // The moving object goes the other way against the held end point.
            if (CastAtSegment(sweep.from, b, motion.direction, y) == ClassifyResult::Intersecting &&
                motion.length >= (y - b).Length() &&
                !(FarEndFrom(sweep.from, y, movingFar) && GrazesCorner(movingFar, heldFar, -motion.direction))) {
                const float along = Math::Dot(motion.direction, heldNormal);
                // The comparison is exact, so a product of 0.9999999 already takes the deferred
                // branch. In this branch probe stays true, and the test for a start behind the
                // moving front still runs afterwards.
                if (along == 1.0f || along == -1.0f) {
                    // Straight along the held segment's normal: in contact at once.
                    const Vector2D atStepEnd = Carry(*sweep.moving, sweep.startPosition, y, sweep.step);
                    const float depth = std::max(0.0f, Math::Dot(-movingNormal, endOfPass(y) - b));
                    side.OfferAlways(With(sweep.base, atStepEnd, -movingNormal, depth));
                } else {
                    side.Hit() = true;
                    heldEnds[heldEnd] = Deferred{true, y, (y - b).Length(), motion.length, b};
                    probe = false;
                }
            }
        }
        if (!probe) continue;
        side.Approach();
        // Only while the moving segment's end point of the same name lies toward the held
        // segment's other end.
        const float offset = Math::Dot(heldDirection, EndPoint(sweep.from, heldEnd) - b);
        // With the held segment from (0, 0) to (10, 0), pointB is tested only if the moving pointB
        // lies at x below 10, where x = 7 gives an offset of -3. For pointA at 0 the moving pointA
        // needs x above 0.
        if (!(heldEnd == 1 ? offset < 0.0f : offset > 0.0f)) continue;
        Vector2D behind;
        if (CastAtSegment(sweep.from, b, movingNormal, behind) == ClassifyResult::Intersecting &&
            !(FarEndFrom(sweep.from, behind, movingFar) && SideBySide(heldFar, movingFar, motion.direction))) {
            // The point found lies on the moving segment in its starting pose, so it is carried to
            // the end of the pass before its depth beyond the held end point is measured along the
            // moving front.
            const float depth = std::max(0.0f, Math::Dot(endOfPass(behind) - b, movingNormal));
            side.OfferOverlap((behind - b).Length(), true, With(sweep.base, b, -movingNormal, depth));
        }
    }

    // One contact from what the sweeps reached.
    auto together = [](float a, float b) { return Math::InRange(b, a, kTogether); };
    auto offerEnd = [&](int end) {
        // The distance becomes a fraction of that end point's own motion: 3 along a motion of 12
        // is offered at 0.25.
        const Deferred& d = ends[end];
        side.Offer(d.distance / d.length, With(sweep.base, d.point, heldNormal, endPointDepth(end, d.point)));
    };
    auto offerHeld = [&](int heldEnd) {
        const Deferred& d = heldEnds[heldEnd];
        const float depth = std::max(0.0f, Math::Dot(endOfPass(d.point) - d.reached, movingNormal));
        side.Offer(d.distance / d.length, With(sweep.base, d.reached, -movingNormal, depth));
    };
    auto offerTwo = [&](const Deferred& first, float firstDepth, const Vector2D& a, const Vector2D& b) {
        // A two-point contact takes its fraction and its depth from the first entry alone and
        // always uses the held normal, even when both points are held end points.
        side.Offer(first.distance / first.length, WithTwo(sweep.base, a, b, heldNormal, firstDepth));
    };
    const Deferred& e1 = ends[0];
    const Deferred& e2 = ends[1];
    const Deferred& o1 = heldEnds[1];   // the held second end point, paired with the first moving one
    const Deferred& o2 = heldEnds[0];
    // Because a pair never has both entries found, e1 can only meet e2 or o2, and e2 only e1 or
    // o1, so these branches cover every combination. Distances within kTogether of each other give
    // two points; otherwise the shorter distance wins.
    if (e1.found && e2.found) {
        if (together(e1.distance, e2.distance))
            offerTwo(e1, endPointDepth(0, e1.point), e1.point, e2.point);
        else
            offerEnd(e2.distance > e1.distance ? 0 : 1);
    } else if (e1.found) {
        // With e1 at distance 2 and o2 at 5, well apart, the moving end point is offered. With the
        // values swapped, the held end point is offered with the reversed moving normal.
        if (!o2.found)
            offerEnd(0);
        else if (together(e1.distance, o2.distance))
            offerTwo(e1, endPointDepth(0, e1.point), e1.point, held.pointA);
        else if (o2.distance > e1.distance)
            offerEnd(0);
        else
            offerHeld(0);
    } else if (e2.found) {
        if (!o1.found)
            offerEnd(1);
        else if (together(e2.distance, o1.distance))
            offerTwo(e2, endPointDepth(1, e2.point), e2.point, held.pointB);
        else if (e2.distance < o1.distance)
            offerEnd(1);
        else
            offerHeld(1);
    } else if (o2.found && o1.found) {
        if (together(o2.distance, o1.distance)) {
            // The depth uses the held normal here, unlike offerHeld, because the contact offered
            // for both held end points carries that normal.
            const float depth = std::max(0.0f, Math::Dot(endOfPass(o2.point) - held.pointA, -heldNormal));
            offerTwo(o2, depth, held.pointA, held.pointB);
        } else {
            offerHeld(o1.distance > o2.distance ? 0 : 1);
        }
    } else if (o2.found) {
        offerHeld(0);
    } else if (o1.found) {
        offerHeld(1);
    }
}

// Works backwards: the segment is taken where it stands at the end of the sub-step, and the point
// of it that lies in the circle is traced back along its motion to where it entered. The foot
// point of the centre decides whether that point is inside the segment or one of its ends.
void SweepSegmentAgainstCircle(Side& side, const SegmentCircleSweep& sweep) {
    const Math::LineSegment2D& segment = sweep.segment;
    const Math::Circle2D& circle = sweep.circle;
    const Vector2D& front = sweep.normal;
    float distance = 0.0f;
    Vector2D foot;
    if (IsZero(front) || !DistanceToLine(circle.center, segment.pointA, sweep.direction, distance, foot)) return;
    const float r = circle.radius;
    // Negative when the foot point lies strictly between the ends: with the ends at -2 and 6 from
    // it the product is -12. Zero means that it falls on an end point.
    const float along = Math::Dot(segment.pointA - foot, segment.pointB - foot);
    auto atEnd = [&sweep](const Vector2D& point) { return CarryFromStepPosition(*sweep.moving, point, sweep.remaining); };
    auto contactAt = [&](const Vector2D& point, const Vector2D& from) {
        // The normal leads from the circle's centre to the contact point, and the depth is how far
        // the carried point ends up on the inner side. With the centre at the origin, a contact at
        // (0, 5) and a final place of (0, 3), the depth is 2.
        const Vector2D normal = Normalize(point - circle.center);
        return With(sweep.base, point, normal, std::max(0.0f, Math::Dot(point - atEnd(from), normal)));
    };

    if (r > distance && along < 0.0f) {
        // The circle's centre lies over the inside of the segment: the foot point's way back.
        const Motion back = BackOverStep(*sweep.moving, foot, sweep.step);
        // Going back toward the front would mean that the segment moved with its rear side first,
        // and such a motion makes no contact.
        if (!back.usable || Math::Dot(front, back.direction) > 0.0f) return;
        side.Approach();
        Vector2D points[2];
        if (CastAtCircle(circle, foot, back.direction, points) != ClassifyResult::OnePoint) return;
        const Vector2D& exit = points[0];
        const float d = (foot - exit).Length();
        const Contact contact = contactAt(exit, foot);
        // The way back is measured from the end of the sub-step, so the fraction has to be turned
        // round: with a motion of 8 and the circle's edge 2 back, the touch comes at (8 - 2) / 8 =
        // 0.75. An edge farther back than the motion means the foot point was inside from the
        // start.
        if (back.length >= d)
            side.Offer((back.length - d) / back.length, contact);
        else
            side.OfferOverlap(std::max(0.0f, Math::Dot(exit - foot, contact.normal)), false, contact);
        return;
    }
    if (r > distance) {
        // Only an end point can lie in the circle.
        struct Probe {
            // kFar marks an end point that found nothing. It loses the choice below to a nearer
            // distance, and the later comparison with kFar keeps such an end from being offered as
            // an overlap.
            float distance = kFar;
            float length = 0.0f;
            Vector2D point;
        };
        Probe probes[2];
        for (int end = 0; end < 2; ++end) {
            const Vector2D& e = EndPoint(segment, end);
            const ClassifyResult where = e.ClassifyToCircle(circle);
            if (where == ClassifyResult::Outside) continue;
            const Motion back = BackOverStep(*sweep.moving, e, sweep.step);
            if (!back.usable) continue;
            probes[end].length = back.length;
            if (Math::Dot(front, back.direction) > 0.0f) continue;
            side.Approach();
            if (where == ClassifyResult::Inside) {
                Vector2D points[2];
                if (CastAtCircle(circle, e, back.direction, points) == ClassifyResult::OnePoint) {
                    probes[end].point = points[0];
                    probes[end].distance = ((e + back.vector) - points[0]).Length();
                }
            } else {
                // An end point on the circle itself touches just as the sub-step ends. Its
                // distance equals its motion's length, which makes the fraction 1.
                probes[end].point = e;
                probes[end].distance = back.length;
            }
        }
        // The second end point also on a tie.
        const int end = probes[1].distance > probes[0].distance ? 0 : 1;
        const Probe& probe = probes[end];
        const Vector2D& e = EndPoint(segment, end);
        if (probe.length >= probe.distance) {
            side.Offer(probe.distance / probe.length, contactAt(probe.point, e));
        } else if (probe.distance != kFar) {
            const Contact contact = contactAt(probe.point, e);
            side.OfferOverlap(Math::Dot(probe.point - e, contact.normal), false, contact);
        }
        return;
    }
    // Here zero is allowed, so a foot point that falls on an end point of the segment counts as
    // touching too.
    if (r == distance && along <= 0.0f) {
        // Touching the circle at the end of the sub-step.
        const Motion back = BackOverStep(*sweep.moving, foot, sweep.step);
        if (Math::Dot(front, back.direction) > 0.0f) return;
        side.Approach();
        side.Offer(1.0f, contactAt(foot, foot));
    }
}

// Casts the circle's leading point at the segment first. The segment's end points are tried only
// when that point moves away from the front or its cast finds the segment disjoint.
void SweepCircleAgainstSegment(Side& side, const CircleSegmentSweep& sweep) {
    const Math::LineSegment2D& segment = sweep.segment;
    const Vector2D& front = sweep.normal;
    if (IsZero(front)) return;
    const float r = sweep.radius;
    const Math::Circle2D start(sweep.from, r);
    // The point of the circle that lies deepest against the front: a centre at (0, 5) with radius
    // 2 and front (0, 1) gives (0, 3).
    const Vector2D leading = sweep.from - front * r;
    const Motion motion = MotionOf(sweep.to - sweep.from);

    auto overlapBehindFront = [&]() {
        Vector2D behind;
        // Cast out along the front, the ray meets the segment only if the leading point has
        // already passed behind it.
        if (CastAtSegment(segment, leading, front, behind) != ClassifyResult::Intersecting) return;
        float depth = 0.0f;
        Vector2D foot;
        DistanceToLine(sweep.end - front * r, segment.pointA, sweep.direction, depth, foot);
        side.OfferOverlap((leading - behind).Length(), false, With(sweep.base, leading, front, depth));
    };

    bool endPoints = false;
    if (!motion.usable) {
        // A circle that stands still in the sub-step can only already lie behind the front.
        overlapBehindFront();
    } else if (Math::Dot(front, motion.direction) > 0.0f) {
        // Moving along the normal, the circle cannot strike the front, but it can still run into
        // one of the end points.
        endPoints = true;
    } else {
        side.Approach();
        Vector2D point;
        Math::LineSegment2D overlap;
        const ClassifyResult code = segment.IntersectRay(Math::Ray2D(leading, motion.direction), point, overlap);
        if (code == ClassifyResult::Intersecting) {
            const float d = (point - leading).Length();
            // When the leading point would meet the segment only after the motion ends, nothing is
            // offered and endPoints stays false, so the end points are not tried either.
            if (motion.length >= d) {
                const Vector2D deepest = sweep.end - front * r;
                side.Offer(d / motion.length,
                           With(sweep.base, point, front, std::max(0.0f, Math::Dot(deepest - point, -front))));
            }
        } else if (code == ClassifyResult::Coincident) {
            // Moving along the segment's line: touches at the nearer end point.
            const float toA = (segment.pointA - leading).Length();
            const float toB = (segment.pointB - leading).Length();
            const float d = toA < toB ? toA : toB;
            if (motion.length >= d)
                side.Offer(d / motion.length, With(sweep.base, leading, Normalize(sweep.from - leading), 0.0f));
        } else {
            overlapBehindFront();
            // Both tests can apply to the same circle, since a leading point behind the front does
            // not rule out contact with an end point.
            endPoints = code == ClassifyResult::Disjoint;
        }
    }
    if (!endPoints) return;

    // The segment's end points, as they move seen from the circle's object.
    struct Probe {
        float distance = kFar;
        Motion motion;
        bool toward = false;
    };
    Probe probes[2];
    for (int end = 0; end < 2; ++end) {
        const Vector2D& e = EndPoint(segment, end);
        probes[end].motion = BackOverStep(*sweep.moving, e, sweep.step);
        const Motion& m = probes[end].motion;
        // Seen from the circle, an approaching end point moves along the front or across it; one
        // that moves against the front is leaving and keeps its kFar distance.
        if (!m.usable || Math::Dot(front, m.direction) < 0.0f) continue;
        probes[end].toward = true;
        side.Approach();
        Vector2D points[2];
        if (CastAtCircle(start, e, m.direction, points) != ClassifyResult::Disjoint)
            probes[end].distance = (points[0] - e).Length();
    }
    const int end = probes[1].distance > probes[0].distance ? 0 : 1;
    const Probe& probe = probes[end];
    const Vector2D& e = EndPoint(segment, end);
    auto contactAt = [&](const Vector2D& normal) {
        // Measured from the circle's deepest point at sweep.end. With the end point at the origin,
        // normal (0, 1), radius 2 and a final centre of (0, 1.5), that point is (0, -0.5) and the
        // depth is 0.5.
        return With(sweep.base, e, normal, std::max(0.0f, Math::Dot(e - (sweep.end - normal * r), normal)));
    };
    if (probe.motion.length >= probe.distance) {
        const float f = probe.distance / probe.motion.length;
        // The normal has to fit the moment of touch, so the centre is moved along by the same
        // fraction first; f = 0.25 puts it a quarter of the way to sweep.to.
        const Vector2D centre = sweep.from + (sweep.to - sweep.from) * f;
        side.Offer(f, contactAt(Normalize(centre - e)));
    } else if (probe.toward) {
        Vector2D points[2];
        // A ray that starts inside a circle leaves it just once, so a single crossing on the way
        // back is taken as an end point already inside, and the distance to it as the overlap.
        if (CastAtCircle(start, e, -probe.motion.direction, points) == ClassifyResult::OnePoint)
            side.OfferOverlap((points[0] - e).Length(), false, contactAt(Normalize(sweep.from - e)));
    }
}

void SweepCircleAgainstCircle(Side& side, const CircleCircleSweep& sweep) {
    const Vector2D between = sweep.held - sweep.from;
    const float startDistance = between.Length();
    const Motion motion = MotionOf(sweep.to - sweep.from);
    // Circles moving apart are dropped even if they overlap. For the rest the held centre does not
    // lie behind the start, so the plain distance to the crossing line below can serve as the way
    // along the motion.
    if (Math::Dot(Normalize(between), motion.direction) < 0.0f) return;
    side.Approach();
    // Adding the radii reduces the problem to a point moving at one circle: radii of 2 and 3 touch
    // when the centres are 5 apart.
    const float reach = sweep.radius + sweep.heldRadius;

    auto contactAt = [&](const Vector2D& centre, const Vector2D& depthCentre) {
        // The first centre fixes the direction and the second the depth. With the held circle of
        // radius 3 at the origin, a centre at (0, 5), radius 2 and a depth centre at (0, 4), the
        // point is (0, 3), the deepest point (0, 2) and the depth 1.
        Vector2D normal = Normalize(centre - sweep.held);
        // Coincident centres give no direction; any will do for a contact that deep.
        if (IsZero(normal)) normal = Vector2D(0.0f, 1.0f);
        const Vector2D point = sweep.held + normal * sweep.heldRadius;
        const Vector2D deepest = depthCentre - normal * sweep.radius;
        return With(sweep.base, point, normal, std::max(0.0f, Math::Dot(-normal, deepest - point)));
    };

    if (!motion.usable) {
        // No motion to sweep along: only an overlap at the start counts, taken along the centres.
        if (startDistance < reach)
            side.OfferOverlap(reach - startDistance, false, contactAt(sweep.from, sweep.overlapDepthCentre));
        return;
    }
    // The point of the motion's line nearest the held centre, and how far along the motion it is.
    Vector2D foot;
    // This line runs through the held centre at right angles to the motion, so dropping the start
    // onto it moves straight along the motion and the foot lies on the path of the moving centre.
    const Math::Line2D across(sweep.held, Vector2D(-motion.direction.y, motion.direction.x));
    const float along = sweep.from.DistanceToLine(across, foot);
    const float offLine = (sweep.held - foot).Length();
    if (offLine > reach) return;
    // The return above keeps the root's argument from going negative. With a reach of 5 and an
    // offset of 3, half is 4; if the foot is 10 along, the touch comes at 6, and a motion of 8
    // offers it at 0.75.
    const float half = std::sqrt(reach * reach - offLine * offLine);
    const float toTouch = along - half;
    const Vector2D touching = foot - motion.direction * half;
    if (toTouch >= 0.0f) {
        if (motion.length < toTouch) return;
        side.Offer(toTouch / motion.length, contactAt(touching, sweep.sweptDepthCentre));
    } else {
        // A negative way to the touch means that the centres start closer than the reach, so the
        // overlap is positive. The normal still comes from the place where the circles would first
        // have touched, not from the present centre.
        side.OfferOverlap(reach - startDistance, false, contactAt(touching, sweep.overlapDepthCentre));
    }
}

}  // namespace Geometric
}  // namespace Collision2D
