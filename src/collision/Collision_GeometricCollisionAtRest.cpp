// The tests against a partner at rest: only the tester moved in this pass. The tester's shapes
// sweep over the sub-step against the partner's shapes at its old pose; the tester's record keeps
// the earliest contacts of the sub-step, and the last one a call wrote is mirrored into the
// partner's record.
#include "collision/Collision_GeometricCollision.h"

namespace Collision2D {

using namespace Geometric;

// Sweeps each of this object's segments over sub-step k, counted from 1, against each of the
// partner's segments, which are held at their old pose. It returns whether this call recorded a
// contact, while `fraction` carries the earliest one across the tests of the sub-step.
bool DynamicObject::TestSegmentsSegmentsSwept(DynamicObject& other, std::uint8_t, float step, float k,
                                              float& fraction) {
    // With a step of 0.25 and k = 2, the sub-step runs from t0 = 0.25 to t1 = 0.5. For k = 1, t0
    // is 0, the start of the pass.
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    const Math::Vector2D start = PositionAtTime(t0);
    stepPosition_ = PositionAtTime(t1);
    // This span is counted from t0, hence the + 1: with 4 sub-steps and k = 2 it is (4 - 2 + 1) *
    // 0.25 = 0.75.
    const float remaining = (static_cast<float>(subStepCount_) - k + 1.0f) * step;
    bool found = false;
    // One side serves all pairs of the call, so a contact of one pair competes with those of the
    // pairs before it, and an accepted overlap tightens the bound for the rest. It refers to
    // `found` and `fraction`, so the sweeps update both directly.
    Side side(*this, fraction, found, collisionThickness_);
    const int mine = LineSegmentCount(*this);
    const int theirs = LineSegmentCount(other);
    for (int i = 0; i < mine; ++i) {
        SegmentSweep sweep;
        sweep.moving = this;
        sweep.variant = variantLineSegments_[static_cast<std::size_t>(i)];
        sweep.from = LineSegmentAt(*this, i, k, t0);
        // Placing the segment also writes the step list, so it happens once per own segment, even
        // if the partner has no segments.
        sweep.to = PlaceStepLineSegment(*this, i, t1);
        sweep.movingNormal = FrontNormal(sweep.from);
        sweep.startPosition = start;
        sweep.step = step;
        sweep.remaining = remaining;
        sweep.slideDepthFromFirstEnd = true;
        const std::int32_t myId = LineSegmentUserId(*this, i);
        for (int j = 0; j < theirs; ++j) {
            sweep.held = other.oldLineSegments_[static_cast<std::size_t>(j)];
            sweep.heldNormal = FrontNormal(sweep.held);
            // The contact template is rebuilt for each pair because it carries both user ids; the
            // partner's kind comes first and selects the list the entry goes into.
            sweep.base = MakeContact(ShapeKind::LineSegment, LineSegmentUserId(other, j), ShapeKind::LineSegment, myId);
            SweepSegmentAgainstSegment(side, sweep);
        }
    }
    // This follows the loops because it mirrors the last entry written and then commits both
    // records.
    FinishResting(side, other);
    return found;
}

// The segment is placed only at t1, since the sweep follows its points back over the sub-step; no
// t0 is needed.
bool DynamicObject::TestSegmentsCirclesSwept(DynamicObject& other, std::uint8_t, float step, float k,
                                             float& fraction) {
    const float t1 = k * step;
    stepPosition_ = PositionAtTime(t1);
    // Here the span starts at t1, unlike in the segment against segment test: with 4 sub-steps and
    // k = 2 it is (4 - 2) * 0.25 = 0.5.
    const float remaining = (static_cast<float>(subStepCount_) - k) * step;
    bool found = false;
    Side side(*this, fraction, found, collisionThickness_);
    const int segments = LineSegmentCount(*this);
    const int circles = CircleCount(other);
    for (int i = 0; i < segments; ++i) {
        SegmentCircleSweep sweep;
        sweep.moving = this;
        sweep.segment = PlaceStepLineSegment(*this, i, t1);
        sweep.direction = Direction(sweep.segment);
        sweep.normal = FrontNormal(sweep.segment);
        sweep.step = step;
        sweep.remaining = remaining;
        const std::int32_t myId = LineSegmentUserId(*this, i);
        for (int j = 0; j < circles; ++j) {
            sweep.circle = other.oldCircles_[static_cast<std::size_t>(j)];
            sweep.base = MakeContact(ShapeKind::Circle, CircleUserId(other, j), ShapeKind::LineSegment, myId);
            SweepSegmentAgainstCircle(side, sweep);
        }
    }
    FinishResting(side, other);
    return found;
}

bool DynamicObject::TestCirclesSegmentsSwept(DynamicObject& other, std::uint8_t, float step, float k,
                                             float& fraction) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    // The segment tests of the sub-step store the same position; setting it here as well keeps
    // this test right whatever ran before it.
    stepPosition_ = PositionAtTime(t1);
    bool found = false;
    Side side(*this, fraction, found, collisionThickness_);
    const int circles = CircleCount(*this);
    const int segments = LineSegmentCount(other);
    for (int i = 0; i < circles; ++i) {
        CircleSegmentSweep sweep;
        sweep.moving = this;
        sweep.from = CircleCentreAt(*this, i, k, t0);
        const Math::Circle2D stepCircle = PlaceStepCircle(*this, i, t1);
        sweep.to = stepCircle.center;
        // One radius, that of the circle placed at t1, serves the whole sweep; only the centre
        // differs between `from` and `to`.
        sweep.radius = stepCircle.radius;
        const Math::Circle2D* variant = variantCircles_[static_cast<std::size_t>(i)];
        // Time 1 is the end of the pass, not of the sub-step. Without a variant circle, the
        // current frame's centre is used.
        sweep.end = variant ? PoseAtTime(variant->center, 1.0f) : currentCircles_[static_cast<std::size_t>(i)].center;
        sweep.step = step;
        const std::int32_t myId = CircleUserId(*this, i);
        for (int j = 0; j < segments; ++j) {
            sweep.segment = other.oldLineSegments_[static_cast<std::size_t>(j)];
            sweep.direction = Direction(sweep.segment);
            sweep.normal = FrontNormal(sweep.segment);
            sweep.base = MakeContact(ShapeKind::LineSegment, LineSegmentUserId(other, j), ShapeKind::Circle, myId);
            SweepCircleAgainstSegment(side, sweep);
        }
    }
    FinishResting(side, other);
    return found;
}

