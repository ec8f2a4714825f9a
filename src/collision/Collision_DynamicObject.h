#pragma once
// The moving collision object of one game object. It is bound to a collision actor and shows one
// collision frame of it at a time, chosen by animation index, frame index and flip state. A layer
// owns it; each frame the game writes the object's pose into it, and the layer pass runs
// UpdateShapes, the broad phase (AddCandidate), the narrow-phase tests and CommitPosition.
//
// Coordinates: the object's reference point is `position`; the game knows the object by the
// given point G = position + centerOffset. A local point x of the frame lies in the world at
//     position + centerOffset + R(orientation) (x - centerOffset),
// that is, the frame is placed with its local point centerOffset on G and turned about it.
//
// Every placement at a time t of the frame (0 the previous pass, 1 this one) turns about that same
// centre, so a shape placed at t = 0 or t = 1 is the shape of the old- or current-pose world list:
// an object with an offset does not jump between its end poses and its sub-steps. The reference
// point at t (PositionAtTime) is what contact records report as the object's pose.
#include <cstdint>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_Object.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_Utilities.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

class StaticCollisionCircle;
class StaticCollisionLineSegment;

// The bound on every dynamic object's sub-step count, shared by the whole process (initially 20).
constexpr std::int32_t kDefaultMaximumInterpolationValue = 20;
std::int32_t GetMaximumInterpolationValue();
// Values below 2 are ignored (false); there is no upper bound.
bool SetMaximumInterpolationValue(std::int32_t value);

constexpr std::int32_t kCanCollideEntries = 256;
constexpr std::int32_t kInitialCandidateCapacity = 5;
constexpr std::int32_t kCandidateCapacityStep = 5;
// Collision types: tested by bounding rectangle only, or by geometry.
constexpr std::uint8_t kBoundingRectangleCollision = 0;
constexpr std::uint8_t kGeometryCollision = 1;
// Loaded records may name at most this many shapes of a kind in a frame.
constexpr std::int32_t kMaxFrameShapes = 65536;
// A face's end bears a body without thickness by a sliver while less than this share of the body's
// breadth lies over the face: the body slides off (CollisionLayer::SlideOffFaceEnd), and its touch
// with that face is not kept (DynamicObject::TouchGoesOn).
constexpr float kFaceEndSliver = 0.25f;

// What one sub-step of the moving-pair tests carries from test to test: each side's earliest
// contact fraction (2 means none yet) and whether a side found a contact.
struct GeometrySubStep {
    float testerFraction = 2.0f;
    float otherFraction = 2.0f;
    bool testerHit = false;
    bool otherHit = false;
};

// The last matrices an object built, each under the exact bits of the Inputs floats it was built
// from. Within a pass the tests place the same few poses (the sub-step ends and the end of the
// pass) and turn by the same few angles again for every shape of every partner; a hit hands back
// bit for bit what building the matrix again would give, since the keys compare bit for bit.
template <int Inputs>
class MatrixMemo {
public:
    using Key = std::uint32_t[Inputs];
    static void MakeKey(Key& key, const float (&inputs)[Inputs]);
    // Null when the matrix of these inputs is not held.
    const Math::Matrix3x3* Find(const Key& key) const;
    // Replaces the entry stored longest ago.
    const Math::Matrix3x3& Store(const Key& key, const Math::Matrix3x3& matrix);

private:
    // More than the distinct times of a pass at the usual sub-step counts.
    static constexpr int kEntries = 8;

    std::uint32_t keys_[kEntries][Inputs] = {};
    Math::Matrix3x3 matrices_[kEntries];
    int count_ = 0;
    int next_ = 0;
    // Where the last hit was: lookups tend to repeat the last key or the one stored after it.
    mutable int last_ = 0;
};

class DynamicObject : public MainCollisionObject {
public:
    // Both make the same fresh object: unbound, unmoved, ten sub-steps, tested against tile maps by
    // its bounding rectangle, colliding with nothing until its can-collide table says otherwise.
    DynamicObject();
    explicit DynamicObject(lua_State* L);
    // Slot 0 (the layer gives the copy its slot), fresh empty results; the copy is bound to the
    // source's actor and shows the source's frame and flip state at its next pass.
    DynamicObject(const DynamicObject& other);
    DynamicObject& operator=(const DynamicObject&) = delete;
    ~DynamicObject() override = default;

