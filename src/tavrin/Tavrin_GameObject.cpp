/*
 * Ties a transform node, a collision entry, a rigid body, a Lua script and a tree of mounted
 * children to one pose. The position and rotation setters store the pose, push it to both engines,
 * hand the change down the tree and rebuild the node's matrix; the physics engine reports back
 * through two callbacks that use those same setters. Engines are looked up from the current game
 * at each call, and a collision or physics id of 0 means no entry. Saved-game and network records
 * are positional, so each writer and its reader must change together.
 */
#include "tavrin/Tavrin_GameObject.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "math/Math_Common.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Vector3.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ScriptBlock.h"
#include "tavrin/Tavrin_TavPlayer.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(GameObject, "Tavrin::GameObject")

namespace {

// Turns atan2's radians into the degrees kept in rotation_: atan2(1, 0) is about 1.5708, which
// gives 90.
constexpr float kRadiansToDegrees = 57.29578f;

// Shared by all objects and raised by each constructor and by TakeNewObjectId. Numbering starts at
// 0, so 0 is a valid object number, unlike the collision and physics ids, where it means none.
std::int32_t g_objectIdCounter = 0;

// Null when there is no game or the game has no engine. Callers test for that each time and skip
// the engine's part, so an object still works, and can still be destroyed, without one.
Collision2D::CollisionEngine* Collision() {
    Game* game = Game::GetInstance();
    return game ? game->GetCollisionEngineValue() : nullptr;
}

Physics2D::PhysicsEngine* Physics() {
    Game* game = Game::GetInstance();
    return game ? game->GetPhysicsEngineValue() : nullptr;
}

TavNet* Network() {
    Game* game = Game::GetInstance();
    return game ? game->GetNetworkValue() : nullptr;
}

// x goes first, then y; ReadVector relies on that order.
void WriteVector(Core::File& file, const Math::Vector2D& v) {
    file.WriteF32(v.x);
    file.WriteF32(v.y);
}

// Stops at the first failed read, which can leave v half filled, so the loaders in this class read
// into locals and copy them over only after success.
bool ReadVector(Core::File& file, Math::Vector2D& v) { return file.ReadF32(v.x) && file.ReadF32(v.y); }

// Script files live in Resources/Scripts beside the executable; a name that leaves that folder
// names no script.
std::string ScriptPath(const Core::String& scriptName) {
    Game* game = Game::GetInstance();
    const std::string folder = Core::ToNativePath(std::string(game ? game->GetDirectoryValue().c_str() : "") +
                                                  "\\Resources\\Scripts");
    const std::string joined = Core::JoinContained(folder, Core::ToNativePath(std::string(scriptName.c_str())));
    // An empty path is handed back unresolved, because callers test for emptiness to recognise a
    // refused name.
    return joined.empty() ? joined : Core::ResolvePath(joined);
}

// A script named by a peer must be a plain file name of an existing script: a peer can neither
// reach another folder nor end the program by naming a file that does not load.
bool IsPeerScriptName(const Core::String& scriptName) {
    // Both separators are refused on every platform, since ScriptPath converts the name to native
    // form afterwards: "a/b.lua" and "a\b.lua" are turned down alike.
    if (scriptName.find('/') != Core::String::npos || scriptName.find('\\') != Core::String::npos) return false;
    const std::string path = ScriptPath(scriptName);
    return !path.empty() && Core::FileExists(path) && !Core::IsDirectory(path);
}

}  // namespace

// --- construction ---

GameObject::GameObject() : node_(TAV_NEW Engine::TransformationGroup()), objectId_(g_objectIdCounter++) {}

// The state argument is not used. Scripts are switched on but the name stays empty and nothing is
// loaded; LoadScript needs a name set first.
GameObject::GameObject(lua_State*) : GameObject() {
    scriptEnabled_ = 1;
    scriptName_ = "";
}

// The copy takes over the plain state but gets its own node, object number, collision entry and
// rigid body. Layer, parent, children and network identity are not copied, so a clone starts
// outside every mount.
GameObject::GameObject(const GameObject& other)
    : Core::Object(other),
      Core::WeakTarget(other),
      scriptName_(other.scriptName_),
      scriptEnabled_(other.scriptEnabled_),
      scriptLoaded_(other.scriptLoaded_),
      node_(TAV_NEW Engine::TransformationGroup()),
      position_(other.position_),
      center_(other.center_),
      rotation_(other.rotation_),
      name_(other.name_),
      scaleX_(other.scaleX_),
      scaleY_(other.scaleY_),
      opacity_(other.opacity_),
      color_(other.color_),
      lifeTime_(other.lifeTime_),
      age_(other.age_),
      zOrder_(other.zOrder_),
      objectId_(g_objectIdCounter++),
      removed_(other.removed_),
      destroyed_(other.destroyed_),
      transformEnabled_(other.transformEnabled_),
      detached_(other.detached_) {
    // The new node knows nothing of the original's visibility, so it is carried over by hand.
    node_->SetVisible(other.node_->IsVisible(), true);
    if (Collision2D::CollisionEngine* collision = Collision()) {
        // The engine is given this object along with the clone, so the new entry is tied to the
        // copy and not to the original. With no collision on the original, collisionId_ keeps its
        // default.
        if (other.collisionId_ != 0) collisionId_ = collision->CloneObject(other.collisionId_, position_, this);
    }
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (other.physicsId_ != 0) {
            physicsId_ = static_cast<std::int32_t>(
                physics->CloneRigidBodyValue(static_cast<std::uint32_t>(other.physicsId_), this));
        }
    }
    // Remembers the original's script as a chunk source; LoadScript later replaces this with
    // whatever FindScriptByName returns.
    chunkSource_ = other.script_.Get();
    if (other.scriptEnabled_ && other.script_.Get()) {
        // No script code runs during copying. The script object is only prepared and the flag
        // records that the clone's script is still to be dealt with; the flag is saved and sent
        // with the object.
        cloneScriptPending_ = 1;
        script_.Ensure();
        for (const ManagedObject& entry : other.managed_) {
            // A null entry is copied as null and not dropped, so the list keeps its length and
            // indexes. LoadScriptBlock compares that length with the saved count.
            Core::Object* copy = entry.object ? entry.object->Clone() : nullptr;
            managed_.push_back(ManagedObject{Core::RefPtr<Core::Object>(copy), entry.name});
            if (lua_State* thread = copy ? script_.GetThread() : nullptr) {
                // The cloned object becomes a global of the copy's own thread under the same name,
                // so the copy's script reaches its own object and not the original's. lua_setfield
                // pops the pushed value, leaving the stack as it was.
                copy->PushToLua(thread);
                lua_setfield(thread, LUA_GLOBALSINDEX, entry.name.c_str());
            }
        }
    }
    // The new node has no matrix from the copied pose until this call.
    UpdateTransform();
}

