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
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

}  // namespace

// Calls a global function of the level script, as "ObjectFunction" does for a game object.
int LevelScript::LuaObjectFunction(Level& self, lua_State* L) { return ForwardObjectFunction(L, self.script_.GetThread()); }

// Both arguments must be present, the object first and its name second. An object that is no
// longer live is dropped without a word to the script.
int LevelScript::LuaAddManagedObject(Level& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    Core::Object* object = nullptr;
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    self.AddManagedObjectValue(object, LuaMethodArgs::Text(L, 2));
    return 0;
}

// Called without an argument, the old name stays; it is not emptied.
int LevelScript::LuaSetName(Level& self, lua_State* L) {
    if (Has(L, 1)) self.SetNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int LevelScript::LuaGetName(Level& self, lua_State* L) {
    // The length is passed along, so a name holding a zero byte reaches the script whole. Lua
    // copies the bytes, so a later SetName does not alter a string the script already has.
    lua_pushlstring(L, self.name_.data(), self.name_.size());
    return 1;
}

// Only stores the name; the file runs when the script calls RunScript.
int LevelScript::LuaSetScript(Level& self, lua_State* L) {
    if (Has(L, 1)) self.SetScriptNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int LevelScript::LuaRunScript(Level& self, lua_State*) {
    // The answer is dropped: the script gets no value back whether the run worked or failed.
    self.RunScriptValue();
    return 0;
}

// Only a live layer value; anything else is ignored.
int LevelScript::LuaAddLayer(Level& self, lua_State* L) {
    // A refusal, such as for a layer that is in a level already, is not passed on to the script.
    if (Layer* layer = LuaToDerived<Layer>(L, 1)) self.AddLayerValue(Core::RefPtr<Layer>(layer));
    return 0;
}

int LevelScript::LuaGetLayersCount(Level& self, lua_State* L) { return PushNumber(L, self.GetLayerCount()); }

// A number selects by index (unsigned, so a negative one selects nothing); anything else by name.
int LevelScript::LuaGetLayer(Level& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    // An index of -1 turns into 4294967295 in the cast, far past the last layer, so the lookup
    // finds none.
    Layer* layer = wanted.isNumber ? self.GetLayerValue(static_cast<std::uint32_t>(LuaNumberToInt(wanted.number)))
                                   : self.FindLayerValue(wanted.name);
    // Returning 0 results makes the call read as nil when the script assigns it.
    if (!layer) return 0;
    return LuaBinding<Layer>::Push(L, layer);
}

int LevelScript::LuaAddViewport(Level& self, lua_State* L) {
    // No null test is needed here, because AddViewportValue ignores null as well as a viewport
    // already listed.
    self.AddViewportValue(LuaToDerived<Viewport>(L, 1));
    return 0;
}

int LevelScript::LuaRemoveViewport(Level& self, lua_State* L) {
    if (Viewport* viewport = LuaToDerived<Viewport>(L, 1)) self.RemoveViewportValue(viewport);
    return 0;
}

int LevelScript::LuaGetViewportsCount(Level& self, lua_State* L) { return PushNumber(L, self.GetViewportsCount()); }

// Chooses as GetLayer does: a number is taken as an index, anything else as a name, and no match
// gives the script no value.
int LevelScript::LuaGetViewport(Level& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    Viewport* viewport = wanted.isNumber ? self.GetViewportValue(static_cast<std::uint32_t>(LuaNumberToInt(wanted.number)))
                                         : self.FindViewportValue(wanted.name);
    if (!viewport) return 0;
    return LuaBinding<Viewport>::Push(L, viewport);
}

// Anything but a live jukebox is ignored.
int LevelScript::LuaCreateJukeBox(Level& self, lua_State* L) {
    // The jukebox is one the script has already made; this call only hands it to the level, in
    // place of the one held before.
    if (JukeBox* jukebox = LuaToDerived<JukeBox>(L, 1)) self.SetJukeBoxValue(jukebox);
    return 0;
}

int LevelScript::LuaGetJukeBox(Level& self, lua_State* L) { return LuaBinding<JukeBox>::Push(L, self.jukebox_.Get()); }

int LevelScript::LuaSetClearBackBuffer(Level& self, lua_State* L) {
    // With no argument the flag keeps its value; a missing argument does not count as false.
    if (Has(L, 1)) self.SetClearBackBuffer(Flag(L, 1));
    return 0;
}

int LevelScript::LuaGetClearBackBuffer(Level& self, lua_State* L) { return PushBool(L, self.clearBackBuffer_); }

// The first argument must be a table; the fields come from the last argument.
int LevelScript::LuaSetClearColor(Level& self, lua_State* L) {
    // Must come before the read below: with no arguments lua_gettop gives 0, which is not a valid
    // stack index.
    CheckTable(L, 1, kColorForm);
    // With one argument lua_gettop is 1 and this is the table just checked; with two it is 2, and
    // the second supplies the colour.
    self.SetClearColor(CheckScriptColor(L, lua_gettop(L)));
    return 0;
}

int LevelScript::LuaGetClearColor(Level& self, lua_State* L) { return LuaPushColor(L, self.clearColor_); }

// Leaves one new array table on the stack and returns 1, the result count, so callers can return
// it directly. Three objects get the keys 1, 2 and 3 in the vector's order; an empty vector gives
// an empty table, not nil.
int Level::PushObjects(lua_State* L, const std::vector<GameObject*>& objects) {
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    int index = 0;
    for (GameObject* object : objects) {
        // If Lua cannot grow its stack the loop ends early, and the script gets the objects stored
        // so far.
        if (!lua_checkstack(L, 2)) break;
        object->PushToLua(L);
        // The object is on top with the table below it at -2. Storing pops the object, so the
        // table is on top again for the next round.
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

// The name is optional here: without one the script gets the objects of all layers. Either way it
// receives a table, so it can loop over the result without a nil test.
int LevelScript::LuaGetGameObjects(Level& self, lua_State* L) {
    std::vector<GameObject*> objects;
    if (Has(L, 1)) self.GetObjectsByNameValue(LuaMethodArgs::Text(L, 1), objects);
    else self.GetAllObjectsValue(objects);
    return self.PushObjects(L, objects);
}

int LevelScript::LuaGetGameObjectsByName(Level& self, lua_State* L) {
    // Unlike GetGameObjects, a call without a name returns nothing instead of every object.
    if (!Has(L, 1)) return 0;
    std::vector<GameObject*> objects;
    self.GetObjectsByNameValue(LuaMethodArgs::Text(L, 1), objects);
    return self.PushObjects(L, objects);
}

}  // namespace Tavrin

using Tavrin::Level;

template <>
const char* const LuaBinding<Level>::className = "Level";

// The strings are the names scripts call, so changing one breaks the scripts that use it. The
// header declares the array without a size; the null pair marks its end and must stay last.
template <>
const MethodRecord<Level> LuaBinding<Level>::methods[] = {
    {"ObjectFunction", &Tavrin::LevelScript::LuaObjectFunction},
    {"AddManagedObject", &Tavrin::LevelScript::LuaAddManagedObject},
    {"SetName", &Tavrin::LevelScript::LuaSetName},
    {"GetName", &Tavrin::LevelScript::LuaGetName},
    {"AddLayer", &Tavrin::LevelScript::LuaAddLayer},
    {"GetLayersCount", &Tavrin::LevelScript::LuaGetLayersCount},
    {"GetLayer", &Tavrin::LevelScript::LuaGetLayer},
    {"AddViewport", &Tavrin::LevelScript::LuaAddViewport},
    {"RemoveViewport", &Tavrin::LevelScript::LuaRemoveViewport},
    {"GetViewportsCount", &Tavrin::LevelScript::LuaGetViewportsCount},
    {"GetViewport", &Tavrin::LevelScript::LuaGetViewport},
    {"CreateJukeBox", &Tavrin::LevelScript::LuaCreateJukeBox},
    {"GetJukeBox", &Tavrin::LevelScript::LuaGetJukeBox},
    {"SetClearBackBuffer", &Tavrin::LevelScript::LuaSetClearBackBuffer},
    {"GetClearBackBuffer", &Tavrin::LevelScript::LuaGetClearBackBuffer},
    {"SetClearColor", &Tavrin::LevelScript::LuaSetClearColor},
    {"GetClearColor", &Tavrin::LevelScript::LuaGetClearColor},
    {"GetGameObjects", &Tavrin::LevelScript::LuaGetGameObjects},
    {"GetGameObjectsByName", &Tavrin::LevelScript::LuaGetGameObjectsByName},
    {"SetScript", &Tavrin::LevelScript::LuaSetScript},
    {"RunScript", &Tavrin::LevelScript::LuaRunScript},
    {nullptr, nullptr},
};

// The header declares this instantiation extern, so other sources that use the binding rely on the
// one made here to link.
template class LuaBinding<Level>;
