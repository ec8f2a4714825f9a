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
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

constexpr std::int32_t kScriptGridCellSize = 100;

}  // namespace

int LayerScript::LuaSetName(Layer& self, lua_State* L) {
    if (Has(L, 1)) self.SetNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int LayerScript::LuaGetName(Layer& self, lua_State* L) {
    lua_pushlstring(L, self.name_.data(), self.name_.size());
    return 1;
}

int LayerScript::LuaSetZOrder(Layer& self, lua_State* L) {
    if (Has(L, 1)) self.SetZOrderValue(Number(L, 1));
    return 0;
}

int LayerScript::LuaGetZOrder(Layer& self, lua_State* L) { return PushNumber(L, self.zOrder_); }

int LayerScript::LuaSetScale(Layer& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    const float x = Number(L, 1);
    self.SetScaleValue(x, Number(L, 2));
    return 0;
}

int LayerScript::LuaGetScale(Layer& self, lua_State* L) {
    LuaPushVector2D(L, self.scaleX_, self.scaleY_);
    return 1;
}

int LayerScript::LuaSetRotation(Layer& self, lua_State* L) {
    if (Has(L, 1)) self.SetRotationValue(Number(L, 1));
    return 0;
}

int LayerScript::LuaGetRotation(Layer& self, lua_State* L) { return PushNumber(L, self.rotation_); }
int LayerScript::LuaGetIndex(Layer& self, lua_State* L) { return PushNumber(L, self.index_); }

int LayerScript::LuaGetLayerCollision(Layer& self, lua_State* L) {
    Game* game = Game::GetInstance();
    Collision2D::CollisionEngine* collision = game ? game->GetCollisionEngineValue() : nullptr;
    Collision2D::CollisionLayer* layer = collision ? collision->GetLayer(self.CollisionEngineLayer()) : nullptr;
    return LuaBinding<Collision2D::CollisionLayer>::Push(L, layer);
}

// Any game object, whatever class table its value came from.
int LayerScript::LuaAddGameObject(Layer& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    GameObject* object = LuaToDerived<GameObject>(L, 1);
    if (!object) return 0;
    // A networked addition is taken only by the host of a network game; its owner is the player
    // given, or the local player when none is.
    TavPlayer* owner = lua_type(L, 3) == LUA_TUSERDATA ? LuaBinding<TavPlayer>::To(L, 3) : nullptr;
    self.AddGameObjectValue(object, lua_toboolean(L, 2) != 0, owner);
    return 0;
}

// Only the host of a network game adds network objects: a clone of the base of that name.
int LayerScript::LuaAddNetworkGameObject(Layer& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Core::String name = LuaMethodArgs::Text(L, 1);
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
    if (!self.AddGameObjectValue(clone, true, owner)) return 0;
    return clone->PushToLua(L);
}

int LayerScript::LuaRemoveGameObject(Layer& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    self.RemoveGameObjectValue(LuaToDerived<GameObject>(L, 1));
    return 0;
}

int LayerScript::LuaAddCollisionData(Layer& self, lua_State* L) {
    CheckTable(L, 1, "segment's point a {X = x, Y = y} or circle's centre");
    if (!lua_istable(L, 2) && !lua_isnumber(L, 2)) LuaArgTypeError(L, 2, "segment's point b {X = x, Y = y} or circle's radius");
    CheckCount(L, 3, "collision group (0 to 254)");
    const Math::Vector2D first = LuaToPoint2D(L, 1);
    const std::uint8_t z = static_cast<std::uint8_t>(Integer(L, 3));
    const std::int32_t userId = Has(L, 4) ? Integer(L, 4) : 0;
    if (lua_istable(L, 2)) self.AddStaticSegmentValue(first, LuaToPoint2D(L, 2), z, userId);
    else self.AddStaticCircleValue(first, Number(L, 2), z, userId);
    return 0;
}

// A level without its ground cannot be played: the failure unwinds the calling script, so the
// level that reads it fails to load instead of letting its players fall through. The error names
// the file; nothing else does, so that the failure is named once, by whoever calls the script.
int LayerScript::LuaReadInformationStaticCollision(Layer& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Core::String path = LuaMethodArgs::Text(L, 1);
    std::string failure;
    if (!self.ReadStaticCollisionFile(path, failure))
        return luaL_error(L, "the static-collision file %s %s", path.c_str(), failure.c_str());
    return 0;
}

int LayerScript::LuaSetCollisionProperties(Layer& self, lua_State* L) {
    CheckTable(L, 1, "grid's lower-left corner {X = x, Y = y}");
    CheckCount(L, 3, "grid's width and height");
    const Math::Vector2D origin = LuaToPoint2D(L, 1);
    const std::int32_t width = Integer(L, 2);
    self.SetCollisionPropertiesValue(origin, width, Integer(L, 3), kScriptGridCellSize);
    return 0;
}

int LayerScript::LuaGetCollisionId(Layer& self, lua_State* L) { return PushNumber(L, self.collisionId_); }

int LayerScript::LuaGetGameObjects(Layer& self, lua_State* L) {
    lua_createtable(L, static_cast<int>(self.objects_.size()), 0);
    int index = 0;
    for (const auto& entry : self.objects_) {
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

int LayerScript::LuaGetGameObjectsCount(Layer& self, lua_State* L) { return PushNumber(L, self.GetGameObjectsCount()); }

int LayerScript::LuaSetVisibleCollisionData(Layer& self, lua_State* L) {
    if (Has(L, 1)) self.SetVisibleCollisionData(lua_toboolean(L, 1) != 0);
    return 0;
}

int LayerScript::LuaGetVisibleCollisionData(Layer& self, lua_State* L) {
    lua_pushboolean(L, self.collisionDataVisible_ != 0);
    return 1;
}

int LayerScript::LuaSetCollisionDataColor(Layer& self, lua_State* L) {
    CheckTable(L, 1, kColorForm);
    self.SetCollisionDataColor(LuaToColor(L, lua_gettop(L)));
    return 0;
}

int LayerScript::LuaGetCollisionDataColor(Layer& self, lua_State* L) {
    LuaPushColor(L, self.collisionDataColor_);
    return 1;
}

int LayerScript::LuaSetLayerPartitionColor(Layer& self, lua_State* L) {
    CheckTable(L, 1, kColorForm);
    self.partitionColor_ = LuaToColor(L, lua_gettop(L));
    for (const Core::RefPtr<GameObject>& object : self.partitionObjects_)
        if (object) object->SetColorValue(self.partitionColor_);
    return 0;
}

}  // namespace Tavrin