GameObject::~GameObject() {
    // A detached object has let go of everything already; its links may name freed objects.
    if (!detached_) DetachBody();
}


std::int32_t GameObject::GetObjectIdCounter() { return g_objectIdCounter; }
// Numbers are not checked against living objects: setting the counter to 5 while object 7 exists
// makes a later object number 7 as well.
void GameObject::SetObjectIdCounter(std::int32_t value) { g_objectIdCounter = value; }
// Takes the next number from the shared counter; the old one is not given back.
void GameObject::TakeNewObjectId() { objectId_ = g_objectIdCounter++; }

// --- life cycle ---

bool GameObject::ScriptCanRun() const { return script_.CanRun(); }

lua_State* GameObject::GetScriptThread() const { return script_.GetThread(); }

// The arguments must already lie on the script's thread, argumentCount of them, as Update does
// with dt. The script's name goes along with the call.
void GameObject::CallScript(const char* name, int argumentCount) { script_.Call(name, argumentCount, scriptName_.ToStd()); }

void GameObject::OnStart() {
    if (scriptEnabled_ && ScriptCanRun()) CallScript("OnStart");
}

void GameObject::OnEnd() {
    if (scriptEnabled_ && ScriptCanRun()) CallScript("OnEnd");
}

void GameObject::Update(float dt) {
    // Tested before the push below, because dt goes onto the script's own thread.
    if (!scriptEnabled_ || !ScriptCanRun()) return;
    lua_pushnumber(GetScriptThread(), dt);
    CallScript("Update", 1);
}

// Runs the script's Destroy while the object is still in its layer, then marks it and takes it
// out. An object already detached or destroyed returns at once, so a second call does nothing.
// Unlike OnEnd, this does not ask whether the script is enabled.
void GameObject::DestroyObject() {
    if (removed_ || destroyed_) return;
    if (ScriptCanRun()) CallScript("Destroy");
    destroyed_ = 1;
    // Comes last: the object is not touched here after the layer has been told to drop it, and
    // Tick returns straight after this call for the same reason.
    if (layer_) layer_->RemoveGameObjectValue(this);
}

// The result does not tell whether the manager was made, which happens in any case and replaces
// one already held. It tells whether this program is the server of a network, so it is false
// without a network too.
bool GameObject::CreateComponentManager() {
    componentManager_ = Core::RefPtr<TavComponentManager>(TAV_NEW TavComponentManager());
    const TavNet* network = Network();
    return network && network->IsServer();
}

// True only for an object with a network identity, in a network game, on a program that is not the
// server. Such an object follows received poses and does not run its own behaviour.
bool GameObject::IsRemoteCopy() const {
    const TavNet* network = Network();
    return network && network->IsNetworkGame() && networkIdentity_ && !network->IsServer();
}

// Advances one frame in one of two ways: a remote copy glides towards its last received pose,
// while any other object ages and runs its script's Update. AfterUpdate follows in both cases,
// unless the object's life ended in this tick.
void GameObject::Tick(float dt) {
    if (IsRemoteCopy()) {
        const Math::Vector2D d = networkTargetPosition_ - position_;
        // Half of the remaining gap is closed each tick, whatever dt is: from 0 towards 8 the
        // steps give 4, 6, 7.
        if (d.Length() > 0.0f) position_ = position_ + d * 0.5f;
        const float r = networkTargetRotation_ - rotation_;
        if (std::fabs(r) > 0.0f) rotation_ += r * 0.5f;
        // The two setters carry the new pose to the engines and the node, which the direct
        // assignments above do not.
        SetRotationValue(rotation_);
        SetPositionValue(position_);
    } else {
        // A lifeTime_ of 0 or less means no limit, and the age then stands still. The comparison
        // below is strict: with a lifetime of 1 and steps of 0.5 the ages are 0.5, 1 and 1.5, and
        // the object goes on the third tick.
        if (lifeTime_ > 0.0f) {
            age_ += dt;
            if (age_ > lifeTime_) {
                DestroyObject();
                return;
            }
        }
        Update(dt);
    }
    AfterUpdate(dt);
}

void GameObject::Detach() { DetachBody(); }

// Lets go of everything the object holds or is listed in: layer, mounts in both directions, engine
// entries, script and managed objects. Both Detach and the destructor end up here, and detached_
// makes the second call harmless.
void GameObject::DetachBody() {
    if (detached_) return;
    layer_ = nullptr;
    removed_ = 1;
    for (GameObject* child : children_) {
        // A child can be listed by several objects while parent_ names just one, so the link is
        // cleared only when it points here.
        if (child->parent_ == this) child->parent_ = nullptr;
        child->listedBy_.erase(std::remove(child->listedBy_.begin(), child->listedBy_.end(), this), child->listedBy_.end());
    }
    children_.clear();
    for (GameObject* carrier : listedBy_) {
        // Every object listing this one must forget it, not only parent_, or its children_ would
        // keep a pointer to a freed object. The erase takes out all entries, since the same child
        // may be mounted twice.
        carrier->children_.erase(std::remove(carrier->children_.begin(), carrier->children_.end(), this),
                                 carrier->children_.end());
    }
    listedBy_.clear();
    parent_ = nullptr;
    if (Collision2D::CollisionEngine* collision = Collision()) {
        collision->RemoveObject(collisionId_);
        collisionId_ = 0;
    }
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (physicsId_ != 0) physics->RemoveRigidBodyValue(static_cast<std::uint32_t>(physicsId_));
        physicsId_ = 0;
    }
    // The script goes before the managed objects, because its globals may name them, as the copy
    // constructor sets them up.
    script_.Destroy();
    managed_.clear();
    detached_ = 1;
}

// --- name, mounts, managed objects, script ---

void GameObject::SetNameValue(const Core::String& name) {
    if (name == name_) return;
    // The layer needs the old and the new name, so it is told while name_ still holds the old one.
    if (layer_) layer_->RenameObjectValue(this, name_, name);
    name_ = name;
}

// Searches the whole tree below this object, depth first. It ends because MountValue and
// AcceptLoadedMounts keep the mounts free of cycles.
bool GameObject::Carries(const GameObject* object) const {
    for (const GameObject* child : children_) {
        if (child == object || child->Carries(object)) return true;
    }
    return false;
}

