// The script methods of game objects. A method reads its own arguments from stack index 1 (the
// binding has removed the object) and answers the number of values it pushed. Numbers are read
// strictly (anything else raises the argument error), flags by Lua truth, integers truncated
// toward zero; a method given fewer arguments than it needs does nothing and answers nothing.
#include <cmath>
#include <string>
#include <vector>

#include <lua.hpp>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_ScriptBindings.h"
#include "collision/Collision_TileMap.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_Binding.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ObjectFunction.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_ScriptValueRecord.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

int PushText(lua_State* L, const Core::String& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int PushObject(lua_State* L, Core::Object* object) {
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    return object->PushToLua(L);
}

// A point argument: one table (required at index 1; the fields are read from the last argument)
// or two numbers. False, reading nothing, for anything else.
bool PointArgument(lua_State* L, Math::Vector2D& point, bool vector) {
    if (!Has(L, 1)) return false;
    if (lua_istable(L, 1)) {
        point = vector ? LuaToVector2D(L, lua_gettop(L)) : LuaToPoint2D(L, lua_gettop(L));
        return true;
    }
    if (!Has(L, 2)) return false;
    point = Math::Vector2D(Number(L, 1), Number(L, 2));
    return true;
}

// A table argument only: {X, Y} read from the last argument.
bool TableArgument(lua_State* L, Math::Vector2D& value) {
    if (!Has(L, 1) || !lua_istable(L, 1)) return false;
    value = LuaToVector2D(L, lua_gettop(L));
    return true;
}

int PushEntryTable(lua_State* L, const std::vector<std::uint8_t>& entries) {
    lua_createtable(L, static_cast<int>(entries.size()), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lua_pushnumber(L, entries[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// The most results a script may ask ObjectFunction for; Lua's own C stack limit lies above it.
constexpr int kMaxObjectFunctionResults = 200;

}  // namespace

// --- script and managed objects ---

int ForwardObjectFunction(lua_State* L, lua_State* thread) {
    if (!Has(L, 1)) return 0;
    const Core::String name = Text(L, 1);
    int wanted = Has(L, 2) ? Integer(L, 2) : 0;
    if (wanted < 0) wanted = 0;
    if (wanted > kMaxObjectFunctionResults) wanted = kMaxObjectFunctionResults;
    // A script parked in a wait cannot take a call until it is resumed.
    if (!thread || lua_status(thread) != 0) return 0;
    const int top = lua_gettop(L);
    const int arguments = top > 2 ? top - 2 : 0;

    // Whatever the global holds is called, so a name that is no function fails like an error.
    if (thread == L) {
        if (!lua_checkstack(L, arguments + wanted + LUA_MINSTACK)) return 0;
        for (int index = 3; index <= top; ++index) lua_pushvalue(L, index);
        if (CallScriptFunctionForResults(L, name.c_str(), arguments, wanted, std::string(), NotAFunction::kCall) !=
            ScriptCallResult::kRan)
            return 0;
        return wanted;
    }

    const int base = lua_gettop(thread);
    if (!lua_checkstack(thread, arguments + wanted + LUA_MINSTACK)) return 0;
    int carried = 0;
    for (int index = 3; index <= top; ++index)
        if (LuaCopyValue(L, index, thread) != LuaCopyResult::kLeftOut) ++carried;
    if (CallScriptFunctionForResults(thread, name.c_str(), carried, wanted, std::string(), NotAFunction::kCall) !=
        ScriptCallResult::kRan)
        return 0;
    if (!lua_checkstack(L, wanted + LUA_MINSTACK)) {
        lua_settop(thread, base);
        return 0;
    }
    int pushed = 0;
    for (int index = base + 1; index <= base + wanted; ++index)
        if (LuaCopyValue(thread, index, L) != LuaCopyResult::kLeftOut) ++pushed;
    lua_settop(thread, base);
    return pushed;
}

int GameObject::LuaObjectFunction(lua_State* L) { return ForwardObjectFunction(L, GetScriptThread()); }

int GameObject::LuaAddManagedObject(lua_State* L) {
    if (!Has(L, 2)) return 0;
    Core::Object* object = nullptr;
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    AddManagedObjectValue(object, Text(L, 2));
    return 0;
}

int GameObject::LuaSetScript(lua_State* L) {
    if (Has(L, 1)) SetScriptNameValue(Text(L, 1));
    return 0;
}

int GameObject::LuaRunScript(lua_State*) {
    LoadScript(false);
    return 0;
}

// --- mounts and layer ---

// Only a userdata is taken for an object; one of another class, or one whose object is gone,
// raises the argument error.
int GameObject::LuaMount(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    MountValue(LuaCheckDerived<GameObject>(L, 1, LuaBinding<GameObject>::className));
    return 0;
}

int GameObject::LuaUnMount(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    UnMountValue(LuaCheckDerived<GameObject>(L, 1, LuaBinding<GameObject>::className));
    return 0;
}

int GameObject::LuaGetMount(lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Whatever its class, a child answers through the GameObject table.
    return LuaBinding<GameObject>::Push(L, GetChild(Integer(L, 1)));
}

int GameObject::LuaGetMountsCount(lua_State* L) { return PushNumber(L, GetChildrenCount()); }
int GameObject::LuaIsMounted(lua_State* L) { return PushBool(L, IsMounted()); }
int GameObject::LuaGetMountSupport(lua_State* L) { return PushObject(L, parent_); }
int GameObject::LuaGetLayer(lua_State* L) { return LuaBinding<Layer>::Push(L, layer_); }

// --- identity and life ---

int GameObject::LuaSetName(lua_State* L) {
    if (Has(L, 1)) SetNameValue(Text(L, 1));
    return 0;
}

int GameObject::LuaGetName(lua_State* L) { return PushText(L, name_); }
int GameObject::LuaGetID(lua_State* L) { return PushNumber(L, objectId_); }

int GameObject::LuaSetLifeTime(lua_State* L) {
    if (Has(L, 1)) SetLifeTimeValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetLifeTime(lua_State* L) { return PushNumber(L, lifeTime_); }
int GameObject::LuaGetAge(lua_State* L) { return PushNumber(L, age_); }

int GameObject::LuaResetAge(lua_State*) {
    age_ = 0.0f;
    return 0;
}

int GameObject::LuaSetVisible(lua_State* L) {
    if (Has(L, 1)) SetVisibleValue(Flag(L, 1));
    return 0;
}

int GameObject::LuaGetVisible(lua_State* L) { return PushBool(L, GetVisibleValue()); }

int GameObject::LuaDestroy(lua_State*) {
    DestroyObject();
    return 0;
}

int GameObject::LuaIsDestroyed(lua_State* L) { return PushBool(L, IsRemoved()); }

// --- pose ---

int GameObject::LuaSetPosition(lua_State* L) {
    Math::Vector2D point;
    if (PointArgument(L, point, false)) SetPositionValue(point);
    return 0;
}

int GameObject::LuaSetPositionX(lua_State* L) {
    if (Has(L, 1)) SetPositionXValue(Number(L, 1));
    return 0;
}

int GameObject::LuaSetPositionY(lua_State* L) {
    if (Has(L, 1)) SetPositionYValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetPosition(lua_State* L) {
    LuaPushPoint2D(L, position_);
    return 1;
}

int GameObject::LuaGetPositionX(lua_State* L) { return PushNumber(L, position_.x); }
int GameObject::LuaGetPositionY(lua_State* L) { return PushNumber(L, position_.y); }

int GameObject::LuaSetOldPosition(lua_State* L) {
    Math::Vector2D point;
    if (PointArgument(L, point, false)) SetOldPositionValue(point);
    return 0;
}

int GameObject::LuaSetZOrder(lua_State* L) {
    if (Has(L, 1)) SetZOrderValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetZOrder(lua_State* L) { return PushNumber(L, zOrder_); }

int GameObject::LuaSetRotationAngle(lua_State* L) {
    if (Has(L, 1)) SetRotationValue(Number(L, 1));
    return 0;
}

int GameObject::LuaSetOldRotationAngle(lua_State* L) {
    if (Has(L, 1)) SetOldRotationValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetRotationAngle(lua_State* L) { return PushNumber(L, rotation_); }

int GameObject::LuaSetDirection(lua_State* L) {
    Math::Vector2D direction;
    if (TableArgument(L, direction)) SetDirectionValue(direction);
    return 0;
}

int GameObject::LuaSetDirectionX(lua_State* L) {
    if (Has(L, 1)) SetDirectionXValue(Number(L, 1));
    return 0;
}

int GameObject::LuaSetDirectionY(lua_State* L) {
    if (Has(L, 1)) SetDirectionYValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetDirection(lua_State* L) {
    LuaPushVector2D(L, GetDirectionValue());
    return 1;
}

int GameObject::LuaGetDirectionX(lua_State* L) { return PushNumber(L, GetDirectionValue().x); }
int GameObject::LuaGetDirectionY(lua_State* L) { return PushNumber(L, GetDirectionValue().y); }

int GameObject::LuaSetScale(lua_State* L) {
    if (!Has(L, 2)) return 0;
    const float x = Number(L, 1);
    const float y = Number(L, 2);
    scaleX_ = x;
    scaleY_ = y;
    UpdateTransform();
    return 0;
}

int GameObject::LuaSetScaleX(lua_State* L) {
    if (Has(L, 1)) SetScaleXValue(Number(L, 1));
    return 0;
}

int GameObject::LuaSetScaleY(lua_State* L) {
    if (Has(L, 1)) SetScaleYValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetScale(lua_State* L) {
    LuaPushVector2D(L, scaleX_, scaleY_);
    return 1;
}

int GameObject::LuaGetScaleX(lua_State* L) { return PushNumber(L, scaleX_); }
int GameObject::LuaGetScaleY(lua_State* L) { return PushNumber(L, scaleY_); }

int GameObject::LuaSetCenter(lua_State* L) {
    Math::Vector2D center;
    if (Has(L, 1) && lua_istable(L, 1)) {
        center = LuaToPoint2D(L, lua_gettop(L));
        SetCenterValue(center);
    }
    return 0;
}

int GameObject::LuaSetCenterX(lua_State* L) {
    if (Has(L, 1)) SetCenterValue(Math::Vector2D(Number(L, 1), center_.y));
    return 0;
}

int GameObject::LuaSetCenterY(lua_State* L) {
    if (Has(L, 1)) SetCenterValue(Math::Vector2D(center_.x, Number(L, 1)));
    return 0;
}

int GameObject::LuaGetCenter(lua_State* L) {
    LuaPushPoint2D(L, center_);
    return 1;
}

int GameObject::LuaGetCenterX(lua_State* L) { return PushNumber(L, center_.x); }
int GameObject::LuaGetCenterY(lua_State* L) { return PushNumber(L, center_.y); }

// --- colour ---

int GameObject::LuaSetModulationColor(lua_State* L) {
    if (Has(L, 1) && lua_istable(L, 1)) SetColorValue(LuaToColor(L, lua_gettop(L)));
    return 0;
}

int GameObject::LuaSetModulationR(lua_State* L) {
    if (Has(L, 1)) color_.r = Number(L, 1);
    return 0;
}

int GameObject::LuaSetModulationG(lua_State* L) {
    if (Has(L, 1)) color_.g = Number(L, 1);
    return 0;
}

int GameObject::LuaSetModulationB(lua_State* L) {
    if (Has(L, 1)) color_.b = Number(L, 1);
    return 0;
}

int GameObject::LuaGetModulationColor(lua_State* L) {
    LuaPushColor(L, color_);
    return 1;
}

int GameObject::LuaGetModulationR(lua_State* L) { return PushNumber(L, color_.r); }
int GameObject::LuaGetModulationG(lua_State* L) { return PushNumber(L, color_.g); }
int GameObject::LuaGetModulationB(lua_State* L) { return PushNumber(L, color_.b); }

int GameObject::LuaSetOpacity(lua_State* L) {
    if (Has(L, 1)) SetOpacityValue(Number(L, 1));
    return 0;
}

int GameObject::LuaGetOpacity(lua_State* L) { return PushNumber(L, opacity_); }

// --- collision ---

int GameObject::LuaAddCollision(lua_State* L) {
    if (!Has(L, 2) || lua_type(L, 1) != LUA_TUSERDATA) return 0;
    // A tile map takes its collision tile map here (its cells follow the drawn ones from then on);
    // anything else but a dynamic object is the usual argument error.
    Collision2D::MainCollisionObject* object = LuaBinding<Collision2D::TileMap>::To(L, 1);
    if (!object) object = LuaBinding<Collision2D::DynamicObject>::Check(L, 1);
    const std::int32_t collisionLayer = Integer(L, 2);
    // A dynamic object that already belongs to a collision layer stays where it is.
    if (object->GetOwner() != nullptr) return 0;
    AddCollision(object, collisionLayer);
    return 0;
}

int GameObject::LuaRemoveCollision(lua_State*) {
    RemoveCollision();
    return 0;
}

int GameObject::LuaObjectInCollision(lua_State* L) { return PushBool(L, GetCollisionInfo().ObjectInCollision()); }
int GameObject::LuaGetCollisionId(lua_State* L) { return PushNumber(L, collisionId_); }
int GameObject::LuaGetCollisionObject(lua_State* L) {
    return LuaBinding<Collision2D::DynamicObject>::Push(L, GetCollisionObjectValue());
}

int GameObject::LuaGetTileMapCollisionObject(lua_State* L) {
    Collision2D::TileMap* map = GetTileMapCollisionObjectValue();
    if (!map) {
        lua_pushnil(L);
        return 1;
    }
    return map->PushToLua(L);
}

int GameObject::LuaGetNumberOfCollidedSprites(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushNumber(L, GetCollisionInfo().GetSpriteContactCount(Flag(L, 1)));
}

int GameObject::LuaGetNumberOfCollidedCircles(lua_State* L) {
    return PushNumber(L, GetCollisionInfo().GetCircleContactCount());
}

int GameObject::LuaGetNumberOfCollidedLineSegments(lua_State* L) {
    return PushNumber(L, GetCollisionInfo().GetLineSegmentContactCount());
}

int GameObject::LuaGetNumberOfCollidedTileMaps(lua_State* L) {
    return PushNumber(L, GetCollisionInfo().GetTileMapContactCount());
}

int GameObject::LuaGetCollidedSprite(lua_State* L) {
    if (!Has(L, 2)) return 0;
    GameObject* owner = GetCollisionInfo().GetCollidedSpriteOwner(Integer(L, 1), Flag(L, 2));
    return owner ? owner->PushToLua(L) : 0;
}

int GameObject::LuaDoNothing(lua_State*) { return 0; }

int GameObject::LuaIsCollidedWithSprite(lua_State* L) {
    if (!Has(L, 2)) return 0;
    return PushBool(L, GetCollisionInfo().IsCollidedWithSprite(Text(L, 1), Flag(L, 2)));
}

int GameObject::LuaIsCollidedWithSpriteLineSegment(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, GetCollisionInfo().IsCollidedWithSpriteLineSegment(Integer(L, 1)));
}

int GameObject::LuaIsCollidedWithSpriteCircle(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, GetCollisionInfo().IsCollidedWithSpriteCircle(Integer(L, 1)));
}

int GameObject::LuaIsCollidedWithLineSegment(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, GetCollisionInfo().IsCollidedWithLineSegment(Integer(L, 1)));
}

int GameObject::LuaIsCollidedWithCircle(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, GetCollisionInfo().IsCollidedWithCircle(Integer(L, 1)));
}

int GameObject::LuaIsCollidedWithTileMap(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, GetCollisionInfo().IsCollidedWithTileMap(Text(L, 1)));
}

int GameObject::LuaIsMyLineSegmentCollided(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const CollisionInfo info = GetCollisionInfo();
    if (Has(L, 2)) return PushBool(L, info.IsMyLineSegmentCollidedWith(Integer(L, 1), Integer(L, 2)));
    return PushBool(L, info.IsMyLineSegmentCollided(Integer(L, 1)));
}

int GameObject::LuaIsMyCircleCollided(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const CollisionInfo info = GetCollisionInfo();
    if (Has(L, 2)) return PushBool(L, info.IsMyCircleCollidedWith(Integer(L, 1), Integer(L, 2)));
    return PushBool(L, info.IsMyCircleCollided(Integer(L, 1)));
}

int GameObject::LuaGetTileMapNewEntriesUsingBoundingRectangle(lua_State* L) {
    if (!Has(L, 6)) return 0;
    std::vector<std::uint8_t> entries;
    GetCollisionInfo().GetTileMapNewEntriesUsingBoundingRectangle(
        static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2), Integer(L, 3), Integer(L, 4), Integer(L, 5),
        static_cast<std::uint32_t>(Integer(L, 6)), entries);
    return PushEntryTable(L, entries);
}

int GameObject::LuaGetTileMapStaticEntriesUsingBoundingRectangle(lua_State* L) {
    if (!Has(L, 6)) return 0;
    std::vector<std::uint8_t> entries;
    GetCollisionInfo().GetTileMapStaticEntriesUsingBoundingRectangle(
        static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2), Integer(L, 3), Integer(L, 4), Integer(L, 5),
        static_cast<std::uint32_t>(Integer(L, 6)), entries);
    return PushEntryTable(L, entries);
}

int GameObject::LuaGetTileMapNewEntriesUsingHotSpot(lua_State* L) {
    if (!Has(L, 7)) return 0;
    std::vector<std::uint8_t> entries;
    GetCollisionInfo().GetTileMapNewEntriesUsingHotSpot(static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2),
                                                        Integer(L, 3), Integer(L, 4), Integer(L, 5), Integer(L, 6),
                                                        static_cast<std::uint32_t>(Integer(L, 7)), entries);
    return PushEntryTable(L, entries);
}

int GameObject::LuaGetTileMapStaticEntriesUsingHotSpot(lua_State* L) {
    if (!Has(L, 6)) return 0;
    std::vector<std::uint8_t> entries;
    GetCollisionInfo().GetTileMapStaticEntriesUsingHotSpot(static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2),
                                                           Integer(L, 3), Integer(L, 4), Integer(L, 5),
                                                           static_cast<std::uint32_t>(Integer(L, 6)), entries);
    return PushEntryTable(L, entries);
}

int GameObject::LuaGetCollidedCircleData(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Collision2D::CIR_C* record = GetCollisionInfo().GetCircleContact(Integer(L, 1));
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    return Collision2D::PushCIR_C(L, record);
}

int GameObject::LuaGetCollidedLineSegmentData(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Collision2D::LNS_C* record = GetCollisionInfo().GetLineSegmentContact(Integer(L, 1));
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    return Collision2D::PushLNS_C(L, record);
}

int GameObject::LuaGetCollidedTileMapData(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Collision2D::TMAP_C* record = GetCollisionInfo().GetTileMapContact(Integer(L, 1));
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    return Collision2D::PushTMAP_C(L, record);
}

int GameObject::LuaGetCollidedSpriteData(lua_State* L) {
    if (!Has(L, 2)) return 0;
    const std::int32_t index = Integer(L, 1);
    const CollisionInfo info = GetCollisionInfo();
    if (Flag(L, 2)) {
        const Collision2D::DGEO_C* record = info.GetGeometryContact(index);
        if (record) return Collision2D::PushDGEO_C(L, record);
    } else {
        const Collision2D::BRECT_C* record = info.GetBoundingRectangleContact(index);
        if (record) return Collision2D::PushBRECT_C(L, record);
    }
    lua_pushnil(L);
    return 1;
}

// --- physics ---

int GameObject::LuaAddPhysicalProperties(lua_State* L) {
    if (!Has(L, 2)) return 0;
    const Physics2D::MassProperties* mass = LuaBinding<Physics2D::MassProperties>::Check(L, 1);
    return PushBool(L, AddPhysicalProperties(*mass, Integer(L, 2)));
}

int GameObject::LuaRemovePhysicalProperties(lua_State* L) { return PushBool(L, RemovePhysicalProperties()); }

int GameObject::LuaSetMassProperties(lua_State* L) {
    if (!Has(L, 1)) return 0;
    SetMassProperties(*LuaBinding<Physics2D::MassProperties>::Check(L, 1));
    return 0;
}

// An object without a body answers a mass of zero (an immovable body) centred at the origin.
int GameObject::LuaGetMassProperties(lua_State* L) {
    Physics2D::MassProperties mass;
    GetMassProperties(mass);
    return LuaBinding<Physics2D::MassProperties>::Push(L, mass);
}

int GameObject::LuaGetCenterOfMass(lua_State* L) {
    Math::Vector2D center;
    if (!GetCenterOfMassValue(center)) return 0;
    LuaPushPoint2D(L, center);
    return 1;
}

int GameObject::LuaSetVelocity(lua_State* L) {
    Math::Vector2D velocity;
    if (!TableArgument(L, velocity)) return 0;
    return PushBool(L, SetVelocityValue(velocity));
}

int GameObject::LuaGetVelocity(lua_State* L) {
    Math::Vector2D velocity;
    if (!GetVelocityValue(velocity)) return 0;
    LuaPushVector2D(L, velocity);
    return 1;
}

int GameObject::LuaSetAngularVelocity(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, SetAngularVelocityValue(Number(L, 1)));
}

