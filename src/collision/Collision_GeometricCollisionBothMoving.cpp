// The moving-pair tests: both objects moved in this pass. Every pair of shapes is looked at from
// two sides. On the tester's side the tester's shape moves over the sub-step against the other's
// shape held at the start; on the other's side, looked at only while the tester's side of the call
// has found nothing, the other's shape moves against the tester's held at the end of the sub-step.
#include "collision/Collision_GeometricCollision.h"

namespace Collision2D {

using namespace Geometric;

namespace {

// Centre of one circle at pass time t, where 1 is the end of the pass. A circle with a null
// variant has no pose to work out, so its old centre is returned whatever t is. The index is used
// unchecked on both arrays and must lie below the object's circle count.
Math::Vector2D CircleCentreAtEnd(const DynamicObject& object, int index, float t) {
    const Math::Circle2D* variant = object.GetVariantCircles()[static_cast<std::size_t>(index)];
    return variant ? object.PoseAtTime(variant->center, t) : object.GetOldCircles()[static_cast<std::size_t>(index)].center;
}

}  // namespace

void DynamicObject::TestCirclesCirclesBothMoving(DynamicObject& other, std::uint8_t, float step, float k,
                                                 float& testerFraction, float& otherFraction, bool& testerHit,
                                                 bool& otherHit) {
    // The sub-step runs from (k - 1) * step to k * step, so k counts from 1: with step 0.25 and k
    // = 3 it covers 0.5 to 0.75 of the pass.
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    // Each side carries its own object's thickness, fraction and hit flag. The flags belong to the
    // caller, so a testerHit that is already true on entry keeps the partner's side from being
    // looked at.
    Side tester(*this, testerFraction, testerHit, collisionThickness_);
    Side partner(other, otherFraction, otherHit, other.collisionThickness_);
    const int mine = CircleCount(*this);
    const int theirs = CircleCount(other);
    for (int i = 0; i < mine; ++i) {
        const Math::Vector2D a0 = CircleCentreAt(*this, i, k, t0);
        const Math::Circle2D a1 = PlaceStepCircle(*this, i, t1);
        const std::int32_t myId = CircleUserId(*this, i);
        for (int j = 0; j < theirs; ++j) {
            const Math::Vector2D b0 = CircleCentreAt(other, j, k, t0);
            const Math::Circle2D b1 = PlaceStepCircle(other, j, t1);
            const std::int32_t theirId = CircleUserId(other, j);

            CircleCircleSweep sweep;
            sweep.from = a0;
            sweep.to = a1.center;
            sweep.radius = a1.radius;
            sweep.held = b0;
            // The start of the sub-step is known only as a centre, so the held circle takes its
            // radius from the placement at t1.
            sweep.heldRadius = b1.radius;
            // The tester's swept depth is measured from where the circle ends the whole pass, not
            // this sub-step; the overlap depth uses its old centre.
            sweep.sweptDepthCentre = CircleCentreAtEnd(*this, i, 1.0f);
            sweep.overlapDepthCentre = oldCircles_[static_cast<std::size_t>(i)].center;
            // The partner's kind and id come first, the owner's second. The sweep back swaps them
            // because the other object then owns the contact.
            sweep.base = MakeContact(ShapeKind::Circle, theirId, ShapeKind::Circle, myId);
            SweepCircleAgainstCircle(tester, sweep);
            // Only the partner's sweep is skipped; the tester goes on through the remaining pairs.
            // With two circles against three and a first hit at the second pair, the tester is
            // swept six times and the partner once.
            if (testerHit) continue;

            CircleCircleSweep back;
            back.from = b0;
            back.to = b1.center;
            back.radius = b1.radius;
            back.held = a1.center;
            back.heldRadius = a1.radius;
            // The other's depth is taken at the end of the sub-step, not of the pass.
            back.sweptDepthCentre = CircleCentreAtEnd(other, j, t1);
            back.overlapDepthCentre = other.oldCircles_[static_cast<std::size_t>(j)].center;
            back.base = MakeContact(ShapeKind::Circle, myId, ShapeKind::Circle, theirId);
            SweepCircleAgainstCircle(partner, back);
        }
    }
    // Called once after the loops, so both sides have gathered their results over all pairs. It is
    // reached even when either object has no circles.
    FinishBothMoving(tester, partner);
}

void DynamicObject::TestSegmentsCirclesBothMoving(DynamicObject& other, std::uint8_t, float step, float k,
                                                  float& testerFraction, float& otherFraction,
                                                  std::int32_t subStepCount, bool& testerHit, bool& otherHit) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    // Both objects get their position at t1 before the loops, because the sweeps below are handed
    // the objects themselves through the moving pointer. Each call overwrites the value of the
    // sub-step before.
    stepPosition_ = PositionAtTime(t1);
    other.stepPosition_ = other.PositionAtTime(t1);
    // Pass time left after this sub-step: with four sub-steps of 0.25 and k = 2 it is 0.5, and on
    // the last sub-step it is 0.
    const float remaining = (static_cast<float>(subStepCount) - k) * step;
    Side tester(*this, testerFraction, testerHit, collisionThickness_);
    Side partner(other, otherFraction, otherHit, other.collisionThickness_);
    const int segments = LineSegmentCount(*this);
    const int circles = CircleCount(other);
    for (int i = 0; i < segments; ++i) {
        const Math::LineSegment2D s1 = PlaceStepLineSegment(*this, i, t1);
        // Direction and normal belong to the segment at t1. Both sweeps use that same placement,
        // so they are worked out once for each segment.
        const Math::Vector2D direction = Direction(s1);
        const Math::Vector2D front = FrontNormal(s1);
        const std::int32_t segmentId = LineSegmentUserId(*this, i);
        for (int j = 0; j < circles; ++j) {
            const Math::Vector2D c0 = CircleCentreAt(other, j, k, t0);
            const Math::Circle2D c1 = PlaceStepCircle(other, j, t1);
            const std::int32_t circleId = CircleUserId(other, j);

            SegmentCircleSweep sweep;
            sweep.moving = this;
            sweep.segment = s1;
            sweep.direction = direction;
            sweep.normal = front;
            // The circle is held at its centre from the start of the sub-step, while the segment
            // is given only at its end placement.
            sweep.circle = Math::Circle2D(c0, c1.radius);
            sweep.step = step;
            sweep.remaining = remaining;
            sweep.base = MakeContact(ShapeKind::Circle, circleId, ShapeKind::LineSegment, segmentId);
            SweepSegmentAgainstCircle(tester, sweep);
            if (testerHit) continue;

            CircleSegmentSweep back;
            back.moving = &other;
            back.from = c0;
            back.to = c1.center;
            back.radius = c1.radius;
            // This is the circle's centre at the end of the pass, while from and to span just the
            // sub-step.
            back.end = CircleCentreAtEnd(other, j, 1.0f);
            back.segment = s1;
            back.direction = direction;
            back.normal = front;
            back.step = step;
            back.base = MakeContact(ShapeKind::LineSegment, segmentId, ShapeKind::Circle, circleId);
            SweepCircleAgainstSegment(partner, back);
        }
    }
    FinishBothMoving(tester, partner);
}