// Refuses null, the object itself and anything that would close a cycle: if A carries B and B
// carries C, then C cannot mount A. An earlier carrier is not unmounted, so a child can sit in
// several lists, with parent_ naming the latest.
bool GameObject::MountValue(GameObject* child) {
    if (!child || child == this || child->Carries(this)) return false;
    children_.push_back(child);
    child->parent_ = this;
    // children_ may list a child twice, but listedBy_ names each carrier once; UnMountValue and
    // Load keep to the same rule.
    if (std::find(child->listedBy_.begin(), child->listedBy_.end(), this) == child->listedBy_.end()) {
        child->listedBy_.push_back(this);
    }
    return true;
}

// Takes out one entry per call, the first one found. False means the child was not mounted here.
bool GameObject::UnMountValue(GameObject* child) {
    if (!child || child == this) return false;
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) return false;
    child->parent_ = nullptr;
    children_.erase(found);
    // The back link goes only with the last entry. A child mounted twice and unmounted once is
    // still carried, and DetachBody must still find this carrier.
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
        child->listedBy_.erase(std::remove(child->listedBy_.begin(), child->listedBy_.end(), this), child->listedBy_.end());
    }
    return true;
}

// An index out of range, negative ones included, gives null.
GameObject* GameObject::GetChild(int index) const {
    return index >= 0 && index < static_cast<int>(children_.size()) ? children_[static_cast<std::size_t>(index)] : nullptr;
}

// The list holds a reference to the object. Its order matters for saved games, since
// SaveScriptBlock and LoadScriptBlock walk it entry by entry without storing names: the script
// must add the same objects in the same order before its block is read.
void GameObject::AddManagedObjectValue(Core::Object* object, const Core::String& name) {
    managed_.push_back(ManagedObject{Core::RefPtr<Core::Object>(object), name});
}

Core::Object* GameObject::GetManagedObject(int index) const {
    return index >= 0 && index < static_cast<int>(managed_.size()) ? managed_[static_cast<std::size_t>(index)].object.Get()
                                                                  : nullptr;
}

// Finds the path, makes sure a script object exists, runs the chunk and then the script's
// Constructor. It returns false before anything has run if the name is refused or no script can be
// made.
bool GameObject::LoadScript(bool skipConstructor) {
    const std::string path = ScriptPath(scriptName_);
    if (path.empty()) return false;
    if (!script_.Ensure()) return false;
    // The search uses the resolved path, not scriptName_. Its result goes to RunChunkOrFile
    // together with the path of the file.
    chunkSource_ = FindScriptByName(path.c_str());
    // Must precede the chunk, whose top-level code may already refer to the object.
    script_.SetSelf(*this);
    script_.RunChunkOrFile(chunkSource_, path.c_str());
    scriptLoaded_ = 1;
    // Load and NetworkLoad run the Constructor; NetworkSyncReceive skips it.
    if (!skipConstructor) CallScript("Constructor");
    return true;
}

// --- transform ---

void GameObject::UpdateTransform() {
    // While this is off the node keeps its last matrix, though the stored pose and the engines go
    // on changing.
    if (!transformEnabled_) return;
    Math::Matrix4 place, toCenter, rotation, fromCenter, scale;
    // The product below acts from right to left: scale, shift the center to the origin, rotate,
    // shift back, then place. The center thus lands on position_: with position (100, 50), center
    // (16, 16), no rotation and scale 1, the node's origin comes to (84, 34). The center is
    // measured after scaling, and zOrder_ becomes the z offset.
    Math::TranslationMatrix4(place, position_.x - center_.x, position_.y - center_.y, zOrder_);
    Math::TranslationMatrix4(toCenter, center_.x, center_.y, 0.0f);
    Math::RotationZMatrix4(rotation, rotation_);
    Math::TranslationMatrix4(fromCenter, -center_.x, -center_.y, 0.0f);
    Math::ScaleMatrix4(scale, scaleX_, scaleY_, 1.0f);
    node_->SetTransform(place * toCenter * rotation * fromCenter * scale);
}

// Only the collision engine tells an old pose from a current one. The rigid body has a single
// pose, which is written in both cases.
void GameObject::PushPoseToEngines(bool old) {
    if (Collision2D::CollisionEngine* collision = Collision()) {
        if (old) {
            collision->SetObjectOldPosition(collisionId_, position_);
            collision->SetObjectOldOrientation(collisionId_, rotation_);
        } else {
            collision->SetObjectPosition(collisionId_, position_);
            collision->SetObjectOrientation(collisionId_, rotation_);
        }
    }
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (physicsId_ != 0) {
            physics->SetRigidBodyPosition(static_cast<std::uint32_t>(physicsId_), position_);
            physics->SetRigidBodyOrientationValue(static_cast<std::uint32_t>(physicsId_), rotation_);
        }
    }
}

void GameObject::SetPositionValue(const Math::Vector2D& position) {
    // Taken before position_ is overwritten, since the children move by the difference: from (10,
    // 0) to (15, 0) each of them shifts by (5, 0).
    const Math::Vector2D delta = position - position_;
    position_ = position;
    if (Collision2D::CollisionEngine* collision = Collision()) collision->SetObjectPosition(collisionId_, position);
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (physicsId_ != 0) physics->SetRigidBodyPosition(static_cast<std::uint32_t>(physicsId_), position);
    }
    for (GameObject* child : children_) child->MoveWithParent(position_, delta, 0.0f);
    UpdateTransform();
}

// Differs from SetPositionValue in the collision call alone, which sets the entry's old position
// instead of its current one. OnBodyOrientation uses it for corrections.
void GameObject::SetOldPositionValue(const Math::Vector2D& position) {
    const Math::Vector2D delta = position - position_;
    position_ = position;
    if (Collision2D::CollisionEngine* collision = Collision()) collision->SetObjectOldPosition(collisionId_, position);
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (physicsId_ != 0) physics->SetRigidBodyPosition(static_cast<std::uint32_t>(physicsId_), position);
    }
    for (GameObject* child : children_) child->MoveWithParent(position_, delta, 0.0f);
    UpdateTransform();
}

void GameObject::SetRotationValue(float degrees) {
    // The children need the change and not the new angle. Going from 0 to 90 swings each child by
    // 90 degrees about this object's position, at an unchanged distance, and adds 90 to its own
    // rotation.
    const float delta = degrees - rotation_;
    rotation_ = degrees;
    if (Collision2D::CollisionEngine* collision = Collision()) collision->SetObjectOrientation(collisionId_, degrees);
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (physicsId_ != 0) physics->SetRigidBodyOrientationValue(static_cast<std::uint32_t>(physicsId_), degrees);
    }
    for (GameObject* child : children_) child->MoveWithParent(position_, Math::Vector2D(), delta);
    UpdateTransform();
}