    MainCollisionObject* Clone() const override { return new DynamicObject(*this); }

    // The record: all 256 can-collide entries are written. Not written: the owner, centerOffset,
    // the actor, the current frame, the world lists and the placed rectangles.
    void Save(Core::File& file) const override;
    // All or nothing. On success the owner is null, centerOffset (0, 0), the object unbound (its
    // variant lists hold the saved number of entries that refer to no shape until it is bound
    // again), and the process-wide maximum interpolation value is the one read. Fails on a short
    // record, another kind, a maximum interpolation below 2, a sub-step count below 1, a variant
    // count beyond kMaxFrameShapes, or a candidate list that breaks its capacity.
    bool Load(Core::File& file) override;

    // Binding. Releases the world shapes of any earlier binding, then binds `actor` and sizes the
    // nine world lists by the actor's largest frame of each kind, so that no pass allocates
    // shapes. Frame (animation, frame) becomes the current frame and its NoFlip rectangle the
    // object's rectangles. False when there is no actor or no such frame: the object then has no
    // current frame (and, without an actor, no world shapes) and takes no part in passes.
    bool InitCollisionActor(CollisionActor* actor, std::int32_t animation, std::int32_t frame);
    bool SetCollisionActorValue(CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
        return InitCollisionActor(actor, animation, frame);
    }
    // The frame and flip state the next UpdateShapes shows.
    void SetCurrentCollisionFrameValue(std::int32_t animation, std::int32_t frame, bool flipHorizontal,
                                       bool flipVertical);

    // Pose. Positions are given as the point G, so the reference point is G - centerOffset.
    void SetPositionValue(const Math::Vector2D& given) { position_ = given - centerOffset_; }
    void SetOldPositionValue(const Math::Vector2D& given) { oldPosition_ = given - centerOffset_; }
    // Keeps G where it was; the old position is not changed.
    void SetCenterOffsetValue(const Math::Vector2D& offset);
    void SetOrientationValue(float degrees) { orientation_ = degrees; }
    // The way the body's pull takes it (down, unless its physics says otherwise): the faces it
    // rests on look against it.
    void SetDownValue(const Math::Vector2D& down) { down_ = down; }
    void SetOldOrientationValue(float degrees) { oldOrientation_ = degrees; }
    const Math::Vector2D& GetPosition() const { return position_; }
    const Math::Vector2D& GetOldPosition() const { return oldPosition_; }
    const Math::Vector2D& GetCenterOffset() const { return centerOffset_; }
    float GetOrientation() const { return orientation_; }
    float GetOldOrientation() const { return oldOrientation_; }

    // Settings.
    // 255 is stored as 254, so an object's id never carries 255 in its z byte.
    void SetZCollisionValue(std::uint8_t z) { zCollision_ = z == 255 ? 254 : z; }
    std::uint8_t GetZCollisionValue() const { return zCollision_; }
    std::uint8_t SetCanCollideFlag(std::uint8_t z, std::uint8_t flag) {
        canCollide_[z] = flag;
        return z;
    }
    std::uint8_t CanCollideWith(std::uint8_t z) const { return canCollide_[z]; }
    void SetUpdateOnIdleValue(std::uint8_t value) { updateOnIdle_ = value; }
    std::uint8_t GetUpdateOnIdleValue() const { return updateOnIdle_; }
    void SetCollisionTypeValue(std::uint8_t type) { collisionType_ = type; }
    std::uint8_t GetCollisionTypeValue() const { return collisionType_; }
    void SetCollisionThicknessValue(float thickness) { collisionThickness_ = thickness; }
    float GetCollisionThicknessValue() const { return collisionThickness_; }
    void SetBoundingRectangleCheckingTileMapValue(std::uint8_t value) { boundingRectangleCheckingTileMap_ = value; }
    std::uint8_t GetBoundingRectangleCheckingTileMapValue() const { return boundingRectangleCheckingTileMap_; }

