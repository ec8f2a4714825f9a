#pragma once
// One depth plane of a level. It holds its game objects ordered by object id, with an index by
// name; owns a scene-graph group that places all its objects at the layer's z order, scale and
// rotation; and owns one collision layer for the static segments and circles of its geometry.
//
// Objects join and leave only at the start of the layer's update: additions and removals are
// queued, then carried out in order (joining objects get OnStart, leaving ones OnEnd and Detach),
// then every object ticks in ascending id. An object queued during the update starts next frame.
// A removal takes the object out of the name index at once, so it is no longer found by name.
// Ids are unique within the layer: an object arriving under an id that another object holds is
// given a new id instead of pushing that object out of the map.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "engine/Engine_TransformationGroup.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

class Circle;
class Line;

// The shapes of a static-collision text, as read.
struct StaticCollisionText {
    struct Segment {
        Math::Vector2D a, b;
        std::uint8_t z;
        std::int32_t id;
    };
    struct CircleShape {
        Math::Vector2D center;
        float radius;
        std::uint8_t z;
        std::int32_t id;
    };
    std::vector<Segment> segments;
    std::vector<CircleShape> circles;
};

// Most shapes of each kind one file may give: what one collision layer can hold.
constexpr std::int32_t kMaxStaticCollisionShapes = 2998;

// Parses a static-collision text: a header line; N; N records "x1 s y1 s x2 s y2 s z s id"; the
// rest of that line; M; M records "x s y s r s z s id" (s is any one non-blank character). z is
// rounded half to even and cut to its low byte. All or nothing: false, with `out` empty, at the
// first number that does not read, a count out of range or a value that is not finite.
bool ParseStaticCollisionText(const char* text, std::size_t size, StaticCollisionText& out);

class Layer : public Core::Object, public Core::WeakTarget {
    friend struct LayerScript;   // its script methods
public:
    Layer();
    // A script's `Layer.new(z)`: the z order from argument 1 and a new collision layer.
    explicit Layer(lua_State* L);
    // The same from engine code.
    explicit Layer(float zOrder);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "Tavrin::Layer"; }
    std::size_t GetSize() const override { return sizeof(Layer); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    virtual void OnUpdate(float /*dt*/) {}
    virtual void Clear();

    bool AddGameObjectValue(GameObject* object, bool networked = false, void* owner = nullptr);
    void RemoveGameObjectValue(GameObject* object);
    // The removal without asking the network layer: how a client drops the copies the host removed.
    void RemoveGameObjectDirect(GameObject* object);
    void RenameObjectValue(GameObject* object, const Core::String& oldName, const Core::String& newName);
    void UpdateObjects(float dt);
    void EndObjects();
    void PostUpdateObjects(float dt);
    void PrePhysicsUpdateObjects(float dt);
    void UpdateTransforms();

    std::int32_t AddStaticSegmentValue(const Math::Vector2D& a, const Math::Vector2D& b, std::uint8_t z,
                                       std::int32_t userId);
    std::int32_t AddStaticCircleValue(const Math::Vector2D& center, float radius, std::uint8_t z, std::int32_t userId);
    void SetCollisionPropertiesValue(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                     std::int32_t cellSize);
    // Reads a static-collision file that lies inside the Resources folder beside the executable.
    // All or nothing: false, adding no shape, for a path outside it, a missing file, a malformed
    // text or more shapes than the collision layer has room for. A file inside Resources that is
    // missing or malformed is named (once).
    bool ReadStaticCollisionFile(const Core::String& path);
    // The same, naming nothing: on false, `failure` ends the sentence that names the file ("is
    // missing; the layer has no ground"). The script method raises it as the calling script's
    // error, which the script's caller names once (a second report would name one fault twice).
    // `unread`, when given, receives the file that was missing or damaged.
    bool ReadStaticCollisionFile(const Core::String& path, std::string& failure, std::string* unread = nullptr);

    void GetObjectsValue(std::vector<GameObject*>& out) const;
    void GetObjectsByNameValue(const Core::String& name, std::vector<GameObject*>& out) const;
    std::int32_t GetGameObjectsCount() const { return static_cast<std::int32_t>(objects_.size()); }

    void SetVisibleCollisionData(bool visible);
    bool GetVisibleCollisionData() const { return collisionDataVisible_ != 0; }
    void SetCollisionDataColor(const Math::Color& color);
    const Math::Color& GetCollisionDataColor() const { return collisionDataColor_; }

    void SetNameValue(const Core::String& name) { name_ = name; }
    const Core::String& GetNameValue() const { return name_; }
    void SetZOrderValue(float z);
    float GetZOrderValue() const { return zOrder_; }
    void SetScaleValue(float x, float y);
    float GetScaleXValue() const { return scaleX_; }
    float GetScaleYValue() const { return scaleY_; }
    void SetRotationValue(float degrees);
    float GetRotationValue() const { return rotation_; }
    std::uint32_t GetIndexValue() const { return index_; }
    std::uint8_t GetCollisionIdValue() const { return collisionId_; }
    const Core::RefPtr<Engine::TransformationGroup>& GetSceneNode() const { return node_; }

    // Whether the layer goes on while the game's world is paused (a pause menu's layer): the
    // others neither update their objects, nor age them, nor have a collision pass. Not saved:
    // the game sets it as it pauses.
    void SetRunsWhilePausedValue(bool runs) { runsWhilePaused_ = runs; }
    bool GetRunsWhilePausedValue() const { return runsWhilePaused_; }
    // This layer's own pass of the collision engine, as the engine's update runs it for all.
    void UpdateCollisionPass(float dt);

private:
    friend class Level;
    void SetIndexValue(std::uint32_t index) { index_ = index; }
    bool IsInLevel() const { return inLevel_; }
    void SetInLevel(bool inLevel) { inLevel_ = inLevel; }
    void BuildTransform();
    void EraseFromNameIndex(GameObject* object, const Core::String& name);
    std::int32_t CollisionEngineLayer() const;

    using ObjectList = std::vector<Core::RefPtr<GameObject>>;

    Core::RefPtr<Engine::TransformationGroup> node_;
    ObjectList pendingAdditions_;
    ObjectList pendingRemovals_;
    std::map<std::int32_t, Core::RefPtr<GameObject>> objects_;
    std::map<Core::String, ObjectList> nameIndex_;
    Core::String name_;
    float zOrder_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    std::uint32_t index_ = 0;
    std::uint8_t cleared_ = 0;
    std::uint8_t collisionId_ = 0;
    bool hasCollisionLayer_ = false;
    bool inLevel_ = false;
    bool runsWhilePaused_ = false;
    std::vector<Core::RefPtr<Line>> lineObjects_;
    std::vector<Core::RefPtr<Circle>> circleObjects_;
    std::vector<Core::RefPtr<GameObject>> partitionObjects_;
    std::uint8_t collisionDataVisible_ = 0;
    Math::Color collisionDataColor_;
    Math::Color partitionColor_;
    Math::Vector2D gridOrigin_;
    std::int32_t gridWidth_ = 1;
    std::int32_t gridHeight_ = 1;
    std::int32_t gridCellSize_ = 1;
};

}  // namespace Tavrin
