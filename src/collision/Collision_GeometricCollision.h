#pragma once
// What the geometry pair tests of two dynamic objects share: where an object's shapes lie at a
// time of the pass, how a point of one object moves over a sub-step, the contact a test found, and
// the side of a test that records it (its fraction, flags and overlap bound) into the owner's
// geometry result in progress, mirrored into the partner's so that both records hold the contact.
//
// A contact entry goes into the list named by the partner's shape (a contact with the partner's
// circle into `circles`) and keeps the owner's own shape id in the field named by the owner's
// shape. Normals point from the partner's surface towards the record's owner.
#include <cstdint>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Results.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Common.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

namespace Collision2D {
namespace Geometric {

enum class ShapeKind { LineSegment, Circle };

// A motion shorter than this cannot be normalised: probes along it are skipped, so that no
// fraction ever divides by a zero length.
constexpr float kMinimumMotion = Math::Epsilon;
// The distance of an end point for which no contact was found.
constexpr float kFar = 2000000.0f;
// Two sweeps whose distances differ by at most this reach the partner together.
constexpr float kTogether = 0.0005f;

struct Contact {
    int pointCount = 1;
    Math::Vector2D points[2];
    Math::Vector2D normal;
    float penetration = 0.0f;
    ShapeKind partnerKind = ShapeKind::LineSegment;
    std::int32_t partnerUserId = 0;
    ShapeKind ownKind = ShapeKind::LineSegment;
    std::int32_t ownUserId = 0;
};

inline Contact MakeContact(ShapeKind partnerKind, std::int32_t partnerUserId, ShapeKind ownKind,
                           std::int32_t ownUserId) {
    Contact contact;
    contact.partnerKind = partnerKind;
    contact.partnerUserId = partnerUserId;
    contact.ownKind = ownKind;
    contact.ownUserId = ownUserId;
    return contact;
}

// How a point of an object moves over one sub-step; `direction` is unit when `usable`.
struct Motion {
    Math::Vector2D vector;
    float length = 0.0f;
    Math::Vector2D direction;
    bool usable = false;
};

Motion MotionOf(const Math::Vector2D& vector);

// Shapes of an object that the tests walk: the current frame's, as far as every list reaches.
int LineSegmentCount(const DynamicObject& object);
int CircleCount(const DynamicObject& object);
std::int32_t LineSegmentUserId(const DynamicObject& object, int index);
std::int32_t CircleUserId(const DynamicObject& object, int index);

// A shape at time t of the pass: the old-pose world shape in sub-step 1 (k exactly 1), else the
// variant shape placed by PoseAtTime.
Math::LineSegment2D LineSegmentAt(const DynamicObject& object, int index, float k, float t);
Math::Vector2D CircleCentreAt(const DynamicObject& object, int index, float k, float t);
// The shape at the end of the sub-step (t1), also written into the object's step list. A step
// circle takes the current variant's radius.
Math::LineSegment2D PlaceStepLineSegment(DynamicObject& object, int index, float t1);
Math::Circle2D PlaceStepCircle(DynamicObject& object, int index, float t1);

// (-d.y, d.x) for d the segment's direction, normalised (a degenerate segment gives (0, 0)).
Math::Vector2D FrontNormal(const Math::LineSegment2D& segment);
Math::Vector2D Direction(const Math::LineSegment2D& segment);
Math::Vector2D Normalize(Math::Vector2D vector);

// Corners. A body flush against a face meets the corner at that face's end with a corner of its
// own as it slides past: the two segments touch where an end of each meets, and nowhere else.
// Such a touch holds nothing; only segments that run across, or along, each other from there do.
// `ownFar` and `otherFar` run from the shared end to each segment's other end.
//
// The direction from `end` to the other end of `segment`, when `end` is exactly one of its ends.
bool FarEndFrom(const Math::LineSegment2D& segment, const Math::Vector2D& end, Math::Vector2D& far);
// Whether `motion` (of the first segment's object against the other's) takes two segments that
// share an end apart or past each other, rather than across or along each other.
bool GrazesCorner(const Math::Vector2D& ownFar, const Math::Vector2D& otherFar, const Math::Vector2D& motion);
// Whether a segment whose end lies on the edge of the strip behind another's face (where that face
// ends) lies beside that other rather than over it, and `motion` (its own, against the other) does
// not carry it in: no overlap at all. `ownFar` runs from its end to its other end, `otherFar` from
// the other's end at that edge to the other's far end. (Feet pushing into a step's edge a little
// below its top do come over it as they go: the thickness lifts them onto it.)
inline bool SideBySide(const Math::Vector2D& ownFar, const Math::Vector2D& otherFar, const Math::Vector2D& motion) {
    return Math::Dot(ownFar, otherFar) <= 0.0f && Math::Dot(motion, otherFar) <= 0.0f;
}

// Distance from `point` to the line through `through` along `direction`, with the foot; false
// (nothing written) when the direction is zero.
bool DistanceToLine(const Math::Vector2D& point, const Math::Vector2D& through, const Math::Vector2D& direction,
                    float& distance, Math::Vector2D& foot);

// Where the material point of `object` that lies at `point` at the end of the sub-step was at its
// start, as a motion from the point (the way back over one step of the pass).
Motion BackOverStep(const DynamicObject& object, const Math::Vector2D& point, float step);
// Where that point will be at the end of the pass: `remaining` of the pass after the sub-step.
Math::Vector2D CarryFromStepPosition(const DynamicObject& object, const Math::Vector2D& point, float remaining);
// A point of the object at time `from` (reference point `reference`) carried `span` further on.
Math::Vector2D Carry(const DynamicObject& object, const Math::Vector2D& reference, const Math::Vector2D& point,
                     float span);

DGEO_C& RecordInProgress(DynamicObject& object);
ShapeContact_C& EntryInProgress(DGEO_C& record, ShapeKind list);
void CommitEntry(DGEO_C& record, ShapeKind list);
void WriteEntry(ShapeContact_C& entry, const Contact& contact);
// Writes the mirror of `source` (in its owner's list `sourceList`, made by the owner's shape of
// kind `sourceOwnKind`) into the receiver's entry in progress of the list `sourceOwnKind`: same
// points, negated normals, same penetration, user ids exchanged. Returns that list.
ShapeKind MirrorEntry(const ShapeContact_C& source, ShapeKind sourceList, ShapeKind sourceOwnKind, DGEO_C& receiver);

// One side of a test call: the record it writes, the fraction and the hit flag it shares with
// the rest of the sub-step, and what this call did on it.
class Side {
public:
    Side(DynamicObject& owner, float& fraction, bool& hit, float overlapBound)
        : owner_(owner), fraction_(fraction), hit_(hit), bound_(overlapBound) {}

