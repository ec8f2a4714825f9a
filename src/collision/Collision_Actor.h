#pragma once
// Collision actors describe the collision geometry of one kind of game object the way a sprite
// animation describes its pictures: an actor is a list of animations, an animation a list of
// frames, and a frame holds a bounding rectangle and the line segments, circles and hot spots the
// object has while that frame shows, each in its four flip variants.
//
// Ownership: a frame owns its shapes. An animation does not own its frames and an actor does not
// own its animations; whoever keeps the actor (the game) deletes them all with
// DeleteCollisionActors. A shape's index is the same in every list that refers to it, and the
// hot-spot index is reported in tile-map results, so list order matters.
#include <cstdint>
#include <memory>
#include <vector>

#include "collision/Collision_DynamicShapes.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"
#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

// Sixteen rectangle floats and the three list counts.
constexpr std::uint32_t kEmptyFrameRecordBytes = 76;
constexpr std::uint32_t kEmptyAnimationRecordBytes = 4;

class CollisionFrame : public Core::Base, public Core::WeakTarget {
public:
    CollisionFrame() = default;
    // Scripts get an empty frame; the constructor reads no arguments.
    explicit CollisionFrame(lua_State*) {}
    CollisionFrame(const CollisionFrame&) = delete;
    CollisionFrame& operator=(const CollisionFrame&) = delete;
    virtual ~CollisionFrame();

    // Each builds a shape whose NoFlip variant is the given one and whose other variants are its
    // mirror images when `mirror` is set (copies otherwise), and appends it to its list.
    void AddLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::int32_t userId, bool mirror);
    void AddCircle(const Math::Vector2D& centre, float radius, std::int32_t userId, bool mirror);
    void AddHotSpot(const Math::Vector2D& point, bool mirror);
    void SetBoundingRectangleValue(const TavRect& rectangle, bool mirror);

    const TavRect& GetBoundingRectangle(FlipVariant variant) const { return boundingRectangles_[variant]; }
    int GetLineSegmentCount() const { return static_cast<int>(lineSegments_.size()); }
    int GetCircleCount() const { return static_cast<int>(circles_.size()); }
    int GetHotSpotCount() const { return static_cast<int>(hotSpots_.size()); }
    // Null for an index outside the list.
    DynamicCollisionLineSegment* GetLineSegment(int index) const;
    DynamicCollisionCircle* GetCircle(int index) const;
    DynamicCollisionHotSpot* GetHotSpot(int index) const;

    void Save(Core::File& file) const;
    // Reads the rectangles and appends the shapes of the record. False, with the frame unchanged,
    // when the record is short or a count is negative or larger than the rest of the file.
    bool Load(Core::File& file);

    // Script methods.
    int AddCollisionData(lua_State* L);
    int SetBoundingRectangle(lua_State* L);

private:
    TavRect boundingRectangles_[kFlipVariantCount];
    std::vector<std::unique_ptr<DynamicCollisionLineSegment>> lineSegments_;
    std::vector<std::unique_ptr<DynamicCollisionCircle>> circles_;
    std::vector<std::unique_ptr<DynamicCollisionHotSpot>> hotSpots_;
};

class CollisionAnimation : public Core::Base, public Core::WeakTarget {
public:
    CollisionAnimation() = default;
    explicit CollisionAnimation(lua_State*) {}
    CollisionAnimation(const CollisionAnimation&) = delete;
    CollisionAnimation& operator=(const CollisionAnimation&) = delete;
    // Frees the list only: the frames belong to whoever keeps the actor.
    virtual ~CollisionAnimation() = default;

    // Appends a frame. A null frame, or one the animation lists already, is refused: each frame is
    // deleted once through its animation.
    bool AddFrame(CollisionFrame* frame);
    int GetFrameCount() const { return static_cast<int>(frames_.size()); }
    CollisionFrame* GetFrame(int index) const;

    void Save(Core::File& file) const;
    // Appends the frames of the record as new frames; on failure makes none and changes nothing.
    bool Load(Core::File& file);

    int AddCollisionFrame(lua_State* L);

private:
    std::vector<CollisionFrame*> frames_;
};

class CollisionActor : public Core::Base, public Core::WeakTarget {
public:
    CollisionActor() = default;
    explicit CollisionActor(lua_State*) {}
    CollisionActor(const CollisionActor&) = delete;
    CollisionActor& operator=(const CollisionActor&) = delete;
    virtual ~CollisionActor() = default;

    // Appends an animation; null and an animation already listed are refused.
    bool AddAnimation(CollisionAnimation* animation);
    int GetAnimationCount() const { return static_cast<int>(animations_.size()); }
    CollisionAnimation* GetAnimation(int index) const;
    // Frame `frame` of animation `animation`; null when either is missing.
    CollisionFrame* FindFrame(int animation, int frame) const;

    void Save(Core::File& file) const;
    // Appends the animations of the record (with their frames) as new objects; on failure makes
    // none and changes nothing.
    bool Load(Core::File& file);

    int AddCollisionAnimation(lua_State* L);

private:
    friend void DeleteCollisionActors(const std::vector<CollisionActor*>& actors);

    std::vector<CollisionAnimation*> animations_;
};

// Deletes every frame of every animation, then the animations, then the actors. A frame or an
// animation that scripts listed in several places is deleted once.
void DeleteCollisionActors(const std::vector<CollisionActor*>& actors);
inline void DeleteCollisionActor(CollisionActor* actor) { DeleteCollisionActors({actor}); }

}  // namespace Collision2D