void DynamicObject::TestSegmentsSegmentsBothMoving(DynamicObject& other, std::uint8_t, float step, float k,
                                                   float& testerFraction, float& otherFraction,
                                                   std::int32_t subStepCount, bool& testerHit, bool& otherHit) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    const Math::Vector2D testerStart = PositionAtTime(t0);
    const Math::Vector2D otherStart = other.PositionAtTime(t0);
    stepPosition_ = PositionAtTime(t1);
    other.stepPosition_ = other.PositionAtTime(t1);
    // Counted from the start of the sub-step, so one step more than in the segment and circle
    // test: four sub-steps of 0.25 with k = 2 give 0.75, and the last sub-step still has 0.25.
    const float remaining = (static_cast<float>(subStepCount) - k + 1.0f) * step;
    Side tester(*this, testerFraction, testerHit, collisionThickness_);
    Side partner(other, otherFraction, otherHit, other.collisionThickness_);
    const int mine = LineSegmentCount(*this);
    const int theirs = LineSegmentCount(other);
    for (int i = 0; i < mine; ++i) {
        const Math::LineSegment2D s0 = LineSegmentAt(*this, i, k, t0);
        const Math::LineSegment2D s1 = PlaceStepLineSegment(*this, i, t1);
        const std::int32_t myId = LineSegmentUserId(*this, i);
        for (int j = 0; j < theirs; ++j) {
            const Math::LineSegment2D b0 = LineSegmentAt(other, j, k, t0);
            const Math::LineSegment2D b1 = PlaceStepLineSegment(other, j, t1);
            const std::int32_t theirId = LineSegmentUserId(other, j);

            SegmentSweep sweep;
            sweep.moving = this;
            sweep.variant = variantLineSegments_[static_cast<std::size_t>(i)];
            sweep.from = s0;
            sweep.to = s1;
            // Each normal is taken from the placement its segment has in that sweep. The tester's
            // is therefore the one at t0 here and the one at t1 in the sweep back, which differ
            // when the tester turns.
            sweep.movingNormal = FrontNormal(s0);
            sweep.held = b0;
            sweep.heldNormal = FrontNormal(b0);
            sweep.startPosition = testerStart;
            sweep.step = step;
            sweep.remaining = remaining;
            sweep.base = MakeContact(ShapeKind::LineSegment, theirId, ShapeKind::LineSegment, myId);
            SweepSegmentAgainstSegment(tester, sweep);
            if (testerHit) continue;

            SegmentSweep back;
            back.moving = &other;
            back.variant = other.variantLineSegments_[static_cast<std::size_t>(j)];
            back.from = b0;
            back.to = b1;
            back.movingNormal = FrontNormal(b0);
            // The tester is held at the end of its motion here, so the partner's sweep must not
            // reuse s0 or its normal.
            back.held = s1;
            back.heldNormal = FrontNormal(s1);
            // The start position has to belong to the object that moves, hence the other's and not
            // the tester's.
            back.startPosition = otherStart;
            back.step = step;
            back.remaining = remaining;
            back.base = MakeContact(ShapeKind::LineSegment, myId, ShapeKind::LineSegment, theirId);
            SweepSegmentAgainstSegment(partner, back);
        }
    }
    FinishBothMoving(tester, partner);
}

}  // namespace Collision2D
