/*
 * Turns one moving object's change of pose into world-space shapes and records where its bounding
 * rectangle meets another object's. Binding an actor sizes the world lists, and UpdateShapes then
 * starts a pass: it boils the previous results down to touches, derives displacement, turn and
 * sub-step count, picks the flip variants and places them at the old and current pose. Candidate
 * collection, the time-based pose and extent queries and the pairwise rectangle test all build on
 * that state, so they belong after UpdateShapes. Pose and turn matrices are kept in small memos
 * because the same instants are asked for repeatedly. Saving keeps the motion state but not the
 * actor, so a loaded object has to be bound again before it has shapes.
 */
#include "collision/Collision_DynamicObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "collision/Collision_GeometricCollision.h"
#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"

namespace Collision2D {

namespace {

// Shared by all objects: the upper limit on sub-steps per pass. Each object's record carries it,
// so loading one object changes the limit for the others too.
std::int32_t maximumInterpolationValue = kDefaultMaximumInterpolationValue;

// Candidates are slots of one layer, so a list never needs more than every 16-bit slot and the
// step of room beyond.
constexpr std::int32_t kMaxCandidateCapacity = 65536 + kCandidateCapacityStep;

// The rectangle a fresh object has before it shows a frame.
const TavRect kUnplacedRectangle(0.0f, 0.0f, 1.0f, 1.0f);

// translation(P + c) x rotation(angle) x translation(-c): a local point x goes to
// P + c + R(angle) (x - c).
Math::Matrix3x3 Placement(const Math::Vector2D& reference, const Math::Vector2D& centre, float degrees) {
    // The point at the centre offset lands on P + c whatever the angle. For example, with P = (10,
    // 0), c = (2, 0) and 180 degrees, the local point (3, 0) becomes (1, 0) about the centre,
    // turns to (-1, 0) and ends at (11, 0).
    Math::Matrix3x3 toCentre;
    Math::Matrix3x3 rotation;
    Math::Matrix3x3 fromCentre;
    Math::TranslationMatrix3x3FromVector(toCentre, reference + centre);
    Math::RotationMatrix3x3(rotation, degrees);
    Math::TranslationMatrix3x3FromVector(fromCentre, -centre);
    return toCentre * rotation * fromCentre;
}

Math::Vector2D Place(const Math::Matrix3x3& matrix, const Math::Vector2D& point) {
    Math::Vector2D out;
    return Math::Matrix3x3::TransformPoint(out, matrix, point);
}

Math::LineSegment2D Place(const Math::Matrix3x3& matrix, const Math::LineSegment2D& segment) {
    return Math::LineSegment2D(Place(matrix, segment.pointA), Place(matrix, segment.pointB));
}

// The radius is carried over as it is, because a pose only turns and shifts and does not scale.
Math::Circle2D Place(const Math::Matrix3x3& matrix, const Math::Circle2D& circle) {
    return Math::Circle2D(Place(matrix, circle.center), circle.radius);
}

// Entry i of each world list := the variant shape i placed at the old and at the current pose.
template <class Shape>
void PlaceList(const std::vector<const Shape*>& variants, const Math::Matrix3x3& oldPose,
               const Math::Matrix3x3& currentPose, std::vector<Shape>& oldList, std::vector<Shape>& currentList) {
    // Writes by index without growing anything, so both world lists must already be as long as the
    // variant list; FitWorldLists sees to that. A null variant leaves the earlier world shape in
    // its place.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (!variants[i]) continue;
        oldList[i] = Place(oldPose, *variants[i]);
        currentList[i] = Place(currentPose, *variants[i]);
    }
}

// Grows but does not shrink, so a list sized for the largest frame keeps its length when a smaller
// one shows.
template <class Shape>
void GrowTo(std::vector<Shape>& list, std::size_t size) {
    if (list.size() < size) list.resize(size);
}

// The variant list of one kind follows the frame: it grows to the frame's count, and its first
// entries become the frame's shapes for the flip state.
template <class Geometry, class ShapeAt>
void ChooseVariants(std::vector<const Geometry*>& variants, int count, FlipVariant variant, ShapeAt shapeAt) {
    // The list does not shrink either: after a frame with 5 shapes, one with 3 replaces entries 0
    // to 2 and leaves 3 and 4 as they were. The number of shapes in use is therefore the frame's
    // count, not the length of this list.
    if (variants.size() < static_cast<std::size_t>(count)) variants.resize(static_cast<std::size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const auto* shape = shapeAt(i);
        variants[static_cast<std::size_t>(i)] = shape ? shape->GetVariant(variant) : nullptr;
    }
}

// One sub-step per unit of distance or degree of turn, whichever is more, from 1 to `maximum`.
std::int32_t SubStepCountFor(const Math::Vector2D& displacement, float turn, std::int32_t maximum) {
    // Adding one half makes the later truncation round to the nearest whole number. A displacement
    // of (3, 4) gives 5.5 and a turn of -12 degrees gives 12.5, so the result is 12 sub-steps if
    // the maximum is above that; a motion of 0.2 gives 0.7, truncates to 0 and is raised to 1.
    const float byDistance = displacement.Length() + 0.5f;
    const float byTurn = std::fabs(turn) + 0.5f;
    // fmax ignores a NaN when the other value is a number, so an undefined distance still leaves
    // the turn to decide, and the other way round.
    const float larger = std::fmax(byDistance, byTurn);
    // Also catches an infinite or undefined motion, which no truncation could hold.
    if (!(larger < static_cast<float>(maximum))) return maximum;
    const auto count = static_cast<std::int32_t>(larger);
    return count < 1 ? 1 : count;
}

// The first frame of the actor with the most shapes of one kind (null when no frame has any).
template <class Count>
CollisionFrame* LargestFrame(const CollisionActor& actor, Count count) {
    // The count to beat starts at 0 and the test is strict, so a frame without shapes of this kind
    // is not chosen and ties keep the earlier frame.
    CollisionFrame* largest = nullptr;
    int most = 0;
    for (int a = 0; a < actor.GetAnimationCount(); ++a) {
        const CollisionAnimation* animation = actor.GetAnimation(a);
        for (int f = 0; animation && f < animation->GetFrameCount(); ++f) {
            CollisionFrame* frame = animation->GetFrame(f);
            if (frame && count(*frame) > most) {
                most = count(*frame);
                largest = frame;
            }
        }
    }
    return largest;
}

// Null tells the caller that no frame shows, which differs from a frame whose list is empty.
template <class Shape>
const std::vector<Shape>* ListIfFrame(const CollisionFrame* frame, const std::vector<Shape>& list) {
    return frame ? &list : nullptr;
}

}  // namespace

