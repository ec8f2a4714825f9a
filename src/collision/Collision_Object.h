#pragma once
// The common part of the four kinds of object a collision layer stores: dynamic objects, static
// circles, static line segments and tile maps. A layer takes a pointer to this part and, by its
// kind, treats it as the whole object of that kind.
#include <cstdint>

#include "collision/Collision_Utilities.h"
#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

class MainCollisionObject : public Core::Base, public Core::WeakTarget {
public:
    MainCollisionObject(const MainCollisionObject&) = default;
    MainCollisionObject& operator=(const MainCollisionObject&) = delete;
    virtual ~MainCollisionObject() = default;

    // A script value of the object's own class that refers to it: the class's binding enters
    // itself under this root (see Core::PushScriptValue).
    using ScriptRoot = MainCollisionObject;
    int PushToLua(lua_State* L) { return Core::PushScriptValue(L, this); }
    // A copy made with the kind's copy constructor; the layer gives it its slot and the caller its owner.
    virtual MainCollisionObject* Clone() const = 0;
    // The kind as int32; the owner is never written.
    virtual void Save(Core::File& file) const;
    // Reads the kind and clears the owner: the game object attaches itself again after loading.
    // False, with nothing changed, when the file ends early.
    virtual bool Load(Core::File& file);

    std::int32_t GetKind() const { return kind_; }
    // The game object this collision object belongs to: opaque here, never dereferenced or deleted.
    void* GetOwner() const { return owner_; }
    void SetOwner(void* owner) { owner_ = owner; }

protected:
    MainCollisionObject() = default;
    explicit MainCollisionObject(std::int32_t kind) : kind_(kind) {}

    // For loaders that read the whole record before changing anything.
    void SetLoadedKind(std::int32_t kind) {
        kind_ = kind;
        owner_ = nullptr;
    }

private:
    std::int32_t kind_ = kNoCollisionKind;
    void* owner_ = nullptr;
};

}  // namespace Collision2D
