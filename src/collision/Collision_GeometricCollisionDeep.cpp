// Two bodies already inside each other when the pass starts. The swept tests look for the moment
// two outlines meet and, past that moment, accept an end point behind a face only within the
// side's collision thickness; a body with thickness 0 or one sunk deeper than its thickness in
// one frame (a heavy box falling onto a walker) is then met by nothing, and the pair stays
// inside each other for good. Where both bodies are closed convex outlines the overlap is
// unambiguous: the face of least penetration of either outline separates them, and the pair gets a
// contact along it that the physics can push out.
#include <algorithm>
#include <cmath>
#include <vector>

#include "collision/Collision_GeometricCollision.h"

namespace Collision2D {
namespace Geometric {

namespace {

// Points of one outline closer than this are one corner; a corner this far in front of a face of
// its own outline still counts as on it.
constexpr float kCornerTolerance = 0.01f;
// A contact whose normal lies within 45 degrees of a face's holds the body along that face.
constexpr float kAlongFace = 0.70710678f;

struct Outline {
    std::vector<Math::LineSegment2D> start;   // at the previous pose
    std::vector<Math::LineSegment2D> end;     // at the current pose
    std::vector<std::int32_t> ids;
};

bool SamePoint(const Math::Vector2D& a, const Math::Vector2D& b) {
    return std::fabs(a.x - b.x) <= kCornerTolerance && std::fabs(a.y - b.y) <= kCornerTolerance;
}

bool HasLength(const Math::LineSegment2D& segment) { return !SamePoint(segment.pointA, segment.pointB); }

// The object's segments, when they close around it as a convex outline with their fronts outward:
// every end point shared by another segment, and every corner on or behind every face.
bool ConvexOutline(const DynamicObject& object, Outline& outline) {
    const int count = LineSegmentCount(object);
    if (count < 3) return false;
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Math::LineSegment2D& old = object.GetOldLineSegments()[index];
        if (!HasLength(old)) return false;
        outline.start.push_back(old);
        const Math::LineSegment2D* variant = object.GetVariantLineSegments()[index];
        outline.end.push_back(variant ? Math::LineSegment2D(object.PoseAtTime(variant->pointA, 1.0f),
                                                            object.PoseAtTime(variant->pointB, 1.0f))
                                      : old);
        outline.ids.push_back(LineSegmentUserId(object, i));
    }
    const std::vector<Math::LineSegment2D>& segments = outline.start;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (const Math::Vector2D* corner : {&segments[i].pointA, &segments[i].pointB}) {
            bool shared = false;
            for (std::size_t j = 0; j < segments.size() && !shared; ++j)
                shared = j != i && (SamePoint(*corner, segments[j].pointA) || SamePoint(*corner, segments[j].pointB));
            if (!shared) return false;
            for (const Math::LineSegment2D& face : segments)
                if (Math::Dot(FrontNormal(face), *corner - face.pointA) > kCornerTolerance) return false;
        }
    }
    return true;
}

// How far the corners of `incident` reach in front of the face (negative: its deepest corner lies
// that far behind it).
float Separation(const Math::LineSegment2D& face, const std::vector<Math::LineSegment2D>& incident) {
    const Math::Vector2D normal = FrontNormal(face);
    float least = kFar;
    for (const Math::LineSegment2D& segment : incident)
        least = std::min({least, Math::Dot(normal, segment.pointA - face.pointA),
                          Math::Dot(normal, segment.pointB - face.pointA)});
    return least;
}

// Whether some face of either outline separates the two at the end of the pass.
bool ApartAtEnd(const Outline& a, const Outline& b) {
    for (const Math::LineSegment2D& face : a.end)
        if (Separation(face, b.end) >= 0.0f) return true;
    for (const Math::LineSegment2D& face : b.end)
        if (Separation(face, a.end) >= 0.0f) return true;
    return false;
}

struct Face {
    bool found = false;
    bool owners = false;   // a face of the record's owner (else of its partner)
    std::size_t index = 0;
    float separation = 0.0f;
};

// The face of `reference` with the least penetration by `incident`; false when a face of it
// separates the two (touching counts as apart).
bool LeastPenetration(const Outline& reference, const Outline& incident, bool owners, Face& best) {
    for (std::size_t i = 0; i < reference.start.size(); ++i) {
        const float separation = Separation(reference.start[i], incident.start);
        if (separation >= 0.0f) return false;
        if (!best.found || separation > best.separation) best = Face{true, owners, i, separation};
    }
    return true;
}

// The segment of `incident` whose front looks most against `normal`: the one that meets the face.
std::size_t FacingSegment(const Outline& incident, const Math::Vector2D& normal) {
    std::size_t facing = 0;
    float most = kFar;
    for (std::size_t i = 0; i < incident.start.size(); ++i) {
        const float along = Math::Dot(FrontNormal(incident.start[i]), normal);
        if (along < most) {
            most = along;
            facing = i;
        }
    }
    return facing;
}

// The two outlines and the face of either that the other reaches least deep at the start of the
// pass; false when either is no closed convex outline or they do not overlap.
bool OverlapAtStart(const DynamicObject& owner, const DynamicObject& partner, Outline& mine, Outline& theirs,
                    Face& face) {
    if (!ConvexOutline(owner, mine) || !ConvexOutline(partner, theirs)) return false;
    // The partner's faces first: on a tie the contact lies on the partner's surface, as the
    // swept tests put it.
    return LeastPenetration(theirs, mine, false, face) && LeastPenetration(mine, theirs, true, face);
}

// From the partner's surface towards the owner.
Math::Vector2D OwnerNormal(const Outline& mine, const Outline& theirs, const Face& face) {
    const Math::Vector2D normal = FrontNormal((face.owners ? mine : theirs).start[face.index]);
    return face.owners ? -normal : normal;
}

// Whether any committed point of the record (its normal and depth) passes `test`.
template <class Test>
bool AnyPoint(const DGEO_C& record, const Test& test) {
    const auto count = [](std::int32_t committed, std::size_t size) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(committed, 0, static_cast<std::int64_t>(size)));
    };
    const auto any = [&test](const ShapeContact_C& entry) {
        const std::int32_t points = std::clamp(entry.numberOfIntersectedPoints, 0, kMaxContactPoints);
        for (std::int32_t k = 0; k < points; ++k)
            if (test(entry.normal[k], entry.pointPenetration[k])) return true;
        return false;
    };
    for (std::size_t e = 0; e < count(record.currentLineSegmentsNumber, record.lineSegments.size()); ++e)
        if (any(record.lineSegments[e])) return true;
    for (std::size_t e = 0; e < count(record.currentCirclesNumber, record.circles.size()); ++e)
        if (any(record.circles[e])) return true;
    return false;
}

}  // namespace