int GameObject::LuaGetAngularVelocity(lua_State* L) {
    float velocity = 0.0f;
    if (!GetAngularVelocityValue(velocity)) velocity = 0.0f;
    return PushNumber(L, velocity);
}

int GameObject::LuaSetSpeed(lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, SetSpeedValue(Number(L, 1)));
}

int GameObject::LuaGetSpeed(lua_State* L) {
    Math::Vector2D velocity;
    return PushNumber(L, GetVelocityValue(velocity) ? velocity.Length() : 0.0f);
}

int GameObject::LuaSetVelocityDirection(lua_State* L) {
    Math::Vector2D direction;
    if (!TableArgument(L, direction)) return 0;
    return PushBool(L, SetVelocityDirectionValue(direction));
}

int GameObject::LuaGetVelocityDirection(lua_State* L) {
    Math::Vector2D velocity;
    if (!GetVelocityValue(velocity)) return 0;
    velocity.Normalize();
    LuaPushVector2D(L, velocity);
    return 1;
}

int GameObject::LuaAddForce(lua_State* L) {
    if (!Has(L, 1)) return 0;
    Physics2D::Force* force = LuaCheckDerived<Physics2D::Force>(L, 1, "Force");
    return PushBool(L, AddForceValue(Core::RefPtr<Physics2D::Force>(force)));
}

