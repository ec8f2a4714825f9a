/*
 * Holds a layer's game objects under one scene node, drives their per-frame steps, and turns
 * static-collision text into shapes in the layer's collision layer. A new object enters the name
 * index at once but the id map and the scene only at the next UpdateObjects; a removed one leaves
 * the name index at once and the rest at the next UpdateObjects. The lists and maps hold counted
 * references, which keeps objects alive between those two moments. The collision engine and the
 * network are looked up through the game at each use, and either may be absent. Save and Load
 * share one field order.
 */
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_FileCount.h"

#include <climits>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <lua.hpp>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_StaticShapes.h"
#include "core/Core_ContentFault.h"
#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "math/Math_Matrix4.h"
#include "pal/PAL_Paths.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Line.h"
#include "tavrin/Tavrin_ResourcePath.h"

namespace Tavrin {

namespace {

// Null when there is no game or the game has no engine, so each caller tests the result before
// using it.
Collision2D::CollisionEngine* Collision() {
    Game* game = Game::GetInstance();
    return game ? game->GetCollisionEngineValue() : nullptr;
}

TavNet* Network() {
    Game* game = Game::GetInstance();
    return game ? game->GetNetworkValue() : nullptr;
}

void WriteVector(Core::File& file, const Math::Vector2D& v) {
    file.WriteF32(v.x);
    file.WriteF32(v.y);
}

bool ReadVector(Core::File& file, Math::Vector2D& v) { return file.ReadF32(v.x) && file.ReadF32(v.y); }

}  // namespace

// --- static-collision text ---

namespace {

// Skips white space and takes one character, whichever it is, so "1,2" and "1 ; 2" both read as
// two numbers. A separator has to be there: in "1 2 3" the 2 would be swallowed as the separator.
bool ReadSeparator(std::istream& in) {
    char separator = 0;
    return static_cast<bool>(in >> separator);
}

bool ReadFinite(std::istream& in, float& value) { return (in >> value) && std::isfinite(value); }

// z rounds half to even, then only its low byte counts; values no 32-bit integer holds are refused.
bool ReadZ(std::istream& in, std::uint8_t& z) {
    float value = 0.0f;
    if (!ReadFinite(in, value)) return false;
    // nearbyint follows the current rounding mode, half to even by default: 2.5 gives 2 and 3.5
    // gives 4. The range test has to come before the cast, since converting a double that the
    // integer type can't hold is undefined. The low byte then wraps: -1 becomes 255 and 300
    // becomes 44.
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (rounded < static_cast<double>(INT32_MIN) || rounded > static_cast<double>(INT32_MAX)) return false;
    z = static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded)) & 0xFFu);
    return true;
}

// Bounds the count before a loop uses it, so a damaged text is refused here and not after a huge
// number of reads.
bool ReadCount(std::istream& in, std::int32_t& count) {
    return (in >> count) && count >= 0 && count <= kMaxStaticCollisionShapes;
}

}  // namespace