bool CrossesOverlapFace(const DynamicObject& owner, const DynamicObject& partner, const DGEO_C& record) {
    Outline mine, theirs;
    Face face;
    if (!OverlapAtStart(owner, partner, mine, theirs, face)) return false;
    const Math::Vector2D normal = OwnerNormal(mine, theirs, face);
    return !AnyPoint(record, [&normal](const Math::Vector2D& n, float) { return Math::Dot(n, normal) > kAlongFace; });
}

bool HoldsNothing(const DGEO_C& record) {
    return !AnyPoint(record, [](const Math::Vector2D&, float depth) { return depth > kCornerTolerance; });
}

bool OfferDeepOverlap(DynamicObject& owner, DynamicObject& partner, bool metBefore) {
    Outline mine, theirs;
    Face face;
    if (!OverlapAtStart(owner, partner, mine, theirs, face)) return false;
    // A body moved right through the other (put elsewhere) leaves nothing to push out.
    if (ApartAtEnd(mine, theirs)) return false;
    const Outline& reference = face.owners ? mine : theirs;
    const Outline& incident = face.owners ? theirs : mine;
    const Math::LineSegment2D& at = reference.start[face.index];
    const Math::Vector2D normal = FrontNormal(at);

    // The points: the stretch of the face the incident outline lies over.
    const Math::Vector2D along = Direction(at);
    const float length = Math::Dot(along, at.pointB - at.pointA);
    float low = kFar, high = -kFar;
    for (const Math::LineSegment2D& segment : incident.start)
        for (const Math::Vector2D* corner : {&segment.pointA, &segment.pointB}) {
            const float t = Math::Dot(along, *corner - at.pointA);
            low = std::min(low, t);
            high = std::max(high, t);
        }
    low = std::clamp(low, 0.0f, length);
    high = std::clamp(high, 0.0f, length);

    // A pair sinking further into each other during the pass is stopped, and only by what it
    // sank in this pass: pushing out the whole overlap at once would drive a light body through
    // the face it stands on. A pair that overlaps by design (a body and a zone that moves with it)
    // never met, and needs nothing. But a pair that met and is still inside each other keeps its
    // contact even where this pass moves them apart: a heavy body resting on a walker on the floor
    // sinks into it by a hair, and the next pass, in which the walker moves down faster than it (its
    // gravity is the greater) towards the floor that stops it, must not let it fall freely.
    float depth = -Separation(reference.end[face.index], incident.end) + face.separation;
    if (depth <= kCornerTolerance) {
        if (!metBefore) return false;
        depth = 0.0f;
    }

    const std::size_t facing = FacingSegment(incident, normal);
    const std::int32_t ownId = face.owners ? mine.ids[face.index] : mine.ids[facing];
    const std::int32_t partnerId = face.owners ? theirs.ids[facing] : theirs.ids[face.index];
    Contact contact = MakeContact(ShapeKind::LineSegment, partnerId, ShapeKind::LineSegment, ownId);
    contact.pointCount = high - low > kCornerTolerance ? 2 : 1;
    contact.points[0] = at.pointA + along * low;
    contact.points[1] = at.pointA + along * high;
    // From the partner's surface towards the owner.
    contact.normal = face.owners ? -normal : normal;
    contact.penetration = depth;

    // Nothing of this pair was kept in either record in progress.
    DGEO_C& record = RecordInProgress(owner);
    DGEO_C& other = RecordInProgress(partner);
    record.currentLineSegmentsNumber = record.currentCirclesNumber = 0;
    other.currentLineSegmentsNumber = other.currentCirclesNumber = 0;
    ShapeContact_C& entry = EntryInProgress(record, ShapeKind::LineSegment);
    WriteEntry(entry, contact);
    const ShapeKind list = MirrorEntry(entry, ShapeKind::LineSegment, ShapeKind::LineSegment, other);
    CommitEntry(record, ShapeKind::LineSegment);
    CommitEntry(other, list);
    return true;
}

