#include "tavrin/Tavrin_ScriptPush.h"

#include <lua.hpp>

#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

// A plain pointer-sized userdata with the class's metatable. Values made here do not yet notice
// that their object has gone; ForgetGameObject is where they will be invalidated.
int PushGameObject(lua_State* L, GameObject* object, const char* scriptName) {
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    auto* slot = static_cast<GameObject**>(lua_newuserdata(L, sizeof(GameObject*)));
    *slot = object;
    luaL_getmetatable(L, scriptName);
    lua_setmetatable(L, -2);
    return 1;
}

void ForgetGameObject(GameObject*) {}

}  // namespace Tavrin
