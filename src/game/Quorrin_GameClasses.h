#pragma once
// The script registration of the game's classes, in the one order the game's scripting start-up
// follows after the engine's classes and the "GUI" library: the 124 game classes, then the game
// class MyGame. Loading a saved game makes a fresh Lua state and registers them again.
#include <cstddef>

#include <lua.hpp>

#include "game/Quorrin_ClassList.h"

class LuaNamedClass;

namespace Quorrin {

#define QUORRIN_COUNT_CLASS(Class) +1
constexpr std::size_t kGameClassCount = 0 QUORRIN_GAME_CLASSES(QUORRIN_COUNT_CLASS);
#undef QUORRIN_COUNT_CLASS
// Their names, in registration order (each also the class registry's name of the class).
extern const char* const kGameClassNames[kGameClassCount];

// The script class of the game class of that name; null for a name that is not one.
const LuaNamedClass* FindGameScriptClass(const char* name);

// Registers the 124 game classes in order, makes room for 100 more stack values, then registers
// MyGame. The stack is left as it was.
void RegisterGameScriptClasses(lua_State* L);

}  // namespace Quorrin