    std::int32_t GetSlotIndex() const { return slotIndex_; }
    void SetSlotIndex(std::int32_t slot) { slotIndex_ = slot; }

    CollisionActor* GetCollisionActor() const { return collisionActor_; }
    // Null while the object shows no frame.
    CollisionFrame* GetCurrentFrame() const { return currentFrame_; }
    std::int32_t GetAnimationIndex() const { return animationIndex_; }
    std::int32_t GetFrameIndex() const { return frameIndex_; }
    bool GetFlipHorizontal() const { return flipHorizontal_ != 0; }
    bool GetFlipVertical() const { return flipVertical_ != 0; }
    // How many shapes of each kind the current frame has (0 without one): the tests use only
    // that many entries of the variant and world lists.
    std::int32_t GetCurrentLineSegmentCount() const;
    std::int32_t GetCurrentCircleCount() const;
    std::int32_t GetCurrentHotSpotCount() const;

    CollisionResults& GetResults() { return results_; }
    const CollisionResults& GetResults() const { return results_; }

    // The per-pass start: chooses the frame, resets the results, measures the motion since the
    // last pass, chooses the sub-step count and places the frame's shapes and rectangle at both
    // poses. Without a frame to show, the current frame becomes null and nothing else happens.
    void UpdateShapes();
    // Records a partner slot once per pass.
    void AddCandidate(std::int32_t slot);
    // Where the last pass started the object from.
    const Math::Vector2D& GetPassStart() const { return passStart_; }
    // The next pass measures motion from here.
    void CommitPosition() {
        passStart_ = oldPosition_;
        committedPosition_ = position_;
        oldPosition_ = position_;
        oldOrientation_ = orientation_;
    }
    // The poses and cells of a pass, kept aside while the object is swept elsewhere and put back
    // (with the shapes placed again) after.
    struct Pose {
        Math::Vector2D position, oldPosition;
        float orientation = 0.0f, oldOrientation = 0.0f;
        std::int32_t cells[4] = {};
    };
    Pose SavePose() const {
        return {position_, oldPosition_, orientation_, oldOrientation_,
                {cellRange_[0], cellRange_[1], cellRange_[2], cellRange_[3]}};
    }
    void RestorePose(const Pose& pose) {
        position_ = pose.position;
        oldPosition_ = pose.oldPosition;
        orientation_ = pose.orientation;
        oldOrientation_ = pose.oldOrientation;
        UpdateShapes();
        SetCellRange(pose.cells[0], pose.cells[1], pose.cells[2], pose.cells[3]);
    }
    // Makes a newly placed object look unmoved; needs a current frame (without one, nothing).
    void ClearMotion();

    // Poses at a time t of the pass (0 the previous pose, 1 the current one).
    // The reference point at t: oldPosition + displacement t (the pose contact records report).
    Math::Vector2D PositionAtTime(float t) const { return oldPosition_ + displacement_ * t; }
    float OrientationAtTime(float t) const { return oldOrientation_ + turn_ * t; }
    // Where the local point x lies at t, turned about the centre like the world lists.
    Math::Vector2D PoseAtTime(const Math::Vector2D& x, float t) const;
    // How far the current frame's shapes reach along a unit axis at time t of the pass (low and
    // high along it); false without a shape.
    bool ExtentAtTime(const Math::Vector2D& axis, float t, float& low, float& high) const;
    // For a point v of the object given relative to the reference point at some time t: where that
    // material point lies s of the frame later (MotionAtTime) or earlier (ReverseMotionAtTime),
    // still measured from the reference point at t. Both turn about the centre.
    Math::Vector2D MotionAtTime(const Math::Vector2D& v, float s) const;
    Math::Vector2D ReverseMotionAtTime(const Math::Vector2D& v, float s) const;

    // The sub-stepped bounding-rectangle test of a pair in which at least one object is tested by
    // rectangle only: at the first sub-step whose rectangles intersect by at least one whole unit,
    // one BRECT_C is committed into each object's results.
    void TestBoundingRectangles(DynamicObject& other, std::uint8_t layerIndex);