// Reads a header line, the segment count, the segments, the circle count and the circles. `out` is
// emptied first and filled only at the end, so after a failure it is empty and never half read. A
// segment "0,0,10,0,1,7" runs from (0,0) to (10,0) with z 1 and user id 7; a circle "5,5,2,0,3"
// has its center at (5,5), radius 2, z 0 and user id 3.
bool ParseStaticCollisionText(const char* text, std::size_t size, StaticCollisionText& out) {
    out.segments.clear();
    out.circles.clear();
    StaticCollisionText shapes;
    // The copy is made by length, so `text` needs no terminating zero.
    std::istringstream in(std::string(text, size));
    std::string header;
    // The first line is passed over whatever it says; an empty text already fails here.
    std::getline(in, header);
    std::int32_t count = 0;
    if (!in || !ReadCount(in, count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        StaticCollisionText::Segment segment{};
        if (!ReadFinite(in, segment.a.x) || !ReadSeparator(in) || !ReadFinite(in, segment.a.y) || !ReadSeparator(in) ||
            !ReadFinite(in, segment.b.x) || !ReadSeparator(in) || !ReadFinite(in, segment.b.y) || !ReadSeparator(in) ||
            !ReadZ(in, segment.z) || !ReadSeparator(in) || !(in >> segment.id)) {
            return false;
        }
        shapes.segments.push_back(segment);
    }
    // The circle count starts on the line after the last segment (after N when there is none).
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    // The circle count is required even when there are no circles: a text that ends after its
    // segments is refused, and one with only segments must still say 0.
    if (!in || !ReadCount(in, count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        StaticCollisionText::CircleShape circle{};
        if (!ReadFinite(in, circle.center.x) || !ReadSeparator(in) || !ReadFinite(in, circle.center.y) ||
            !ReadSeparator(in) || !ReadFinite(in, circle.radius) || !ReadSeparator(in) || !ReadZ(in, circle.z) ||
            !ReadSeparator(in) || !(in >> circle.id)) {
            return false;
        }
        shapes.circles.push_back(circle);
    }
    // What follows the last circle is not looked at.
    out = std::move(shapes);
    return true;
}

// --- layer ---

Core::Object* Layer::Create() { return TAV_NEW Layer(); }
// The factory uses the default constructor, which asks the collision engine for no layer; Load
// then takes the collision id from the saved record.
TAV_REGISTER_CLASS(Layer, "Tavrin::Layer", &Layer::Create)

Layer::Layer() : node_(TAV_NEW Engine::TransformationGroup()) { BuildTransform(); }

// A script's `new`: the first argument is the z order. Lua also counts a numeric string as a
// number, so "3" gives 3; a missing or other argument gives 0.
Layer::Layer(lua_State* L) : Layer(static_cast<float>(lua_isnumber(L, 1) ? lua_tonumber(L, 1) : 0.0)) {}

Layer::Layer(float zOrder) : node_(TAV_NEW Engine::TransformationGroup()) {
    zOrder_ = zOrder;
    if (Collision2D::CollisionEngine* collision = Collision()) {
        // Kept as one byte, the same width as the top byte of a collision object id, with which
        // AddGameObjectValue compares it.
        collisionId_ = static_cast<std::uint8_t>(collision->AddLayer());
        hasCollisionLayer_ = true;
    }
    BuildTransform();
}

// Clear has to run first: it walks the id map to detach the objects, so the map must still be
// full. Only then are the references dropped.
Layer::~Layer() {
    Clear();
    // Shapes made to show the static collision are the layer's own objects; they go with it.
    lineObjects_.clear();
    circleObjects_.clear();
    partitionObjects_.clear();
    pendingAdditions_.clear();
    pendingRemovals_.clear();
    nameIndex_.clear();
    objects_.clear();
}


std::int32_t Layer::CollisionEngineLayer() const { return collisionId_; }

// Rebuilds the whole matrix from the fields, so a setter must store its value before calling this.
// The z order is the translation along z, and the z scale stays 1 so that scaling the layer leaves
// its depth alone.
void Layer::BuildTransform() {
    Math::Matrix4 translation, rotation, scale;
    Math::TranslationMatrix4(translation, 0.0f, 0.0f, zOrder_);
    Math::RotationZMatrix4(rotation, rotation_);
    Math::ScaleMatrix4(scale, scaleX_, scaleY_, 1.0f);
    node_->SetTransform(translation * rotation * scale);
}

void Layer::SetZOrderValue(float z) {
    zOrder_ = z;
    BuildTransform();
}

void Layer::SetScaleValue(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
    BuildTransform();
}

void Layer::SetRotationValue(float degrees) {
    rotation_ = degrees;
    BuildTransform();
}

// Refuses a null object, one that already has a layer, and one that was removed. True means the
// object is queued: GetObjectsByNameValue finds it at once, GetObjectsValue only after the next
// UpdateObjects has started it.
bool Layer::AddGameObjectValue(GameObject* object, bool networked, void* owner) {
    if (!object || object->GetLayerValue() || object->IsRemoved()) return false;
    if (Collision2D::CollisionEngine* collision = Collision()) {
        const Collision2D::CollisionObjectId id = object->GetCollisionIdValue();
        collision->SetObjectPosition(id, object->GetPositionValue());
        collision->SetObjectOrientation(id, object->GetRotationValue());
        if (Collision2D::DynamicObject* dynamic = collision->GetDynamicObjectById(id)) {
            // The top byte of the id names the collision layer: 0x02000005 >> 24 is 2. Motion is
            // cleared only for a dynamic object of this layer.
            if ((id >> 24) == collisionId_) dynamic->ClearMotion();
        }
    }
    if (networked) {
        TavNet* network = Network();
        // The network is asked before the object gets its layer or enters a list, so a refusal
        // leaves it unlisted and free to be added again.
        if (!network || !network->AddNetObject(object, index_, owner)) return false;
    }
    object->SetLayer(this);
    pendingAdditions_.emplace_back(object);
    nameIndex_[object->GetNameValue()].emplace_back(object);
    return true;
}

// A networked object must first be released by the network; if there is none or it refuses, the
// object stays in the layer. RemoveGameObjectDirect does the same removal without asking the
// network.
void Layer::RemoveGameObjectValue(GameObject* object) {
    if (!object || object->GetLayerValue() != this || object->IsRemoved()) return;
    if (object->GetNetworkIdentity()) {
        TavNet* network = Network();
        if (!network || !network->RemoveNetObject(object)) return;
    }
    RemoveGameObjectDirect(object);
}

void Layer::RemoveGameObjectDirect(GameObject* object) {
    if (!object || object->GetLayerValue() != this || object->IsRemoved()) return;
    // Queued before it leaves the name index, so this reference keeps the object alive while the
    // index drops its own. Until the next UpdateObjects the object stays in the id map and under
    // the scene node.
    pendingRemovals_.emplace_back(object);
    EraseFromNameIndex(object, object->GetNameValue());
}

// Takes out the first entry for the object and drops the name once its list is empty. A name or
// object that isn't listed changes nothing.
void Layer::EraseFromNameIndex(GameObject* object, const Core::String& name) {
    const auto found = nameIndex_.find(name);
    if (found == nameIndex_.end()) return;
    ObjectList& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Get() == object) {
            // erase invalidates the iterator, so the loop has to end here.
            list.erase(it);
            break;
        }
    }
    if (list.empty()) nameIndex_.erase(found);
}