std::int32_t GetMaximumInterpolationValue() { return maximumInterpolationValue; }

// Values below 2 are refused and the old limit stays. Load applies the same floor to the value in
// a record.
bool SetMaximumInterpolationValue(std::int32_t value) {
    if (value < 2) return false;
    maximumInterpolationValue = value;
    return true;
}

// The candidate list starts with room because AddCandidate stores a slot first and grows the list
// afterwards.
DynamicObject::DynamicObject()
    : MainCollisionObject(kDynamicObjectKind),
      oldBoundingRectangle_(kUnplacedRectangle),
      currentBoundingRectangle_(kUnplacedRectangle),
      sweptBoundingRectangle_(kUnplacedRectangle),
      stepBoundingRectangle_(kUnplacedRectangle),
      candidates_(kInitialCandidateCapacity, 0) {}

// The script state is not read; scripts get the same object as the default constructor makes.
DynamicObject::DynamicObject(lua_State*) : DynamicObject() {}

// The copy shares the source's actor and does not clone it. Its world shapes are not taken from
// the source but built anew by the binding in the body, and its rectangles start unplaced.
DynamicObject::DynamicObject(const DynamicObject& other)
    : MainCollisionObject(other),
      zCollision_(other.zCollision_),
      oldPosition_(other.oldPosition_),
      position_(other.position_),
      stepPosition_(other.stepPosition_),
      centerOffset_(other.centerOffset_),
      oldOrientation_(other.oldOrientation_),
      orientation_(other.orientation_),
      reservedVector_(other.reservedVector_),
      reservedFloat_(other.reservedFloat_),
      displacement_(other.displacement_),
      turn_(other.turn_),
      stepDisplacement_(other.stepDisplacement_),
      stepTurn_(other.stepTurn_),
      updateOnIdle_(other.updateOnIdle_),
      oldBoundingRectangle_(kUnplacedRectangle),
      currentBoundingRectangle_(kUnplacedRectangle),
      sweptBoundingRectangle_(kUnplacedRectangle),
      stepBoundingRectangle_(kUnplacedRectangle),
      moved_(other.moved_),
      subStepCount_(other.subStepCount_),
      candidates_(other.candidates_),
      candidateCount_(other.candidateCount_),
      collisionType_(other.collisionType_),
      collisionThickness_(other.collisionThickness_),
      boundingRectangleCheckingTileMap_(other.boundingRectangleCheckingTileMap_) {
    std::copy(std::begin(other.canCollide_), std::end(other.canCollide_), canCollide_);
    std::copy(std::begin(other.cellRange_), std::end(other.cellRange_), cellRange_);
    // Binding at frame 0 of animation 0 is enough, since the lists are sized for the actor's
    // largest frames whichever one is named. The real indices are copied afterwards, and
    // UpdateShapes looks the frame up from them. A source without an actor gives a copy without
    // shapes.
    InitCollisionActor(other.collisionActor_, 0, 0);
    animationIndex_ = other.animationIndex_;
    frameIndex_ = other.frameIndex_;
    flipHorizontal_ = other.flipHorizontal_;
    flipVertical_ = other.flipVertical_;
}

// The variant lists point into the frames of the bound actor, so they have to go whenever the
// binding does. The frame pointer is left to the callers, which both set it right after.
void DynamicObject::ReleaseWorldShapes() {
    for (auto* list : {&oldLineSegments_, &currentLineSegments_, &stepLineSegments_}) list->clear();
    for (auto* list : {&oldCircles_, &currentCircles_, &stepCircles_}) list->clear();
    for (auto* list : {&oldHotSpots_, &currentHotSpots_, &stepHotSpots_}) list->clear();
    variantLineSegments_.clear();
    variantCircles_.clear();
    variantHotSpots_.clear();
}

