#pragma once
// A collision layer: every collision object of one gameplay layer, addressed by slot in the array
// of its kind, and the per-frame pass that meets them. Objects of different layers never meet.
//
// Slot 0 of every kind is never used; a kind's count is the next slot to fill, so slots below it
// may be empty after removal. Emptied dynamic slots are reused oldest first. Emptied static and
// tile-map slots are never refilled: they are listed as free so that the pass, the grid's
// leftover registrations and the record all treat them as empty.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/Core_WeakTarget.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_StaticShapes.h"
#include "collision/Collision_TileMap.h"
#include "collision/Collision_Utilities.h"

namespace Collision2D {

constexpr std::int32_t kDynamicCapacityStep = 25;
constexpr std::int32_t kStaticCapacityStep = 10;
// The id ranges of each kind bound how many slots a layer may hold.
constexpr std::int32_t kMaxDynamicSlots = 56000;
constexpr std::int32_t kMaxStaticSlots = 2999;
constexpr std::int32_t kMaxTileMapSlots = 999;

// The process-wide byte new layers take their index from.
std::uint8_t GetLayerCounter();
void SetLayerCounter(std::uint8_t value);

class CollisionLayer : public Core::WeakTarget {
public:
    // The next index from the counter and the default grid: origin (0, 0), 640 x 480, 4 rows,
    // 6 columns, cells of 100.
    CollisionLayer();
    // An empty shell for Load; takes no index from the counter.
    explicit CollisionLayer(int);
    CollisionLayer(const CollisionLayer&) = delete;
    CollisionLayer& operator=(const CollisionLayer&) = delete;
    ~CollisionLayer() = default;

    // Takes ownership and returns the packed id; 0 (and ownership not taken: the caller deletes)
    // for a null object or a kind without objects, or when the kind's slots are exhausted.
    CollisionObjectId AddObject(MainCollisionObject* object, const Math::Vector2D& position);
    // Copies the object named by the low 16 bits of an id into a new slot of this layer.
    CollisionObjectId CloneObject(std::int32_t value, const Math::Vector2D& position, void* owner);

    // Each does nothing for a slot out of range or already empty.
    void RemoveDynamicObject(std::int32_t slot);
    void RemoveStaticCircle(std::int32_t slot);
    void RemoveStaticLineSegment(std::int32_t slot);
    void RemoveTileMap(std::int32_t slot);
    // Removes every static of the kind: the count goes back to 1 and the grid forgets them, so the
    // layer takes new statics of that kind again.
    void RemoveStaticCircles();
    void RemoveStaticLineSegments();

    // False (grid unchanged) for values the grid refuses. Statics added before are forgotten.
    bool SetGrid(const Math::Vector2D& origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                 std::int32_t columns, std::int32_t cellSize);
    const CollisionGrid& GetGrid() const { return grid_; }

    void Update(float dt);
    // Where `object`, moved after the pass from `from` to `to` (its positions, the point G, at its
    // orientation), is held by the static faces it may collide with: the part of the move that
    // carries it into a face it meets from the face's open side is taken off, the part along the
    // face kept; `to` when it meets none. The pass's results stay as they were; the object's
    // poses and world shapes are left for the caller to set.
    Math::Vector2D HoldAtStaticFaces(DynamicObject& object, const Math::Vector2D& from, const Math::Vector2D& to);
    // Where `object`, put at `to` after the pass, is kept on the open side of every static face
    // whose line its centre crossed on the straight way from where the pass started it: a push out
    // of one face (a floor) along that face's normal must not leave it beyond another (a wall) that
    // the pass never met, its motion having carried it under that face's end. The same contract
    // as HoldAtStaticFaces otherwise.
    Math::Vector2D KeepOnOpenSides(DynamicObject& object, const Math::Vector2D& to);

    void Save(Core::File& file) const;
    // All or nothing on a layer made by the load constructor.
    bool Load(Core::File& file);

    std::uint8_t GetLayerIndex() const { return layerIndex_; }
    // Null for a slot out of range or empty.
    DynamicObject* GetDynamicObject(std::int32_t slot) const;
    StaticCollisionCircle* GetStaticCircle(std::int32_t slot) const;
    StaticCollisionLineSegment* GetStaticLineSegment(std::int32_t slot) const;
    TileMap* GetTileMap(std::int32_t slot) const;
    // The object of a kind base + slot value, or null.
    MainCollisionObject* GetObjectByValue(std::int32_t value) const;

    std::int32_t GetDynamicCount() const { return dynamicCount_; }
    std::int32_t GetCirclesCount() const { return circleCount_; }
    std::int32_t GetLineSegmentsCount() const { return lineSegmentCount_; }
    std::int32_t GetTileMapCount() const { return tileMapCount_; }
    std::int32_t GetDynamicCapacity() const { return static_cast<std::int32_t>(dynamics_.size()); }
    const std::deque<std::int32_t>& GetFreeDynamicSlots() const { return freeDynamic_; }

    // Script methods.
    int GetLineSegments(lua_State* L);
    int GetCircles(lua_State* L);
    int GetLineSegmentsNumber(lua_State* L);
    int GetCirclesNumber(lua_State* L);

private:
    std::int32_t TakeDynamicSlot(bool& atCount);
    template <class T>
    static void Grow(std::vector<std::unique_ptr<T>>& array, std::int32_t count, std::int32_t step);
    // How an object meets the layer's static shapes in a pass: swept (it moved), at its old pose
    // (at rest, tested when idle), or only keeping the faces it rests on (at rest, not tested).
    enum class StaticTest { kSwept, kIdle, kResting };
    void TestStatics(DynamicObject& object, StaticTest how);
    // After the swept static tests of a pass: a box at rest on a sliver of a face's end, its middle
    // beyond the end, slides off it over the drop (see the definition).
    void SlideOffFaceEnd(DynamicObject& object);
    // Sweeps `object` from `from` to `to` (its orientation held) through the static shapes and
    // hands every record to `visit`; the pass's results are put back after.
    void SweepStatics(DynamicObject& object, const Math::Vector2D& from, const Math::Vector2D& to,
                      const std::function<void(const ShapeContact_C&)>& visit);

    std::vector<std::unique_ptr<DynamicObject>> dynamics_;
    std::vector<std::unique_ptr<StaticCollisionCircle>> circles_;
    std::vector<std::unique_ptr<StaticCollisionLineSegment>> lineSegments_;
    std::vector<std::unique_ptr<TileMap>> tileMaps_;
    std::int32_t dynamicCount_ = 1;
    std::int32_t circleCount_ = 1;
    std::int32_t lineSegmentCount_ = 1;
    std::int32_t tileMapCount_ = 1;
    std::uint8_t layerIndex_ = 0;
    TavRect spareRectangle_;
    Math::Vector2D sparePoint_;
    std::deque<std::int32_t> freeDynamic_;
    std::deque<std::int32_t> freeCircles_;
    std::deque<std::int32_t> freeLineSegments_;
    std::deque<std::int32_t> freeTileMaps_;
    CollisionGrid grid_;
};

}  // namespace Collision2D

// The "CollisionLayer" script class. Scripts cannot make layers: `new` gives nil.
#include "script/Lua_Binding.h"
template <>
Collision2D::CollisionLayer* LuaConstruct<Collision2D::CollisionLayer>(lua_State* L);
template <>
const char* const LuaBinding<Collision2D::CollisionLayer>::className;
template <>
const MethodRecord<Collision2D::CollisionLayer> LuaBinding<Collision2D::CollisionLayer>::methods[];