void Layer::RenameObjectValue(GameObject* object, const Core::String& oldName, const Core::String& newName) {
    if (!object) return;
    // Leaving the old name drops a reference; this one keeps the object alive until it is listed
    // under the new name.
    const Core::RefPtr<GameObject> held(object);
    const auto found = nameIndex_.find(oldName);
    if (found == nameIndex_.end()) return;
    bool listed = false;
    for (const Core::RefPtr<GameObject>& entry : found->second) listed = listed || entry.Get() == object;
    // Only an object listed under the old name moves. One already removed, or not yet added, must
    // not enter the index through a rename.
    if (!listed) return;
    EraseFromNameIndex(object, oldName);
    nameIndex_[newName].push_back(held);
}

// Runs in a fixed order: start the queued additions, end the queued removals, OnUpdate, then the
// ticks. An object added and removed before the same update therefore gets OnStart and OnEnd but
// no Tick.
void Layer::UpdateObjects(float dt) {
    // Starting and ending objects may queue more; those wait for the next update.
    ObjectList additions;
    // The swap leaves the member list empty, so an object queued from OnStart goes there and
    // doesn't disturb the list being walked.
    additions.swap(pendingAdditions_);
    for (const Core::RefPtr<GameObject>& object : additions) {
        node_->AddChild(Core::RefPtr<Engine::Node>(object->GetSceneNode().Get()));
        auto found = objects_.find(object->GetObjectIdValue());
        // While another object holds the id, the newcomer takes a new one and looks again; the
        // object already in the map keeps its id. The loop ends on a free id or on the object's
        // own entry.
        while (found != objects_.end() && found->second != object) {
            object->TakeNewObjectId();
            found = objects_.find(object->GetObjectIdValue());
        }
        objects_[object->GetObjectIdValue()] = object;
        object->OnStart();
    }
    ObjectList removals;
    // Swapped only after the additions have started, so a removal queued from an OnStart above is
    // still carried out in this update.
    removals.swap(pendingRemovals_);
    for (const Core::RefPtr<GameObject>& object : removals) {
        node_->RemoveChild(Core::RefPtr<Engine::Node>(object->GetSceneNode().Get()));
        const auto found = objects_.find(object->GetObjectIdValue());
        // The entry goes only if it holds this very object, so another object under the same id is
        // not dropped.
        if (found != objects_.end() && found->second == object) objects_.erase(found);
        object->OnEnd();
        object->Detach();
    }
    OnUpdate(dt);
    // A tick may destroy objects or add new ones: walk a snapshot in id order.
    std::vector<Core::RefPtr<GameObject>> ticking;
    ticking.reserve(objects_.size());
    // The snapshot holds references, so an object taken out during the ticks stays valid to the
    // end of the loop.
    for (const auto& entry : objects_) ticking.push_back(entry.second);
    for (const Core::RefPtr<GameObject>& object : ticking) {
        // An earlier tick may have detached an object that is still in the snapshot.
        if (!object->IsDetached()) object->Tick(dt);
    }
}