// The actor stays bound and the lists are sized even when the requested frame is missing; the
// result then is false because no frame shows. The stored animation and frame indices are not
// changed here, so the next UpdateShapes goes by those and not by these arguments.
bool DynamicObject::InitCollisionActor(CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
    ReleaseWorldShapes();
    collisionActor_ = actor;
    currentFrame_ = actor ? actor->FindFrame(animation, frame) : nullptr;
    if (!actor) return false;

    if (currentFrame_) {
        // Starting values in the frame's own coordinates; UpdateShapes replaces them with placed
        // rectangles.
        const TavRect& rectangle = currentFrame_->GetBoundingRectangle(kNoFlip);
        oldBoundingRectangle_ = rectangle;
        currentBoundingRectangle_ = rectangle;
        sweptBoundingRectangle_ = rectangle;
        stepBoundingRectangle_ = rectangle;
    }

    // The world lists are sized once here, whatever frame the object starts on, so that every
    // later frame of the actor fits.
    if (const CollisionFrame* most = LargestFrame(*actor, [](const CollisionFrame& f) { return f.GetLineSegmentCount(); })) {
        // The values are unplaced NoFlip shapes that only fill the entries until the first
        // placement. If one frame has 4 segments and another 6, each list gets 6 entries.
        for (int i = 0; i < most->GetLineSegmentCount(); ++i) {
            const Math::LineSegment2D* shape = most->GetLineSegment(i)->GetVariant(kNoFlip);
            const Math::LineSegment2D value = shape ? *shape : Math::LineSegment2D();
            oldLineSegments_.push_back(value);
            currentLineSegments_.push_back(value);
            stepLineSegments_.push_back(value);
        }
    }
    // The largest frame is sought for each kind separately, so the circles may come from another
    // frame than the segments.
    if (const CollisionFrame* most = LargestFrame(*actor, [](const CollisionFrame& f) { return f.GetCircleCount(); })) {
        for (int i = 0; i < most->GetCircleCount(); ++i) {
            const Math::Circle2D* shape = most->GetCircle(i)->GetVariant(kNoFlip);
            const Math::Circle2D value = shape ? *shape : Math::Circle2D(Math::Vector2D(), 0.0f);
            oldCircles_.push_back(value);
            currentCircles_.push_back(value);
            stepCircles_.push_back(value);
        }
    }
    if (const CollisionFrame* most = LargestFrame(*actor, [](const CollisionFrame& f) { return f.GetHotSpotCount(); })) {
        for (int i = 0; i < most->GetHotSpotCount(); ++i) {
            const Math::Vector2D* shape = most->GetHotSpot(i)->GetVariant(kNoFlip);
            const Math::Vector2D value = shape ? *shape : Math::Vector2D();
            oldHotSpots_.push_back(value);
            currentHotSpots_.push_back(value);
            stepHotSpots_.push_back(value);
        }
    }
    return currentFrame_ != nullptr;
}

// Only notes the request. UpdateShapes resolves the indices and applies the flips, and an index
// the actor does not have leaves the object without a current frame from then on.
void DynamicObject::SetCurrentCollisionFrameValue(std::int32_t animation, std::int32_t frame, bool flipHorizontal,
                                                  bool flipVertical) {
    animationIndex_ = animation;
    frameIndex_ = frame;
    flipHorizontal_ = flipHorizontal ? 1 : 0;
    flipVertical_ = flipVertical ? 1 : 0;
}

void DynamicObject::SetCenterOffsetValue(const Math::Vector2D& offset) {
    // Keeps the centre of rotation P + c fixed in the world while the offset changes. With P =
    // (10, 5), c = (2, 0) and a new offset of (3, 0), P becomes (9, 5) and the centre stays at
    // (12, 5). The position has to be computed before the old offset is overwritten.
    position_ = position_ + centerOffset_ - offset;
    centerOffset_ = offset;
}

// Taken from the frame and not from the world or variant lists, which can be longer than the frame
// that shows.
std::int32_t DynamicObject::GetCurrentLineSegmentCount() const {
    return currentFrame_ ? currentFrame_->GetLineSegmentCount() : 0;
}
std::int32_t DynamicObject::GetCurrentCircleCount() const { return currentFrame_ ? currentFrame_->GetCircleCount() : 0; }
std::int32_t DynamicObject::GetCurrentHotSpotCount() const {
    return currentFrame_ ? currentFrame_->GetHotSpotCount() : 0;
}

bool DynamicObject::MetInLastPass(std::int32_t slot) const { return MetBody(slot) != nullptr; }

// Compares the slot part of the stored id, which TestBoundingRectangles packs as slot plus
// kDynamicObjectBase, and ignores layer and z. The pointer leads into lastTouches_, so it holds
// only until the next UpdateShapes rebuilds that list.
const DynamicObject::MetTouch* DynamicObject::MetBody(std::int32_t slot) const {
    for (const MetTouch& touch : lastTouches_) {
        std::uint16_t value = 0;
        std::uint8_t layer = 0, z = 0;
        UnpackCollisionId(touch.id, value, layer, z);
        if (!touch.face && value == kDynamicObjectBase + slot) return &touch;
    }
    return nullptr;
}

// Face touches are the ones UpdateShapes takes from LNS records whose contact points share one
// normal.
bool DynamicObject::RestedOnFaces() const {
    return std::any_of(lastTouches_.begin(), lastTouches_.end(), [](const MetTouch& touch) { return touch.face; });
}

