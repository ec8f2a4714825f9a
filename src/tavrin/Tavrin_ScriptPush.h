#pragma once
// The one place where a game object becomes a script value, and the one place that hears when a
// game object goes away. Game objects belong to their layer, which can destroy them while scripts
// still hold values naming them; whatever the push makes must be told here when the object dies.
struct lua_State;

namespace Tavrin {

class GameObject;

// Pushes a script value of `object` under its class's script name (`scriptName`); returns 1.
int PushGameObject(lua_State* L, GameObject* object, const char* scriptName);
// Called once by every game object when it is detached or destroyed, whichever comes first.
void ForgetGameObject(GameObject* object);

}  // namespace Tavrin