int GameObject::LuaRemoveForce(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const std::int32_t index = Integer(L, 1);
    return PushBool(L, index >= 0 && RemoveForce(static_cast<std::uint32_t>(index)));
}

int GameObject::LuaRemoveAllForces(lua_State*) {
    RemoveAllForcesValue();
    return 0;
}

int GameObject::LuaGetPhysicsId(lua_State* L) { return PushNumber(L, physicsId_); }

// --- network ---

namespace {
TavNet* NetworkLayer() {
    Game* game = Game::GetInstance();
    return game ? game->GetNetworkValue() : nullptr;
}
}  // namespace

void* GameObject::GetNetworkOwnerValue() const {
    TavNet* network = NetworkLayer();
    if (!network || !networkIdentity_) return nullptr;
    return network->FindPlayer(networkIdentity_->GetOwnerId());
}

bool GameObject::ChangeNetworkOwnerValue(void* player) {
    if (!networkIdentity_) return false;
    TavNet* network = NetworkLayer();
    TavPlayer* owner = player ? static_cast<TavPlayer*>(player) : (network ? network->GetLocalPlayerValue() : nullptr);
    if (!owner) return false;
    networkIdentity_ = TAV_NEW NetObjectID(owner->GetIdValue(), networkIdentity_->GetObjectNumber());
    return true;
}