void DynamicObject::UpdateShapes() {
    // Without a frame the method stops here and leaves results, touches, motion and placed shapes
    // as the earlier pass left them.
    currentFrame_ = collisionActor_ ? collisionActor_->FindFrame(animationIndex_, frameIndex_) : nullptr;
    if (!currentFrame_) return;

    // The previous pass is condensed into touches now, because the results are reset further down
    // and cannot be read after that.
    lastTouches_.clear();
    for (std::int32_t d = 0; d < results_.currentDGEONumber && d < results_.BufferDGEO(); ++d) {
        const DGEO_C& record = results_.dgeoResults[static_cast<std::size_t>(d)];
        // One depth stands for the whole record: the largest penetration over its segments and
        // circles. Starting from 0 makes negative distances count as none, so 0.2, 0.7 and -0.1
        // give 0.7. The committed count is clamped between 0 and the list's length before it is
        // used as a bound.
        float depth = 0.0f;
        const auto deepest = [&depth](const auto& entries, std::int32_t committed) {
            const std::size_t count = std::min(static_cast<std::size_t>(std::max(committed, 0)), entries.size());
            for (std::size_t e = 0; e < count; ++e)
                depth = std::max(depth, entries[e].penetrationDistance);
        };
        deepest(record.lineSegments, record.currentLineSegmentsNumber);
        deepest(record.circles, record.currentCirclesNumber);
        lastTouches_.push_back({record.id, false, Math::Vector2D(), depth});
    }
    for (std::int32_t l = 0; l < results_.currentLNSNumber && l < results_.BufferLNS(); ++l) {
        const LNS_C& record = results_.lnsResults[static_cast<std::size_t>(l)];
        const int points = std::min(record.numberOfIntersectedPoints, kMaxContactPoints);
        // A record counts as a face only if it has a contact point and all its normals are exactly
        // equal. Two points with (0, 1) each make a face touch; (0, 1) and (1, 0) do not, and the
        // record leaves no touch.
        bool one = points > 0;
        for (int k = 1; k < points; ++k) one = one && record.normal[k] == record.normal[0];
        if (one) lastTouches_.push_back({record.id, true, record.normal[0], std::max(0.0f, record.penetrationDistance)});
    }
    results_.Reset();
    lastTravel_ = oldPosition_ - passStart_;
    // An exact comparison: the smallest change of position or angle marks the object as moved.
    moved_ = (position_ != oldPosition_ || orientation_ != oldOrientation_) ? 1 : 0;
    displacement_ = position_ - oldPosition_;
    // The difference is not wrapped to a half turn. Going from 350 to 10 degrees is a turn of
    // -340, taken through all the angles between and counted in full for the sub-steps.
    turn_ = orientation_ - oldOrientation_;
    subStepCount_ = SubStepCountFor(displacement_, turn_, maximumInterpolationValue);
    // The count is at least 1, so the division is defined. A displacement of (6, 0) without a turn
    // gives 6 sub-steps of (1, 0) if the limit is higher than that.
    const float step = 1.0f / static_cast<float>(subStepCount_);
    stepDisplacement_ = displacement_ * step;
    stepTurn_ = turn_ * step;

    const FlipVariant variant = ChooseFlipVariant(flipHorizontal_ != 0, flipVertical_ != 0);
    const CollisionFrame& frame = *currentFrame_;
    ChooseVariants(variantLineSegments_, frame.GetLineSegmentCount(), variant,
                   [&frame](int i) { return frame.GetLineSegment(i); });
    ChooseVariants(variantCircles_, frame.GetCircleCount(), variant, [&frame](int i) { return frame.GetCircle(i); });
    ChooseVariants(variantHotSpots_, frame.GetHotSpotCount(), variant, [&frame](int i) { return frame.GetHotSpot(i); });
    // Kept in local coordinates because TestBoundingRectangles places it again at each sub-step.
    localBoundingRectangle_ = frame.GetBoundingRectangle(variant);

    // The rectangles turn about the reference point; the centre offset plays no part in them.
    WorldRectangle(localBoundingRectangle_, oldBoundingRectangle_, oldPosition_.x, oldPosition_.y, oldOrientation_);
    WorldRectangle(localBoundingRectangle_, currentBoundingRectangle_, position_.x, position_.y, orientation_);
    TavRect::Union(oldBoundingRectangle_, currentBoundingRectangle_, sweptBoundingRectangle_);

    // Fitting must come before placing, which writes into the lists by index.
    FitWorldLists();
    PlaceWorldShapes();
    // Candidates belong to one motion, so the new one starts with none. The capacity already
    // gained is kept.
    candidateCount_ = 0;
}

// The measure is the length of the variant lists, not the frame's count, because PlaceList walks
// the variant lists to their end.
void DynamicObject::FitWorldLists() {
    // Only a frame that gained shapes after binding can outgrow the lists sized at binding.
    for (auto* list : {&oldLineSegments_, &currentLineSegments_, &stepLineSegments_})
        GrowTo(*list, variantLineSegments_.size());
    for (auto* list : {&oldCircles_, &currentCircles_, &stepCircles_}) GrowTo(*list, variantCircles_.size());
    for (auto* list : {&oldHotSpots_, &currentHotSpots_, &stepHotSpots_}) GrowTo(*list, variantHotSpots_.size());
}

void DynamicObject::PlaceWorldShapes() {
    // Each pose matrix is built once here and then applied to all segments and circles.
    const Math::Matrix3x3 oldPose = Placement(oldPosition_, centerOffset_, oldOrientation_);
    const Math::Matrix3x3 currentPose = Placement(position_, centerOffset_, orientation_);
    PlaceList(variantLineSegments_, oldPose, currentPose, oldLineSegments_, currentLineSegments_);
    PlaceList(variantCircles_, oldPose, currentPose, oldCircles_, currentCircles_);
    // Hot spots take their current pose from the motion, as the sub-step placements do.
    const Math::Matrix3x3 endOfMotion = Placement(PositionAtTime(1.0f), centerOffset_, OrientationAtTime(1.0f));
    PlaceList(variantHotSpots_, oldPose, endOfMotion, oldHotSpots_, currentHotSpots_);
}