// The counterpart of SetOldPositionValue: the collision entry gets an old orientation, while body,
// children and node are treated as in SetRotationValue.
void GameObject::SetOldRotationValue(float degrees) {
    const float delta = degrees - rotation_;
    rotation_ = degrees;
    if (Collision2D::CollisionEngine* collision = Collision()) collision->SetObjectOldOrientation(collisionId_, degrees);
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        if (physicsId_ != 0) physics->SetRigidBodyOrientationValue(static_cast<std::uint32_t>(physicsId_), degrees);
    }
    for (GameObject* child : children_) child->MoveWithParent(position_, Math::Vector2D(), delta);
    UpdateTransform();
}

// The whole mounted tree turns about the top object's position, the pivot handed down unchanged.
void GameObject::MoveWithParent(const Math::Vector2D& pivot, const Math::Vector2D& delta, float angleDelta) {
    // A plain shift skips the matrix work and leaves the rotation alone; the pivot is then not
    // used.
    if (angleDelta != 0.0f) {
        Math::Matrix4 toPivot, rotation, fromPivot;
        // Read from right to left, the product moves the pivot to the origin, turns, and moves
        // back.
        Math::TranslationMatrix4(toPivot, pivot.x, pivot.y, 0.0f);
        Math::RotationZMatrix4(rotation, angleDelta);
        Math::TranslationMatrix4(fromPivot, -pivot.x, -pivot.y, 0.0f);
        Math::Vector3 turned;
        Math::TransformVector3(turned, toPivot * rotation * fromPivot, Math::Vector3(position_.x, position_.y, 0.0f));
        position_ = Math::Vector2D(turned.x, turned.y);
        rotation_ += angleDelta;
    }
    position_ = position_ + delta;
    // Writes the pose straight to the engines. Going through SetPositionValue would hand the
    // change to the children, who then would get it again from the loop below.
    PushPoseToEngines(false);
    for (GameObject* child : children_) child->MoveWithParent(pivot, delta, angleDelta);
    UpdateTransform();
}

void GameObject::SetDirectionValue(const Math::Vector2D& direction) {
    // Only the direction counts, not the length: (0, 5) and (0, 1) both give 90. A zero vector
    // gives 0 degrees, as atan2(0, 0) is 0.
    SetRotationValue(std::atan2(direction.y, direction.x) * kRadiansToDegrees);
}

Math::Vector2D GameObject::GetDirectionValue() const {
    const float radians = rotation_ * Math::kDegreesToRadians;
    return Math::Vector2D(std::cos(radians), std::sin(radians));
}

// Replaces one component of the unit direction and takes the angle of the result, so the direction
// read back need not have the x asked for: facing 90 degrees, (0, 1), an x of 1 makes (1, 1),
// which is 45 degrees with an x of about 0.707.
void GameObject::SetDirectionXValue(float x) {
    Math::Vector2D d = GetDirectionValue();
    d.x = x;
    SetRotationValue(std::atan2(d.y, d.x) * kRadiansToDegrees);
}

// Works like SetDirectionXValue on the other component: facing 0 degrees, a y of 1 also ends at
// 45.
void GameObject::SetDirectionYValue(float y) {
    Math::Vector2D d = GetDirectionValue();
    d.y = y;
    SetRotationValue(std::atan2(d.y, d.x) * kRadiansToDegrees);
}

void GameObject::SetScaleXValue(float scale) {
    scaleX_ = scale;
    UpdateTransform();
}

void GameObject::SetScaleYValue(float scale) {
    scaleY_ = scale;
    UpdateTransform();
}

// The center is the point that lies on position_, so changing it shifts the drawn object while
// position_ stays. The collision offset and the body's center of mass must follow, or the three
// would turn about different points.
void GameObject::SetCenterValue(const Math::Vector2D& center) {
    center_ = center;
    if (Collision2D::CollisionEngine* collision = Collision()) collision->SetObjectOffset(collisionId_, center);
    if (Physics2D::PhysicsEngine* physics = Physics()) {
        Physics2D::MassProperties mass;
        // The properties are read, changed and written back, so that the rest of the mass data
        // survives.
        if (physicsId_ != 0 && physics->GetMassPropertiesValue(static_cast<std::uint32_t>(physicsId_), mass)) {
            mass.SetCenterOfMassValue(center);
            physics->SetMassPropertiesValue(static_cast<std::uint32_t>(physicsId_), mass);
        }
    }
    UpdateTransform();
}

void GameObject::SetVisibleValue(bool visible) { node_->SetVisible(visible, true); }
bool GameObject::GetVisibleValue() const { return node_->IsVisible(); }

// --- collision ---

bool GameObject::AddCollision(Collision2D::MainCollisionObject* object, std::int32_t collisionLayer) {
    Collision2D::CollisionEngine* collision = Collision();
    if (!object || !collision) return false;
    // The owner is set before the engine takes the object, so the entry never exists in the engine
    // without one.
    object->SetOwner(this);
    const Collision2D::CollisionObjectId id = collision->AddObject(object, collisionLayer, position_);
    // With an id of 0 the engine took nothing, and collisionId_ keeps what it held.
    if (id == 0) return false;
    collisionId_ = id;
    return true;
}

void GameObject::RemoveCollision() {
    if (Collision2D::CollisionEngine* collision = Collision()) {
        collision->RemoveObject(collisionId_);
        collisionId_ = 0;
    }
}

// collisionId_ may stand for a dynamic object or a tile map; the caller chooses the accessor that
// fits what was added.
Collision2D::DynamicObject* GameObject::GetCollisionObjectValue() const {
    Collision2D::CollisionEngine* collision = Collision();
    return collision ? collision->GetDynamicObjectById(collisionId_) : nullptr;
}

Collision2D::TileMap* GameObject::GetTileMapCollisionObjectValue() const {
    Collision2D::CollisionEngine* collision = Collision();
    return collision ? collision->GetTileMapById(collisionId_) : nullptr;
}

CollisionInfo GameObject::GetCollisionInfo() const {
    Collision2D::CollisionEngine* collision = Collision();
    // Without an engine the info is built from a null result, so callers get an object in either
    // case.
    return CollisionInfo(collision ? collision->GetDynamicObjectResults(collisionId_) : nullptr);
}

// --- physics ---

bool GameObject::AddPhysicalProperties(const Physics2D::MassProperties& massProperties, std::int32_t integratorKind) {
    Physics2D::PhysicsEngine* physics = Physics();
    // One body per object: a second call fails until RemovePhysicalProperties has run.
    if (physicsId_ != 0 || !physics) return false;
    // The body keeps a plain pointer to this object for its callbacks, so it must leave the engine
    // before the object dies; DetachBody sees to that.
    Core::RefPtr<Physics2D::RigidBody> body(TAV_NEW Physics2D::RigidBody(
        massProperties, integratorKind, &GameObject::OnBodyPosition, &GameObject::OnBodyOrientation, this));
    // The body takes on the object's pose before it is added, so it does not start out elsewhere
    // and drag the object along.
    body->SetPositionValue(position_);
    body->SetOrientationValue(rotation_);
    physicsId_ = static_cast<std::int32_t>(physics->AddRigidBodyValue(body));
    return physicsId_ != 0;
}

