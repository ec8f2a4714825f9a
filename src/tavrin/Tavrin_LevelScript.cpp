// The script methods of levels. Arguments from stack index 1; numbers are read strictly, a method
// given fewer arguments than it needs does nothing.
#include <algorithm>

#include <lua.hpp>

#include "script/Lua_Binding.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ObjectFunction.h"
#include "tavrin/Tavrin_ScriptArgs.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

}  // namespace

int Level::PushToLua(lua_State* L) { return LuaBinding<Level>::Push(L, this); }

// Calls a global function of the level script, as "ObjectFunction" does for a game object.
int Level::LuaObjectFunction(lua_State* L) { return ForwardObjectFunction(L, script_.GetThread()); }

int Level::LuaAddManagedObject(lua_State* L) {
    if (!Has(L, 2)) return 0;
    Core::Object* object = nullptr;
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    AddManagedObjectValue(object, Text(L, 2));
    return 0;
}

int Level::LuaSetName(lua_State* L) {
    if (Has(L, 1)) SetNameValue(Text(L, 1));
    return 0;
}

int Level::LuaGetName(lua_State* L) {
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int Level::LuaSetScript(lua_State* L) {
    if (Has(L, 1)) SetScriptNameValue(Text(L, 1));
    return 0;
}

int Level::LuaRunScript(lua_State*) {
    RunScriptValue();
    return 0;
}

// Only a live layer value; anything else is ignored.
int Level::LuaAddLayer(lua_State* L) {
    if (Layer* layer = LuaToDerived<Layer>(L, 1)) AddLayerValue(Core::RefPtr<Layer>(layer));
    return 0;
}

int Level::LuaGetLayersCount(lua_State* L) { return PushNumber(L, GetLayerCount()); }

// A number selects by index (unsigned, so a negative one selects nothing); anything else by name.
int Level::LuaGetLayer(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    Layer* layer = wanted.isNumber ? GetLayerValue(static_cast<std::uint32_t>(LuaNumberToInt(wanted.number)))
                                   : FindLayerValue(wanted.name);
    if (!layer) return 0;
    return LuaBinding<Layer>::Push(L, layer);
}

int Level::LuaAddViewport(lua_State* L) {
    AddViewportValue(LuaToDerived<Viewport>(L, 1));
    return 0;
}

int Level::LuaRemoveViewport(lua_State* L) {
    if (Viewport* viewport = LuaToDerived<Viewport>(L, 1)) RemoveViewportValue(viewport);
    return 0;
}

int Level::LuaGetViewportsCount(lua_State* L) { return PushNumber(L, GetViewportsCount()); }

int Level::LuaGetViewport(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    Viewport* viewport = wanted.isNumber ? GetViewportValue(static_cast<std::uint32_t>(LuaNumberToInt(wanted.number)))
                                         : FindViewportValue(wanted.name);
    if (!viewport) return 0;
    return LuaBinding<Viewport>::Push(L, viewport);
}

// Anything but a live jukebox is ignored.
int Level::LuaCreateJukeBox(lua_State* L) {
    if (JukeBox* jukebox = LuaToDerived<JukeBox>(L, 1)) SetJukeBoxValue(jukebox);
    return 0;
}

int Level::LuaGetJukeBox(lua_State* L) { return LuaBinding<JukeBox>::Push(L, jukebox_.Get()); }

int Level::LuaSetClearBackBuffer(lua_State* L) {
    if (Has(L, 1)) SetClearBackBuffer(Flag(L, 1));
    return 0;
}

int Level::LuaGetClearBackBuffer(lua_State* L) { return PushBool(L, clearBackBuffer_); }

// Nothing unless the first argument is a table; the fields come from the last argument.
int Level::LuaSetClearColor(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    SetClearColor(CheckScriptColor(L, lua_gettop(L)));
    return 0;
}

int Level::LuaGetClearColor(lua_State* L) { return LuaPushColor(L, clearColor_); }

int Level::PushObjects(lua_State* L, const std::vector<GameObject*>& objects) {
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    int index = 0;
    for (GameObject* object : objects) {
        if (!lua_checkstack(L, 2)) break;
        object->PushToLua(L);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int Level::LuaGetGameObjects(lua_State* L) {
    std::vector<GameObject*> objects;
    if (Has(L, 1)) GetObjectsByNameValue(Text(L, 1), objects);
    else GetAllObjectsValue(objects);
    return PushObjects(L, objects);
}

int Level::LuaGetGameObjectsByName(lua_State* L) {
    if (!Has(L, 1)) return 0;
    std::vector<GameObject*> objects;
    GetObjectsByNameValue(Text(L, 1), objects);
    return PushObjects(L, objects);
}

}  // namespace Tavrin

using Tavrin::Level;

template <>
const char* const LuaBinding<Level>::className = "Level";


template <>
const MethodRecord<Level> LuaBinding<Level>::methods[] = {
    {"ObjectFunction", &LuaMemberMethod<Level, &Level::LuaObjectFunction>},
    {"AddManagedObject", &LuaMemberMethod<Level, &Level::LuaAddManagedObject>},
    {"SetName", &LuaMemberMethod<Level, &Level::LuaSetName>},
    {"GetName", &LuaMemberMethod<Level, &Level::LuaGetName>},
    {"AddLayer", &LuaMemberMethod<Level, &Level::LuaAddLayer>},
    {"GetLayersCount", &LuaMemberMethod<Level, &Level::LuaGetLayersCount>},
    {"GetLayer", &LuaMemberMethod<Level, &Level::LuaGetLayer>},
    {"AddViewport", &LuaMemberMethod<Level, &Level::LuaAddViewport>},
    {"RemoveViewport", &LuaMemberMethod<Level, &Level::LuaRemoveViewport>},
    {"GetViewportsCount", &LuaMemberMethod<Level, &Level::LuaGetViewportsCount>},
    {"GetViewport", &LuaMemberMethod<Level, &Level::LuaGetViewport>},
    {"CreateJukeBox", &LuaMemberMethod<Level, &Level::LuaCreateJukeBox>},
    {"GetJukeBox", &LuaMemberMethod<Level, &Level::LuaGetJukeBox>},
    {"SetClearBackBuffer", &LuaMemberMethod<Level, &Level::LuaSetClearBackBuffer>},
    {"GetClearBackBuffer", &LuaMemberMethod<Level, &Level::LuaGetClearBackBuffer>},
    {"SetClearColor", &LuaMemberMethod<Level, &Level::LuaSetClearColor>},
    {"GetClearColor", &LuaMemberMethod<Level, &Level::LuaGetClearColor>},
    {"GetGameObjects", &LuaMemberMethod<Level, &Level::LuaGetGameObjects>},
    {"GetGameObjectsByName", &LuaMemberMethod<Level, &Level::LuaGetGameObjectsByName>},
    {"SetScript", &LuaMemberMethod<Level, &Level::LuaSetScript>},
    {"RunScript", &LuaMemberMethod<Level, &Level::LuaRunScript>},
    {nullptr, nullptr},
};


template class LuaBinding<Level>;