// A slot already listed is ignored, so an object found through several cells is tested once. The
// list keeps at least one free entry: with a capacity of 4, the fourth slot fills it and makes it
// grow at once, so the next call can store without a check.
void DynamicObject::AddCandidate(std::int32_t slot) {
    for (std::int32_t i = 0; i < candidateCount_; ++i)
        if (candidates_[static_cast<std::size_t>(i)] == slot) return;
    candidates_[static_cast<std::size_t>(candidateCount_)] = slot;
    ++candidateCount_;
    if (candidateCount_ >= static_cast<std::int32_t>(candidates_.size()))
        candidates_.resize(candidates_.size() + kCandidateCapacityStep, 0);
}

// Gives -1 outside the collected range. Entries between the count and the capacity are room, not
// candidates.
std::int32_t DynamicObject::GetCandidate(std::int32_t index) const {
    if (index < 0 || index >= candidateCount_) return -1;
    return candidates_[static_cast<std::size_t>(index)];
}

// The order of the four values is also their order in the saved record.
void DynamicObject::SetCellRange(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow,
                                 std::int32_t lastRow) {
    cellRange_[0] = firstColumn;
    cellRange_[1] = lastColumn;
    cellRange_[2] = firstRow;
    cellRange_[3] = lastRow;
}

// Makes the old pose equal to the current one, so that no displacement or turn is left. The placed
// shapes, the swept rectangle and the sub-step count are not touched and wait for the next
// UpdateShapes.
void DynamicObject::ClearMotion() {
    if (!currentFrame_) return;
    oldPosition_ = position_;
    oldOrientation_ = orientation_;
    WorldRectangle(currentFrame_->GetBoundingRectangle(kNoFlip), currentBoundingRectangle_, position_.x, position_.y,
                   orientation_);
    displacement_.Clear();
    turn_ = 0.0f;
}

// Keys are compared by their bytes, not as numbers. Thus 0.0 and -0.0 are different keys, which
// costs one more entry but cannot return a wrong matrix, and a NaN input can match itself.
template <int Inputs>
void MatrixMemo<Inputs>::MakeKey(Key& key, const float (&inputs)[Inputs]) {
    std::memcpy(key, inputs, sizeof(key));
}

template <int Inputs>
const Math::Matrix3x3* MatrixMemo<Inputs>::Find(const Key& key) const {
    // The search begins at the entry used last, since calls for the same instant tend to follow
    // each other, and wraps around once. With 4 entries and the last hit at 2, the order is 2, 3,
    // 0, 1. An empty memo skips the loop.
    for (int i = 0, slot = last_; i < count_; ++i, slot = slot + 1 == count_ ? 0 : slot + 1) {
        if (std::memcmp(keys_[slot], key, sizeof(Key)) != 0) continue;
        last_ = slot;
        return &matrices_[slot];
    }
    return nullptr;
}

template <int Inputs>
const Math::Matrix3x3& MatrixMemo<Inputs>::Store(const Key& key, const Math::Matrix3x3& matrix) {
    // The entries are reused in a ring, so a full memo gives up the one stored longest ago, even
    // if it was just found. The key is not looked up here: call this only after Find has failed,
    // or the memo holds the key twice. The returned reference is good until its entry is reused.
    const int slot = next_;
    next_ = next_ + 1 == kEntries ? 0 : next_ + 1;
    if (count_ < kEntries) ++count_;
    std::memcpy(keys_[slot], key, sizeof(Key));
    matrices_[slot] = matrix;
    last_ = slot;
    return matrices_[slot];
}

// The member templates are defined in this source file, so the two sizes in use are instantiated
// here: five inputs for poses and one for turns.
template class MatrixMemo<5>;
template class MatrixMemo<1>;

// The key holds everything Placement depends on, so moving the object or changing its offset needs
// no clearing of the memo; old entries just stop matching. The result refers to a memo entry that
// later calls may overwrite, so use it at once or copy it.
const Math::Matrix3x3& DynamicObject::PoseMatrixAtTime(float t) const {
    const Math::Vector2D reference = PositionAtTime(t);
    const float orientation = OrientationAtTime(t);
    MatrixMemo<5>::Key key;
    MatrixMemo<5>::MakeKey(key, {reference.x, reference.y, centerOffset_.x, centerOffset_.y, orientation});
    if (const Math::Matrix3x3* held = poseMemo_.Find(key)) return *held;
    return poseMemo_.Store(key, Placement(reference, centerOffset_, orientation));
}

// Depends on the angle alone, so entries stay valid across passes. The same limit on the life of
// the reference applies.
const Math::Matrix3x3& DynamicObject::TurnMatrix(float degrees) const {
    MatrixMemo<1>::Key key;
    MatrixMemo<1>::MakeKey(key, {degrees});
    if (const Math::Matrix3x3* held = turnMemo_.Find(key)) return *held;
    Math::Matrix3x3 rotation;
    Math::RotationMatrix3x3(rotation, degrees);
    return turnMemo_.Store(key, rotation);
}

// Takes a point in the frame's local coordinates and gives its world position at time t, where 0
// is the old pose and 1 the current one.
Math::Vector2D DynamicObject::PoseAtTime(const Math::Vector2D& x, float t) const {
    return Place(PoseMatrixAtTime(t), x);
}