void Layer::UpdateCollisionPass(float dt) {
    if (!hasCollisionLayer_) return;
    Collision2D::CollisionEngine* collision = Collision();
    if (Collision2D::CollisionLayer* layer = collision ? collision->GetLayer(CollisionEngineLayer()) : nullptr) layer->Update(dt);
}

// Calls OnEnd but neither detaches the objects nor takes them out of the map. Queued additions are
// left out, since their OnStart hasn't run.
void Layer::EndObjects() {
    std::vector<Core::RefPtr<GameObject>> objects;
    for (const auto& entry : objects_) objects.push_back(entry.second);
    for (const Core::RefPtr<GameObject>& object : objects) object->OnEnd();
}

// Remote copies are skipped here and in PrePhysicsUpdateObjects, though UpdateObjects does tick
// them.
void Layer::PostUpdateObjects(float dt) {
    std::vector<Core::RefPtr<GameObject>> objects;
    for (const auto& entry : objects_) objects.push_back(entry.second);
    for (const Core::RefPtr<GameObject>& object : objects) {
        if (!object->IsRemoteCopy()) object->PostUpdate(dt);
    }
}

void Layer::PrePhysicsUpdateObjects(float dt) {
    std::vector<Core::RefPtr<GameObject>> objects;
    for (const auto& entry : objects_) objects.push_back(entry.second);
    for (const Core::RefPtr<GameObject>& object : objects) {
        if (!object->IsRemoteCopy()) object->PrePhysicsUpdate(dt);
    }
}

// Walks the live map without a snapshot, so UpdateTransform must not take entries out of it.
void Layer::UpdateTransforms() {
    for (const auto& entry : objects_) entry.second->UpdateTransform();
}

// Detaches the objects and removes the static shapes, once: the flag turns later calls, such as
// the destructor's, into no-ops. The id map keeps its entries.
void Layer::Clear() {
    if (cleared_) return;
    std::vector<Core::RefPtr<GameObject>> objects;
    for (const auto& entry : objects_) objects.push_back(entry.second);
    for (const Core::RefPtr<GameObject>& object : objects) object->Detach();
    if (hasCollisionLayer_) {
        if (Collision2D::CollisionEngine* collision = Collision()) collision->RemoveStaticShapes(CollisionEngineLayer());
    }
    cleared_ = 1;
}

// Returns the new shape's id, or 0 when there is no engine or it refuses the shape. Compare the
// result with 0 and not by sign: an id with its top bit set comes back negative.
std::int32_t Layer::AddStaticSegmentValue(const Math::Vector2D& a, const Math::Vector2D& b, std::uint8_t z,
                                          std::int32_t userId) {
    Collision2D::CollisionEngine* collision = Collision();
    if (!collision) return 0;
    auto* segment = new Collision2D::StaticCollisionLineSegment();
    segment->SetGeometry(Math::LineSegment2D(a, b));
    segment->SetZCollisionValue(z);
    segment->SetUserIdValue(userId);
    const Collision2D::CollisionObjectId id = collision->AddObject(segment, CollisionEngineLayer(), Math::Vector2D());
    // The shape is freed here only after a refusal; once it has an id it belongs to the engine.
    if (id == 0) delete segment;
    return static_cast<std::int32_t>(id);
}

// Follows the ownership and return rules of AddStaticSegmentValue.
std::int32_t Layer::AddStaticCircleValue(const Math::Vector2D& center, float radius, std::uint8_t z,
                                         std::int32_t userId) {
    Collision2D::CollisionEngine* collision = Collision();
    if (!collision) return 0;
    auto* circle = new Collision2D::StaticCollisionCircle();
    circle->SetGeometry(Math::Circle2D(center, radius));
    circle->SetZCollisionValue(z);
    circle->SetUserIdValue(userId);
    const Collision2D::CollisionObjectId id = collision->AddObject(circle, CollisionEngineLayer(), Math::Vector2D());
    if (id == 0) delete circle;
    return static_cast<std::int32_t>(id);
}