    // The geometry test of a pair of collision type 1, on the tester. By which of the two moved it
    // runs the moving-pair tests, the tests against a partner at rest, or (for an unmoved tester
    // with updateOnIdle) the idle tests; it walks the sub-steps to the first one with a contact and
    // then completes one geometry result in each object: the partner's id and owner, the object's
    // pose at its moment of contact, and the entries the tests wrote. Nothing without a contact.
    void TestGeometry(DynamicObject& other, std::uint8_t layerIndex);

    // One sub-step k (1 to subStepCount, as a float) of each family, as TestGeometry runs it;
    // `step` is 1 / subStepCount. True when a test found a contact. A sub-step with a contact
    // leaves its entries written (and committed) in both geometry results in progress.
    bool RunBothMovingSubStep(DynamicObject& other, std::uint8_t layerIndex, float step, float k,
                              std::int32_t subStepCount, GeometrySubStep& state);
    bool RunRestingSubStep(DynamicObject& other, std::uint8_t layerIndex, float step, float k, float& fraction);
    bool RunIdleTests(DynamicObject& other, std::uint8_t layerIndex);

    // The moving-pair tests (both objects moved). This object is the tester of the call. Fractions
    // are of the sub-step, 2 meaning none yet; the hit flags are set when a side found a contact.
    void TestSegmentsSegmentsBothMoving(DynamicObject& other, std::uint8_t layerIndex, float step, float k,
                                        float& testerFraction, float& otherFraction, std::int32_t subStepCount,
                                        bool& testerHit, bool& otherHit);
    void TestSegmentsCirclesBothMoving(DynamicObject& other, std::uint8_t layerIndex, float step, float k,
                                       float& testerFraction, float& otherFraction, std::int32_t subStepCount,
                                       bool& testerHit, bool& otherHit);
    void TestCirclesCirclesBothMoving(DynamicObject& other, std::uint8_t layerIndex, float step, float k,
                                      float& testerFraction, float& otherFraction, bool& testerHit, bool& otherHit);

    // The tests against a partner at rest (only the tester moved), in the order they must run:
    // the circle-segment test reads the stepPosition the segment tests store. True when a test
    // found a contact, also one that lost against an earlier fraction.
    bool TestSegmentsSegmentsSwept(DynamicObject& other, std::uint8_t layerIndex, float step, float k, float& fraction);
    bool TestSegmentsCirclesSwept(DynamicObject& other, std::uint8_t layerIndex, float step, float k, float& fraction);
    bool TestCirclesSegmentsSwept(DynamicObject& other, std::uint8_t layerIndex, float step, float k, float& fraction);
    bool TestCirclesCirclesSwept(DynamicObject& other, std::uint8_t layerIndex, float step, float k, float& fraction);

    // The idle tests: both objects' shapes at their old poses, every touching pair one entry.
    bool TestSegmentsSegments(DynamicObject& other, std::uint8_t layerIndex);
    bool TestSegmentsCircles(DynamicObject& other, std::uint8_t layerIndex);
    bool TestCirclesSegments(DynamicObject& other, std::uint8_t layerIndex);
    bool TestCirclesCircles(DynamicObject& other, std::uint8_t layerIndex);

