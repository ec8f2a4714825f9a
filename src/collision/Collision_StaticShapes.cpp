/*
 * Implements immovable collision shapes as one template over a geometry type, instantiated for
 * circles and line segments. A shape starts without geometry and owns a private copy once it is
 * given one, whether from C++, a script or a loaded file, and all of these go through the same
 * setter. Each instantiation keeps one shared counter that numbers its shapes, and that counter
 * travels in the save data with every shape. The tables at the end expose the shapes to Lua as
 * methods plus one geometry property for each class.
 */
#include "collision/Collision_StaticShapes.h"

#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// What a static without geometry writes in its place.
template <class Geometry>
Geometry ZeroGeometry() {
    return Geometry();
}
// The circle is spelled out as a default vector with radius 0. This specialization has to stay
// above the explicit instantiations below, since Save uses it.
template <>
Math::Circle2D ZeroGeometry<Math::Circle2D>() {
    return Math::Circle2D(Math::Vector2D(), 0.0f);
}

}  // namespace

// There is one counter for each geometry type, so a circle and a line segment can both carry id 1.
// Ids are unique at most within one class.
template <class Geometry>
std::int32_t StaticCollisionShape<Geometry>::nextSerialId_ = 1;

template <class Geometry>
std::uint32_t StaticCollisionShape<Geometry>::TakeSerialId() {
    // Hands out the current value and then advances: with the counter at 5 the caller gets 5 and
    // the next shape gets 6. The addition is done unsigned because signed overflow would be
    // undefined.
    const std::uint32_t serialId = static_cast<std::uint32_t>(nextSerialId_);
    nextSerialId_ = static_cast<std::int32_t>(serialId + 1u);
    return serialId;
}

template <class Geometry>
StaticCollisionShape<Geometry>::StaticCollisionShape(std::int32_t kind)
    : MainCollisionObject(kind), serialId_(TakeSerialId()) {}

// Copies the geometry deeply, so later changes to one shape leave the other alone. The copy takes
// a fresh serial id but keeps the user id, so user ids may repeat.
template <class Geometry>
StaticCollisionShape<Geometry>::StaticCollisionShape(const StaticCollisionShape& other)
    : MainCollisionObject(other),
      geometry_(other.geometry_ ? std::make_unique<Geometry>(*other.geometry_) : nullptr),
      serialId_(TakeSerialId()),
      userId_(other.userId_),
      zCollision_(other.zCollision_),
      tested_(other.tested_) {}

// Assigns into the existing object instead of replacing it, which keeps its address stable. Lua
// values handed out by PushGeometry point at that address and would dangle if a new object were
// allocated here.
template <class Geometry>
void StaticCollisionShape<Geometry>::SetGeometry(const Geometry& geometry) {
    if (geometry_) *geometry_ = geometry;
    else geometry_ = std::make_unique<Geometry>(geometry);
}

// Load reads these fields back in the same order, so both must change together. A shape without
// geometry writes a zero one and therefore comes back from Load with geometry, no longer nil to
// scripts.
template <class Geometry>
void StaticCollisionShape<Geometry>::Save(Core::File& file) const {
    MainCollisionObject::Save(file);
    (geometry_ ? *geometry_ : ZeroGeometry<Geometry>()).Save(file);
    file.WriteI32(nextSerialId_);
    file.WriteU32(serialId_);
    file.WriteI32(userId_);
    file.WriteU8(zCollision_);
    file.WriteU8(tested_);
}

// Reads everything into locals first, so a short or rejected file leaves the shape and the shared
// counter as they were. The kind is read here directly, not through a base class Load, and so must
// match what MainCollisionObject::Save writes.
template <class Geometry>
bool StaticCollisionShape<Geometry>::Load(Core::File& file) {
    std::int32_t kind = 0;
    Geometry geometry;
    std::int32_t counter = 0;
    std::uint32_t serialId = 0;
    std::int32_t userId = 0;
    std::uint8_t z = 0;
    std::uint8_t tested = 0;
    if (!file.ReadI32(kind) || !geometry.Load(file) || !file.ReadI32(counter) || !file.ReadU32(serialId) ||
        !file.ReadI32(userId) || !file.ReadU8(z) || !file.ReadU8(tested))
        return false;
    // The file must hold the same kind of shape as this object, and a counter below 1 is refused
    // because numbering starts at 1.
    if (kind != GetKind() || counter < 1) {
        file.SetFailed();
        return false;
    }
    SetLoadedKind(kind);
    SetGeometry(geometry);
    // Replaces the counter for the whole class, not just this shape, so after several loads the
    // last one read decides the next id.
    nextSerialId_ = counter;
    serialId_ = serialId;
    userId_ = userId;
    zCollision_ = z;
    tested_ = tested;
    return true;
}

// Script-facing

template <class Geometry>
int StaticCollisionShape<Geometry>::GetId(lua_State* L) {
    lua_pushnumber(L, serialId_);
    return 1;
}

template <class Geometry>
int StaticCollisionShape<Geometry>::SetUserId(lua_State* L) {
    // Without an argument the old id stays.
    if (lua_gettop(L) >= 1) userId_ = static_cast<std::int32_t>(LuaNumberLow32(L, 1));
    return 0;
}