// False means there was nothing to remove, which callers such as NetworkLoad may ignore.
bool GameObject::RemovePhysicalProperties() {
    Physics2D::PhysicsEngine* physics = Physics();
    if (!physics || physicsId_ == 0) return false;
    physics->RemoveRigidBodyValue(static_cast<std::uint32_t>(physicsId_));
    physicsId_ = 0;
    return true;
}

// Like the other body accessors that use BodyIndex(), this does not test physicsId_ itself but
// passes on the engine's answer. False covers both a missing engine and a refusal.
bool GameObject::SetMassProperties(const Physics2D::MassProperties& massProperties) {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->SetMassPropertiesValue(BodyIndex(), massProperties);
}

bool GameObject::GetMassProperties(Physics2D::MassProperties& out) const {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->GetMassPropertiesValue(BodyIndex(), out);
}

bool GameObject::SetVelocityValue(const Math::Vector2D& velocity) {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->SetRigidBodyVelocityValue(BodyIndex(), velocity);
}

bool GameObject::GetVelocityValue(Math::Vector2D& velocity) const {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->GetRigidBodyVelocityValue(BodyIndex(), velocity);
}

// Keeps the direction of travel and replaces the speed: a velocity of (3, 4) with speed 10 becomes
// (6, 8).
bool GameObject::SetSpeedValue(float speed) {
    Math::Vector2D velocity;
    if (!GetVelocityValue(velocity)) return false;
    velocity.Normalize();
    return SetVelocityValue(velocity * speed);
}

// Keeps the speed and replaces the direction, whose own length does not count: a velocity of (3,
// 4) has length 5, so the direction (0, 2) gives (0, 5).
bool GameObject::SetVelocityDirectionValue(const Math::Vector2D& direction) {
    Math::Vector2D velocity;
    if (!GetVelocityValue(velocity)) return false;
    const float length = velocity.Length();
    Math::Vector2D d = direction;
    d.Normalize();
    return SetVelocityValue(d * length);
}

bool GameObject::SetAngularVelocityValue(float degreesPerSecond) {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->SetRigidBodyAngularVelocityValue(BodyIndex(), degreesPerSecond);
}

bool GameObject::GetAngularVelocityValue(float& degreesPerSecond) const {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->GetRigidBodyAngularVelocityValue(BodyIndex(), degreesPerSecond);
}

bool GameObject::GetCenterOfMassValue(Math::Vector2D& center) const {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->GetRigidBodyCenterOfMassValue(BodyIndex(), center);
}

bool GameObject::AddForceValue(const Core::RefPtr<Physics2D::Force>& force) {
    Physics2D::PhysicsEngine* physics = Physics();
    // The engine reports the force's index here, but it is not passed on; the caller learns only
    // whether the force was added.
    std::uint32_t index = 0;
    return physics && physics->AddRigidBodyForceValue(BodyIndex(), force, index);
}

bool GameObject::RemoveForce(std::uint32_t index) {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->RemoveRigidBodyForceValue(BodyIndex(), index);
}

bool GameObject::RemoveAllForcesValue() {
    Physics2D::PhysicsEngine* physics = Physics();
    return physics && physics->RemoveAllRigidBodyForcesValue(BodyIndex());
}

// Called by the engine with the object given to the body in AddPhysicalProperties. The body's pose
// goes through the ordinary setters, so collision, children and node follow it.
void GameObject::OnBodyPosition(Physics2D::RigidBody* body, void* userData) {
    auto* object = static_cast<GameObject*>(userData);
    if (!object || !body) return;
    object->SetPositionValue(body->GetPositionRef());
    // Comes after the position, so that mounted children turn about the new place and not the old
    // one.
    object->SetRotationValue(body->GetOrientationDegrees());
    // The collision keeps what the body rests on by the way its gravity pulls it.
    const Math::Vector2D down = body->GetGravityDirection();
    // Without gravity there is no down direction, and the collision object keeps the one it had.
    if (down.x == 0.0f && down.y == 0.0f) return;
    if (Collision2D::CollisionEngine* collision = Collision())
        if (Collision2D::DynamicObject* dynamic = collision->GetDynamicObjectById(object->collisionId_))
            dynamic->SetDownValue(down);
}

// The position phase's correction. A body pushed out of another may be pushed towards a static
// face the pass did not put in that phase (the body itself did not move towards it): the face
// holds it as the pass would have, so a correction never carries a body into the ground or a wall.
void GameObject::OnBodyOrientation(Physics2D::RigidBody* body, void* userData) {
    auto* object = static_cast<GameObject*>(userData);
    if (!object || !body) return;
    // A copy, because the hold below may replace it while the body still has its own value.
    Math::Vector2D corrected = body->GetPositionRef();
    if (Collision2D::CollisionEngine* collision = Collision())
        corrected = collision->HoldAtStaticFaces(object->collisionId_, object->position_, corrected);
    // This setter also writes to the rigid body, so the body takes the held position too and does
    // not keep the one it was pushed to.
    object->SetOldPositionValue(corrected);
    object->SetOldRotationValue(body->GetOrientationDegrees());
}

// Sets the two function pointers again on each body that is not null. The user data is left alone
// and must already be the owning object or null, as the callbacks cast it without any further
// check.
void GameObject::RebindPhysicsCallbacks(const std::vector<Physics2D::RigidBody*>& bodies) {
    for (Physics2D::RigidBody* body : bodies) {
        if (!body) continue;
        body->SetPositionCallback(&GameObject::OnBodyPosition);
        body->SetOrientationCallback(&GameObject::OnBodyOrientation);
    }
}

// --- saved games ---

void GameObject::Save(Core::File& file) {
    // The order of the writes is the format, and Load reads the same fields in the same order.
    // Links come early: children with their count, then parent, then layer.
    WriteVector(file, position_);
    WriteVector(file, center_);
    file.WriteF32(rotation_);
    file.WriteI32(static_cast<std::int32_t>(children_.size()));
    for (GameObject* child : children_) file.WriteObject(child);
    file.WriteObject(parent_);
    file.WriteObject(layer_);
    Core::WriteString(file, name_);
    file.WriteF32(scaleX_);
    file.WriteF32(scaleY_);
    file.WriteF32(opacity_);
    Math::WriteColor(file, color_);
    file.WriteBool(GetVisibleValue());
    file.WriteF32(lifeTime_);
    file.WriteF32(age_);
    file.WriteF32(zOrder_);
    // The engine ids below are stored as bare numbers, and Load puts them back without asking the
    // engines, so they fit only engines whose entries carry the same ids.
    file.WriteI32(objectId_);
    file.WriteU32(collisionId_);
    file.WriteI32(physicsId_);
    file.WriteU8(removed_);
    file.WriteU8(destroyed_);
    file.WriteU8(transformEnabled_);
    file.WriteU8(detached_);
    file.WriteU8(scriptEnabled_);
    Core::WriteString(file, scriptName_);
    file.WriteU8(cloneScriptPending_);
    file.WriteU8(scriptLoaded_);
    SaveScriptBlock(file);
}

