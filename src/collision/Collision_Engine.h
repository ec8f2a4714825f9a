#pragma once
// The entry point of the collision subsystem: the layers of the game, in order, and the services
// that reach an object by its packed id. Ids come from scripts and saved games, so every service
// checks the id's layer against the layer count and its slot against the layer's arrays: an id
// that names no object (a stale one included) does nothing and returns null, false or 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Core_WeakTarget.h"
#include "collision/Collision_Layer.h"

namespace Collision2D {

class CollisionEngine : public Core::WeakTarget {
public:
    CollisionEngine() = default;
    explicit CollisionEngine(lua_State*) {}
    CollisionEngine(const CollisionEngine&) = delete;
    CollisionEngine& operator=(const CollisionEngine&) = delete;
    ~CollisionEngine() { RemoveAllLayers(); }

    std::int32_t AddLayer();
    std::int32_t GetLayerCount() const { return static_cast<std::int32_t>(layers_.size()); }
    // Null for a number not below the count.
    CollisionLayer* GetLayer(std::int32_t number) const;
    // Cell size raised to 50; rows = height / size + 1, columns = width / size + 1. False for an
    // unknown layer or an extent the grid refuses.
    bool SetLayerGrid(std::int32_t number, const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                      std::int32_t cellSize);
    void Update(float dt);
    // Also restarts the layer counter at 0 and the serial counters of statics and tile maps at 1.
    void RemoveAllLayers();

    // The layer takes ownership on success (a non-zero id); on 0 the caller keeps the object.
    CollisionObjectId AddObject(MainCollisionObject* object, std::int32_t layerNumber, const Math::Vector2D& position);
    CollisionObjectId CloneObject(CollisionObjectId id, const Math::Vector2D& position, void* owner);
    void RemoveObject(CollisionObjectId id);
    void RemoveStaticShapes(std::int32_t layerNumber);

    MainCollisionObject* GetObjectById(CollisionObjectId id) const;
    DynamicObject* GetDynamicObjectById(CollisionObjectId id) const;
    TileMap* GetTileMapById(CollisionObjectId id) const;
    CollisionResults* GetDynamicObjectResults(CollisionObjectId id) const;
    bool ObjectInCollisionValue(CollisionObjectId id) const;

    void SetObjectPosition(CollisionObjectId id, const Math::Vector2D& point);
    void SetObjectOldPosition(CollisionObjectId id, const Math::Vector2D& point);
    void SetObjectOrientation(CollisionObjectId id, float degrees);
    void SetObjectOldOrientation(CollisionObjectId id, float degrees);
    void SetObjectOffset(CollisionObjectId id, const Math::Vector2D& offset);
    // A dynamic object's move after the pass, held by the static faces of its layer (see
    // CollisionLayer::HoldAtStaticFaces) and kept on the open side of those its centre crossed
    // since the pass started it (CollisionLayer::KeepOnOpenSides); `to` for an id that names no
    // dynamic object.
    Math::Vector2D HoldAtStaticFaces(CollisionObjectId id, const Math::Vector2D& from, const Math::Vector2D& to);
    // How far towards `to` the same move would carry the object, asked in the middle of a pass's
    // use: its poses, shapes, cells and results are as they were afterwards.
    Math::Vector2D ReachTowards(CollisionObjectId id, const Math::Vector2D& from, const Math::Vector2D& to);
    // Returns the passed id's slot (without its kind base) packed with its layer and z byte, or 0
    // when the id names no object.
    CollisionObjectId SetObjectZCollisionValue(CollisionObjectId id, std::uint8_t z);
    void SetObjectBoundingRectangleValue(CollisionObjectId id, const TavRect& rectangle);
    TavRect GetObjectBoundingRectangleValue(CollisionObjectId id) const;
    TavRect GetCurrentObjectBoundingRectangleValue(CollisionObjectId id) const;

    void Save(Core::File& file) const;
    // Appends the saved layers. All or nothing: on failure no layer is added.
    bool Load(Core::File& file);

    // Script methods of "CollisionEngine". Ids and layer numbers from scripts are checked like every other id.
    int SetMaximumInterpolationValue(lua_State* L);
    int GetMaximumInterpolationValue(lua_State* L);
    int ObjectInCollision(lua_State* L);
    int SetObjectZCollision(lua_State* L);
    int GetObjectZCollision(lua_State* L);
    int SetDynamicObjectCanCollid(lua_State* L);
    int GetDynamicObjectCanCollid(lua_State* L);
    int SetDynamicObjectCollisionType(lua_State* L);
    int GetDynamicObjectCollisionType(lua_State* L);
    int SetDynamicObjectUpdateOnIdle(lua_State* L);
    int GetDynamicObjectUpdateOnIdle(lua_State* L);
    int SetDynamicObjectCollisionThickness(lua_State* L);
    int GetDynamicObjectCollisionThickness(lua_State* L);
    int SetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L);
    int GetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L);
    int GetStaticLineSegments(lua_State* L);
    int GetStaticCircles(lua_State* L);
    int GetStaticLineSegmentsNumber(lua_State* L);
    int GetStaticCirclesNumber(lua_State* L);
    int GetDynamicObjectLineSegments(lua_State* L);
    int GetDynamicObjectCircles(lua_State* L);
    int GetDynamicObjectHotSpots(lua_State* L);
    int GetCurrentDynamicObjectLineSegments(lua_State* L);
    int GetCurrentDynamicObjectCircles(lua_State* L);
    int GetCurrentDynamicObjectHotSpots(lua_State* L);
    int SetObjectBoundingRectangle(lua_State* L);
    int GetObjectBoundingRectangle(lua_State* L);
    int GetCurrentObjectBoundingRectangle(lua_State* L);

private:
    std::vector<std::unique_ptr<CollisionLayer>> layers_;
};

}  // namespace Collision2D

#include "script/Lua_Binding.h"
template <>
const char* const LuaBinding<Collision2D::CollisionEngine>::className;
template <>
const MethodRecord<Collision2D::CollisionEngine> LuaBinding<Collision2D::CollisionEngine>::methods[];