void Layer::SetCollisionPropertiesValue(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                        std::int32_t cellSize) {
    if (Collision2D::CollisionEngine* collision = Collision()) {
        collision->SetLayerGrid(CollisionEngineLayer(), origin, width, height, cellSize);
    }
    // The values are kept even without an engine, because Save writes them from these fields.
    gridOrigin_ = origin;
    gridWidth_ = width;
    gridHeight_ = height;
    gridCellSize_ = cellSize;
}

namespace {

bool ReadStaticCollisionText(const std::string& file, StaticCollisionText& shapes) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return false;
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return !stream.bad() && ParseStaticCollisionText(text.data(), text.size(), shapes);
}

}  // namespace

// Reports a fault only when a file inside Resources could not be read or parsed, as only then is
// `unread` filled. A path outside Resources, an absent collision layer or too many shapes just
// return false.
bool Layer::ReadStaticCollisionFile(const Core::String& path) {
    std::string failure, unread;
    if (ReadStaticCollisionFile(path, failure, &unread)) return true;
    if (!unread.empty()) Core::ReportContentFault(unread, failure);
    return false;
}

// Makes every check before adding the first shape, so a refused file leaves the layer's collision
// as it was. `failure` is set on each refusal; `unread` may be null.
bool Layer::ReadStaticCollisionFile(const Core::String& path, std::string& failure, std::string* unread) {
    const std::string file = ContainedResourcePath(path);
    if (file.empty()) {
        failure = "names no file inside Resources";
        return false;
    }
    StaticCollisionText shapes;
    if (!ReadStaticCollisionText(file, shapes)) {
        failure = Core::MissingOr(file, "is not a static-collision text or is damaged") + "; the layer has no ground";
        if (unread) *unread = file;
        return false;
    }

    Collision2D::CollisionEngine* collision = Collision();
    Collision2D::CollisionLayer* layer = collision ? collision->GetLayer(CollisionEngineLayer()) : nullptr;
    if (!layer) {
        failure = "cannot be read into a layer without a collision layer";
        return false;
    }
    // The counts include the unused slot 0.
    if (layer->GetLineSegmentsCount() - 1 + static_cast<std::int32_t>(shapes.segments.size()) > Collision2D::kMaxStaticSlots ||
        layer->GetCirclesCount() - 1 + static_cast<std::int32_t>(shapes.circles.size()) > Collision2D::kMaxStaticSlots) {
        // Segments and circles are each measured against the limit. With a segment count of 11,
        // ten slots are in use, so a file with five segments needs 15.
        failure = "holds more shapes than the layer has room for";
        return false;
    }
    for (const StaticCollisionText::Segment& segment : shapes.segments) {
        AddStaticSegmentValue(segment.a, segment.b, segment.z, segment.id);
    }
    for (const StaticCollisionText::CircleShape& circle : shapes.circles) {
        AddStaticCircleValue(circle.center, circle.radius, circle.z, circle.id);
    }
    return true;
}

// Fills `out` in id order with pointers that carry no reference; they last only as long as
// something else holds the objects. Queued additions are not among them.
void Layer::GetObjectsValue(std::vector<GameObject*>& out) const {
    out.clear();
    for (const auto& entry : objects_) out.push_back(entry.second.Get());
}

// Unlike GetObjectsValue, this includes objects still waiting to start and leaves out those
// waiting to be removed.
void Layer::GetObjectsByNameValue(const Core::String& name, std::vector<GameObject*>& out) const {
    out.clear();
    const auto found = nameIndex_.find(name);
    if (found == nameIndex_.end()) return;
    for (const Core::RefPtr<GameObject>& object : found->second) out.push_back(object.Get());
}