// The script's own block is present only when the script could write it; its head tells a reader
// whose script cannot run (or that runs none) what the stream holds.
void GameObject::SaveScriptBlock(Core::File& file) {
    // The block's head is given this flag even when it is false, so a reader can tell that nothing
    // follows.
    const bool present = scriptEnabled_ && scriptLoaded_ && ScriptCanRun();
    ScriptBlockWriter block(file, present, static_cast<std::int32_t>(managed_.size()));
    if (!present) return;
    for (const ManagedObject& entry : managed_) {
        // A null entry writes no record although the count includes it. The reader skips its own
        // null entries, so they must stand at the same places.
        if (entry.object) entry.object->Save(file);
    }
    block.EndRecords();
    CallScript("Save");
}

// Runs after the script has been loaded, because the managed objects its Constructor adds are the
// ones filled here. A block marked as absent ends the read without an error.
void GameObject::LoadScriptBlock(Core::File& file) {
    ScriptBlockReader block;
    if (!block.ReadHead(file) || !block.IsPresent()) return;
    if (Game::IsCheckingSavedGame()) {
        // A check must still move past the block so that whatever comes next in the file is read
        // from the right place.
        block.SkipRecords(file);
        return;
    }
    // The block can only be read by the script that wrote it, with the same managed objects.
    if (!ScriptCanRun() || block.GetCount() != static_cast<std::int32_t>(managed_.size())) {
        file.SetFailed();
        return;
    }
    block.BeginRecords(file);
    for (const ManagedObject& entry : managed_) {
        if (entry.object) entry.object->Load(file);
    }
    // Unless the records close properly, the script's own Load is not called.
    if (!block.EndRecords(file)) return;
    CallScript("Load");
}

// This object's carriers read so far, each before every object that carries it: this object
// first. The mounts read so far are acyclic and at most kMaxLoadedMountDepth deep, which bounds
// the recursion.
void GameObject::CollectLoadedCarriers(std::vector<GameObject*>& order, std::vector<const GameObject*>& seen) {
    // Marked on entry but added to the order on leaving, so an object reached by two ways is
    // listed once and after all its carriers. If A carries B and C, and B carries C, starting at C
    // gives A, B, C whichever carrier is visited first; reversed, that is C, B, A.
    seen.push_back(this);
    for (GameObject* carrier : listedBy_) {
        if (std::find(seen.begin(), seen.end(), carrier) == seen.end()) carrier->CollectLoadedCarriers(order, seen);
    }
    order.push_back(this);   // after all its carriers: the reverse is the order wanted
}

// Height and visits from the children's; false beyond the bounds.
bool GameObject::RecountLoadedMounts(const std::vector<GameObject*>& children) {
    // A leaf has height 1 and 1 visit. Visits count what a recursive walk such as MoveWithParent
    // would touch, a shared child once per listing: an object with two leaves has height 2 and 3
    // visits, and one listing that object twice has 7. Depth alone would not bound this growth.
    int height = 1;
    std::uint64_t visits = 1;
    for (const GameObject* child : children) {
        height = std::max(height, child->loadedMounts_.height + 1);
        visits += child->loadedMounts_.visits;
        // Tested after each child, so the 64-bit sum cannot wrap before the limit is noticed.
        if (visits > kMaxLoadedMountVisits) return false;
    }
    loadedMounts_.height = height;
    loadedMounts_.visits = static_cast<std::uint32_t>(visits);
    return height <= kMaxLoadedMountDepth;
}

// Decides whether the mounts just read may be taken over. It runs before children_ is replaced,
// which is why the new list is passed in. On false, Load fails the file.
bool GameObject::AcceptLoadedMounts(const std::vector<GameObject*>& children, GameObject* parent) {
    // A child that is this object or carries it already closes a cycle. Every cycle is caught so:
    // of the objects on it, the one whose record ends last sees the others' mounts in place.
    std::vector<GameObject*> carriers;
    // After the walk this holds the object itself and everything that carries it, directly or
    // further up.
    std::vector<const GameObject*> seen;
    CollectLoadedCarriers(carriers, seen);
    for (const GameObject* child : children) {
        if (std::find(seen.begin(), seen.end(), child) != seen.end()) return false;
    }
    // Only this object and what carries it change height and visits; each is counted again from
    // its children, below first.
    if (!RecountLoadedMounts(children)) return false;
    // The first entry in reverse is this object, counted just above from the new list; its
    // children_ does not hold that list yet. Its carriers are already settled and are counted from
    // their own children_.
    for (auto carrier = carriers.rbegin() + 1; carrier != carriers.rend(); ++carrier) {
        if (!(*carrier)->RecountLoadedMounts((*carrier)->children_)) return false;
    }

    // Every object read while this one's mounts were read that named it as parent must be a child.
    std::vector<const GameObject*> claimants;
    for (const GameObject* child : children) {
        // A child listed twice is counted once, since it made its claim once, when its own record
        // was read.
        if (child->parent_ == this && std::find(claimants.begin(), claimants.end(), child) == claimants.end()) {
            claimants.push_back(child);
        }
    }
    // If two objects named this one as parent while only one of them is listed, 1 differs from 2
    // and the record is refused.
    if (static_cast<int>(claimants.size()) != loadedMounts_.parentClaims) return false;
    // A saved parent lists this object: one whose mounts are still being read says so once they are.
    if (!parent) return true;
    if (parent == this) return false;
    // The parent's list is not in place yet, so the claim is only counted; the parent compares the
    // count when it settles its own mounts.
    if (parent->loadedMounts_.reading) {
        ++parent->loadedMounts_.parentClaims;
        return true;
    }
    // The parent is settled and its list is final, so this object must be in it already.
    return std::find(parent->children_.begin(), parent->children_.end(), this) != parent->children_.end();
}