    // The tests against one static shape of layer `layerIndex`: swept for an object that moved this
    // pass, idle (at the old pose) for one that did not. Each commits at most one CIR_C (static
    // circle) or LNS_C (static segment) record. The swept tests also leave the last tested
    // sub-step's pose in stepPosition and the step lists.
    void TestStaticLineSegmentSwept(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex);
    // The two halves of TestStaticLineSegmentSwept. OutOfReach is true only when no shape of the
    // object at any time of the pass, widened by its thickness and by the longest motion any probe
    // follows (with room for rounding), comes near the segment: the search then finds nothing, and
    // the swept test only leaves the last sub-step's pose behind, as a fruitless search does.
    bool StaticLineSegmentOutOfReach(const Math::LineSegment2D& segment) const;
    void SearchStaticLineSegment(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex);
    // How far the last step carried the object behind the segment's face.
    float Carried(const Math::LineSegment2D& segment) const;
    // Whether a wall met in this pass is the face of a step under the foot (and its top end).
    bool StepFaceUnderFoot(const Math::LineSegment2D& wall, Math::Vector2D& topEnd) const;
    // Against the body's pull (up, when it has none), of unit length.
    Math::Vector2D Up() const;
    // The step-up rule, decided here alone. A face the body meets while it moves into it (`normal`
    // the face's, `motion` the body's), turned from its pull by more than 45 degrees, whose top lies
    // `rise` above the body's lowest point along Up() where it meets the face, and never as much as
    // its thickness above it over the meeting (`highest`), is the face of a step it climbs: the floor
    // on top takes the foot, and the face neither stops the body nor throws it back. As high as the
    // thickness, or a face it moves along or away from, is a wall.
    bool ClimbsStep(const Math::Vector2D& normal, const Math::Vector2D& motion, float rise, float highest) const;
    // For a face a test found nothing with, whose touch goes on (TouchGoesOn): a record of depth 0
    // at the ends of the body's segments along the face that still touch it (moved onto the face).
    // True when it commits that record.
    bool KeepRestingContact(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex);
    // Whether the last pass gave this object a record with any static segment, met face on.
    bool RestedOnFaces() const;
    // After the static tests of a pass: the faces of steps whose floor lifts the body lose their records.
    void DropStepFacesUnderLifts();
    void TestStaticCircleSwept(const StaticCollisionCircle& circle, std::uint8_t layerIndex);
    void TestStaticLineSegment(const StaticCollisionLineSegment& segment, std::uint8_t layerIndex);
    void TestStaticCircle(const StaticCollisionCircle& circle, std::uint8_t layerIndex);

    // Motion of this pass, set by UpdateShapes.
    std::uint8_t GetMoved() const { return moved_; }
    // Whether the last pass gave this object a record with the dynamic object in `slot`.
    bool MetInLastPass(std::int32_t slot) const;
    // The one rule of what a body keeps touching from one pass to the next, though the test of
    // this pass meets nothing new there: the static face `face` (of id `partner`), or, with no
    // face, the body in `slot` that it is still inside (see the rule's comment).
    bool TouchGoesOn(CollisionObjectId partner, const Math::LineSegment2D& face) const;
    bool TouchGoesOn(const DynamicObject& other) const;
    // And the face `face` of the body `below`, which this body's segment `own` rests on.
    bool TouchGoesOn(const DynamicObject& below, const Math::LineSegment2D& face, const Math::LineSegment2D& own) const;
    const Math::Vector2D& GetDisplacement() const { return displacement_; }
    float GetTurn() const { return turn_; }
    const Math::Vector2D& GetStepDisplacement() const { return stepDisplacement_; }
    float GetStepTurn() const { return stepTurn_; }
    std::int32_t GetSubStepCount() const { return subStepCount_; }

    // The reference point at the sub-step a test last looked at (written by the tests).
    const Math::Vector2D& GetStepPosition() const { return stepPosition_; }
    void SetStepPosition(const Math::Vector2D& point) { stepPosition_ = point; }

    // Rectangles: the frame's for the flip state (local), and world ones.
    const TavRect& GetLocalBoundingRectangle() const { return localBoundingRectangle_; }
    // Until the next pass takes the rectangle from the current frame again.
    void SetLocalBoundingRectangleValue(const TavRect& rectangle) { localBoundingRectangle_ = rectangle; }
    const TavRect& GetOldBoundingRectangle() const { return oldBoundingRectangle_; }
    TavRect GetCurrentBoundingRectangleValue() const { return currentBoundingRectangle_; }
    const TavRect& GetSweptBoundingRectangle() const { return sweptBoundingRectangle_; }
    const TavRect& GetStepBoundingRectangle() const { return stepBoundingRectangle_; }

