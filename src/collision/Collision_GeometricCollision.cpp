#include "collision/Collision_GeometricCollision.h"

#include <algorithm>

#include "collision/Collision_Actor.h"

namespace Collision2D {
namespace Geometric {

namespace {

// The tests use only as many shapes as every list of the object holds: after a load or a change
// of actor the lists may be shorter than the frame until the object's next pass.
template <class Variant, class World>
int ShapeCount(int frameCount, const Variant& variants, const World& old, const World& step) {
    std::size_t count = static_cast<std::size_t>(std::max(frameCount, 0));
    count = std::min({count, variants.size(), old.size(), step.size()});
    return static_cast<int>(count);
}

}  // namespace

Motion MotionOf(const Math::Vector2D& vector) {
    Motion motion;
    motion.vector = vector;
    motion.length = vector.Length();
    motion.direction = vector;
    motion.direction.Normalize();
    motion.usable = motion.length >= kMinimumMotion;
    return motion;
}

int LineSegmentCount(const DynamicObject& object) {
    return ShapeCount(object.GetCurrentLineSegmentCount(), object.GetVariantLineSegments(),
                      object.GetOldLineSegments(), object.GetStepLineSegments());
}

int CircleCount(const DynamicObject& object) {
    return ShapeCount(object.GetCurrentCircleCount(), object.GetVariantCircles(), object.GetOldCircles(),
                      object.GetStepCircles());
}

std::int32_t LineSegmentUserId(const DynamicObject& object, int index) {
    const CollisionFrame* frame = object.GetCurrentFrame();
    const DynamicCollisionLineSegment* shape = frame ? frame->GetLineSegment(index) : nullptr;
    return shape ? shape->GetUserIdValue() : NoUserId;
}

std::int32_t CircleUserId(const DynamicObject& object, int index) {
    const CollisionFrame* frame = object.GetCurrentFrame();
    const DynamicCollisionCircle* shape = frame ? frame->GetCircle(index) : nullptr;
    return shape ? shape->GetUserIdValue() : NoUserId;
}

Math::LineSegment2D LineSegmentAt(const DynamicObject& object, int index, float k, float t) {
    const auto i = static_cast<std::size_t>(index);
    if (k == 1.0f) return object.GetOldLineSegments()[i];
    const Math::LineSegment2D* variant = object.GetVariantLineSegments()[i];
    if (!variant) return object.GetOldLineSegments()[i];
    return Math::LineSegment2D(object.PoseAtTime(variant->pointA, t), object.PoseAtTime(variant->pointB, t));
}

Math::Vector2D CircleCentreAt(const DynamicObject& object, int index, float k, float t) {
    const auto i = static_cast<std::size_t>(index);
    if (k == 1.0f) return object.GetOldCircles()[i].center;
    const Math::Circle2D* variant = object.GetVariantCircles()[i];
    if (!variant) return object.GetOldCircles()[i].center;
    return object.PoseAtTime(variant->center, t);
}

Math::LineSegment2D PlaceStepLineSegment(DynamicObject& object, int index, float t1) {
    const auto i = static_cast<std::size_t>(index);
    Math::LineSegment2D& step = object.GetStepLineSegments()[i];
    if (const Math::LineSegment2D* variant = object.GetVariantLineSegments()[i]) {
        step.pointA = object.PoseAtTime(variant->pointA, t1);
        step.pointB = object.PoseAtTime(variant->pointB, t1);
    }
    return step;
}

Math::Circle2D PlaceStepCircle(DynamicObject& object, int index, float t1) {
    const auto i = static_cast<std::size_t>(index);
    Math::Circle2D& step = object.GetStepCircles()[i];
    if (const Math::Circle2D* variant = object.GetVariantCircles()[i]) {
        step.center = object.PoseAtTime(variant->center, t1);
        // The step circles were made from whichever frame had the most circles: the radius is the
        // shown frame's, never the one the step circle was made with.
        step.radius = variant->radius;
    }
    return step;
}

Math::Vector2D Normalize(Math::Vector2D vector) {
    vector.Normalize();
    return vector;
}

bool FarEndFrom(const Math::LineSegment2D& segment, const Math::Vector2D& end, Math::Vector2D& far) {
    if (end == segment.pointA) {
        far = segment.pointB - segment.pointA;
        return true;
    }
    if (end == segment.pointB) {
        far = segment.pointA - segment.pointB;
        return true;
    }
    return false;
}

bool GrazesCorner(const Math::Vector2D& ownFar, const Math::Vector2D& otherFar, const Math::Vector2D& motion) {
    // Moved on by m, the segments meet where m = t * otherFar - s * ownFar: they run across each
    // other only for t and s both above 0 (at t or s = 0 a corner slides along the other's line).
    const Math::Vector2D back = -ownFar;
    const float across = Math::Cross(otherFar, back);
    if (across != 0.0f) return !(Math::Cross(motion, back) * across > 0.0f && Math::Cross(otherFar, motion) * across > 0.0f);
    // On one line: pointing the same way they overlap already; end to end they come to overlap only
    // by a motion along that line onto the other.
    if (Math::Dot(ownFar, otherFar) > 0.0f) return false;
    return !(Math::Cross(motion, otherFar) == 0.0f && Math::Dot(motion, otherFar) > 0.0f);
}

Math::Vector2D Direction(const Math::LineSegment2D& segment) { return Normalize(segment.pointB - segment.pointA); }

Math::Vector2D FrontNormal(const Math::LineSegment2D& segment) {
    const Math::Vector2D d = Direction(segment);
    return Math::Vector2D(-d.y, d.x);
}

bool DistanceToLine(const Math::Vector2D& point, const Math::Vector2D& through, const Math::Vector2D& direction,
                    float& distance, Math::Vector2D& foot) {
    if (direction.Dot(direction) == 0.0f) return false;
    distance = point.DistanceToLineThrough(through, direction, foot);
    return true;
}

Motion BackOverStep(const DynamicObject& object, const Math::Vector2D& point, float step) {
    const Math::Vector2D offset = point - object.GetStepPosition();
    return MotionOf(object.ReverseMotionAtTime(offset, step) - offset);
}

Math::Vector2D Carry(const DynamicObject& object, const Math::Vector2D& reference, const Math::Vector2D& point,
                     float span) {
    return reference + object.MotionAtTime(point - reference, span);
}

Math::Vector2D CarryFromStepPosition(const DynamicObject& object, const Math::Vector2D& point, float remaining) {
    return Carry(object, object.GetStepPosition(), point, remaining);
}

DGEO_C& RecordInProgress(DynamicObject& object) {
    CollisionResults& results = object.GetResults();
    const auto index = static_cast<std::size_t>(std::max(results.currentDGEONumber, 0));
    if (results.dgeoResults.size() <= index) results.dgeoResults.resize(index + 1);
    return results.dgeoResults[index];
}

ShapeContact_C& EntryInProgress(DGEO_C& record, ShapeKind list) {
    if (list == ShapeKind::Circle) {
        const auto index = static_cast<std::size_t>(std::max(record.currentCirclesNumber, 0));
        if (record.circles.size() <= index) record.circles.resize(index + 1);
        return record.circles[index];
    }
    const auto index = static_cast<std::size_t>(std::max(record.currentLineSegmentsNumber, 0));
    if (record.lineSegments.size() <= index) record.lineSegments.resize(index + 1);
    return record.lineSegments[index];
}

void CommitEntry(DGEO_C& record, ShapeKind list) {
    if (list == ShapeKind::Circle)
        record.NextCircle();
    else
        record.NextLineSegment();
}

void WriteEntry(ShapeContact_C& entry, const Contact& contact) {
    entry.numberOfIntersectedPoints = contact.pointCount;
    for (int i = 0; i < contact.pointCount && i < 2; ++i) {
        entry.contactPoint[i] = contact.points[i];
        entry.normal[i] = contact.normal;
    }
    entry.SetPenetration(contact.penetration);
    entry.userId = static_cast<std::uint32_t>(contact.partnerUserId);
    if (contact.ownKind == ShapeKind::Circle)
        entry.myCircleUserId[0] = contact.ownUserId;
    else
        entry.myLineSegmentUserId[0] = contact.ownUserId;
}

ShapeKind MirrorEntry(const ShapeContact_C& source, ShapeKind sourceList, ShapeKind sourceOwnKind, DGEO_C& receiver) {
    ShapeContact_C& mirror = EntryInProgress(receiver, sourceOwnKind);
    const int count = std::clamp(source.numberOfIntersectedPoints, 0, kMaxContactPoints);
    mirror.numberOfIntersectedPoints = count;
    for (int i = 0; i < count; ++i) {
        mirror.contactPoint[i] = source.contactPoint[i];
        mirror.normal[i] = -source.normal[i];
    }
    mirror.penetrationDistance = source.penetrationDistance;
    std::copy(std::begin(source.pointPenetration), std::end(source.pointPenetration), std::begin(mirror.pointPenetration));
    const std::int32_t sourceOwnId =
        sourceOwnKind == ShapeKind::Circle ? source.myCircleUserId[0] : source.myLineSegmentUserId[0];
    mirror.userId = static_cast<std::uint32_t>(sourceOwnId);
    if (sourceList == ShapeKind::Circle)
        mirror.myCircleUserId[0] = static_cast<std::int32_t>(source.userId);
    else
        mirror.myLineSegmentUserId[0] = static_cast<std::int32_t>(source.userId);
    return sourceOwnKind;
}

void Side::Write(const Contact& contact) {
    WriteEntry(EntryInProgress(Record(), contact.partnerKind), contact);
    wrote_ = true;
    wroteList_ = contact.partnerKind;
    wroteOwnKind_ = contact.ownKind;
}

void Side::Offer(float f, const Contact& contact) {
    hit_ = true;
    // Fractions compare exactly: contacts at the same fraction are one moment of the sub-step.
    if (fraction_ < f) return;
    DGEO_C& record = Record();
    if (fraction_ == f) {
        if (wrote_) CommitEntry(record, wroteList_);
    } else {
        fraction_ = f;
        record.currentLineSegmentsNumber = 0;
        record.currentCirclesNumber = 0;
    }
    Write(contact);
}

void Side::OfferAlways(const Contact& contact) {
    hit_ = true;
    DGEO_C& record = Record();
    if (fraction_ > 1.0f) {
        fraction_ = 1.0f;
        record.currentLineSegmentsNumber = 0;
        record.currentCirclesNumber = 0;
    } else if (wrote_) {
        CommitEntry(record, wroteList_);
    }
    Write(contact);
}

void Side::OfferOverlap(float depth, bool inclusive, const Contact& contact) {
    const bool counts = inclusive ? depth <= bound_ : depth < bound_;
    if (!counts) return;
    bound_ = depth;
    hit_ = true;
    Offer(0.0f, contact);
}

void FinishBothMoving(Side& tester, Side& other) {
    auto mirrorInto = [](Side& source, Side& receiver) {
        const ShapeContact_C& entry = EntryInProgress(source.Record(), source.WroteList());
        const ShapeKind list = MirrorEntry(entry, source.WroteList(), source.WroteOwnKind(), receiver.Record());
        if (!receiver.Approached()) {
            receiver.Hit() = true;
            // At the end of the sub-step, unless the receiver already kept an earlier contact of
            // its own: moving that to 1 would let a later contact discard it.
            receiver.Fraction() = std::min(receiver.Fraction(), 1.0f);
        }
        CommitEntry(source.Record(), source.WroteList());
        CommitEntry(receiver.Record(), list);
    };
    if (tester.Wrote() && !other.Wrote()) {
        mirrorInto(tester, other);
    } else if (other.Wrote() && !tester.Wrote()) {
        mirrorInto(other, tester);
    } else if (tester.Wrote() && other.Wrote()) {
        CommitEntry(tester.Record(), tester.WroteList());
        CommitEntry(other.Record(), other.WroteList());
    }
}

void FinishResting(Side& tester, DynamicObject& other) {
    if (!tester.Wrote()) return;
    const ShapeContact_C& entry = EntryInProgress(tester.Record(), tester.WroteList());
    DGEO_C& otherRecord = RecordInProgress(other);
    const ShapeKind list = MirrorEntry(entry, tester.WroteList(), tester.WroteOwnKind(), otherRecord);
    CommitEntry(otherRecord, list);
    CommitEntry(tester.Record(), tester.WroteList());
}

}  // namespace Geometric

namespace {

void SetContactPose(DynamicObject& object, float t) {
    DGEO_C& record = Geometric::RecordInProgress(object);
    record.contactPosition = object.PositionAtTime(t);
    record.contactOrientation = object.OrientationAtTime(t);
}

void SetRestingPose(DynamicObject& object) {
    DGEO_C& record = Geometric::RecordInProgress(object);
    record.contactPosition = object.GetOldPosition();
    record.contactOrientation = object.GetOldOrientation();
}

// The time of the pass at fraction f of sub-step k.
float ContactTime(float k, float step, float fraction) { return (k - 1.0f) * step + step * fraction; }

}  // namespace

bool DynamicObject::RunBothMovingSubStep(DynamicObject& other, std::uint8_t layerIndex, float step, float k,
                                         std::int32_t subStepCount, GeometrySubStep& state) {
    state = GeometrySubStep();
    // Every test starts with both hit flags down; what each leaves set counts for the sub-step.
    auto collect = [&state](bool testerHit, bool otherHit) {
        state.testerHit = state.testerHit || testerHit;
        state.otherHit = state.otherHit || otherHit;
    };
    bool testerHit = false;
    bool otherHit = false;
    TestSegmentsSegmentsBothMoving(other, layerIndex, step, k, state.testerFraction, state.otherFraction,
                                   subStepCount, testerHit, otherHit);
    collect(testerHit, otherHit);
    testerHit = otherHit = false;
    TestSegmentsCirclesBothMoving(other, layerIndex, step, k, state.testerFraction, state.otherFraction,
                                  subStepCount, testerHit, otherHit);
    collect(testerHit, otherHit);
    testerHit = otherHit = false;
    // The other's segments against this object's circles: the roles, and with them the
    // fractions and flags, change places.
    other.TestSegmentsCirclesBothMoving(*this, layerIndex, step, k, state.otherFraction, state.testerFraction,
                                        subStepCount, otherHit, testerHit);
    collect(testerHit, otherHit);
    testerHit = otherHit = false;
    TestCirclesCirclesBothMoving(other, layerIndex, step, k, state.testerFraction, state.otherFraction, testerHit,
                                 otherHit);
    collect(testerHit, otherHit);
    return state.testerHit || state.otherHit;
}

bool DynamicObject::RunRestingSubStep(DynamicObject& other, std::uint8_t layerIndex, float step, float k,
                                      float& fraction) {
    fraction = 2.0f;
    // All four run, in this order: the circle-segment test reads the step position the segment
    // tests store.
    const bool segmentsSegments = TestSegmentsSegmentsSwept(other, layerIndex, step, k, fraction);
    const bool segmentsCircles = TestSegmentsCirclesSwept(other, layerIndex, step, k, fraction);
    const bool circlesSegments = TestCirclesSegmentsSwept(other, layerIndex, step, k, fraction);
    const bool circlesCircles = TestCirclesCirclesSwept(other, layerIndex, step, k, fraction);
    return segmentsSegments || segmentsCircles || circlesSegments || circlesCircles;
}

bool DynamicObject::RunIdleTests(DynamicObject& other, std::uint8_t layerIndex) {
    const bool segmentsSegments = TestSegmentsSegments(other, layerIndex);
    const bool segmentsCircles = TestSegmentsCircles(other, layerIndex);
    const bool circlesSegments = TestCirclesSegments(other, layerIndex);
    const bool circlesCircles = TestCirclesCircles(other, layerIndex);
    return segmentsSegments || segmentsCircles || circlesSegments || circlesCircles;
}

void DynamicObject::TestGeometry(DynamicObject& other, std::uint8_t layerIndex) {
    if (!currentFrame_ || !other.currentFrame_ || &other == this) return;

    bool contact = false;
    if (moved_ && other.moved_) {
        const std::int32_t count = std::max(subStepCount_, other.subStepCount_);
        if (count < 1) return;
        const float step = 1.0f / static_cast<float>(count);
        for (std::int32_t k = 1; k <= count && !contact; ++k) {
            const float kf = static_cast<float>(k);
            GeometrySubStep state;
            if (!RunBothMovingSubStep(other, layerIndex, step, kf, count, state)) continue;
            // Each record takes its owner's pose at its own side's contact; a side without one
            // takes the other side's moment.
            if (state.testerHit) {
                const float t = ContactTime(kf, step, state.testerFraction);
                SetContactPose(*this, t);
                if (!state.otherHit) SetContactPose(other, t);
            }
            if (state.otherHit) {
                const float t = ContactTime(kf, step, state.otherFraction);
                SetContactPose(other, t);
                if (!state.testerHit) SetContactPose(*this, t);
            }
            contact = true;
        }
    } else if (moved_) {
        const std::int32_t count = subStepCount_;
        if (count < 1) return;
        const float step = 1.0f / static_cast<float>(count);
        for (std::int32_t k = 1; k <= count && !contact; ++k) {
            const float kf = static_cast<float>(k);
            float fraction = 2.0f;
            if (!RunRestingSubStep(other, layerIndex, step, kf, fraction)) continue;
            SetContactPose(*this, ContactTime(kf, step, fraction));
            SetRestingPose(other);
            contact = true;
        }
    }
    // A moving pair already inside each other has no moment of meeting left in this pass. What the
    // swept tests find there may be only the sides that slide along each other (two equal boxes
    // stacked edge to edge), or a side passed over a corner of the other that lies inside it (a
    // box falling on one that the position correction lifted a hair into it): neither holds them
    // along the face they overlap least, and that face decides.
    const bool metBefore = TouchGoesOn(other);
    const auto swept = [&] {
        const DGEO_C& record = Geometric::RecordInProgress(*this);
        return Geometric::HoldsNothing(record) || Geometric::CrossesOverlapFace(*this, other, record);
    };
    // What the tests met nothing new with, or only slid along, one resting on a floor of the other
    // at most a hair inside it, keeps its touch, as deep as it lies.
    if ((!contact || swept()) && metBefore && Geometric::OfferRestingFloor(*this, other)) {
        SetRestingPose(*this);
        SetRestingPose(other);
        contact = true;
    } else if ((!contact || swept()) && moved_ && Geometric::OfferDeepOverlap(*this, other, metBefore || contact)) {
        SetRestingPose(*this);
        SetRestingPose(other);
        contact = true;
    }
    if (!contact && !moved_ && updateOnIdle_) {
        // Whether the other moved is not asked: a pass never makes a resting object the tester of
        // a moving one.
        if (RunIdleTests(other, layerIndex)) {
            SetRestingPose(*this);
            SetRestingPose(other);
            contact = true;
        }
    }
    if (!contact) return;

    DGEO_C& mine = Geometric::RecordInProgress(*this);
    mine.id = PackCollisionId(kDynamicObjectBase + other.slotIndex_, layerIndex, other.zCollision_);
    mine.owner = other.GetOwner();
    DGEO_C& theirs = Geometric::RecordInProgress(other);
    theirs.id = PackCollisionId(kDynamicObjectBase + slotIndex_, layerIndex, zCollision_);
    theirs.owner = GetOwner();
    results_.NextGeometryResult();
    other.results_.NextGeometryResult();
}

}  // namespace Collision2D
