// The script methods of layers. Arguments from stack index 1; numbers are read strictly, a method
// given fewer arguments than it needs does nothing.
#include <lua.hpp>

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "script/Lua_Binding.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ScriptClasses.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

constexpr std::int32_t kScriptGridCellSize = 100;

}  // namespace

int Layer::LuaSetName(lua_State* L) {
    if (Has(L, 1)) SetNameValue(Text(L, 1));
    return 0;
}

int Layer::LuaGetName(lua_State* L) {
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int Layer::LuaSetZOrder(lua_State* L) {
    if (Has(L, 1)) SetZOrderValue(Number(L, 1));
    return 0;
}

int Layer::LuaGetZOrder(lua_State* L) { return PushNumber(L, zOrder_); }

int Layer::LuaSetScale(lua_State* L) {
    if (!Has(L, 2)) return 0;
    const float x = Number(L, 1);
    SetScaleValue(x, Number(L, 2));
    return 0;
}

int Layer::LuaGetScale(lua_State* L) {
    LuaPushVector2D(L, scaleX_, scaleY_);
    return 1;
}

int Layer::LuaSetRotation(lua_State* L) {
    if (Has(L, 1)) SetRotationValue(Number(L, 1));
    return 0;
}

int Layer::LuaGetRotation(lua_State* L) { return PushNumber(L, rotation_); }
int Layer::LuaGetIndex(lua_State* L) { return PushNumber(L, index_); }

int Layer::LuaGetLayerCollision(lua_State* L) {
    Game* game = Game::GetInstance();
    Collision2D::CollisionEngine* collision = game ? game->GetCollisionEngineValue() : nullptr;
    Collision2D::CollisionLayer* layer = collision ? collision->GetLayer(CollisionEngineLayer()) : nullptr;
    if (!layer) {
        lua_pushnil(L);
        return 1;
    }
    return layer->PushToLua(L);
}

// Any game object, whatever class table its value came from.
int Layer::LuaAddGameObject(lua_State* L) {
    if (!Has(L, 1)) return 0;
    GameObject* object = LuaToDerived<GameObject>(L, 1);
    if (!object) return 0;
    // A networked addition is taken only by the host of a network game; its owner is the player
    // given, or the local player when none is.
    TavPlayer* owner = lua_type(L, 3) == LUA_TUSERDATA ? LuaBinding<TavPlayer>::To(L, 3) : nullptr;
    AddGameObjectValue(object, lua_toboolean(L, 2) != 0, owner);
    return 0;
}

// Only the host of a network game adds network objects: a clone of the base of that name.
int Layer::LuaAddNetworkGameObject(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Core::String name = Text(L, 1);
    Game* game = Game::GetInstance();
    TavNet* network = game ? game->GetNetworkValue() : nullptr;
    if (!network || !network->IsNetworkGame() || !network->IsServer()) return 0;
    GameObject* base = network->FindBaseNetObject(name);
    if (!base) return 0;
    TavPlayer* owner = lua_type(L, 2) == LUA_TUSERDATA ? LuaBinding<TavPlayer>::To(L, 2) : nullptr;
    Core::RefPtr<Core::Object> made(base->Clone());
    GameObject* clone = dynamic_cast<GameObject*>(made.Get());
    if (!clone) return 0;
    clone->SetNetworkBaseName(base->GetNetworkBaseName());
    if (!AddGameObjectValue(clone, true, owner)) return 0;
    return clone->PushToLua(L);
}

int Layer::LuaRemoveGameObject(lua_State* L) {
    if (!Has(L, 1)) return 0;
    RemoveGameObjectValue(LuaToDerived<GameObject>(L, 1));
    return 0;
}

int Layer::LuaAddCollisionData(lua_State* L) {
    if (!Has(L, 3) || !lua_istable(L, 1)) return 0;
    const Math::Vector2D first = LuaToPoint2D(L, 1);
    const std::uint8_t z = static_cast<std::uint8_t>(Integer(L, 3));
    const std::int32_t userId = Has(L, 4) ? Integer(L, 4) : 0;
    if (lua_istable(L, 2)) AddStaticSegmentValue(first, LuaToPoint2D(L, 2), z, userId);
    else AddStaticCircleValue(first, Number(L, 2), z, userId);
    return 0;
}

// A level without its ground cannot be played: the failure unwinds the calling script, so the
// level that reads it fails to load instead of letting its players fall through.
int Layer::LuaReadInformationStaticCollision(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Core::String path = Text(L, 1);
    if (!ReadStaticCollisionFile(path)) return luaL_error(L, "the static-collision file %s could not be read", path.c_str());
    return 0;
}

int Layer::LuaSetCollisionProperties(lua_State* L) {
    if (!Has(L, 3) || !lua_istable(L, 1)) return 0;
    const Math::Vector2D origin = LuaToPoint2D(L, 1);
    const std::int32_t width = Integer(L, 2);
    SetCollisionPropertiesValue(origin, width, Integer(L, 3), kScriptGridCellSize);
    return 0;
}

int Layer::LuaGetCollisionId(lua_State* L) { return PushNumber(L, collisionId_); }

int Layer::LuaGetGameObjects(lua_State* L) {
    lua_createtable(L, static_cast<int>(objects_.size()), 0);
    int index = 0;
    for (const auto& entry : objects_) {
        if (!lua_checkstack(L, 2)) break;
        entry.second->PushToLua(L);
        // An object of a class that has no script table here pushes nil, which would end the list.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            LuaBinding<GameObject>::Push(L, entry.second.Get());
        }
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int Layer::LuaGetGameObjectsCount(lua_State* L) { return PushNumber(L, GetGameObjectsCount()); }

int Layer::LuaSetVisibleCollisionData(lua_State* L) {
    if (Has(L, 1)) SetVisibleCollisionData(lua_toboolean(L, 1) != 0);
    return 0;
}

int Layer::LuaGetVisibleCollisionData(lua_State* L) {
    lua_pushboolean(L, collisionDataVisible_ != 0);
    return 1;
}

int Layer::LuaSetCollisionDataColor(lua_State* L) {
    if (Has(L, 1)) SetCollisionDataColor(LuaToColor(L, lua_gettop(L)));
    return 0;
}

int Layer::LuaGetCollisionDataColor(lua_State* L) {
    LuaPushColor(L, collisionDataColor_);
    return 1;
}

int Layer::LuaSetLayerPartitionColor(lua_State* L) {
    if (!Has(L, 1)) return 0;
    partitionColor_ = LuaToColor(L, lua_gettop(L));
    for (const Core::RefPtr<GameObject>& object : partitionObjects_)
        if (object) object->SetColorValue(partitionColor_);
    return 0;
}

}  // namespace Tavrin