// Projects the segments and circles, placed at time t, onto the axis; hot spots are left out. The
// axis must have unit length, because a circle's radius is added unscaled. On the axis (1, 0), a
// segment from x = 2 to 5 and a circle at x = 6 with radius 2 give low = 2 and high = 8.
bool DynamicObject::ExtentAtTime(const Math::Vector2D& axis, float t, float& low, float& high) const {
    bool any = false;
    // The limits start inverted so that the first shape sets both. Without a shape they stay that
    // way, and the caller has to heed the false result.
    low = std::numeric_limits<float>::max();
    high = -std::numeric_limits<float>::max();
    const auto take = [&](float along, float reach) {
        low = std::min(low, along - reach);
        high = std::max(high, along + reach);
        any = true;
    };
    const int segments = Geometric::LineSegmentCount(*this);
    for (int i = 0; i < segments; ++i)
        if (const Math::LineSegment2D* local = variantLineSegments_[static_cast<std::size_t>(i)])
            for (const Math::Vector2D& end : {local->pointA, local->pointB})
                take(Math::Dot(PoseAtTime(end, t), axis), 0.0f);
    const int circles = Geometric::CircleCount(*this);
    for (int i = 0; i < circles; ++i)
        if (const Math::Circle2D* local = variantCircles_[static_cast<std::size_t>(i)])
            take(Math::Dot(PoseAtTime(local->center, t), axis), std::fabs(local->radius));
    return any;
}

// Here v is an offset from the old position in world axes, and so is the result. With no centre
// offset, a turn of 180 degrees and a displacement of (4, 0), v = (1, 0) at s = 1 becomes (-1, 0)
// + (4, 0) = (3, 0).
Math::Vector2D DynamicObject::MotionAtTime(const Math::Vector2D& v, float s) const {
    Math::Vector2D turned;
    Math::Matrix3x3::TransformVector(turned, TurnMatrix(turn_ * s), v - centerOffset_);
    return turned + centerOffset_ + displacement_ * s;
}

// The same motion run backwards, with v and the result measured from the current position. In the
// example above the point ends at (-1, 0) from there; at s = 1 this gives (1, 0) - (4, 0) = (-3,
// 0), which is the starting point again. It does not undo MotionAtTime on the same v, since the
// two use different origins.
Math::Vector2D DynamicObject::ReverseMotionAtTime(const Math::Vector2D& v, float s) const {
    Math::Vector2D turned;
    Math::Matrix3x3::TransformVector(turned, TurnMatrix(-turn_ * s), v - centerOffset_);
    return turned + centerOffset_ - displacement_ * s;
}

// The list can be longer than the frame's shape count, so read it only up to
// GetCurrentLineSegmentCount; the same holds for the circles and hot spots below.
const std::vector<Math::LineSegment2D>* DynamicObject::GetCurrentLineSegmentArray() const {
    return ListIfFrame(currentFrame_, currentLineSegments_);
}
const std::vector<Math::Circle2D>* DynamicObject::GetCurrentCircleArray() const {
    return ListIfFrame(currentFrame_, currentCircles_);
}
const std::vector<Math::Vector2D>* DynamicObject::GetCurrentHotSpotArray() const {
    return ListIfFrame(currentFrame_, currentHotSpots_);
}

// An index past the list gives the zero vector, which a caller cannot tell from a hot spot at the
// origin.
Math::Vector2D DynamicObject::GetCurrentHotSpotValue(std::uint8_t index) const {
    if (index >= currentHotSpots_.size()) return Math::Vector2D();
    return currentHotSpots_[index];
}

// Moves both objects in step through the pass and stops at the first instant their rectangles
// overlap. The finer of the two divisions is used for both: 3 and 8 sub-steps make 8 instants,
// from 1/8 to 1. Both objects need their UpdateShapes first, and the step position and step
// rectangle of both are overwritten even when nothing is found.
void DynamicObject::TestBoundingRectangles(DynamicObject& other, std::uint8_t layerIndex) {
    const std::int32_t steps = std::max(std::max(subStepCount_, other.subStepCount_), 1);
    const float step = 1.0f / static_cast<float>(steps);
    TavRect common;
    float t = 0.0f;
    bool found = false;
    // The previous pose (k = 0) is not tested.
    for (std::int32_t k = 1; k <= steps && !found; ++k) {
        // Computed from k each time and not summed up, so rounding errors do not pile up over many
        // steps.
        t = static_cast<float>(k) * step;
        for (DynamicObject* object : {this, &other}) {
            object->stepPosition_ = object->PositionAtTime(t);
            WorldRectangle(object->localBoundingRectangle_, object->stepBoundingRectangle_, object->stepPosition_.x,
                           object->stepPosition_.y, object->OrientationAtTime(t));
        }
        // On a hit, the loop ends with t, the overlap and both step positions still describing
        // that instant, and the entries below are written from them.
        found = TavRect::Intersection(stepBoundingRectangle_, other.stepBoundingRectangle_, common);
    }
    if (!found) return;

    // Each object's entry names the partner by owner and id but holds the object's own pose at
    // contact. The id uses the same slot offset that MetBody looks for in the next pass.
    auto write = [&common, t, layerIndex](DynamicObject& self, const DynamicObject& partner) {
        BRECT_C& entry = self.results_.brectResults[static_cast<std::size_t>(self.results_.currentBRECTNumber)];
        entry.owner = partner.GetOwner();
        entry.id = PackCollisionId(partner.slotIndex_ + kDynamicObjectBase, layerIndex, partner.zCollision_);
        entry.rectangleIntersection = common;
        entry.contactPosition = self.stepPosition_;
        entry.contactOrientation = self.OrientationAtTime(t);
    };
    // Both entries are filled before either result list advances, because write stores into the
    // entry at the current number.
    write(*this, other);
    write(other, *this);
    results_.NextBoundingRectangleResult();
    other.results_.NextBoundingRectangleResult();
}