    // The current frame's shapes for the flip state, in the frame's order (not owned). The lists
    // only grow: entries past the current frame's counts belong to an earlier frame, and entries
    // of a loaded object refer to no shape (null) until it is bound and passed again.
    const std::vector<const Math::LineSegment2D*>& GetVariantLineSegments() const { return variantLineSegments_; }
    const std::vector<const Math::Circle2D*>& GetVariantCircles() const { return variantCircles_; }
    const std::vector<const Math::Vector2D*>& GetVariantHotSpots() const { return variantHotSpots_; }

    // World shapes at the previous pose, the current pose, and the sub-step being tested.
    const std::vector<Math::LineSegment2D>& GetOldLineSegments() const { return oldLineSegments_; }
    const std::vector<Math::Circle2D>& GetOldCircles() const { return oldCircles_; }
    const std::vector<Math::Vector2D>& GetOldHotSpots() const { return oldHotSpots_; }
    std::vector<Math::LineSegment2D>& GetStepLineSegments() { return stepLineSegments_; }
    const std::vector<Math::LineSegment2D>& GetStepLineSegments() const { return stepLineSegments_; }
    std::vector<Math::Circle2D>& GetStepCircles() { return stepCircles_; }
    const std::vector<Math::Circle2D>& GetStepCircles() const { return stepCircles_; }
    std::vector<Math::Vector2D>& GetStepHotSpots() { return stepHotSpots_; }
    // Null without a current frame.
    const std::vector<Math::LineSegment2D>* GetCurrentLineSegmentArray() const;
    const std::vector<Math::Circle2D>* GetCurrentCircleArray() const;
    const std::vector<Math::Vector2D>* GetCurrentHotSpotArray() const;
    // Entry i of the current-pose hot spots, (0, 0) past the end.
    Math::Vector2D GetCurrentHotSpotValue(std::uint8_t index) const;

    // Grid cells of the swept rectangle: first column, last column, first row, last row (written
    // by the layer pass).
    const std::int32_t (&GetCellRange() const)[4] { return cellRange_; }
    void SetCellRange(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow, std::int32_t lastRow);

    std::int32_t GetCandidateCount() const { return candidateCount_; }
    std::int32_t GetCandidateCapacity() const { return static_cast<std::int32_t>(candidates_.size()); }
    // Slot index of candidate i; -1 outside 0 .. count - 1.
    std::int32_t GetCandidate(std::int32_t index) const;

    // Script methods, in the order of the class's method table.
    int SetZCollision(lua_State* L);
    int SetPosition(lua_State* L);
    int SetOldPosition(lua_State* L);
    int SetOrientation(lua_State* L);
    int SetOldOrientation(lua_State* L);
    int SetUpdateOnIdle(lua_State* L);
    int AddCollisionData(lua_State* L);
    int SetBoundingRectangle(lua_State* L);
    int SetCollisionType(lua_State* L);
    int SetCanCollid(lua_State* L);
    int SetCollisionActor(lua_State* L);
    int SetCurrentCollisionFrame(lua_State* L);
    int SetCollisionThickness(lua_State* L);
    int SetBoundingRectangleCheckingTileMap(lua_State* L);
    int GetCurrentHotSpot(lua_State* L);
    int GetBoundingRectangle(lua_State* L);
    int GetBoundingRectangleCheckingTileMap(lua_State* L);
    int GetCanCollid(lua_State* L);
    int GetCircles(lua_State* L);
    int GetCurrentBoundingRectangle(lua_State* L);
    int GetCurrentCircles(lua_State* L);
    int GetCurrentHotSpots(lua_State* L);
    int GetCurrentLineSegments(lua_State* L);
    int GetHotSpots(lua_State* L);
    int GetLineSegments(lua_State* L);

private:
    // The pose matrix at t and the turn by `degrees`, through the memos.
    const Math::Matrix3x3& PoseMatrixAtTime(float t) const;
    const Math::Matrix3x3& TurnMatrix(float degrees) const;

    void ReleaseWorldShapes();
    // Makes sure the world lists hold at least as many entries as the variant lists.
    void FitWorldLists();
    void PlaceWorldShapes();