bool OfferRestingFloor(DynamicObject& owner, DynamicObject& partner) {
    bool any = false;
    for (const bool ownerOnTop : {true, false}) {
        const DynamicObject& upper = ownerOnTop ? owner : partner;
        const DynamicObject& lower = ownerOnTop ? partner : owner;
        const int faces = LineSegmentCount(lower);
        const int segments = LineSegmentCount(upper);
        for (int j = 0; j < faces; ++j) {
            const Math::LineSegment2D& face = lower.GetOldLineSegments()[static_cast<std::size_t>(j)];
            if (!HasLength(face)) continue;
            const Math::Vector2D along = Direction(face);
            const float length = Math::Dot(along, face.pointB - face.pointA);
            for (int i = 0; i < segments; ++i) {
                const Math::LineSegment2D& own = upper.GetOldLineSegments()[static_cast<std::size_t>(i)];
                if (!HasLength(own) || !upper.TouchGoesOn(lower, face, own)) continue;
                // The points: the stretch of the face the segment lies over.
                const float a = Math::Dot(along, own.pointA - face.pointA);
                const float b = Math::Dot(along, own.pointB - face.pointA);
                const float low = std::clamp(std::min(a, b), 0.0f, length);
                const float high = std::clamp(std::max(a, b), 0.0f, length);
                if (std::max(a, b) < 0.0f || std::min(a, b) > length) continue;
                if (!any) {
                    // Nothing of this pair was kept in either record in progress.
                    DGEO_C& record = RecordInProgress(owner);
                    DGEO_C& other = RecordInProgress(partner);
                    record.currentLineSegmentsNumber = record.currentCirclesNumber = 0;
                    other.currentLineSegmentsNumber = other.currentCirclesNumber = 0;
                }
                const std::int32_t upperId = LineSegmentUserId(upper, i);
                const std::int32_t lowerId = LineSegmentUserId(lower, j);
                Contact contact = MakeContact(ShapeKind::LineSegment, ownerOnTop ? lowerId : upperId,
                                              ShapeKind::LineSegment, ownerOnTop ? upperId : lowerId);
                contact.pointCount = high - low > kCornerTolerance ? 2 : 1;
                contact.points[0] = face.pointA + along * low;
                contact.points[1] = face.pointA + along * high;
                // From the partner's surface towards the owner.
                contact.normal = ownerOnTop ? FrontNormal(face) : -FrontNormal(face);
                // As deep as the segment lies behind the face at the end of the pass, if at all.
                const Math::Vector2D n = FrontNormal(face);
                const float moved = Math::Dot(upper.GetDisplacement() - lower.GetDisplacement(), n);
                contact.penetration = std::max({0.0f, -(Math::Dot(own.pointA - face.pointA, n) + moved),
                                                -(Math::Dot(own.pointB - face.pointA, n) + moved)});
                DGEO_C& record = RecordInProgress(owner);
                ShapeContact_C& entry = EntryInProgress(record, ShapeKind::LineSegment);
                WriteEntry(entry, contact);
                const ShapeKind list =
                    MirrorEntry(entry, ShapeKind::LineSegment, ShapeKind::LineSegment, RecordInProgress(partner));
                CommitEntry(record, ShapeKind::LineSegment);
                CommitEntry(RecordInProgress(partner), list);
                any = true;
            }
        }
    }
    return any;
}

}  // namespace Geometric
}  // namespace Collision2D