// The order and widths must match Load field by field. Neither the actor nor the centre offset is
// written, and the shared sub-step limit goes into the record of each object.
void DynamicObject::Save(Core::File& file) const {
    MainCollisionObject::Save(file);
    file.WriteI32(animationIndex_);
    file.WriteI32(frameIndex_);
    file.WriteI32(maximumInterpolationValue);
    file.WriteI32(slotIndex_);
    file.WriteU8(zCollision_);
    oldPosition_.Save(file);
    position_.Save(file);
    stepPosition_.Save(file);
    file.WriteF32(oldOrientation_);
    file.WriteF32(orientation_);
    reservedVector_.Save(file);
    file.WriteF32(reservedFloat_);
    displacement_.Save(file);
    file.WriteF32(turn_);
    stepDisplacement_.Save(file);
    file.WriteF32(stepTurn_);
    file.WriteU8(updateOnIdle_);
    // Only the lengths of the variant lists are written, since their entries are pointers into the
    // actor's frames.
    file.WriteI32(static_cast<std::int32_t>(variantLineSegments_.size()));
    file.WriteI32(static_cast<std::int32_t>(variantCircles_.size()));
    file.WriteI32(static_cast<std::int32_t>(variantHotSpots_.size()));
    localBoundingRectangle_.Save(file);
    file.WriteU8(flipHorizontal_);
    file.WriteU8(flipVertical_);
    file.WriteU8(moved_);
    file.WriteI32(subStepCount_);
    for (std::uint8_t flag : canCollide_) file.WriteU8(flag);
    for (std::int32_t value : cellRange_) file.WriteI32(value);
    // The capacity is stored beside the count so that a loaded list has the same room; only the
    // entries in use follow.
    file.WriteI32(static_cast<std::int32_t>(candidates_.size()));
    file.WriteI32(candidateCount_);
    for (std::int32_t i = 0; i < candidateCount_; ++i) file.WriteI32(candidates_[static_cast<std::size_t>(i)]);
    file.WriteU8(collisionType_);
    file.WriteF32(collisionThickness_);
    results_.Save(file);
    file.WriteU8(boundingRectangleCheckingTileMap_);
}

namespace {

bool ReadVector(Core::File& file, Math::Vector2D& vector) { return vector.Load(file); }

// The limit is checked before Load sizes a list by the count, so a damaged record cannot demand a
// huge one.
bool ReadVariantCount(Core::File& file, std::int32_t& count) {
    return file.ReadI32(count) && count >= 0 && count <= kMaxFrameShapes;
}

}  // namespace