// On the host an object is driven by its owner's input; everywhere else by this machine's.
Input::KeyboardImp* GameObject::GetNetworkKeyboardValue() const {
    Game* game = Game::GetInstance();
    if (!game) return nullptr;
    TavNet* network = game->GetNetworkValue();
    if (network && network->IsNetworkGame() && network->IsServer() && networkIdentity_) {
        if (TavPlayer* owner = network->FindPlayer(networkIdentity_->GetOwnerId())) return owner->GetKeyboard();
    }
    return game->GetKeyboard().Get();
}

Input::MouseImp* GameObject::GetNetworkMouseValue() const {
    Game* game = Game::GetInstance();
    if (!game) return nullptr;
    TavNet* network = game->GetNetworkValue();
    if (network && network->IsNetworkGame() && network->IsServer() && networkIdentity_) {
        if (TavPlayer* owner = network->FindPlayer(networkIdentity_->GetOwnerId())) return owner->GetMouse();
    }
    return game->GetMouse().Get();
}

int GameObject::LuaGetNetworkKeyboard(lua_State* L) { return PushObject(L, GetNetworkKeyboardValue()); }
int GameObject::LuaGetNetworkMouse(lua_State* L) { return PushObject(L, GetNetworkMouseValue()); }

int GameObject::LuaGetNetworkOwner(lua_State* L) {
    TavPlayer* owner = static_cast<TavPlayer*>(GetNetworkOwnerValue());
    return owner ? owner->PushToLua(L) : 0;
}

int GameObject::LuaChangeNetworkOwner(lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Only a player is taken as the new owner; nil means this peer's own player.
    TavPlayer* player = LuaBinding<TavPlayer>::To(L, 1);
    if (!player && !lua_isnil(L, 1)) return PushBool(L, false);
    return PushBool(L, ChangeNetworkOwnerValue(player));
}

}  // namespace Tavrin

// --- script value record ---

namespace Tavrin {

int GameObject::LuaSaveNetworkData(lua_State* L) {
    if (!networkStream_ || lua_gettop(L) == 0) return 0;
    WriteScriptValueRecord(L, 1, lua_gettop(L), *networkStream_);
    return 0;
}

int GameObject::LuaLoadNetworkData(lua_State* L) {
    if (!networkStream_) return 0;
    return ReadScriptValueRecord(L, *networkStream_);
}

}  // namespace Tavrin
