// A dynamic object against one static circle or line segment. A moving object is followed through
// its sub-steps up to the first one with a contact; an idle object is intersected at its old pose.
// Static shapes never move, so every motion below is the object's motion as seen from the static.
#include <algorithm>
#include <cmath>

#include "collision/Collision_GeometricCollision.h"
#include "collision/Collision_StaticShapes.h"
#include "math/Math_Ray2D.h"

namespace Collision2D {

using namespace Geometric;
using Math::ClassifyResult;
using Math::Vector2D;

namespace {

constexpr float kNoCandidate = 2000000.0f;
// Two crossings this close are taken as one simultaneous contact.
constexpr float kLevelTolerance = 0.0005f;

Vector2D Perp(const Vector2D& d) { return Vector2D(-d.y, d.x); }
float Length(const Vector2D& v) { return v.Length(); }
// A fraction that tolerates a point that did not travel.
float Fraction(float distance, float length) { return length > 0.0f ? distance / length : 0.0f; }

// The search state of one swept call and the record it fills.
struct Search {
    ShapeContact_C& record;
    float best = 2.0f;
    float deepLimit;
    // How far behind the face an object may start a sub-step and still be met by it: its
    // thickness, or, for one on the face's open side, how far the last step carried it that way.
    float behind;
    bool found = false;
    bool deepTaken = false;   // a contact overlapping at the start of a sub-step is held
    bool ownIsSegment;
    std::int32_t ownUserId = NoUserId;

    Search(ShapeContact_C& r, float limit)
        : record(r), deepLimit(limit), behind(limit), ownIsSegment(false) {
        record.numberOfIntersectedPoints = 0;
    }

    void Write(int count, const Vector2D* points, const Vector2D* normals, float penetration) {
        const int c = record.numberOfIntersectedPoints;
        for (int j = 0; j < count; ++j) {
            const int at = c - count + j;
            record.contactPoint[at] = points[j];
            record.normal[at] = normals[j];
            (ownIsSegment ? record.myLineSegmentUserId : record.myCircleUserId)[at] = ownUserId;
            record.pointPenetration[at] = penetration;
        }
        // The deepest of the points held: a foot's 0 added at the time of a side's depth into a
        // wall must not let the side stay inside it.
        record.penetrationDistance = *std::max_element(record.pointPenetration, record.pointPenetration + c);
    }

    void Grow(int count) {
        record.numberOfIntersectedPoints = std::min(kMaxContactPoints, record.numberOfIntersectedPoints + count);
    }

    // The earliest time wins; the same time adds its points. `level` is the part of the sub-step
    // within which a crossing counts as the same time: the ends of a flat face reach a face
    // together, whichever of the body's segments meets each end, however the rounding of their
    // turned positions times them.
    void Accept(float tau, int count, const Vector2D* points, const Vector2D* normals, float penetration,
                float level = 0.0f) {
        if (tau > best + level) return;
        if (tau < best - level) {
            best = tau;
            record.numberOfIntersectedPoints = count;
        } else {
            best = std::min(best, tau);
            Grow(count);
        }
        Write(count, points, normals, penetration);
    }
    void Accept(float tau, const Vector2D& point, const Vector2D& normal, float penetration) {
        Accept(tau, 1, &point, &normal, penetration);
    }

    // A contact sliding along the static shape counts at the end of the sub-step, but adds to a
    // contact already found in it rather than losing against it.
    void AcceptSliding(const Vector2D& point, const Vector2D& normal, float penetration) {
        if (best > 1.0f) {
            best = 1.0f;
            record.numberOfIntersectedPoints = 1;
        } else {
            Grow(1);
        }
        Write(1, &point, &normal, penetration);
    }