// Reads the whole record into locals, checks the mounts, and only then changes the object, so a
// record cut short before the script block leaves the old state in place. The script is started
// last, followed by its block.
void GameObject::Load(Core::File& file) {
    // Marks the record's mounts as being read, until they are settled below (or the read fails).
    struct Reading {
        explicit Reading(LoadedMounts& mounts) : mounts_(mounts) { mounts_.reading = true; }
        ~Reading() { mounts_.reading = false; }
        LoadedMounts& mounts_;
    } reading(loadedMounts_);
    Math::Vector2D position, center;
    float rotation = 0.0f;
    std::int32_t childCount = 0;
    if (!ReadVector(file, position) || !ReadVector(file, center) || !file.ReadF32(rotation) || !file.ReadI32(childCount)) {
        return;
    }
    // Each child takes up some of the stream, so a count larger than the bytes left cannot be
    // genuine. The test also keeps a huge count from driving the loop.
    if (childCount < 0 || static_cast<std::uint64_t>(childCount) > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<GameObject*> children;
    for (std::int32_t i = 0; i < childCount; ++i) {
        // Reading a child can read its whole record first, including links back to this object,
        // which is still marked as being read at that point.
        GameObject* child = Core::ReadObjectAs<GameObject>(file);
        if (file.Fail()) return;
        // Null links are dropped, because the loops over children_ use each entry without a test.
        if (child) children.push_back(child);
    }
    GameObject* parent = Core::ReadObjectAs<GameObject>(file);
    if (file.Fail()) return;
    Layer* layer = Core::ReadObjectAs<Layer>(file);
    if (file.Fail()) return;
    Core::String name, scriptName;
    float scaleX = 1, scaleY = 1, opacity = 1, lifeTime = 0, age = 0, zOrder = 0;
    Math::Color color;
    bool visible = true;
    std::int32_t objectId = 0, physicsId = 0;
    std::uint32_t collisionId = 0;
    std::uint8_t removed = 0, destroyed = 0, transformEnabled = 1, detached = 0, scriptEnabled = 0, clonePending = 0,
                 scriptLoaded = 0;
    // The reads from here on are not tested one by one; the check after the last of them covers
    // the whole run.
    Core::ReadString(file, name);
    file.ReadF32(scaleX);
    file.ReadF32(scaleY);
    file.ReadF32(opacity);
    Math::ReadColor(file, color);
    file.ReadBool(visible);
    file.ReadF32(lifeTime);
    file.ReadF32(age);
    file.ReadF32(zOrder);
    file.ReadI32(objectId);
    file.ReadU32(collisionId);
    file.ReadI32(physicsId);
    file.ReadU8(removed);
    file.ReadU8(destroyed);
    file.ReadU8(transformEnabled);
    file.ReadU8(detached);
    file.ReadU8(scriptEnabled);
    Core::ReadString(file, scriptName);
    file.ReadU8(clonePending);
    if (!file.ReadU8(scriptLoaded) || file.Fail()) return;
    // A detached object is out of every mount (Detach leaves none), and its end undoes none: one
    // that carried or was carried would leave the others naming it once it is gone.
    const bool carriesDetached =
        std::any_of(children.begin(), children.end(), [](const GameObject* child) { return child->detached_ != 0; });
    // listedBy_ is included because a carrier settled earlier may already list this object, which
    // its own record does not show.
    const bool mountedDetached = detached && (!children.empty() || parent || !listedBy_.empty());
    if (carriesDetached || mountedDetached || !AcceptLoadedMounts(children, parent)) {
        file.SetFailed();
        return;
    }

    position_ = position;
    center_ = center;
    rotation_ = rotation;
    children_ = std::move(children);
    for (GameObject* child : children_) {
        // The list may name a child twice; the back link is still added once, as in MountValue.
        if (std::find(child->listedBy_.begin(), child->listedBy_.end(), this) == child->listedBy_.end()) {
            child->listedBy_.push_back(this);
        }
    }
    parent_ = parent;
    // Settled: an object read from here on (one of the script's block below) that names this one
    // as its parent is one this object does not list, whose pointer its end would not clear; such
    // a claim is refused.
    loadedMounts_.reading = false;
    layer_ = layer;
    name_ = name;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    opacity_ = opacity;
    color_ = color;
    lifeTime_ = lifeTime;
    age_ = age;
    zOrder_ = zOrder;
    // Replaces the number the constructor took from the counter, so the object keeps its saved
    // identity.
    objectId_ = objectId;
    collisionId_ = collisionId;
    physicsId_ = physicsId;
    removed_ = removed;
    destroyed_ = destroyed;
    transformEnabled_ = transformEnabled;
    detached_ = detached;
    scriptEnabled_ = scriptEnabled;
    scriptName_ = scriptName;
    cloneScriptPending_ = clonePending;
    scriptLoaded_ = scriptLoaded;
    // LoadScript looks for a source again, so nothing from before the load is reused.
    chunkSource_ = nullptr;
    node_->SetVisible(visible, true);
    UpdateTransform();
    // A saved game's check runs no script code; the real read runs the script here.
    if (scriptEnabled_ && !scriptName_.empty() && scriptLoaded_ && !Game::IsCheckingSavedGame()) LoadScript(false);
    // Follows the script's start because reading the block needs a running script and its managed
    // objects.
    LoadScriptBlock(file);
}

// --- network records ---

void GameObject::NetworkSave(Core::File& file) {
    // NetworkLoad reads the fields in this order. Mounts, layer, opacity and engine ids are not
    // part of the record.
    Core::WriteString(file, name_);
    WriteVector(file, position_);
    WriteVector(file, center_);
    file.WriteF32(rotation_);
    file.WriteF32(scaleX_);
    file.WriteF32(scaleY_);
    file.WriteBool(GetVisibleValue());
    file.WriteF32(lifeTime_);
    file.WriteF32(age_);
    file.WriteF32(zOrder_);
    Math::WriteColor(file, color_);
    // Two zero fields that NetworkLoad reads and drops; they must stay on both sides or all later
    // fields shift.
    file.WriteI32(0);
    file.WriteI32(0);
    // The flag tells the reader whether the two identity numbers follow.
    file.WriteU8(networkIdentity_ ? 1 : 0);
    if (networkIdentity_) {
        file.WriteI32(networkIdentity_->GetOwnerId());
        file.WriteI32(networkIdentity_->GetObjectNumber());
    }
    file.WriteU8(scriptEnabled_);
    Core::WriteString(file, scriptName_);
    file.WriteU8(cloneScriptPending_);
    file.WriteU8(scriptLoaded_);
    if (scriptEnabled_ && scriptLoaded_ && ScriptCanRun()) {
        // The scope lasts just for the script's call, which gets this file to write its own data
        // after the fixed fields.
        NetworkStreamScope scope(*this, file);
        CallScript("NetworkSave");
    }
}

// Sets up an object from a peer's full record. The fixed fields are read into locals first, so a
// short record returns with nothing changed; the script part comes after they are applied.
void GameObject::NetworkLoad(Core::File& file) {
    Core::String name;
    Math::Vector2D position, center;
    float rotation = 0, scaleX = 1, scaleY = 1, lifeTime = 0, age = 0, zOrder = 0;
    bool visible = true;
    Math::Color color;
    std::int32_t unused = 0;
    std::uint8_t hasIdentity = 0;
    Core::ReadString(file, name);
    if (file.Fail() || !ReadVector(file, position) || !ReadVector(file, center) || !file.ReadF32(rotation) ||
        !file.ReadF32(scaleX) || !file.ReadF32(scaleY) || !file.ReadBool(visible) || !file.ReadF32(lifeTime) ||
        !file.ReadF32(age) || !file.ReadF32(zOrder)) {
        return;
    }
    Math::ReadColor(file, color);
    if (file.Fail() || !file.ReadI32(unused) || !file.ReadI32(unused) || !file.ReadU8(hasIdentity)) return;
    std::int32_t ownerId = 0, objectNumber = 0;
    // The numbers are in the stream only when the flag is exactly 1, matching what NetworkSave
    // writes.
    if (hasIdentity == 1 && (!file.ReadI32(ownerId) || !file.ReadI32(objectNumber))) return;
    std::uint8_t scriptEnabled = 0, clonePending = 0, scriptLoaded = 0;
    Core::String scriptName;
    if (!file.ReadU8(scriptEnabled)) return;
    Core::ReadString(file, scriptName);
    if (file.Fail() || !file.ReadU8(clonePending) || !file.ReadU8(scriptLoaded)) return;

    // A peer names only the script this object has already.
    const Core::String ownScriptName = scriptName_;
    name_ = name;
    position_ = position;
    // The target equals the current pose, so Tick finds no gap to close before the first sync
    // arrives.
    networkTargetPosition_ = position;
    center_ = center;
    rotation_ = rotation;
    networkTargetRotation_ = rotation;
    // The pose is only stored here. The first NetworkSyncReceive sees this flag, jumps to the
    // received pose and passes it to the engines and the node.
    firstSyncPending_ = 1;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    node_->SetVisible(visible, true);
    lifeTime_ = lifeTime;
    age_ = age;
    zOrder_ = zOrder;
    color_ = color;
    // From now on the pose comes from the network, so no body may drive it through the callbacks.
    RemovePhysicalProperties();
    // Without an identity in the record, the one already held stays.
    if (hasIdentity == 1) networkIdentity_ = TAV_NEW NetObjectID(ownerId, objectNumber);
    chunkSource_ = nullptr;
    scriptEnabled_ = scriptEnabled;
    scriptName_ = scriptName;
    cloneScriptPending_ = clonePending;
    scriptLoaded_ = scriptLoaded;
    if (scriptEnabled_ && scriptLoaded_) {
        // The comparison needs the copy taken above, as scriptName_ has been overwritten by now.
        // All three conditions are tested in turn, and LoadScript runs only if the first two hold.
        if (scriptName_ != ownScriptName || !IsPeerScriptName(scriptName_) || !LoadScript(false)) {
            // The flag came from the sender's record, so it is cleared when no script was loaded
            // here.
            scriptLoaded_ = 0;
            return;
        }
        if (ScriptCanRun()) {
            NetworkStreamScope scope(*this, file);
            CallScript("NetworkLoad");
        }
    }
}

// A lighter record for regular updates, without lifetime, age, z order or identity.
// NetworkSyncReceive is its reader and must keep to the same order.
void GameObject::NetworkSyncSend(Core::File& file) {
    Core::WriteString(file, name_);
    WriteVector(file, position_);
    WriteVector(file, center_);
    file.WriteF32(rotation_);
    file.WriteF32(scaleX_);
    file.WriteF32(scaleY_);
    file.WriteBool(GetVisibleValue());
    Math::WriteColor(file, color_);
    // Both flags are written in any case; the receiver needs them to know whether a script name
    // follows.
    file.WriteU8(scriptEnabled_);
    file.WriteU8(scriptLoaded_);
    if (scriptEnabled_ && scriptLoaded_) {
        Core::WriteString(file, scriptName_);
        // A script that cannot run adds nothing, and the record then ends with its name.
        if (ScriptCanRun()) {
            NetworkStreamScope scope(*this, file);
            CallScript("NetworkSyncSend");
        }
    }
}

void GameObject::NetworkSyncReceive(Core::File& file) {
    // Every field is read before any is applied: a state cut short changes nothing.
    Core::String name;
    Math::Vector2D target, center;
    float targetRotation = 0;
    float scaleX = 1, scaleY = 1;
    bool visible = true;
    Math::Color color;
    std::uint8_t scriptEnabled = 0, senderLoaded = 0;
    Core::ReadString(file, name);
    if (file.Fail() || !ReadVector(file, target) || !ReadVector(file, center) || !file.ReadF32(targetRotation)) return;
    if (!file.ReadF32(scaleX) || !file.ReadF32(scaleY) || !file.ReadBool(visible)) return;
    Math::ReadColor(file, color);
    if (file.Fail() || !file.ReadU8(scriptEnabled) || !file.ReadU8(senderLoaded)) return;
    name_ = name;
    // Only the target is set; Tick brings the object there over several frames.
    networkTargetPosition_ = target;
    center_ = center;
    networkTargetRotation_ = targetRotation;
    // The first state is taken at once, so a new object does not glide in from where it was
    // created.
    if (firstSyncPending_) {
        position_ = target;
        rotation_ = targetRotation;
        SetRotationValue(rotation_);
        SetPositionValue(position_);
        firstSyncPending_ = 0;
    }
    // Stored without touching the node. The new scale shows with the next UpdateTransform, which
    // the setters in Tick call for a remote copy.
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    node_->SetVisible(visible, true);
    color_ = color;
    scriptEnabled_ = scriptEnabled;
    // NetworkSyncSend writes the name only when both flags are set, so reading on without them
    // would take in bytes that are not a name.
    if (!(scriptEnabled_ && senderLoaded)) return;
    Core::String scriptName;
    Core::ReadString(file, scriptName);
    if (file.Fail()) return;
    // What follows was written by the script of that name, and another script could not make sense
    // of it.
    if (scriptName != scriptName_) return;
    if (!scriptLoaded_) {
        // The Constructor is skipped here, so the script's NetworkSyncReceive must not count on it
        // having run.
        if (!IsPeerScriptName(scriptName_) || !LoadScript(true)) return;
    }
    if (ScriptCanRun()) {
        NetworkStreamScope scope(*this, file);
        CallScript("NetworkSyncReceive");
    }
}

}  // namespace Tavrin