template <class Geometry>
int StaticCollisionShape<Geometry>::GetUserId(lua_State* L) {
    // The id is stored signed but shown to scripts unsigned: a stored -1 is pushed as 4294967295.
    lua_pushnumber(L, static_cast<std::uint32_t>(userId_));
    return 1;
}

template <class Geometry>
int StaticCollisionShape<Geometry>::SetZCollision(lua_State* L) {
    if (lua_gettop(L) >= 1) zCollision_ = LuaNumberLow8(L, 1);
    return 0;
}

template <class Geometry>
int StaticCollisionShape<Geometry>::GetZ_Collision(lua_State* L) {
    lua_pushnumber(L, zCollision_);
    return 1;
}

// The static keeps its own geometry: a script's shape is copied, never adopted, so the shape a
// script still holds (or that another object owns) is never freed twice.
template <class Geometry>
int StaticCollisionShape<Geometry>::SetGeometryFromScript(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // An argument that To does not accept as this geometry is ignored and the old shape stays,
    // whereas assigning the property reports a type error.
    if (const Geometry* geometry = LuaBinding<Geometry>::To(L, 1)) SetGeometry(*geometry);
    return 0;
}

template <class Geometry>
int StaticCollisionShape<Geometry>::PushGeometry(lua_State* L) {
    // Assigned in place once made (SetGeometry), so the value may refer to it.
    return LuaBinding<Geometry>::Push(L, geometry_.get(), *this);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new geometry type needs its own line.
template class StaticCollisionShape<Math::Circle2D>;
template class StaticCollisionShape<Math::LineSegment2D>;

int StaticCollisionCircle::SetCircle(lua_State* L) { return SetGeometryFromScript(L); }
int StaticCollisionCircle::GetCircle(lua_State* L) { return PushGeometry(L); }

int StaticCollisionLineSegment::SetLineSegment(lua_State* L) { return SetGeometryFromScript(L); }
int StaticCollisionLineSegment::GetLineSegment(lua_State* L) { return PushGeometry(L); }

namespace {

// The "circle" and "lineSegment" properties: reading refers to the static's geometry (nil while
// it has none); assigning a shape of the same class copies its values in.
template <class Static, class Geometry>
int PushGeometryProperty(lua_State* L, void* object) {
    // A cast from void* is unchecked, so each property table must name the very class it belongs
    // to.
    auto* shape = static_cast<Static*>(object);
    return LuaBinding<Geometry>::Push(L, shape->GetGeometry(), *shape);
}

template <class Static, class Geometry>
int SetGeometryProperty(lua_State* L, void* object) {
    // The assigned value sits at stack index 3, while the methods above find their first argument
    // at 1.
    const Geometry* value = LuaBinding<Geometry>::To(L, 3);
    if (!value) return LuaArgTypeError(L, 3, LuaBinding<Geometry>::className);
    static_cast<Static*>(object)->SetGeometry(*value);
    return 0;
}

}  // namespace

}  // namespace Collision2D

using Collision2D::PushGeometryProperty;
using Collision2D::SetGeometryProperty;
using Collision2D::StaticCollisionCircle;
using Collision2D::StaticCollisionLineSegment;

template <>
const char* const LuaBinding<StaticCollisionCircle>::className = "StaticCollisionCircle";
template <>
const MethodRecord<StaticCollisionCircle> LuaBinding<StaticCollisionCircle>::methods[] = {
    {"SetZCollision", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::SetZCollision>},
    {"SetCircle", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::SetCircle>},
    {"GetCircle", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::GetCircle>},
    {"GetId", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::GetId>},
    {"SetUserId", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::SetUserId>},
    {"GetUserId", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::GetUserId>},
    {"GetZ_Collision", &LuaMemberMethod<StaticCollisionCircle, &StaticCollisionCircle::GetZ_Collision>},
    {nullptr, nullptr},
};
// The setter comes before the getter. Both have the same signature, so the compiler would not
// notice a swap. The null record ends the table.
template <>
const PropertyRecord LuaBinding<StaticCollisionCircle>::properties[] = {
    {"circle", &SetGeometryProperty<StaticCollisionCircle, Math::Circle2D>,
     &PushGeometryProperty<StaticCollisionCircle, Math::Circle2D>, 0},
    {nullptr, nullptr, nullptr, 0},
};

template <>
const char* const LuaBinding<StaticCollisionLineSegment>::className = "StaticCollisionLineSegment";
template <>
const MethodRecord<StaticCollisionLineSegment> LuaBinding<StaticCollisionLineSegment>::methods[] = {
    {"SetZCollision", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::SetZCollision>},
    {"SetLineSegment", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::SetLineSegment>},
    {"GetLineSegment", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::GetLineSegment>},
    {"GetId", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::GetId>},
    {"SetUserId", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::SetUserId>},
    {"GetUserId", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::GetUserId>},
    {"GetZ_Collision", &LuaMemberMethod<StaticCollisionLineSegment, &StaticCollisionLineSegment::GetZ_Collision>},
    {nullptr, nullptr},
};
template <>
const PropertyRecord LuaBinding<StaticCollisionLineSegment>::properties[] = {
    {"lineSegment", &SetGeometryProperty<StaticCollisionLineSegment, Math::LineSegment2D>,
     &PushGeometryProperty<StaticCollisionLineSegment, Math::LineSegment2D>, 0},
    {nullptr, nullptr, nullptr, 0},
};