bool DynamicObject::Load(Core::File& file) {
    // Everything is read into a fresh object first, so a bad record changes nothing here.
    DynamicObject read;
    std::int32_t kind = 0;
    std::int32_t maximum = 0;
    std::int32_t variantCounts[3] = {};
    std::int32_t capacity = 0;
    // The operands run in file order and the chain stops at the first failed read or bad value. A
    // field added to Save needs its read at the same place here.
    bool ok = file.ReadI32(kind) && kind == kDynamicObjectKind && file.ReadI32(read.animationIndex_) &&
              file.ReadI32(read.frameIndex_) && file.ReadI32(maximum) && maximum >= 2 &&
              file.ReadI32(read.slotIndex_) && file.ReadU8(read.zCollision_) && ReadVector(file, read.oldPosition_) &&
              ReadVector(file, read.position_) && ReadVector(file, read.stepPosition_) &&
              file.ReadF32(read.oldOrientation_) && file.ReadF32(read.orientation_) &&
              ReadVector(file, read.reservedVector_) && file.ReadF32(read.reservedFloat_) &&
              ReadVector(file, read.displacement_) && file.ReadF32(read.turn_) &&
              ReadVector(file, read.stepDisplacement_) && file.ReadF32(read.stepTurn_) &&
              file.ReadU8(read.updateOnIdle_) && ReadVariantCount(file, variantCounts[0]) &&
              ReadVariantCount(file, variantCounts[1]) && ReadVariantCount(file, variantCounts[2]) &&
              read.localBoundingRectangle_.Load(file) && file.ReadU8(read.flipHorizontal_) &&
              file.ReadU8(read.flipVertical_) && file.ReadU8(read.moved_) && file.ReadI32(read.subStepCount_) &&
              read.subStepCount_ >= 1;
    // Once ok is false, the remaining turns of these loops read nothing more.
    for (std::uint8_t& flag : read.canCollide_) ok = ok && file.ReadU8(flag);
    for (std::int32_t& value : read.cellRange_) ok = ok && file.ReadI32(value);
    // There is always room for the next candidate.
    ok = ok && file.ReadI32(capacity) && capacity >= 1 && capacity <= kMaxCandidateCapacity &&
         ReadRecordCount(file, read.candidateCount_, sizeof(std::int32_t)) && read.candidateCount_ < capacity;
    if (ok) {
        // Allocated only after the capacity has passed its bounds. The count has to be below it
        // because AddCandidate stores before it grows the list.
        read.candidates_.assign(static_cast<std::size_t>(capacity), 0);
        for (std::int32_t i = 0; ok && i < read.candidateCount_; ++i)
            ok = file.ReadI32(read.candidates_[static_cast<std::size_t>(i)]);
    }
    ok = ok && file.ReadU8(read.collisionType_) && file.ReadF32(read.collisionThickness_) && read.results_.Load(file) &&
         file.ReadU8(read.boundingRectangleCheckingTileMap_);
    // The file is marked as failed as well, so that a bad value counts like a short read for
    // whoever goes on using the file.
    if (!ok) {
        file.SetFailed();
        return false;
    }

    // From here on nothing can fail, and the object takes over the record as a whole.
    ReleaseWorldShapes();
    SetLoadedKind(kind);
    // The record names no actor, so the object has no frame until InitCollisionActor binds one;
    // UpdateShapes does nothing useful before that. The frame indices and flips loaded below then
    // pick the frame.
    collisionActor_ = nullptr;
    currentFrame_ = nullptr;
    centerOffset_.Clear();
    animationIndex_ = read.animationIndex_;
    frameIndex_ = read.frameIndex_;
    // Takes effect for all objects, not just this one.
    maximumInterpolationValue = maximum;
    slotIndex_ = read.slotIndex_;
    zCollision_ = read.zCollision_;
    oldPosition_ = read.oldPosition_;
    // These two are not in the record. Starting them at the old position keeps the next pass from
    // seeing a travel that did not happen.
    committedPosition_ = read.oldPosition_;
    passStart_ = read.oldPosition_;
    position_ = read.position_;
    stepPosition_ = read.stepPosition_;
    oldOrientation_ = read.oldOrientation_;
    orientation_ = read.orientation_;
    reservedVector_ = read.reservedVector_;
    reservedFloat_ = read.reservedFloat_;
    displacement_ = read.displacement_;
    turn_ = read.turn_;
    stepDisplacement_ = read.stepDisplacement_;
    stepTurn_ = read.stepTurn_;
    updateOnIdle_ = read.updateOnIdle_;
    // Null entries keep the saved lengths, so saving again before binding writes the same counts.
    // PlaceList skips them, and binding clears them.
    variantLineSegments_.assign(static_cast<std::size_t>(variantCounts[0]), nullptr);
    variantCircles_.assign(static_cast<std::size_t>(variantCounts[1]), nullptr);
    variantHotSpots_.assign(static_cast<std::size_t>(variantCounts[2]), nullptr);
    localBoundingRectangle_ = read.localBoundingRectangle_;
    flipHorizontal_ = read.flipHorizontal_;
    flipVertical_ = read.flipVertical_;
    moved_ = read.moved_;
    subStepCount_ = read.subStepCount_;
    std::copy(std::begin(read.canCollide_), std::end(read.canCollide_), canCollide_);
    std::copy(std::begin(read.cellRange_), std::end(read.cellRange_), cellRange_);
    candidates_ = std::move(read.candidates_);
    candidateCount_ = read.candidateCount_;
    collisionType_ = read.collisionType_;
    collisionThickness_ = read.collisionThickness_;
    results_ = std::move(read.results_);
    boundingRectangleCheckingTileMap_ = read.boundingRectangleCheckingTileMap_;
    return true;
}

}  // namespace Collision2D

template <>
const char* const LuaBinding<Collision2D::DynamicObject>::className = "DynamicObject";
// Scripts call the methods by these strings, so an entry has to keep its spelling, SetCanCollid
// included. The pair of nulls ends the table, which carries no count of its own; new entries go
// before it.
template <>
const MethodRecord<Collision2D::DynamicObject> LuaBinding<Collision2D::DynamicObject>::methods[] = {
    {"SetZCollision", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetZCollision>},
    {"SetPosition", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetPosition>},
    {"SetOldPosition", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetOldPosition>},
    {"SetOrientation", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetOrientation>},
    {"SetOldOrientation", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetOldOrientation>},
    {"SetUpdateOnIdle", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetUpdateOnIdle>},
    {"AddCollisionData", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::AddCollisionData>},
    {"SetBoundingRectangle", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetBoundingRectangle>},
    {"SetCollisionType", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetCollisionType>},
    {"SetCanCollid", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetCanCollid>},
    {"SetCollisionActor", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetCollisionActor>},
    {"SetCurrentCollisionFrame", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetCurrentCollisionFrame>},
    {"SetCollisionThickness", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetCollisionThickness>},
    {"SetBoundingRectangleCheckingTileMap", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::SetBoundingRectangleCheckingTileMap>},
    {"GetCurrentHotSpot", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCurrentHotSpot>},
    {"GetBoundingRectangle", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetBoundingRectangle>},
    {"GetBoundingRectangleCheckingTileMap", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetBoundingRectangleCheckingTileMap>},
    {"GetCanCollid", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCanCollid>},
    {"GetCircles", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCircles>},
    {"GetCurrentBoundingRectangle", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCurrentBoundingRectangle>},
    {"GetCurrentCircles", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCurrentCircles>},
    {"GetCurrentHotSpots", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCurrentHotSpots>},
    {"GetCurrentLineSegments", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetCurrentLineSegments>},
    {"GetHotSpots", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetHotSpots>},
    {"GetLineSegments", &LuaMemberMethod<Collision2D::DynamicObject, &Collision2D::DynamicObject::GetLineSegments>},
    {nullptr, nullptr},
};