// Showing makes one drawable object per static shape; hiding destroys them and drops the
// references.
void Layer::SetVisibleCollisionData(bool visible) {
    collisionDataVisible_ = visible ? 1 : 0;
    if (!visible) {
        for (const Core::RefPtr<Circle>& circle : circleObjects_) circle->DestroyObject();
        for (const Core::RefPtr<Line>& line : lineObjects_) line->DestroyObject();
        circleObjects_.clear();
        lineObjects_.clear();
        return;
    }
    Collision2D::CollisionEngine* collision = Collision();
    Collision2D::CollisionLayer* layer = collision ? collision->GetLayer(CollisionEngineLayer()) : nullptr;
    if (!layer) return;
    // Slot 0 is unused, so the walk begins one past the number already shown: with circles 1 to 3
    // shown, it goes on at slot 4 and a repeated call makes no doubles.
    for (std::int32_t slot = static_cast<std::int32_t>(circleObjects_.size()) + 1; slot < layer->GetCirclesCount(); ++slot) {
        const Collision2D::StaticCollisionCircle* shape = layer->GetStaticCircle(slot);
        if (!shape || !shape->GetGeometry()) continue;
        Core::RefPtr<Circle> circle(TAV_NEW Circle(shape->GetGeometry()->radius));
        circle->SetPositionValue(shape->GetGeometry()->center);
        circle->SetVisibleValue(true);
        circle->SetColorValue(collisionDataColor_);
        // This only queues the circle; it enters the scene at the next UpdateObjects.
        AddGameObjectValue(circle.Get());
        circleObjects_.push_back(circle);
    }
    for (std::int32_t slot = static_cast<std::int32_t>(lineObjects_.size()) + 1; slot < layer->GetLineSegmentsCount();
         ++slot) {
        const Collision2D::StaticCollisionLineSegment* shape = layer->GetStaticLineSegment(slot);
        if (!shape || !shape->GetGeometry()) continue;
        Core::RefPtr<Line> line(TAV_NEW Line(shape->GetGeometry()->pointA, shape->GetGeometry()->pointB));
        line->SetVisibleValue(true);
        line->SetColorValue(collisionDataColor_);
        AddGameObjectValue(line.Get());
        lineObjects_.push_back(line);
    }
}

void Layer::SetCollisionDataColor(const Math::Color& color) {
    // Stored as well as applied, so shapes shown later get the same color.
    collisionDataColor_ = color;
    for (const Core::RefPtr<Circle>& circle : circleObjects_) circle->SetColorValue(color);
    for (const Core::RefPtr<Line>& line : lineObjects_) line->SetColorValue(color);
}

// --- saved games ---

void Layer::Save(Core::File& file) {
    // The record has no field tags: Load relies on this exact order and these widths, so a change
    // here needs the same change there.
    Core::WriteString(file, name_);
    file.WriteF32(zOrder_);
    file.WriteF32(scaleX_);
    file.WriteF32(scaleY_);
    file.WriteF32(rotation_);
    file.WriteI32(static_cast<std::int32_t>(index_));
    file.WriteU8(cleared_);
    file.WriteU8(collisionId_);
    file.WriteI32(static_cast<std::int32_t>(nameIndex_.size()));
    for (const auto& entry : nameIndex_) {
        Core::WriteString(file, entry.first);
        file.WriteI32(static_cast<std::int32_t>(entry.second.size()));
        for (const Core::RefPtr<GameObject>& object : entry.second) file.WriteObject(object.Get());
    }
    file.WriteI32(static_cast<std::int32_t>(objects_.size()));
    for (const auto& entry : objects_) {
        file.WriteI32(entry.first);
        file.WriteObject(entry.second.Get());
    }
    file.WriteI32(static_cast<std::int32_t>(pendingAdditions_.size()));
    for (const Core::RefPtr<GameObject>& object : pendingAdditions_) file.WriteObject(object.Get());
    file.WriteI32(static_cast<std::int32_t>(pendingRemovals_.size()));
    for (const Core::RefPtr<GameObject>& object : pendingRemovals_) file.WriteObject(object.Get());
    file.WriteU8(collisionDataVisible_);
    // A filler byte that Load reads and drops; without it every later field would be read one byte
    // off.
    file.WriteU8(0);
    Math::WriteColor(file, collisionDataColor_);
    Math::WriteColor(file, partitionColor_);
    WriteVector(file, gridOrigin_);
    file.WriteI32(gridWidth_);
    file.WriteI32(gridHeight_);
    file.WriteI32(gridCellSize_);
}

