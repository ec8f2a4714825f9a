#pragma once
// The script method "ObjectFunction" of every object with a script of its own (game objects and
// particle emitters): calls a global of the object's script with the caller's arguments from the
// third on and hands back the number of results the caller asked for (its second argument).
struct lua_State;

namespace Tavrin {

// `L` holds the method's arguments from index 1 (name, result count, the call's arguments);
// `thread` is the object's script thread, or null. Answers the number of values pushed on `L`;
// nothing for a missing script, a script parked in a wait, or a call that fails.
int ForwardObjectFunction(lua_State* L, lua_State* thread);

}  // namespace Tavrin
