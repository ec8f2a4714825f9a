#pragma once
// The base of every object placed in a level. A game object keeps its own pose (position, pivot
// centre, rotation, scale, z order) and mirrors it into its scene node (drawing), its dynamic
// collision object (by collision id, owned by the collision layer) and its rigid body (by physics
// id, owned by the physics engine); the body hands its integrated pose back through two callbacks.
//
// Life cycle: a layer holds the counted reference that keeps an object alive. The layer starts it
// (OnStart), ticks it once per frame in object-id order, and ends and detaches it (OnEnd, Detach)
// when it is removed. Detach takes the object out of everything it is tied to (mount tree,
// collision, physics, script, managed objects) and leaves nothing behind that a later Detach or
// the destructor could touch again.
//
// Objects may carry a Lua script of their own; the framework calls its callbacks ("OnStart",
// "Update", "Destroy", ...) at fixed points. A level can destroy an object while scripts still hold
// values naming it, so game objects are weak targets: such a value sees the object as gone.
#include <cstdint>
#include <string>
#include <vector>

#include "collision/Collision_Utilities.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "engine/Engine_TransformationGroup.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "script/Lua_ScriptHost.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_NetObjectID.h"

struct lua_State;
class LuaScript;

namespace Collision2D {
class DynamicObject;
class MainCollisionObject;
class TileMap;
}  // namespace Collision2D

namespace Input {
class KeyboardImp;
class MouseImp;
}  // namespace Input

namespace Physics2D {
class Force;
class MassProperties;
class RigidBody;
}  // namespace Physics2D

namespace Tavrin {

class Layer;
class TavComponentManager;

class GameObject : public Core::Object, public Core::WeakTarget {
    friend struct GameObjectScript;   // its script methods
public:
    GameObject();
    // A script's `new`: as the default constructor, with the script callbacks enabled.
    explicit GameObject(lua_State* L);
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    TAV_DECLARE_CLASS(GameObject)

