#pragma once
// The registration of every engine script class in one Lua state, in the one order the game's
// scripting start-up follows: after the library scripts have run and before the "GUI" library
// and the game's own classes. Loading a saved game makes a fresh state and registers them again.
#include <lua.hpp>

#include "core/Core_Object.h"
#include "script/Lua_Binding.h"

// "Object": the base class, with no methods of its own; a plain object a script makes is counted.
template <>
const char* const LuaBinding<Core::Object>::className;
template <>
const MethodRecord<Core::Object> LuaBinding<Core::Object>::methods[];

namespace Bindings {

// Registers the 71 engine classes in their order, the GUI's last, with the "GUI" library and HUD.Get.
void RegisterEngineScriptClasses(lua_State* L);

}  // namespace Bindings