    std::int32_t slotIndex_ = 0;
    std::uint8_t zCollision_ = 0;
    Math::Vector2D oldPosition_;
    Math::Vector2D position_;
    Math::Vector2D stepPosition_;
    Math::Vector2D centerOffset_;
    float oldOrientation_ = 0.0f;
    float orientation_ = 0.0f;
    // Kept in copies and records only.
    Math::Vector2D reservedVector_;
    float reservedFloat_ = 0.0f;
    Math::Vector2D displacement_;
    float turn_ = 0.0f;
    Math::Vector2D stepDisplacement_;
    float stepTurn_ = 0.0f;
    std::uint8_t updateOnIdle_ = 0;

    CollisionActor* collisionActor_ = nullptr;
    CollisionFrame* currentFrame_ = nullptr;
    std::vector<const Math::LineSegment2D*> variantLineSegments_;
    std::vector<const Math::Circle2D*> variantCircles_;
    std::vector<const Math::Vector2D*> variantHotSpots_;
    TavRect localBoundingRectangle_;
    std::int32_t animationIndex_ = 0;
    std::int32_t frameIndex_ = 0;
    std::uint8_t flipHorizontal_ = 0;
    std::uint8_t flipVertical_ = 0;

    TavRect oldBoundingRectangle_;
    TavRect currentBoundingRectangle_;
    TavRect sweptBoundingRectangle_;
    TavRect stepBoundingRectangle_;

    std::vector<Math::LineSegment2D> oldLineSegments_, currentLineSegments_, stepLineSegments_;
    std::vector<Math::Circle2D> oldCircles_, currentCircles_, stepCircles_;
    std::vector<Math::Vector2D> oldHotSpots_, currentHotSpots_, stepHotSpots_;

    std::uint8_t moved_ = 0;
    std::int32_t subStepCount_ = 10;
    std::uint8_t canCollide_[kCanCollideEntries] = {};
    std::int32_t cellRange_[4] = {};
    // Sized to the capacity; the first candidateCount_ entries are used, and there is always room
    // for one more.
    std::vector<std::int32_t> candidates_;
    std::int32_t candidateCount_ = 0;
    std::uint8_t collisionType_ = kBoundingRectangleCollision;
    float collisionThickness_ = 0.0f;
    CollisionResults results_;
    // What the last pass gave this object a record with: the dynamic objects, and of the static
    // segments only those the record met face on (its every normal the face's own would be, not a
    // corner's), with that normal.
    struct MetTouch {
        CollisionObjectId id;
        bool face;
        Math::Vector2D normal;
        float depth;   // how far the body was inside it: the push out of it may carry it that far
    };
    std::vector<MetTouch> lastTouches_;
    // What the last pass gave this object with the dynamic object in `slot`; null when nothing.
    const MetTouch* MetBody(std::int32_t slot) const;
    // Whether the body rests on `face` as on a floor (a part of the one rule: see TouchGoesOn), one
    // it was `depth` inside. With `pastEnd`, a body whose middle lies beyond the face's end may
    // still rest on it (a static floor's end); without, it is let go (another body's corner).
    bool RestsOnFloor(const Math::LineSegment2D& face, float depth, bool pastEnd) const;
    Math::Vector2D down_{0.0f, -1.0f};
    // The records of this pass made by the faces of steps under the foot, with each face's top.
    struct StepFace {
        std::int32_t record;
        Math::Vector2D top;
    };
    std::vector<StepFace> stepFaces_;
    // Where the last pass left the object. The pose the next one starts from may be put from
    // outside: by a hair (the push out of what it met) or far (a teleport, where the faces the
    // last pass met were met somewhere else).
    Math::Vector2D committedPosition_;
    // Where the last pass started from, and how far the object has gone since then (its own
    // motion, the push out of what it met, a script's move): as far as one step carried it.
    Math::Vector2D passStart_;
    Math::Vector2D lastTravel_;
    std::uint8_t boundingRectangleCheckingTileMap_ = 1;
    // Caches of pure functions of their keys: never copied or saved, right whatever the pose is.
    mutable MatrixMemo<5> poseMemo_;
    mutable MatrixMemo<1> turnMemo_;
};

}  // namespace Collision2D