    // A contact already overlapping at the start of the sub-step counts only while it is shallower
    // than anything accepted so far (or than the object's thickness). A segment's end as deep as
    // one taken, within the tolerance of two crossings taken as one, counts too: both ends of a flat
    // face behind a face are met, not the one the rounding of their turned positions puts higher.
    bool TakeDeep(float depth, bool orEqual) {
        const bool level = orEqual && deepTaken && depth <= deepLimit + kLevelTolerance;
        if (!level && (orEqual ? depth > deepLimit : depth >= deepLimit)) return false;
        deepLimit = std::min(deepLimit, depth);
        deepTaken = true;
        found = true;
        return true;
    }
};

float Penetration(const Vector2D& point, const Vector2D& end, const Vector2D& normal) {
    return std::max(0.0f, Math::Dot(point - end, normal));
}

template <class Record>
Record* RecordBeingFilled(std::vector<Record>& list, std::int32_t count) {
    if (count < 0 || static_cast<std::size_t>(count) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(count)];
}

// One crossing found by the four probes of a segment pair.
struct Candidate {
    bool crossed = false;
    float distance = 0.0f;
    float time = 0.0f;
    Vector2D point;
    Vector2D normal;
    float penetration = 0.0f;
    Vector2D end;   // the object point's end position the pair penetration is measured from
    float level = 0.0f;   // the part of its motion within which another crossing is as early
};

bool Level(const Candidate& a, const Candidate& b) { return std::fabs(a.distance - b.distance) <= kLevelTolerance; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Idle tests

namespace {

void Append(ShapeContact_C& record, int count, const Vector2D* points, const Vector2D& normal, bool ownIsSegment,
            std::int32_t ownUserId) {
    record.numberOfIntersectedPoints = std::min(kMaxContactPoints, record.numberOfIntersectedPoints + count);
    const int c = record.numberOfIntersectedPoints;
    for (int j = 0; j < count; ++j) {
        const int at = c - count + j;
        record.contactPoint[at] = points[j];
        record.normal[at] = normal;
        (ownIsSegment ? record.myLineSegmentUserId : record.myCircleUserId)[at] = ownUserId;
    }
    record.SetPenetration(0.0f);
}

int CountOf(ClassifyResult code, ClassifyResult one, ClassifyResult alsoOne, ClassifyResult two) {
    if (code == two) return 2;
    return code == one || code == alsoOne ? 1 : 0;
}

}  // namespace

template <class Static>
static void FinishStatic(DynamicObject& object, ShapeContact_C& record, const Static& shape, std::int32_t base,
                         std::uint8_t layerIndex, float tHit) {
    // A loaded serial id may be any uint32: the sum wraps as the id's bits do, never overflowing.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + shape.GetSerialId());
    record.id = PackCollisionId(value, layerIndex, shape.GetZCollisionValue());
    record.contactPosition = object.PositionAtTime(tHit);
    record.contactOrientation = object.OrientationAtTime(tHit);
    record.userId = static_cast<std::uint32_t>(shape.GetUserIdValue());
    record.owner = shape.GetOwner();
}

void DynamicObject::TestStaticLineSegment(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex) {
    const Math::LineSegment2D* staticSegment = segment.GetLineSegmentValue();
    LNS_C* record = RecordBeingFilled(results_.lnsResults, results_.currentLNSNumber);
    if (!staticSegment || !record) return;
    record->numberOfIntersectedPoints = 0;
    const Vector2D n = FrontNormal(*staticSegment);
    bool any = false;
    const int segments = LineSegmentCount(*this);
    for (int i = 0; i < segments; ++i) {
        Vector2D crossing;
        Math::LineSegment2D overlap;
        const ClassifyResult code =
            oldLineSegments_[static_cast<std::size_t>(i)].IntersectLineSegment(*staticSegment, crossing, overlap);
        if (code == ClassifyResult::Intersecting) {
            Append(*record, 1, &crossing, n, true, LineSegmentUserId(*this, i));
            any = true;
        } else if (code == ClassifyResult::Coincident) {
            const Vector2D ends[2] = {overlap.pointA, overlap.pointB};
            Append(*record, 2, ends, n, true, LineSegmentUserId(*this, i));
            any = true;
        }
    }
    const int circles = CircleCount(*this);
    for (int i = 0; i < circles; ++i) {
        Vector2D points[2];
        const ClassifyResult code = oldCircles_[static_cast<std::size_t>(i)].IntersectLineSegment(*staticSegment, points);
        const int count = CountOf(code, ClassifyResult::Touching, ClassifyResult::OnePoint, ClassifyResult::TwoPoints);
        if (count == 0) continue;
        Append(*record, count, points, n, false, CircleUserId(*this, i));
        any = true;
    }
    if (!any) {
        KeepRestingContact(segment, layerIndex);
        return;
    }
    FinishStatic(*this, *record, segment, kStaticLineSegmentBase, layerIndex, 0.0f);
    results_.NextLineSegmentResult();
}

void DynamicObject::TestStaticCircle(const StaticCollisionCircle& circle, std::uint8_t layerIndex) {
    const Math::Circle2D* staticCircle = circle.GetCircleValue();
    CIR_C* record = RecordBeingFilled(results_.cirResults, results_.currentCIRNumber);
    if (!staticCircle || !record) return;
    record->numberOfIntersectedPoints = 0;
    bool any = false;
    const int segments = LineSegmentCount(*this);
    for (int i = 0; i < segments; ++i) {
        const Math::LineSegment2D& segment = oldLineSegments_[static_cast<std::size_t>(i)];
        const Vector2D d = Direction(segment);
        Vector2D points[2];
        const ClassifyResult code = segment.IntersectCircle(*staticCircle, points);
        const int count = CountOf(code, ClassifyResult::Touching, ClassifyResult::OnePoint, ClassifyResult::TwoPoints);
        if (count == 0) continue;
        Append(*record, count, points, Vector2D(d.y, -d.x), true, LineSegmentUserId(*this, i));
        any = true;
    }
    const int circles = CircleCount(*this);
    for (int i = 0; i < circles; ++i) {
        const Math::Circle2D& own = oldCircles_[static_cast<std::size_t>(i)];
        Vector2D points[2];
        const ClassifyResult code = own.IntersectCircle(*staticCircle, points);
        const int count =
            CountOf(code, ClassifyResult::TouchInside, ClassifyResult::TouchOutside, ClassifyResult::TwoPoints);
        if (count == 0) continue;
        Append(*record, count, points, Normalize(own.center - staticCircle->center), false, CircleUserId(*this, i));
        any = true;
    }
    if (!any) return;
    FinishStatic(*this, *record, circle, kStaticCircleBase, layerIndex, 0.0f);
    results_.NextCircleResult();
}

// ---------------------------------------------------------------------------------------------
// Swept tests

namespace {

// The motion over one sub-step, backwards in time, of the object point lying at x at time t.
Vector2D BackMotion(const DynamicObject& object, const Vector2D& x, float t, float h) {
    const Vector2D relative = x - object.PositionAtTime(t);
    return object.ReverseMotionAtTime(relative, h) - relative;
}

// Where the object point lying at x at time t is at the end of the pass.
Vector2D EndOf(const DynamicObject& object, const Vector2D& x, float t) {
    const Vector2D p = object.PositionAtTime(t);
    return p + object.MotionAtTime(x - p, 1.0f - t);
}

void SegmentAgainstStaticCircle(const DynamicObject& object, Search& search, const Math::LineSegment2D& s1,
                                const Math::Circle2D& circle, float t1, float h) {
    const Vector2D d = Direction(s1);
    const Vector2D n = Perp(d);
    float dist = 0.0f;
    Vector2D foot;
    if (!DistanceToLine(circle.center, s1.pointA, d, dist, foot)) return;
    const float along = Math::Dot(s1.pointA - foot, s1.pointB - foot);
    const float R = circle.radius;
    if (R > dist && along < 0.0f) {
        const Vector2D m = BackMotion(object, foot, t1, h);
        const float len = Length(m);
        const Vector2D mh = Normalize(m);
        if (Math::Dot(n, mh) > 0.0f) return;
        Vector2D points[2];
        if (Math::Ray2D(foot, mh).IntersectCircle(circle, points) != ClassifyResult::OnePoint) return;
        const Vector2D x = points[0];
        const float dx = Length(foot - x);
        const Vector2D nx = Normalize(x - circle.center);
        const Vector2D e = EndOf(object, foot, t1);
        if (len >= dx) {
            search.found = true;
            search.Accept(Fraction(len - dx, len), x, nx, Penetration(x, e, nx));
        } else if (search.TakeDeep(std::max(0.0f, Math::Dot(x - foot, nx)), false)) {
            search.Accept(0.0f, x, nx, Penetration(x, e, nx));
        }
    } else if (R == dist && along <= 0.0f) {
        const Vector2D m = BackMotion(object, foot, t1, h);
        if (Math::Dot(n, Normalize(m)) > 0.0f) return;
        search.found = true;
        const Vector2D nf = Normalize(foot - circle.center);
        search.Accept(1.0f, foot, nf, Penetration(foot, EndOf(object, foot, t1), nf));
    } else if (R > dist) {
        const Vector2D ends[2] = {s1.pointA, s1.pointB};
        float dq[2] = {kNoCandidate, kNoCandidate};
        float lenq[2] = {0.0f, 0.0f};
        Vector2D xq[2];
        for (int j = 0; j < 2; ++j) {
            const Vector2D& q = ends[j];
            const Vector2D m = BackMotion(object, q, t1, h);
            lenq[j] = Length(m);
            const Vector2D mh = Normalize(m);
            const ClassifyResult where = q.ClassifyToCircle(circle);
            if (Math::Dot(n, mh) > 0.0f) continue;
            if (where == ClassifyResult::Inside) {
                Vector2D points[2];
                if (Math::Ray2D(q, mh).IntersectCircle(circle, points) == ClassifyResult::OnePoint) {
                    xq[j] = points[0];
                    dq[j] = Length(q + m - xq[j]);
                }
            } else if (where == ClassifyResult::Intersecting) {
                xq[j] = q;
                dq[j] = lenq[j];
            }
        }
        const int w = dq[1] <= dq[0] ? 1 : 0;
        const Vector2D e = EndOf(object, ends[w], t1);
        const Vector2D nq = Normalize(xq[w] - circle.center);
        if (lenq[w] >= dq[w]) {
            search.found = true;
            search.Accept(Fraction(dq[w], lenq[w]), xq[w], nq, Penetration(xq[w], e, nq));
        } else if (dq[w] < kNoCandidate && search.TakeDeep(Math::Dot(xq[w] - ends[w], nq), false)) {
            search.Accept(0.0f, xq[w], nq, Penetration(xq[w], e, nq));
        }
    }
}

void CircleAgainstStaticCircle(const DynamicObject& object, Search& search, const Vector2D& c0, const Vector2D& c1,
                               float r, const Vector2D& localCentre, const Vector2D& oldCentre,
                               const Math::Circle2D& circle) {
    const Vector2D& C = circle.center;
    const float R = circle.radius;
    const Vector2D u = Normalize(C - c0);
    const float dist0 = Length(C - c0);
    const Vector2D v = c1 - c0;
    const float len = Length(v);
    const Vector2D vh = Normalize(v);
    if (Math::Dot(u, vh) < 0.0f) return;
    float e = 0.0f;
    Vector2D q;
    if (!DistanceToLine(c0, C, Perp(vh), e, q)) return;
    const float dAlong = Length(c0 - q);
    e = Length(C - q);
    if (e > R + r) return;
    const float back = std::sqrt(std::max(0.0f, (R + r) * (R + r) - e * e));
    const float dC = dAlong - back;
    const Vector2D touching = q - vh * back;
    const Vector2D n = Normalize(touching - C);
    const Vector2D x = C + n * R;
    if (dC >= 0.0f) {
        if (len < dC) return;
        search.found = true;
        const Vector2D end = object.PoseAtTime(localCentre, 1.0f) - n * r;
        search.Accept(Fraction(dC, len), x, n, Penetration(x, end, n));
    } else if (search.TakeDeep((R + r) - dist0, false)) {
        const Vector2D end = oldCentre - n * r;
        search.Accept(0.0f, x, n, Penetration(x, end, n));
    }
}

}  // namespace

void DynamicObject::TestStaticCircleSwept(const StaticCollisionCircle& circle, std::uint8_t layerIndex) {
    const Math::Circle2D* staticCircle = circle.GetCircleValue();
    CIR_C* record = RecordBeingFilled(results_.cirResults, results_.currentCIRNumber);
    if (!staticCircle || !record || subStepCount_ < 1) return;
    Search search(*record, collisionThickness_);
    const int n = subStepCount_;
    const float h = 1.0f / static_cast<float>(n);
    const int segments = LineSegmentCount(*this);
    const int circles = CircleCount(*this);
    for (int k = 1; k <= n; ++k) {
        const float t0 = static_cast<float>(k - 1) * h;
        const float t1 = static_cast<float>(k) * h;
        stepPosition_ = PositionAtTime(t1);
        search.ownIsSegment = true;
        for (int i = 0; i < segments; ++i) {
            if (!variantLineSegments_[static_cast<std::size_t>(i)]) continue;
            const Math::LineSegment2D s1 = PlaceStepLineSegment(*this, i, t1);
            search.ownUserId = LineSegmentUserId(*this, i);
            SegmentAgainstStaticCircle(*this, search, s1, *staticCircle, t1, h);
        }
        search.ownIsSegment = false;
        for (int i = 0; i < circles; ++i) {
            const Math::Circle2D* variant = variantCircles_[static_cast<std::size_t>(i)];
            if (!variant) continue;
            const Vector2D c0 = CircleCentreAt(*this, i, static_cast<float>(k), t0);
            const Math::Circle2D c1 = PlaceStepCircle(*this, i, t1);
            search.ownUserId = CircleUserId(*this, i);
            CircleAgainstStaticCircle(*this, search, c0, c1.center, variant->radius, variant->center,
                                      oldCircles_[static_cast<std::size_t>(i)].center, *staticCircle);
        }
        if (search.found) {
            FinishStatic(*this, *record, circle, kStaticCircleBase, layerIndex,
                         static_cast<float>(k - 1) * h + search.best * h);
            results_.NextCircleResult();
            return;
        }
    }
}

namespace {

struct StaticSegmentFrame {
    Vector2D as, bs, ds, ns;
};

// An object already behind the face at the start of a sub-step: within its thickness, or within
// what its last step carried it behind the face from the face's open side.
bool WithinReach(const Search& search, float depth) { return depth < search.behind - kLevelTolerance; }

// The end `s` of a floor (a static segment whose face, with normal `ns`, looks against the object's
// pull) crossing the object segment `s0` (outer normal `no`) at `p`, met as the object moves along
// `motion`: a step's edge met by the object's side. When the floor runs on ahead of that side and
// the object climbs the step (DynamicObject::ClimbsStep, the edge's height above the side's lower
// end `foot`), the floor lifts it rather than the edge stopping it. Otherwise the edge is a wall.
bool StepEdge(const DynamicObject& object, const Math::LineSegment2D& s0, const Vector2D& p,
              const Vector2D& staticFar, const Vector2D& no, const Vector2D& ns, const Vector2D& motion,
              Vector2D& foot) {
    const Vector2D up = object.Up();
    if (!(Math::Dot(ns, up) > 0.0f) || !(Math::Dot(staticFar, no) > 0.0f)) return false;
    const bool aBelow = Math::Dot(s0.pointA - p, ns) < 0.0f;
    const bool bBelow = Math::Dot(s0.pointB - p, ns) < 0.0f;
    if (aBelow == bBelow) return false;
    foot = aBelow ? s0.pointA : s0.pointB;
    const float rise = Math::Dot(p - foot, up);
    return object.ClimbsStep(-no, motion, rise, rise);
}

// One end of the object segment running into the static segment's face; `otherEnd0` is the object
// segment's other end at the start of the sub-step.
void ProbeObjectEnd(const DynamicObject& object, Search& search, const StaticSegmentFrame& f,
                    const Math::LineSegment2D& staticSegment, const Vector2D& end0, const Vector2D& otherEnd0,
                    const Vector2D& end1, const Vector2D& localEnd, const Vector2D& no, Candidate& candidate) {
    const Vector2D m = end1 - end0;
    const float len = Length(m);
    const Vector2D mh = Normalize(m);
    if (Math::Dot(f.ns, mh) > 0.0f || Math::Dot(no, mh) < 0.0f) return;
    const Vector2D finalEnd = object.PoseAtTime(localEnd, 1.0f);
    Vector2D p;
    Math::LineSegment2D overlap;
    const ClassifyResult code = staticSegment.IntersectRay(Math::Ray2D(end0, mh), p, overlap);
    Vector2D staticFar;
    if (code == ClassifyResult::Intersecting) {
        const float d = Length(p - end0);
        if (d > len) return;
        if (FarEndFrom(staticSegment, p, staticFar) && GrazesCorner(otherEnd0 - end0, staticFar, mh)) return;
        candidate.crossed = true;
        candidate.distance = d;
        candidate.time = Fraction(d, len);
        candidate.level = Fraction(kLevelTolerance, len);
        candidate.point = p;
        candidate.normal = f.ns;
        candidate.end = finalEnd;
        candidate.penetration = Penetration(p, finalEnd, f.ns);
        search.found = true;
    } else if (code == ClassifyResult::Coincident) {
        if (Math::Dot(f.as - end0, f.bs - end0) < 0.0f) {
            search.found = true;
            search.AcceptSliding(end1, f.ns, std::max(0.0f, Math::Dot(f.as - finalEnd, f.ns)));
        }
    } else {
        // Only the deepest end of a face turned towards the static face lies behind it: a body's
        // top under a floor (both facing up), or the top of its side there, is below that floor,
        // not inside it; its underside a little below a step's top is inside the step.
        if (Math::Dot(no, f.ns) > kLevelTolerance || Math::Dot(otherEnd0 - end0, f.ns) < -kLevelTolerance) return;
        Vector2D q;
        if (staticSegment.IntersectRay(Math::Ray2D(end0, f.ns), q, overlap) != ClassifyResult::Intersecting) return;
        if (FarEndFrom(staticSegment, q, staticFar) && SideBySide(otherEnd0 - end0, staticFar, mh)) return;
        if (!WithinReach(search, Length(end0 - q))) return;
        if (search.TakeDeep(Length(end0 - q), true)) search.Accept(0.0f, q, f.ns, Penetration(q, finalEnd, f.ns));
    }
}

// One end of the static segment entering the object segment's face; `staticFar` runs from it to the
// static segment's other end. `deepSide` says whether the object's matching end lies on the static
// segment's side of this end.
void ProbeStaticEnd(const DynamicObject& object, Search& search, const Vector2D& s, const Vector2D& staticFar,
                    const Math::LineSegment2D& s0, const Vector2D& no, const Vector2D& ds, float t0, float t1,
                    float h, bool deepSide, Candidate& candidate) {
    const Vector2D m = BackMotion(object, s, t1, h);
    const float len = Length(m);
    const Vector2D mh = Normalize(m);
    if (Math::Dot(mh, Perp(ds)) < 0.0f) return;
    Math::LineSegment2D overlap;
    if (Math::Dot(no, mh) <= 0.0f) {
        Vector2D p;
        Vector2D objectFar;
        // The object moves by -m against the static segment.
        if (s0.IntersectRay(Math::Ray2D(s, mh), p, overlap) == ClassifyResult::Intersecting && Length(p - s) <= len &&
            !(FarEndFrom(s0, p, objectFar) && GrazesCorner(objectFar, staticFar, -mh))) {
            const float along = Math::Dot(mh, ds);
            const Vector2D end = EndOf(object, p, t0);
            // A step's edge lifts the body whether it comes at the edge from above or moves level
            // with the floor (a body at rest on the floor below, walked into the step).
            Vector2D foot;
            const bool step = StepEdge(object, s0, p, staticFar, no, Perp(ds), -mh, foot);
            if ((along != 1.0f && along != -1.0f) || step) {
                const float d = Length(p - s);
                candidate.crossed = true;
                candidate.distance = d;
                candidate.time = Fraction(d, len);
                candidate.level = Fraction(kLevelTolerance, len);
                candidate.point = s;
                candidate.normal = -no;
                candidate.end = end;
                candidate.penetration = std::max(0.0f, Math::Dot(end - s, no));
                if (step) {
                    // Lifted on to the step: its face holds the foot where the pass ends.
                    candidate.normal = Perp(ds);
                    candidate.end = EndOf(object, foot, t0);
                    candidate.penetration = std::max(0.0f, Math::Dot(s - candidate.end, candidate.normal));
                }
                search.found = true;
            } else {
                search.found = true;
                const Vector2D pstart = object.PositionAtTime(t0);
                const Vector2D x = pstart + object.MotionAtTime(p - pstart, h);
                search.AcceptSliding(x, -no, std::max(0.0f, Math::Dot(end - s, -no)));
            }
        }
    }
    if (candidate.crossed || !deepSide) return;
    Vector2D q, objectFar;
    if (s0.IntersectRay(Math::Ray2D(s, no), q, overlap) != ClassifyResult::Intersecting) return;
    // At the edge of the object's face, only a floor facing it holds it: the end of a wall beside
    // the object (its top under a foot flush with it) is no step to stand on.
    if (FarEndFrom(s0, q, objectFar) &&
        (SideBySide(staticFar, objectFar, mh) || !(Math::Dot(Perp(ds), no) < 0.0f)))
        return;
    if (!WithinReach(search, Length(q - s))) return;
    if (search.TakeDeep(Length(q - s), true))
        search.Accept(0.0f, s, -no, std::max(0.0f, Math::Dot(EndOf(object, q, t0) - s, -no)));
}

void AcceptCandidate(Search& search, const Candidate& c) {
    search.Accept(c.time, 1, &c.point, &c.normal, c.penetration, c.level);
}

// Two simultaneous crossings: both points on the static segment's normal, timed by the first.
void AcceptPair(Search& search, const Candidate& first, const Candidate& second, const Vector2D& ns) {
    const Vector2D points[2] = {first.point, second.point};
    const Vector2D normals[2] = {ns, ns};
    search.Accept(first.time, 2, points, normals, Penetration(first.point, first.end, ns), first.level);
}

void AcceptNearer(Search& search, const Candidate& first, const Candidate& second, const Vector2D& ns) {
    if (Level(first, second))
        AcceptPair(search, first, second, ns);
    else
        AcceptCandidate(search, second.distance <= first.distance ? second : first);
}

void SegmentAgainstStaticSegment(const DynamicObject& object, Search& search, const StaticSegmentFrame& f,
                                 const Math::LineSegment2D& staticSegment, const Math::LineSegment2D& s0,
                                 const Math::LineSegment2D& s1, const Math::LineSegment2D& local, float t0, float t1,
                                 float h) {
    const Vector2D no = FrontNormal(s0);
    Candidate a, b, sa, sb;
    ProbeObjectEnd(object, search, f, staticSegment, s0.pointA, s0.pointB, s1.pointA, local.pointA, no, a);
    ProbeObjectEnd(object, search, f, staticSegment, s0.pointB, s0.pointA, s1.pointB, local.pointB, no, b);
    if (!a.crossed)
        ProbeStaticEnd(object, search, f.bs, f.as - f.bs, s0, no, f.ds, t0, t1, h,
                       Math::Dot(f.ds, s0.pointB - f.bs) < 0.0f, sb);
    if (!b.crossed)
        ProbeStaticEnd(object, search, f.as, f.bs - f.as, s0, no, f.ds, t0, t1, h,
                       Math::Dot(f.ds, s0.pointA - f.as) > 0.0f, sa);
    if (a.crossed && b.crossed)
        AcceptNearer(search, a, b, f.ns);
    else if (a.crossed)
        sa.crossed ? AcceptNearer(search, a, sa, f.ns) : AcceptCandidate(search, a);
    else if (b.crossed)
        sb.crossed ? AcceptNearer(search, b, sb, f.ns) : AcceptCandidate(search, b);
    else if (sa.crossed && sb.crossed)
        AcceptNearer(search, sa, sb, f.ns);
    else if (sa.crossed)
        AcceptCandidate(search, sa);
    else if (sb.crossed)
        AcceptCandidate(search, sb);
}

void CircleAgainstStaticSegment(const DynamicObject& object, Search& search, const StaticSegmentFrame& f,
                                const Math::LineSegment2D& staticSegment, const Vector2D& c0, const Vector2D& c1,
                                float r, const Vector2D& localCentre, float t1, float h) {
    const Vector2D lead = c0 - f.ns * r;
    const Vector2D v = c1 - c0;
    const float len = Length(v);
    const Vector2D vh = Normalize(v);
    const Vector2D finalCentre = object.PoseAtTime(localCentre, 1.0f);
    Math::LineSegment2D overlap;
    bool ends = Math::Dot(f.ns, vh) > 0.0f;
    if (!ends) {
        Vector2D p;
        const ClassifyResult code = staticSegment.IntersectRay(Math::Ray2D(lead, vh), p, overlap);
        if (code == ClassifyResult::Intersecting) {
            const float d = Length(p - lead);
            if (d <= len) {
                search.found = true;
                search.Accept(Fraction(d, len), p, f.ns, Penetration(p, finalCentre - f.ns * r, f.ns));
            }
        } else if (code == ClassifyResult::Coincident) {
            const float dmin = std::min(Length(f.as - lead), Length(f.bs - lead));
            if (dmin <= len) {
                search.found = true;
                search.Accept(Fraction(dmin, len), lead, Normalize(c0 - lead), 0.0f);
            }
        } else {
            Vector2D q;
            if (staticSegment.IntersectRay(Math::Ray2D(lead, f.ns), q, overlap) == ClassifyResult::Intersecting &&
                search.TakeDeep(Length(lead - q), false)) {
                Vector2D foot;
                const float penetration = (finalCentre - f.ns * r).DistanceToLineThrough(f.as, f.ds, foot);
                search.Accept(0.0f, lead, f.ns, penetration);
            }
            ends = code == ClassifyResult::Disjoint;
        }
    }
    if (!ends) return;
    const Math::Circle2D start(c0, r);
    const Vector2D statics[2] = {f.as, f.bs};
    float ds[2] = {kNoCandidate, kNoCandidate};
    float lens[2] = {0.0f, 0.0f};
    Vector2D mhs[2];
    for (int j = 0; j < 2; ++j) {
        const Vector2D m = BackMotion(object, statics[j], t1, h);
        lens[j] = Length(m);
        mhs[j] = Normalize(m);
        if (Math::Dot(f.ns, mhs[j]) < 0.0f) continue;
        Vector2D points[2];
        if (Math::Ray2D(statics[j], mhs[j]).IntersectCircle(start, points) != ClassifyResult::Disjoint)
            ds[j] = Length(points[0] - statics[j]);
    }
    const int w = ds[1] <= ds[0] ? 1 : 0;
    const Vector2D& s = statics[w];
    if (lens[w] >= ds[w]) {
        const float tau = Fraction(ds[w], lens[w]);
        const Vector2D normal = Normalize(c0 + v * tau - s);
        const Vector2D e = finalCentre - normal * r;
        search.found = true;
        search.Accept(tau, s, normal, std::max(0.0f, Math::Dot(s - e, normal)));
        return;
    }
    if (Math::Dot(f.ns, -mhs[w]) > 0.0f) return;
    Vector2D points[2];
    if (Math::Ray2D(s, -mhs[w]).IntersectCircle(start, points) != ClassifyResult::OnePoint) return;
    if (!search.TakeDeep(Length(points[0] - s), false)) return;
    const Vector2D normal = Normalize(c0 - s);
    const Vector2D e = finalCentre - normal * r;
    search.Accept(0.0f, s, normal, std::max(0.0f, Math::Dot(s - e, normal)));
}

}  // namespace

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

float DistanceToSegment(const Vector2D& p, const Vector2D& a, const Vector2D& b) {
    const Vector2D ab = b - a;
    const float lengthSquared = Math::Dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(Math::Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length(p - (a + ab * t));
}

// Between two segments. Touching or nearly touching segments count as crossing (distance 0); a
// crossing missed through rounding lies near an end point, which the end distances then find.
float DistanceBetweenSegments(const Vector2D& a, const Vector2D& b, const Vector2D& c, const Vector2D& d) {
    const float c1 = Math::Cross(b - a, c - a);
    const float c2 = Math::Cross(b - a, d - a);
    const float c3 = Math::Cross(d - c, a - c);
    const float c4 = Math::Cross(d - c, b - c);
    if (((c1 <= 0.0f && c2 >= 0.0f) || (c1 >= 0.0f && c2 <= 0.0f)) &&
        ((c3 <= 0.0f && c4 >= 0.0f) || (c3 >= 0.0f && c4 <= 0.0f)))
        return 0.0f;
    return std::min({DistanceToSegment(a, c, d), DistanceToSegment(b, c, d), DistanceToSegment(c, a, b),
                     DistanceToSegment(d, a, b)});
}

bool Finite(const Vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// How far the object's last step carried it behind the segment's face (0 for a step away from it or
// along it): an object is met by a face it lies behind by as much (SearchStaticLineSegment).
float DynamicObject::Carried(const Math::LineSegment2D& segment) const {
    return std::max(0.0f, -Math::Dot(lastTravel_, Perp(Direction(segment))));
}

bool DynamicObject::StaticLineSegmentOutOfReach(const Math::LineSegment2D& segment) const {
    // Every shape point at a time t of the pass lies within `reach` of the centre's path G(t),
    // the segment from G0 to G1: placing turns about the centre and keeps distances to it.
    const Vector2D g0 = PositionAtTime(0.0f) + centerOffset_;
    const Vector2D g1 = PositionAtTime(1.0f) + centerOffset_;
    float reach = 0.0f;
    const int segments = LineSegmentCount(*this);
    for (int i = 0; i < segments; ++i) {
        // The first sub-step starts from the old-pose list, which the reach must hold as well.
        const Math::LineSegment2D& old = oldLineSegments_[static_cast<std::size_t>(i)];
        reach = std::max({reach, Length(old.pointA - g0), Length(old.pointB - g0)});
        if (const Math::LineSegment2D* local = variantLineSegments_[static_cast<std::size_t>(i)])
            reach = std::max({reach, Length(local->pointA - centerOffset_), Length(local->pointB - centerOffset_)});
    }
    const int circles = CircleCount(*this);
    for (int i = 0; i < circles; ++i) {
        const Math::Circle2D& old = oldCircles_[static_cast<std::size_t>(i)];
        reach = std::max(reach, Length(old.center - g0) + std::fabs(old.radius));
        if (const Math::Circle2D* local = variantCircles_[static_cast<std::size_t>(i)])
            reach = std::max(reach, Length(local->center - centerOffset_) + std::fabs(local->radius));
    }
    const Vector2D& a = segment.pointA;
    const Vector2D& b = segment.pointB;
    if (!Finite(g0) || !Finite(g1) || !Finite(a) || !Finite(b) || !std::isfinite(reach) ||
        !std::isfinite(collisionThickness_) || !std::isfinite(turn_) || !std::isfinite(oldOrientation_) ||
        !Finite(lastTravel_))
        return false;

    // Chords of the object's points over a sub-step lie within the reach of the path (it is
    // convex), and so does a point of the object carried along by the translation alone. What the
    // turn adds is the backward motion of a static end point p as if it were part of the object:
    // at most |turn h| |p - G|.
    const float h = 1.0f / static_cast<float>(subStepCount_);
    const float travel = Length(g1 - g0);
    const float farthest = std::max(Length(a - g0), Length(b - g0)) + travel + reach;
    // The sub-step ends' orientations are rounded separately: their difference may exceed turn h
    // by units in the last place of the orientation.
    const float turn =
        (std::fabs(turn_) * h + 1e-6f * (std::fabs(oldOrientation_) + std::fabs(turn_)) + 1e-6f) * kDegreesToRadians;
    const float motion = turn * farthest;
    // Rounding: a few units in the last place of every coordinate involved, and for the probes
    // that meet a circle from a static end point the quadratic's square-root loss.
    const float magnitude = std::max({std::fabs(g0.x), std::fabs(g0.y), std::fabs(g1.x), std::fabs(g1.y),
                                      std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    const float slack = 0.01f + 1e-5f * (magnitude + farthest) + 0.01f * motion;
    const float ends = 1e-3f * (farthest + motion) + slack;
    // A probe of a static end point that meets nothing still counts when its motion reaches
    // kNoCandidate: such motions are left to the search.
    if (!(travel * h + motion < 1.0e5f) || !(farthest < 1.0e7f)) return false;
    const float limit = reach + std::max(collisionThickness_, Carried(segment)) + motion;
    return DistanceBetweenSegments(a, b, g0, g1) > limit + slack && DistanceToSegment(a, g0, g1) > limit + ends &&
           DistanceToSegment(b, g0, g1) > limit + ends;
}

namespace {
// How far in front of a face, and how far off it over a pass, a body still rests on it.
constexpr float kRestingTouch = 0.05f;
// The faces a body lies on: turned from square to its pull by at most 45 degrees.
constexpr float kFloorNormalY = 0.70710678f;
// A record's normal within a hair of the face's own.
constexpr float kFaceOn = 0.9999f;
// A segment lies along a face when it turns from it by less than about half a degree.
constexpr float kAlong = 0.01f;
}  // namespace

void DynamicObject::TestStaticLineSegmentSwept(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex) {
    const Math::LineSegment2D* staticSegment = segment.GetLineSegmentValue();
    LNS_C* record = RecordBeingFilled(results_.lnsResults, results_.currentLNSNumber);
    if (!staticSegment || !record || subStepCount_ < 1) return;
    if (!StaticLineSegmentOutOfReach(*staticSegment)) {
        const std::int32_t before = results_.currentLNSNumber;
        SearchStaticLineSegment(segment, layerIndex);
        if (results_.currentLNSNumber == before) KeepRestingContact(segment, layerIndex);
        return;
    }
    // What a search without a contact leaves: an empty record in progress and the last sub-step.
    record->numberOfIntersectedPoints = 0;
    const float t1 = static_cast<float>(subStepCount_) * (1.0f / static_cast<float>(subStepCount_));
    stepPosition_ = PositionAtTime(t1);
    const int segments = LineSegmentCount(*this);
    for (int i = 0; i < segments; ++i)
        if (variantLineSegments_[static_cast<std::size_t>(i)]) PlaceStepLineSegment(*this, i, t1);
    const int circles = CircleCount(*this);
    for (int i = 0; i < circles; ++i)
        if (variantCircles_[static_cast<std::size_t>(i)]) PlaceStepCircle(*this, i, t1);
}

// A foot level with a step's top, or a hair below it after a step over a gap, is lifted by the
// floor on the step and not stopped by the step's face: the face's record goes where a record of
// this pass holds the body up at the face's top.
void DynamicObject::DropStepFacesUnderLifts() {
    constexpr float kSamePoint = 0.01f;
    const Vector2D up = Up();
    for (auto face = stepFaces_.rbegin(); face != stepFaces_.rend(); ++face) {
        const std::int32_t index = face->record;
        if (index < 0 || index >= results_.currentLNSNumber) continue;
        bool lifted = false;
        for (std::int32_t r = 0; r < results_.currentLNSNumber && !lifted; ++r) {
            if (r == index) continue;
            const LNS_C& other = results_.lnsResults[static_cast<std::size_t>(r)];
            const int points = std::min(other.numberOfIntersectedPoints, kMaxContactPoints);
            for (int k = 0; k < points && !lifted; ++k)
                lifted = Math::Dot(other.normal[k], up) >= kFloorNormalY &&
                         Length(other.contactPoint[k] - face->top) <= kSamePoint;
        }
        if (!lifted) continue;
        auto& records = results_.lnsResults;
        std::rotate(records.begin() + index, records.begin() + index + 1, records.begin() + results_.currentLNSNumber);
        --results_.currentLNSNumber;
    }
    stepFaces_.clear();
}

// What a body keeps touching from one pass to the next: the one rule.
//
// A pass reports what the body's shapes meet as they move, and a touch that goes on is not always
// met again. The push out of a face in one frame (or the hair a held correction leaves) lifts a
// body resting on it off the face by a little in the next, and a swept test gives nothing to a
// body moving away from a face; two bodies the correction pushed a hair into each other are met by
// no sweep at all. In such a pass whatever lands on the body, or presses it, would find nothing
// holding it: a pile is driven into its floor, a body falls through the walker it rests on. So
// what the last pass gave the body a record with goes on in this one, where this pass's test meets
// nothing new there, with nothing to push out (depth 0):
// - a static face, while it bears the body: met face on (a corner met last pass is left to the
//   sweep); looking against the body's pull, whichever way its gravity goes (a wall or a ceiling
//   it meets is met by the sweep, and a touch kept with a wall would hold up by friction a body
//   meant to slide down it); under the middle of the body's bounding rectangle, or, where the body
//   hangs over the face's end with its middle beyond, under a quarter of its breadth or more (a
//   body without thickness on a sliver of the end is let go, and slides off it:
//   CollisionLayer::SlideOffFaceEnd), or under any of a body with a thickness, whose own motion
//   decides where it stands (a walker still at the edge of a drop stands there); the body at rest
//   or moved by no more than a hair (one on its way anywhere is swept), and put down since
//   the last pass no further than a push out of the face could carry it (its thickness, or as deep
//   as it was inside the face: one put down far, a teleport, met its faces somewhere else). The
//   record is made where its segments along the face, or on a slope its lower corner, still touch
//   it (KeepRestingContact).
// - another body, while the two are still inside each other at the start of this pass and at its
//   end, even where this pass moves them apart: a heavy body resting on a walker sinks into it by
//   a hair, and the walker, pulled harder, moves away from it towards the floor that stops it
//   (Geometric::OfferDeepOverlap measures the overlap).
// - a face of another body that the body rests on as on a static floor, within the same limits
//   but with its middle over the face (one hanging over the other's corner falls off it), the
//   other body at rest too (or moved by no more than a hair, and not put down far): a segment
//   of the body lying along the face and looking into it, on it, a hair in front of it or less
//   than its thickness behind it, gets a contact where it lies over the face, as deep as it lies
//   behind it (Geometric::OfferRestingFloor), even in a pass in which neither moved. A body the
//   push out lifted a hair off the one below it, met by no sweep, would otherwise fall a step into
//   it and bounce, and a pile would never rest; a heavy one would sink into a light one below.
// What ended the last step behind a face it came to from its open side, by less than its
// thickness or than the step carried it, is met by that face's sweep as deep as it went
// (SearchStaticLineSegment): a walker stopped at a ladder's foot a rounding below the floor, or
// pushed a hair into it by a body landing on him, stands on it again. Two bodies the rebound has
// opened a gap between are held together by the physics engine while another contact presses them
// that way (PhysicsEngine::CarryContacts); the engine matches the contacts made from these
// records with the last step's only to start its solve from their impulses and to tell a touch
// that goes on from an impact.
bool DynamicObject::TouchGoesOn(const DynamicObject& other) const {
    return MetInLastPass(other.slotIndex_) || other.MetInLastPass(slotIndex_);
}

bool DynamicObject::TouchGoesOn(CollisionObjectId partner, const Math::LineSegment2D& face) const {
    const auto met = std::find_if(lastTouches_.begin(), lastTouches_.end(),
                                  [&](const MetTouch& touch) { return touch.face && touch.id == partner; });
    if (met == lastTouches_.end() || !(Math::Dot(met->normal, FrontNormal(face)) >= kFaceOn)) return false;
    return RestsOnFloor(face, met->depth, true);
}

bool DynamicObject::TouchGoesOn(const DynamicObject& below, const Math::LineSegment2D& face,
                                const Math::LineSegment2D& own) const {
    if (!TouchGoesOn(below)) return false;
    // As deep as either was inside the other: the push out of it may carry either that far.
    float depth = 0.0f;
    for (const MetTouch* met : {MetBody(below.slotIndex_), below.MetBody(slotIndex_)})
        if (met) depth = std::max(depth, met->depth);
    if (!RestsOnFloor(face, depth, false)) return false;
    // The face carries the body only while it too is at rest and was not put elsewhere.
    if (!(Length(below.displacement_) <= kRestingTouch)) return false;
    if (!(Length(below.oldPosition_ - below.committedPosition_) <=
          std::max({below.collisionThickness_, kRestingTouch, depth + kRestingTouch})))
        return false;
    // The body's segment lies along the face, looking into it, on it or within a hair in front of
    // it where the pass starts and where it ends.
    const Vector2D n = FrontNormal(face);
    if (!(std::fabs(Math::Dot(Direction(own), n)) <= kAlong) || !(Math::Dot(FrontNormal(own), n) < 0.0f)) return false;
    const float behind = std::max(collisionThickness_, kRestingTouch);
    const float moved = Math::Dot(displacement_ - below.displacement_, n);
    for (const Vector2D& p : {own.pointA, own.pointB}) {
        const float distance = Math::Dot(p - face.pointA, n);
        if (distance > kRestingTouch || distance < -behind || distance + moved > kRestingTouch ||
            distance + moved < -behind)
            return false;
    }
    return true;
}

bool DynamicObject::RestsOnFloor(const Math::LineSegment2D& face, float depth, bool pastEnd) const {
    const Vector2D n = FrontNormal(face);
    if (!(Math::Dot(n, down_) <= -kFloorNormalY)) return false;
    if (!(Length(displacement_) <= kRestingTouch)) return false;
    const Vector2D along = face.pointB - face.pointA;
    const float length = Length(along);
    if (!(length > 0.0f)) return false;
    const Vector2D d = along * (1.0f / length);
    const Vector2D centre((oldBoundingRectangle_.left + oldBoundingRectangle_.right) * 0.5f,
                          (oldBoundingRectangle_.top + oldBoundingRectangle_.bottom) * 0.5f);
    const float middle = Math::Dot(centre - face.pointA, d);
    if (!(middle >= 0.0f && middle <= length) && !pastEnd) return false;
    if (!(middle >= 0.0f && middle <= length) && !(collisionThickness_ > 0.0f)) {
        // Its middle beyond the face's end: how much of its breadth along the face lies over it.
        float from = middle, to = middle;
        for (const float x : {oldBoundingRectangle_.left, oldBoundingRectangle_.right}) {
            for (const float y : {oldBoundingRectangle_.bottom, oldBoundingRectangle_.top}) {
                const float t = Math::Dot(Vector2D(x, y) - face.pointA, d);
                from = std::min(from, t);
                to = std::max(to, t);
            }
        }
        if (!(std::min(to, length) - std::max(from, 0.0f) >= (to - from) * kFaceEndSliver)) return false;
    }
    const float behind = std::max(collisionThickness_, kRestingTouch);
    return Length(oldPosition_ - committedPosition_) <= std::max(behind, depth + kRestingTouch);
}

bool DynamicObject::KeepRestingContact(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex) {
    const Math::LineSegment2D* face = segment.GetLineSegmentValue();
    LNS_C* record = RecordBeingFilled(results_.lnsResults, results_.currentLNSNumber);
    if (!face || !record) return false;
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(kStaticLineSegmentBase) + segment.GetSerialId());
    if (!TouchGoesOn(PackCollisionId(value, layerIndex, segment.GetZCollisionValue()), *face)) return false;
    const Vector2D n = FrontNormal(*face);
    const float moved = Math::Dot(displacement_, n);
    const Vector2D along = face->pointB - face->pointA;
    const float length = Length(along);
    const Vector2D d = along * (1.0f / length);
    const float slid = Math::Dot(displacement_, d);
    const float behind = std::max(collisionThickness_, kRestingTouch);
    record->numberOfIntersectedPoints = 0;
    const int segments = LineSegmentCount(*this);
    for (int i = 0; i < segments; ++i) {
        const Math::LineSegment2D& own = oldLineSegments_[static_cast<std::size_t>(i)];
        // Only its segments that lie along the face, and on a face turned from its own the
        // deepest end of a segment facing it (a box's corner on a slope): a side that stands on
        // a level face by an end holds nothing, and its user id is not that of a segment the face
        // touches.
        const bool lies = std::fabs(Math::Dot(Direction(own), n)) <= kAlong;
        if (!lies && !(Math::Dot(FrontNormal(own), n) < -kAlong)) continue;
        for (const Vector2D& p : {own.pointA, own.pointB}) {
            const Vector2D& other = p == own.pointA ? own.pointB : own.pointA;
            if (!lies && !(Math::Dot(other - p, n) > 0.0f)) continue;
            const float distance = Math::Dot(p - face->pointA, n);
            const float t = Math::Dot(p - face->pointA, d);
            // Both where it was and where it is now: a body put down far behind the face is not on it.
            if (distance > kRestingTouch || distance < -behind || distance + moved < -behind || t < 0.0f ||
                t > length || t + slid < 0.0f || t + slid > length)
                continue;
            const Vector2D onFace = p - n * distance;
            // A corner two of its segments share is one point.
            bool seen = false;
            for (int k = 0; k < record->numberOfIntersectedPoints; ++k) seen = seen || record->contactPoint[k] == onFace;
            if (seen) continue;
            Append(*record, 1, &onFace, n, true, LineSegmentUserId(*this, i));
        }
    }
    if (record->numberOfIntersectedPoints == 0) return false;
    FinishStatic(*this, *record, segment, kStaticLineSegmentBase, layerIndex, 0.0f);
    results_.NextLineSegmentResult();
    return true;
}

void DynamicObject::SearchStaticLineSegment(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex) {
    const Math::LineSegment2D* staticSegment = segment.GetLineSegmentValue();
    LNS_C* record = RecordBeingFilled(results_.lnsResults, results_.currentLNSNumber);
    if (!staticSegment || !record || subStepCount_ < 1) return;
    StaticSegmentFrame f;
    f.as = staticSegment->pointA;
    f.bs = staticSegment->pointB;
    f.ds = Direction(*staticSegment);
    f.ns = Perp(f.ds);
    Search search(*record, collisionThickness_);
    // A step that carried the object behind the face from its open side (its own motion, a push
    // out of another face or body, a script's move) leaves it met by the face as deep as it went:
    // one that started the step on the face ends it just as deep, give or take rounding.
    const float carried = Carried(*staticSegment);
    const bool openSide = Math::Dot(PositionAtTime(0.0f) + centerOffset_ - f.as, f.ns) > 0.0f;
    if (openSide && carried > 0.0f && carried + 2.0f * kLevelTolerance > search.behind) {
        search.behind = carried + 2.0f * kLevelTolerance;
        search.deepLimit = search.behind;
    }
    const int n = subStepCount_;
    const float h = 1.0f / static_cast<float>(n);
    const int segments = LineSegmentCount(*this);
    const int circles = CircleCount(*this);
    for (int k = 1; k <= n; ++k) {
        const float t0 = static_cast<float>(k - 1) * h;
        const float t1 = static_cast<float>(k) * h;
        stepPosition_ = PositionAtTime(t1);
        search.ownIsSegment = true;
        for (int i = 0; i < segments; ++i) {
            const Math::LineSegment2D* local = variantLineSegments_[static_cast<std::size_t>(i)];
            if (!local) continue;
            const Math::LineSegment2D s0 = LineSegmentAt(*this, i, static_cast<float>(k), t0);
            const Math::LineSegment2D s1 = PlaceStepLineSegment(*this, i, t1);
            search.ownUserId = LineSegmentUserId(*this, i);
            SegmentAgainstStaticSegment(*this, search, f, *staticSegment, s0, s1, *local, t0, t1, h);
        }
        search.ownIsSegment = false;
        for (int i = 0; i < circles; ++i) {
            const Math::Circle2D* variant = variantCircles_[static_cast<std::size_t>(i)];
            if (!variant) continue;
            const Vector2D c0 = CircleCentreAt(*this, i, static_cast<float>(k), t0);
            const Math::Circle2D c1 = PlaceStepCircle(*this, i, t1);
            search.ownUserId = CircleUserId(*this, i);
            CircleAgainstStaticSegment(*this, search, f, *staticSegment, c0, c1.center, variant->radius,
                                       variant->center, t1, h);
        }
        if (search.found) {
            Vector2D top;
            if (StepFaceUnderFoot(*staticSegment, top))
                stepFaces_.push_back({results_.currentLNSNumber, top});
            FinishStatic(*this, *record, segment, kStaticLineSegmentBase, layerIndex,
                         static_cast<float>(k - 1) * h + search.best * h);
            results_.NextLineSegmentResult();
            return;
        }
    }
}

// A wall whose top lies less than the thickness above the body's lowest point, met while the body
// moves into its face or lies behind it (ClimbsStep, over the whole pass): the face of a step, which
// the foot presses into a little below the top, as the thickness takes it. What lies on top decides
// (DropStepFacesUnderLifts): where the floor there lifts the body on to the step, the face does not
// stop it; where the floor's edge is a wall too (a step as high as the thickness), both stop it.
bool DynamicObject::StepFaceUnderFoot(const Math::LineSegment2D& wall, Vector2D& topEnd) const {
    const Vector2D up = Up();
    topEnd = Math::Dot(wall.pointA - wall.pointB, up) > 0.0f ? wall.pointA : wall.pointB;
    const float top = Math::Dot(topEnd, up);
    float lowestThen = 0.0f, lowestNow = 0.0f, highest = 0.0f;
    if (!ExtentAtTime(up, 0.0f, lowestThen, highest) || !ExtentAtTime(up, 1.0f, lowestNow, highest)) return false;
    // A body reaching behind the face at the pass's start came into it as far, whichever way it
    // moves now: one standing still across the face's top, with its foot on the floor beyond, stands
    // on the step as one walked on to it does.
    const Vector2D n = Perp(Direction(wall));
    float nearest = 0.0f, farthest = 0.0f;
    if (!ExtentAtTime(n, 0.0f, nearest, farthest)) return false;
    const float behind = std::max(0.0f, Math::Dot(wall.pointA, n) - nearest);
    return ClimbsStep(n, PositionAtTime(1.0f) - PositionAtTime(0.0f) - n * behind, top - lowestNow,
                      std::max(top - lowestThen, top - lowestNow));
}

Vector2D DynamicObject::Up() const {
    // Divided by its length, a pull along an axis gives that axis exactly.
    const float length = std::sqrt(down_.x * down_.x + down_.y * down_.y);
    if (!(length > 0.0f) || !std::isfinite(length)) return Vector2D(0.0f, 1.0f);
    return Vector2D(-down_.x / length, -down_.y / length);
}

bool DynamicObject::ClimbsStep(const Vector2D& normal, const Vector2D& motion, float rise, float highest) const {
    if (!(collisionThickness_ > 0.0f)) return false;
    if (!(std::fabs(Math::Dot(normal, Up())) < kFloorNormalY)) return false;
    if (!(Math::Dot(motion, normal) < 0.0f)) return false;
    // As high as the thickness is a wall however the sub-steps fall, or the rounding of where they
    // put the face's ends: within the tolerance of two crossings taken as one.
    const float limit = collisionThickness_ - kLevelTolerance;
    return rise >= -kLevelTolerance && rise < limit && highest < limit;
}

}  // namespace Collision2D