// The sweep works from centres and radii alone and takes no moving object, so this test leaves
// `stepPosition_` as it was.
bool DynamicObject::TestCirclesCirclesSwept(DynamicObject& other, std::uint8_t, float step, float k,
                                            float& fraction) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    bool found = false;
    Side side(*this, fraction, found, collisionThickness_);
    const int mine = CircleCount(*this);
    const int theirs = CircleCount(other);
    for (int i = 0; i < mine; ++i) {
        CircleCircleSweep sweep;
        sweep.from = CircleCentreAt(*this, i, k, t0);
        const Math::Circle2D stepCircle = PlaceStepCircle(*this, i, t1);
        sweep.to = stepCircle.center;
        sweep.radius = stepCircle.radius;
        const Math::Circle2D* variant = variantCircles_[static_cast<std::size_t>(i)];
        // Depths are not measured at the sub-step's own positions: a swept contact uses the centre
        // at the end of the pass, an overlap the old centre, whatever k is.
        sweep.sweptDepthCentre =
            variant ? PoseAtTime(variant->center, 1.0f) : currentCircles_[static_cast<std::size_t>(i)].center;
        sweep.overlapDepthCentre = oldCircles_[static_cast<std::size_t>(i)].center;
        const std::int32_t myId = CircleUserId(*this, i);
        for (int j = 0; j < theirs; ++j) {
            const Math::Circle2D& held = other.oldCircles_[static_cast<std::size_t>(j)];
            sweep.held = held.center;
            sweep.heldRadius = held.radius;
            sweep.base = MakeContact(ShapeKind::Circle, CircleUserId(other, j), ShapeKind::Circle, myId);
            SweepCircleAgainstCircle(side, sweep);
        }
    }
    FinishResting(side, other);
    return found;
}

}  // namespace Collision2D