    // A contact at fraction f of the sub-step: later than the stored fraction it is dropped; an
    // earlier one empties both lists of the record first (also what earlier tests of the sub-step
    // kept); an equal one is added beside the entry this call wrote (committed first).
    void Offer(float f, const Contact& contact);
    // A contact at fraction 1 that is never dropped: after an earlier contact it is added to it.
    void OfferAlways(const Contact& contact);
    // A contact that exists at the start of the sub-step: it counts only when shallower than the
    // bound (or as deep, when `inclusive`), and then becomes the bound; it runs at fraction 0.
    void OfferOverlap(float depth, bool inclusive, const Contact& contact);

    DynamicObject& Owner() const { return owner_; }
    DGEO_C& Record() const { return RecordInProgress(owner_); }
    float& Fraction() const { return fraction_; }
    bool& Hit() const { return hit_; }
    bool Wrote() const { return wrote_; }
    ShapeKind WroteList() const { return wroteList_; }
    ShapeKind WroteOwnKind() const { return wroteOwnKind_; }
    bool Approached() const { return approached_; }
    void Approach() { approached_ = true; }

private:
    void Write(const Contact& contact);

    DynamicObject& owner_;
    float& fraction_;
    bool& hit_;
    float bound_;
    bool approached_ = false;
    bool wrote_ = false;
    ShapeKind wroteList_ = ShapeKind::LineSegment;
    ShapeKind wroteOwnKind_ = ShapeKind::LineSegment;
};

// The sweeps. Each examines one side of one pair of shapes: one shape moves over the sub-step,
// the partner's is held, and what is found is offered to the side. The moving-pair tests run them
// for both sides of a pair, the tests against a partner at rest for the tester only.

// A segment's end points along their motion against a held segment, and the held segment's end
// points along their motion relative to the moving object against the moving segment at t0.
struct SegmentSweep {
    const DynamicObject* moving = nullptr;
    const Math::LineSegment2D* variant = nullptr;   // the moving segment's local shape
    Math::LineSegment2D from, to;                   // the moving segment at t0 and at t1
    Math::Vector2D movingNormal;                    // front normal of `from`
    Math::LineSegment2D held;
    Math::Vector2D heldNormal;
    Math::Vector2D startPosition;                   // the moving object's reference point at t0
    float step = 1.0f;                              // 1 / N
    float remaining = 1.0f;                         // from t0 to the end of the pass
    // The depth of an end point sliding along the held segment is measured from the held end
    // point of its own name, or (against a partner at rest) from the held segment's first end point.
    bool slideDepthFromFirstEnd = false;
    Contact base;
};
void SweepSegmentAgainstSegment(Side& side, const SegmentSweep& sweep);

// A segment (placed at t1, moving toward its front) against a held circle, by the way back of the
// segment's points over the sub-step.
struct SegmentCircleSweep {
    const DynamicObject* moving = nullptr;
    Math::LineSegment2D segment;
    Math::Vector2D direction;
    Math::Vector2D normal;
    Math::Circle2D circle;
    float step = 1.0f;
    float remaining = 0.0f;   // from t1 to the end of the pass
    Contact base;
};
void SweepSegmentAgainstCircle(Side& side, const SegmentCircleSweep& sweep);

// A circle moving from `from` to `to` against a held segment: its point nearest the segment's
// front along its motion, then the segment's end points relative to the circle's object.
struct CircleSegmentSweep {
    const DynamicObject* moving = nullptr;   // its stepPosition is at t1
    Math::Vector2D from, to;
    float radius = 0.0f;
    Math::Vector2D end;   // the centre at the end of the pass
    Math::LineSegment2D segment;
    Math::Vector2D direction;
    Math::Vector2D normal;
    float step = 1.0f;
    Contact base;
};
void SweepCircleAgainstSegment(Side& side, const CircleSegmentSweep& sweep);

// A circle's centre moving from `from` to `to` against a held circle.
struct CircleCircleSweep {
    Math::Vector2D from, to;
    float radius = 0.0f;
    Math::Vector2D held;
    float heldRadius = 0.0f;
    Math::Vector2D sweptDepthCentre;    // the moving centre a swept contact's depth is measured from
    Math::Vector2D overlapDepthCentre;  // and an overlap's
    Contact base;
};
void SweepCircleAgainstCircle(Side& side, const CircleCircleSweep& sweep);

// Two closed convex outlines (every segment's end shared, fronts outward) that overlap at the
// start of the pass and are still overlapping at its end: one contact along the face, of either
// outline, that the other reaches least deep, its points on that face where the other lies over
// it, its penetration what they sank into each other during the pass; written into the owner's
// record in progress and mirrored into the partner's (both committed), replacing anything left in
// progress there. A pair that does not sink further gets it only when `metBefore` (their touch goes
// on: DynamicObject::TouchGoesOn), with penetration 0. False, writing nothing, when either object
// is no such outline, they do not overlap, or they neither sink nor met before.
bool OfferDeepOverlap(DynamicObject& owner, DynamicObject& partner, bool metBefore);
// Two bodies the swept tests found nothing with (or only sides sliding along each other), one
// resting on a face of the other that lies against its pull, their touch going on
// (DynamicObject::TouchGoesOn, for a body's face): for each segment of the resting body that lies
// on such a face, a contact along the face where the segment lies over it, as deep as the segment
// lies behind it at the end of the pass (0 on it or in front of it), written into the owner's
// record in progress and mirrored into the partner's (both committed), replacing anything left in
// progress there. False, writing nothing, when there is none.
bool OfferRestingFloor(DynamicObject& owner, DynamicObject& partner);
// Whether no point of the record in progress has any depth: contacts that only touch or slide.
bool HoldsNothing(const DGEO_C& record);
// Whether the two closed convex outlines overlap at the start of the pass and no point of the record
// in progress holds the owner along the face they overlap least: what the sweeps met there is a side
// passed over across that face (a corner of the other inside it).
bool CrossesOverlapFace(const DynamicObject& owner, const DynamicObject& partner, const DGEO_C& record);

// The end of a moving-pair test call: a side that wrote nothing receives the mirror of the other
// side's last entry (and, when its shape never moved toward the partner, a hit at fraction 1), and
// the entries in progress of both records are committed.
void FinishBothMoving(Side& tester, Side& other);
// The end of a test against a partner at rest: the tester's last entry is mirrored into the
// partner, and both are committed.
void FinishResting(Side& tester, DynamicObject& other);

}  // namespace Geometric
}  // namespace Collision2D