// Reads into temporaries and takes them only when the whole record read; null objects and
// duplicate ids in the map are refused.
void Layer::Load(Core::File& file) {
    Core::String name;
    float z = 0, sx = 1, sy = 1, rotation = 0;
    std::int32_t index = 0;
    std::uint8_t cleared = 0, collisionId = 0;
    Core::ReadString(file, name);
    if (!file.ReadF32(z) || !file.ReadF32(sx) || !file.ReadF32(sy) || !file.ReadF32(rotation) || !file.ReadI32(index) ||
        !file.ReadU8(cleared) || !file.ReadU8(collisionId)) {
        return;
    }
    std::map<Core::String, ObjectList> nameIndex;
    std::int32_t count = 0;
    if (!ReadCount(file, count)) return;
    for (std::int32_t i = 0; i < count; ++i) {
        Core::String key;
        std::int32_t listCount = 0;
        Core::ReadString(file, key);
        if (file.Fail() || !ReadCount(file, listCount)) return;
        ObjectList& list = nameIndex[key];
        for (std::int32_t j = 0; j < listCount; ++j) {
            GameObject* object = Core::ReadObjectAs<GameObject>(file);
            if (file.Fail()) return;
            // A null object is just left out here and in the pending lists, whereas in the id map
            // it fails the whole record.
            if (object) list.emplace_back(object);
        }
    }
    std::map<std::int32_t, Core::RefPtr<GameObject>> objects;
    if (!ReadCount(file, count)) return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!file.ReadI32(id)) return;
        GameObject* object = Core::ReadObjectAs<GameObject>(file);
        if (file.Fail()) return;
        if (!object || objects.count(id)) {
            // Load returns nothing, so the file's failed state is how the caller learns that the
            // record was refused.
            file.SetFailed();
            return;
        }
        objects[id] = object;
    }
    ObjectList additions, removals;
    // Both lists have the same layout, additions first as Save writes them.
    for (ObjectList* list : {&additions, &removals}) {
        if (!ReadCount(file, count)) return;
        for (std::int32_t i = 0; i < count; ++i) {
            GameObject* object = Core::ReadObjectAs<GameObject>(file);
            if (file.Fail()) return;
            if (object) list->emplace_back(object);
        }
    }
    std::uint8_t visible = 0, reserved = 0;
    Math::Color dataColor, partitionColor;
    Math::Vector2D origin;
    std::int32_t width = 1, height = 1, cell = 1;
    if (!file.ReadU8(visible) || !file.ReadU8(reserved)) return;
    Math::ReadColor(file, dataColor);
    Math::ReadColor(file, partitionColor);
    if (file.Fail() || !ReadVector(file, origin) || !file.ReadI32(width) || !file.ReadI32(height) || !file.ReadI32(cell)) {
        return;
    }

    // Nothing below returns early, so the layer changes only once the whole record has been read.
    name_ = name;
    zOrder_ = z;
    scaleX_ = sx;
    scaleY_ = sy;
    rotation_ = rotation;
    index_ = static_cast<std::uint32_t>(index);
    cleared_ = cleared;
    collisionId_ = collisionId;
    // The saved id stands in for a layer got from the engine; with the flag set, the collision
    // pass and Clear act on it.
    hasCollisionLayer_ = true;
    // Has to follow the assignments above, since the matrix is built from those fields.
    BuildTransform();
    for (auto& entry : nameIndex) {
        // Name lists and id entries are merged into what the layer already holds, while the
        // pending lists below are replaced.
        ObjectList& list = nameIndex_[entry.first];
        list.insert(list.end(), entry.second.begin(), entry.second.end());
    }
    for (auto& entry : objects) {
        objects_[entry.first] = entry.second;
        // Objects from the id map join the scene here without OnStart; queued additions get their
        // node and their OnStart from the next UpdateObjects.
        node_->AddChild(Core::RefPtr<Engine::Node>(entry.second->GetSceneNode().Get()));
    }
    pendingAdditions_ = std::move(additions);
    pendingRemovals_ = std::move(removals);
    collisionDataVisible_ = visible;
    collisionDataColor_ = dataColor;
    partitionColor_ = partitionColor;
    gridOrigin_ = origin;
    gridWidth_ = width;
    gridHeight_ = height;
    gridCellSize_ = cell;
}

}  // namespace Tavrin
