/*
 * Keeps the numbered collision layers and carries out operations on objects that callers know only
 * by id. An id packs a value, a layer byte and a z byte; Resolve unpacks it, finds the layer and
 * asks it for the object in the slot the value stands for. Most methods here resolve the id, check
 * the kind and pass the call on to the object or its layer. An id that names nothing suitable is
 * no error: setters ignore it and lookups give null, 0, false or a default value.
 */
#include "collision/Collision_Engine.h"

#include "core/Core_File.h"

namespace Collision2D {

namespace {

// The object an id names in `engine`, with its kind and slot; null for anything else.
MainCollisionObject* Resolve(const CollisionEngine& engine, CollisionObjectId id, std::int32_t& kind,
                             std::int32_t& slot, std::uint8_t& layerByte, std::uint8_t& z) {
    // The value decodes to a kind and a slot, and the kind decides which of the layer's lists the
    // slot belongs to. The z byte is handed back but not compared with the object. `kind` can be
    // set even when the result is null, so a matching kind alone does not prove that the object
    // exists.
    std::uint16_t value = 0;
    UnpackCollisionId(id, value, layerByte, z);
    if (!DecodeCollisionValue(value, kind, slot)) return nullptr;
    const CollisionLayer* layer = engine.GetLayer(layerByte);
    if (!layer) return nullptr;
    switch (kind) {
        case kDynamicObjectKind: return layer->GetDynamicObject(slot);
        case kStaticCircleKind: return layer->GetStaticCircle(slot);
        case kStaticLineSegmentKind: return layer->GetStaticLineSegment(slot);
        case kTileMapKind: return layer->GetTileMap(slot);
        default: return nullptr;
    }
}

MainCollisionObject* Resolve(const CollisionEngine& engine, CollisionObjectId id, std::int32_t& kind) {
    std::int32_t slot = 0;
    std::uint8_t layer = 0, z = 0;
    return Resolve(engine, id, kind, slot, layer, z);
}

// The dynamic object an id names in `engine`, and the layer it lies in; false for anything else.
bool ResolveDynamic(const CollisionEngine& engine, CollisionObjectId id, DynamicObject*& object,
                    CollisionLayer*& layer) {
    std::int32_t kind = -1, slot = 0;
    std::uint8_t layerByte = 0, z = 0;
    MainCollisionObject* found = Resolve(engine, id, kind, slot, layerByte, z);
    // The kind has to be tested before the cast below, since Resolve also returns static shapes
    // and tile maps. On failure `object` and `layer` stay as the caller set them.
    if (!found || kind != kDynamicObjectKind) return false;
    layer = engine.GetLayer(layerByte);
    object = static_cast<DynamicObject*>(found);
    return layer != nullptr;
}

}  // namespace

std::int32_t CollisionEngine::AddLayer() {
    // A layer's number is its position in the list, so the first one added gets 0. Layers are held
    // by pointer, and their addresses stay the same when the list grows.
    layers_.push_back(std::make_unique<CollisionLayer>());
    return GetLayerCount() - 1;
}

CollisionLayer* CollisionEngine::GetLayer(std::int32_t number) const {
    if (number < 0 || number >= GetLayerCount()) return nullptr;
    return layers_[static_cast<std::size_t>(number)].get();
}

bool CollisionEngine::SetLayerGrid(std::int32_t number, const Math::Vector2D& origin, std::int32_t width,
                                   std::int32_t height, std::int32_t cellSize) {
    CollisionLayer* layer = GetLayer(number);
    if (!layer || width < 0 || height < 0) return false;
    // The minimum of 50 also keeps the divisions below from dividing by zero. The extra cell
    // covers the remainder: for 640 x 480 and a cell size of 32, the size becomes 50 and the
    // counts are 480 / 50 + 1 = 10 and 640 / 50 + 1 = 13, with the one for the height passed
    // first.
    if (cellSize < 50) cellSize = 50;
    return layer->SetGrid(origin, width, height, height / cellSize + 1, width / cellSize + 1, cellSize);
}

void CollisionEngine::Update(float dt) {
    for (auto& layer : layers_) layer->Update(dt);
}

void CollisionEngine::RemoveAllLayers() {
    // This destroys the layers, so layer pointers held elsewhere become invalid. Ids from before
    // resolve to nothing at first, but Resolve goes by layer and slot alone, so once layers are
    // added again an old id may name a different object.
    layers_.clear();
    SetLayerCounter(0);
    StaticCollisionCircle::ResetSerialCounter();
    StaticCollisionLineSegment::ResetSerialCounter();
    TileMap::ResetSerialCounter();
}

CollisionObjectId CollisionEngine::AddObject(MainCollisionObject* object, std::int32_t layerNumber,
                                             const Math::Vector2D& position) {
    CollisionLayer* layer = GetLayer(layerNumber & 0xFF);
    // The full number is tested because the mask can turn a bad one into a good one: with three
    // layers, 256 becomes 0 and finds the first layer, and only this test rejects it.
    if (!layer || layerNumber < 0 || layerNumber >= GetLayerCount()) return 0;
    return layer->AddObject(object, position);
}

CollisionObjectId CollisionEngine::CloneObject(CollisionObjectId id, const Math::Vector2D& position, void* owner) {
    std::uint16_t value = 0;
    std::uint8_t layerByte = 0, z = 0;
    UnpackCollisionId(id, value, layerByte, z);
    CollisionLayer* layer = GetLayer(layerByte);
    // The value is passed on undecoded, and the clone is made by the layer the original's id
    // names.
    return layer ? layer->CloneObject(value, position, owner) : 0;
}

void CollisionEngine::RemoveObject(CollisionObjectId id) {
    std::int32_t kind = -1, slot = 0;
    std::uint8_t layerByte = 0, z = 0;
    // A successful Resolve proves that the layer exists, so the pointer fetched next needs no test
    // of its own.
    if (!Resolve(*this, id, kind, slot, layerByte, z)) return;
    CollisionLayer* layer = GetLayer(layerByte);
    switch (kind) {
        case kDynamicObjectKind: layer->RemoveDynamicObject(slot); break;
        case kStaticCircleKind: layer->RemoveStaticCircle(slot); break;
        case kStaticLineSegmentKind: layer->RemoveStaticLineSegment(slot); break;
        case kTileMapKind: layer->RemoveTileMap(slot); break;
        default: break;
    }
}

void CollisionEngine::RemoveStaticShapes(std::int32_t layerNumber) {
    if (CollisionLayer* layer = GetLayer(layerNumber)) {
        layer->RemoveStaticCircles();
        layer->RemoveStaticLineSegments();
    }
}

MainCollisionObject* CollisionEngine::GetObjectById(CollisionObjectId id) const {
    std::int32_t kind = -1;
    return Resolve(*this, id, kind);
}

DynamicObject* CollisionEngine::GetDynamicObjectById(CollisionObjectId id) const {
    std::int32_t kind = -1;
    // `kind` starts at -1 so that an id that cannot be decoded matches no kind. If the kind
    // matches but the slot gave null, the cast keeps it null.
    MainCollisionObject* object = Resolve(*this, id, kind);
    return kind == kDynamicObjectKind ? static_cast<DynamicObject*>(object) : nullptr;
}

TileMap* CollisionEngine::GetTileMapById(CollisionObjectId id) const {
    std::int32_t kind = -1;
    MainCollisionObject* object = Resolve(*this, id, kind);
    return kind == kTileMapKind ? static_cast<TileMap*>(object) : nullptr;
}

CollisionResults* CollisionEngine::GetDynamicObjectResults(CollisionObjectId id) const {
    DynamicObject* object = GetDynamicObjectById(id);
    // The pointer leads to the object's own results, not a copy, so it must not be kept after the
    // object is removed.
    return object ? &object->GetResults() : nullptr;
}

bool CollisionEngine::ObjectInCollisionValue(CollisionObjectId id) const {
    const CollisionResults* r = GetDynamicObjectResults(id);
    return r && (r->currentBRECTNumber || r->currentDGEONumber || r->currentCIRNumber || r->currentLNSNumber ||
                 r->currentTMAPNumber);
}

void CollisionEngine::SetObjectPosition(CollisionObjectId id, const Math::Vector2D& point) {
    // An id has one kind, so at most one of these two lookups succeeds. Ids of static circles and
    // line segments are ignored.
    if (DynamicObject* object = GetDynamicObjectById(id)) object->SetPositionValue(point);
    if (TileMap* map = GetTileMapById(id)) map->SetPosition(point);
}

void CollisionEngine::SetObjectOldPosition(CollisionObjectId id, const Math::Vector2D& point) {
    if (DynamicObject* object = GetDynamicObjectById(id)) object->SetOldPositionValue(point);
}

Math::Vector2D CollisionEngine::HoldAtStaticFaces(CollisionObjectId id, const Math::Vector2D& from,
                                                  const Math::Vector2D& to) {
    DynamicObject* object = nullptr;
    CollisionLayer* layer = nullptr;
    if (!ResolveDynamic(*this, id, object, layer)) return to;
    // The position held at the static faces is the input to KeepOnOpenSides, so the order of the
    // two calls matters. ReachTowards does the first step alone.
    return layer->KeepOnOpenSides(*object, layer->HoldAtStaticFaces(*object, from, to));
}

Math::Vector2D CollisionEngine::ReachTowards(CollisionObjectId id, const Math::Vector2D& from, const Math::Vector2D& to) {
    DynamicObject* object = nullptr;
    CollisionLayer* layer = nullptr;
    if (!ResolveDynamic(*this, id, object, layer)) return to;
    DynamicObject& dynamic = *object;
    // Runs the hold as a trial: pose and results are copied first and put back afterwards, so the
    // caller gets the reachable position while the object keeps its state. Without the copies, a
    // mere query could change what later calls report.
    const DynamicObject::Pose pose = dynamic.SavePose();
    const CollisionResults passed = dynamic.GetResults();
    const Math::Vector2D reached = layer->HoldAtStaticFaces(dynamic, from, to);
    dynamic.RestorePose(pose);
    dynamic.GetResults() = passed;
    return reached;
}

void CollisionEngine::SetObjectOrientation(CollisionObjectId id, float degrees) {
    if (DynamicObject* object = GetDynamicObjectById(id)) object->SetOrientationValue(degrees);
}

void CollisionEngine::SetObjectOldOrientation(CollisionObjectId id, float degrees) {
    if (DynamicObject* object = GetDynamicObjectById(id)) object->SetOldOrientationValue(degrees);
}

void CollisionEngine::SetObjectOffset(CollisionObjectId id, const Math::Vector2D& offset) {
    if (DynamicObject* object = GetDynamicObjectById(id)) object->SetCenterOffsetValue(offset);
    if (TileMap* map = GetTileMapById(id)) map->SetCenterOffset(offset);
}

CollisionObjectId CollisionEngine::SetObjectZCollisionValue(CollisionObjectId id, std::uint8_t z) {
    std::int32_t kind = -1, slot = 0;
    std::uint8_t layerByte = 0, idZ = 0;
    MainCollisionObject* object = Resolve(*this, id, kind, slot, layerByte, idZ);
    if (!object) return 0;
    switch (kind) {
        case kDynamicObjectKind: static_cast<DynamicObject*>(object)->SetZCollisionValue(z); break;
        case kStaticCircleKind: static_cast<StaticCollisionCircle*>(object)->SetZCollisionValue(z); break;
        case kStaticLineSegmentKind: static_cast<StaticCollisionLineSegment*>(object)->SetZCollisionValue(z); break;
        case kTileMapKind: static_cast<TileMap*>(object)->SetZCollisionValue(z); break;
        default: break;
    }
    return PackCollisionId(slot, layerByte, idZ);
}

void CollisionEngine::SetObjectBoundingRectangleValue(CollisionObjectId id, const TavRect& rectangle) {
    if (DynamicObject* object = GetDynamicObjectById(id)) object->SetLocalBoundingRectangleValue(rectangle);
    if (TileMap* map = GetTileMapById(id)) map->SetCurrentBoundingRectangleValue(rectangle);
}

TavRect CollisionEngine::GetObjectBoundingRectangleValue(CollisionObjectId id) const {
    if (const DynamicObject* object = GetDynamicObjectById(id)) return object->GetLocalBoundingRectangle();
    if (const TileMap* map = GetTileMapById(id)) return map->GetBoundingRectangleValue();
    return TavRect();
}

TavRect CollisionEngine::GetCurrentObjectBoundingRectangleValue(CollisionObjectId id) const {
    if (const DynamicObject* object = GetDynamicObjectById(id)) return object->GetCurrentBoundingRectangleValue();
    if (const TileMap* map = GetTileMapById(id)) return map->GetCurrentBoundingRectangleValue();
    return TavRect();
}

void CollisionEngine::Save(Core::File& file) const {
    file.WriteI32(GetLayerCount());
    for (const auto& layer : layers_) layer->Save(file);
}

bool CollisionEngine::Load(Core::File& file) {
    std::int32_t count = 0;
    // A layer record is at least its four free-list counts and two sizes.
    if (!ReadRecordCount(file, count, 24)) return false;
    // Layers are gathered here first, so a record that fails halfway leaves the engine's own list
    // untouched. The counter is noted before the first one is built and put back on failure for
    // the same reason.
    std::vector<std::unique_ptr<CollisionLayer>> loaded;
    const std::uint8_t counter = GetLayerCounter();
    for (std::int32_t i = 0; i < count; ++i) {
        auto layer = std::make_unique<CollisionLayer>(0);
        if (!layer->Load(file)) {
            SetLayerCounter(counter);
            return false;
        }
        loaded.push_back(std::move(layer));
    }
    // Loaded layers are added after the existing ones and replace none: an engine with two layers
    // that loads three gets them as numbers 2, 3 and 4. Call RemoveAllLayers first to start from
    // an empty list.
    for (auto& layer : loaded) layers_.push_back(std::move(layer));
    return true;
}

}  // namespace Collision2D
