#pragma once
// One game object's collision results of the current frame, with the queries game classes and
// scripts ask of them. A handle on the dynamic collision object's results: it answers false, 0 or
// null for an object without one, and record indices outside 0..count-1 answer null.
#include <cstdint>
#include <vector>

#include "core/Core_String.h"

namespace Collision2D {
class BRECT_C;
class CIR_C;
class CollisionResults;
class DGEO_C;
class LNS_C;
class TMAP_C;
}  // namespace Collision2D

namespace Tavrin {

class GameObject;

class CollisionInfo {
public:
    explicit CollisionInfo(const Collision2D::CollisionResults* results = nullptr) : results_(results) {}

    bool IsValid() const { return results_ != nullptr; }
    bool ObjectInCollision() const;

    std::int32_t GetSpriteContactCount(bool useGeometry) const;
    std::int32_t GetCircleContactCount() const;
    std::int32_t GetLineSegmentContactCount() const;
    std::int32_t GetTileMapContactCount() const;
    const Collision2D::BRECT_C* GetBoundingRectangleContact(std::int32_t index) const;
    const Collision2D::DGEO_C* GetGeometryContact(std::int32_t index) const;
    const Collision2D::CIR_C* GetCircleContact(std::int32_t index) const;
    const Collision2D::LNS_C* GetLineSegmentContact(std::int32_t index) const;
    const Collision2D::TMAP_C* GetTileMapContact(std::int32_t index) const;

    // The game object owning the other object of a sprite contact; null once that object is gone.
    GameObject* GetCollidedSpriteOwner(std::int32_t index, bool useGeometry) const;
    bool IsCollidedWithSprite(const Core::String& name, bool useGeometry) const;
    bool IsCollidedWithSpriteLineSegment(std::int32_t userId) const;
    bool IsCollidedWithSpriteCircle(std::int32_t userId) const;
    bool IsCollidedWithLineSegment(std::int32_t userId) const;
    // Whether a static line segment, or a line segment of another sprite, with that user id bears
    // the object this frame: one of its contact points has a normal with an upward part. A floor
    // whose end only touches the object's side, or a sprite's top edge passing it, does not.
    bool IsStandingOnLineSegment(std::int32_t userId) const;
    bool IsStandingOnSpriteLineSegment(std::int32_t userId) const;
    bool IsCollidedWithCircle(std::int32_t userId) const;
    bool IsCollidedWithTileMap(const Core::String& name) const;
    bool IsMyLineSegmentCollided(std::int32_t myId) const { return IsMyShapeCollided(myId, false, false, 0); }
    bool IsMyLineSegmentCollidedWith(std::int32_t myId, std::int32_t otherId) const {
        return IsMyShapeCollided(myId, false, true, otherId);
    }
    bool IsMyCircleCollided(std::int32_t myId) const { return IsMyShapeCollided(myId, true, false, 0); }
    bool IsMyCircleCollidedWith(std::int32_t myId, std::int32_t otherId) const {
        return IsMyShapeCollided(myId, true, true, otherId);
    }

    // Entry indices (from `start` on) of the n-th tile-map contact that pass every active filter:
    // id 255, negative cells and hot spots, and side 0 let any entry pass. The list is emptied
    // first; the answer is whether it is not empty.
    bool GetTileMapNewEntriesUsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                    std::int32_t side, std::int32_t contact, std::uint32_t start,
                                                    std::vector<std::uint8_t>& out) const;
    bool GetTileMapStaticEntriesUsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                       std::int32_t side, std::int32_t contact, std::uint32_t start,
                                                       std::vector<std::uint8_t>& out) const;
    bool GetTileMapNewEntriesUsingHotSpot(std::uint8_t id, std::int32_t hotSpot, std::int32_t cellX,
                                          std::int32_t cellY, std::int32_t side, std::int32_t contact,
                                          std::uint32_t start, std::vector<std::uint8_t>& out) const;
    bool GetTileMapStaticEntriesUsingHotSpot(std::uint8_t id, std::int32_t hotSpot, std::int32_t cellX,
                                             std::int32_t cellY, std::int32_t contact, std::uint32_t start,
                                             std::vector<std::uint8_t>& out) const;

private:
    bool IsMyShapeCollided(std::int32_t myId, bool circle, bool filterOther, std::int32_t otherId) const;

    const Collision2D::CollisionResults* results_;
};

}  // namespace Tavrin