    LuaScript* GetScriptEngine() override { return script_.Get(); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    virtual void DestroyObject();
    virtual void NetworkSave(Core::File& file);
    virtual void NetworkLoad(Core::File& file);
    virtual void NetworkSyncSend(Core::File& file);
    virtual void NetworkSyncReceive(Core::File& file);
    virtual void OnStart();
    virtual void OnEnd();
    virtual void Tick(float dt);
    virtual void Update(float dt);
    // Makes a new component manager in place of the held one (which is released); answers
    // whether this game is the server of a network game.
    virtual bool CreateComponentManager();
    virtual void Detach();
    virtual void PostUpdate(float /*dt*/) {}
    virtual void PrePhysicsUpdate(float /*dt*/) {}
    virtual void AfterUpdate(float /*dt*/) {}

    // The object-id counter: every constructor takes its value and increments it.
    static std::int32_t GetObjectIdCounter();
    static void SetObjectIdCounter(std::int32_t value);
    // Gives the object the counter's next value (a layer renumbers an object whose id is taken).
    void TakeNewObjectId();

    // --- transform ---
    void SetPositionValue(const Math::Vector2D& position);
    void SetPositionXYValue(float x, float y) { SetPositionValue(Math::Vector2D(x, y)); }
    void SetPositionXValue(float x) { SetPositionValue(Math::Vector2D(x, position_.y)); }
    void SetPositionYValue(float y) { SetPositionValue(Math::Vector2D(position_.x, y)); }
    void SetOldPositionValue(const Math::Vector2D& position);
    void SetOldPositionXYValue(float x, float y) { SetOldPositionValue(Math::Vector2D(x, y)); }
    void SetRotationValue(float degrees);
    void SetOldRotationValue(float degrees);
    void SetDirectionValue(const Math::Vector2D& direction);
    void SetDirectionXValue(float x);
    void SetDirectionYValue(float y);
    Math::Vector2D GetDirectionValue() const;
    void SetScaleXValue(float scale);
    void SetScaleYValue(float scale);
    void SetCenterValue(const Math::Vector2D& center);
    void SetZOrderValue(float z) { zOrder_ = z; }
    void SetOpacityValue(float opacity) { opacity_ = opacity; }
    void SetColorValue(const Math::Color& color) { color_ = color; }
    void SetLifeTimeValue(float seconds) { lifeTime_ = seconds; }
    void SetVisibleValue(bool visible);
    bool GetVisibleValue() const;
    // Rebuilds the scene node's local transform while transform enabled is set.
    void UpdateTransform();

    const Math::Vector2D& GetPositionValue() const { return position_; }
    const Math::Vector2D& GetCenterValue() const { return center_; }
    float GetRotationValue() const { return rotation_; }
    float GetScaleXValue() const { return scaleX_; }
    float GetScaleYValue() const { return scaleY_; }
    float GetOpacityValue() const { return opacity_; }
    const Math::Color& GetColorValue() const { return color_; }
    float GetZOrderValue() const { return zOrder_; }
    float GetLifeTimeValue() const { return lifeTime_; }
    float GetAgeValue() const { return age_; }
    std::int32_t GetObjectIdValue() const { return objectId_; }
    Collision2D::CollisionObjectId GetCollisionIdValue() const { return collisionId_; }
    std::int32_t GetPhysicsIdValue() const { return physicsId_; }
    Layer* GetLayerValue() const { return layer_; }
    bool IsRemoved() const { return removed_ != 0; }
    bool IsDestroyed() const { return destroyed_ != 0; }
    bool IsDetached() const { return detached_ != 0; }
    const Core::RefPtr<Engine::TransformationGroup>& GetSceneNode() const { return node_; }
    TavComponentManager* GetComponentManager() const { return componentManager_.Get(); }

    // --- name, mounts, managed objects, script ---
    // The layer moves the object in its name index first; an equal name changes nothing.
    void SetNameValue(const Core::String& name);
    const Core::String& GetNameValue() const { return name_; }
    // Refused (false) for null, this object, or an object that carries this one (directly or
    // further down its mounted tree): a cycle would make every pose change recurse without end.
    bool MountValue(GameObject* child);
    // What a saved game's mounts may reach (far beyond what a game builds): deeper, wider or
    // cyclic mounts make the file damaged.
    static constexpr int kMaxLoadedMountDepth = 64;
    static constexpr std::uint32_t kMaxLoadedMountVisits = 65536;
    bool UnMountValue(GameObject* child);
    int GetChildrenCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    GameObject* GetParentValue() const { return parent_; }
    bool IsMounted() const { return parent_ != nullptr; }
    // The object holds a counted reference on each managed object and releases it in Detach.
    void AddManagedObjectValue(Core::Object* object, const Core::String& name);
    int GetManagedObjectCount() const { return static_cast<int>(managed_.size()); }
    Core::Object* GetManagedObject(int index) const;
    void SetScriptNameValue(const Core::String& name) { scriptName_ = name; }
    const Core::String& GetScriptNameValue() const { return scriptName_; }
    void SetScriptEnabledValue(bool enabled) { scriptEnabled_ = enabled ? 1 : 0; }
    bool IsScriptEnabled() const { return scriptEnabled_ != 0; }
    bool IsScriptLoaded() const { return scriptLoaded_ != 0; }
    // Creates the script when there is none, sets "self", runs the script file (or the compiled
    // chunk of a script that already ran it) and, unless skipped, calls "Constructor". False,
    // running nothing, when the script name does not stay inside Resources/Scripts or no file is
    // there.
    bool LoadScript(bool skipConstructor);

    // --- collision ---
    // The collision layer takes the object on success; on failure (false) the caller keeps it.
    // A dynamic object for sprites and the like, a collision tile map for tile maps.
    bool AddCollision(Collision2D::MainCollisionObject* object, std::int32_t collisionLayer);
    void RemoveCollision();
    Collision2D::DynamicObject* GetCollisionObjectValue() const;
    Collision2D::TileMap* GetTileMapCollisionObjectValue() const;
    CollisionInfo GetCollisionInfo() const;

    // --- physics ---
    bool AddPhysicalProperties(const Physics2D::MassProperties& massProperties, std::int32_t integratorKind);
    bool RemovePhysicalProperties();
    bool SetMassProperties(const Physics2D::MassProperties& massProperties);
    bool GetMassProperties(Physics2D::MassProperties& out) const;
    bool SetVelocityValue(const Math::Vector2D& velocity);
    bool GetVelocityValue(Math::Vector2D& velocity) const;
    bool SetSpeedValue(float speed);
    bool SetVelocityDirectionValue(const Math::Vector2D& direction);
    bool SetAngularVelocityValue(float degreesPerSecond);
    bool GetAngularVelocityValue(float& degreesPerSecond) const;
    bool GetCenterOfMassValue(Math::Vector2D& center) const;
    bool AddForceValue(const Core::RefPtr<Physics2D::Force>& force);
    bool RemoveForce(std::uint32_t index);
    bool RemoveAllForcesValue();
    // The saved-game loader gives the loaded bodies the game-object callbacks again.
    static void RebindPhysicsCallbacks(const std::vector<Physics2D::RigidBody*>& bodies);

    // --- network ---
    const Core::RefPtr<NetObjectID>& GetNetworkIdentity() const { return networkIdentity_; }
    void SetNetworkIdentity(const Core::RefPtr<NetObjectID>& identity) { networkIdentity_ = identity; }
    // A networked object on a peer that is not the server: it follows the received pose.
    bool IsRemoteCopy() const;
    const Math::Vector2D& GetNetworkTargetPosition() const { return networkTargetPosition_; }
    float GetNetworkTargetRotation() const { return networkTargetRotation_; }
    const Core::String& GetNetworkBaseName() const { return networkBaseName_; }
    void SetNetworkBaseName(const Core::String& name) { networkBaseName_ = name; }

    // The stream the network layer reads or writes this object's record in, set only while one
    // of the network hooks runs; the script value record methods use it.
    Core::File* GetNetworkStream() const { return networkStream_; }

    // The network owner's player, for a networked object whose owner the network layer knows;
    // null until the network layer keeps players.
    void* GetNetworkOwnerValue() const;
    // False for an object without network identity, and while the network layer keeps no
    // players to hand it to.
    bool ChangeNetworkOwnerValue(void* player);
    // The keyboard and mouse whose input drives this object: the application's own outside a
    // hosted network game.
    Input::KeyboardImp* GetNetworkKeyboardValue() const;
    Input::MouseImp* GetNetworkMouseValue() const;

protected:
    // Calls the global `name` of the object's script in protected mode with `argumentCount`
    // values already pushed on the script's thread (they are consumed). A missing function is
    // skipped and a Lua error reported once; the thread's stack is left as it was.
    void CallScript(const char* name, int argumentCount = 0);
    lua_State* GetScriptThread() const;
    bool ScriptCanRun() const;

private:
    friend class Layer;
    void SetLayer(Layer* layer) { layer_ = layer; }
    // Body of Detach, shared with the destructor.
    void DetachBody();
    // Moves and turns a mounted child with its parent about `pivot`.
    bool Carries(const GameObject* object) const;
    // A saved game's mounts are checked as each object's record is read, before the object takes
    // them: none may make a cycle, a tree deeper than kMaxLoadedMountDepth or one whose move
    // passes through more than kMaxLoadedMountVisits objects (a child shared by two parents is
    // moved by both, so sharing multiplies), and a saved parent must list the object as a child.
    bool AcceptLoadedMounts(const std::vector<GameObject*>& children, GameObject* parent);
    void CollectLoadedCarriers(std::vector<GameObject*>& order, std::vector<const GameObject*>& seen);
    bool RecountLoadedMounts(const std::vector<GameObject*>& children);
    void MoveWithParent(const Math::Vector2D& pivot, const Math::Vector2D& delta, float angleDelta);
    void PushPoseToEngines(bool old);
    std::uint32_t BodyIndex() const { return static_cast<std::uint32_t>(physicsId_); }
    static void OnBodyPosition(Physics2D::RigidBody* body, void* userData);
    static void OnBodyOrientation(Physics2D::RigidBody* body, void* userData);
    void SaveScriptBlock(Core::File& file);
    // Sets the network stream for the length of one network hook.
    struct NetworkStreamScope {
        NetworkStreamScope(GameObject& object, Core::File& file) : object_(object), old_(object.networkStream_) {
            object.networkStream_ = &file;
        }
        ~NetworkStreamScope() { object_.networkStream_ = old_; }
        GameObject& object_;
        Core::File* old_;
    };
    void LoadScriptBlock(Core::File& file);

    struct ManagedObject {
        Core::RefPtr<Core::Object> object;
        Core::String name;
    };

    std::vector<ManagedObject> managed_;
    std::uint8_t cloneScriptPending_ = 0;
    LuaScript* chunkSource_ = nullptr;   // another script whose chunk this one reuses; not owned
    ScriptHost script_;
    Core::String scriptName_;
    std::uint8_t scriptEnabled_ = 0;
    std::uint8_t scriptLoaded_ = 0;
    Core::RefPtr<Engine::TransformationGroup> node_;
    // Never copied to a clone; released after the network identity and before the scene node.
    Core::RefPtr<TavComponentManager> componentManager_;
    Math::Vector2D position_;
    Math::Vector2D center_;
    float rotation_ = 0.0f;
    Core::RefPtr<NetObjectID> networkIdentity_;
    std::vector<GameObject*> children_;   // mount tree; not counted
    // Every object whose children list names this one (an object mounted again elsewhere stays
    // listed by its first parent), so that none keeps a stale entry when this one goes.
    std::vector<GameObject*> listedBy_;
    GameObject* parent_ = nullptr;
    // Kept only while a saved game is read, for AcceptLoadedMounts.
    struct LoadedMounts {
        int height = 1;              // the longest chain carried from this object down, itself counted
        std::uint32_t visits = 1;    // the objects one move of this object passes through
        bool reading = false;        // its own record's mounts are being read
        int parentClaims = 0;        // objects read meanwhile that name this one as their parent
    };
    LoadedMounts loadedMounts_;
    Layer* layer_ = nullptr;
    Core::String name_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float opacity_ = 1.0f;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float lifeTime_ = 0.0f;
    float age_ = 0.0f;
    float zOrder_ = 0.0f;
    std::int32_t objectId_ = 0;
    Collision2D::CollisionObjectId collisionId_ = 0;
    std::int32_t physicsId_ = 0;
    std::uint8_t removed_ = 0;
    std::uint8_t destroyed_ = 0;
    std::uint8_t transformEnabled_ = 1;
    std::uint8_t detached_ = 0;
    Math::Vector2D networkTargetPosition_;
    float networkTargetRotation_ = 0.0f;
    std::uint8_t firstSyncPending_ = 0;
    Core::String networkBaseName_ = "0";
    Core::File* networkStream_ = nullptr;   // not owned; see GetNetworkStream
};

}  // namespace Tavrin
