#pragma once
// The script classes of the gameplay framework: "GameObject" and "Layer".
//
// Game objects and layers are tracked: a level or a layer destroys them on its own schedule, so a
// script value never keeps one alive and raises a Lua error naming the class once its object is
// gone. A game object or layer that a script makes with `new` is handed to a layer or a level,
// which holds it; its values never own it.
//
// The binding checks a receiver's class exactly, so each class derived from GameObject offers the
// GameObject methods again in its own table. Its table is built on GameObject's (see LuaTableBase):
// GameObject's records in their order, less the ones it leaves out, then its own:
//
//   template <>
//   const LuaTableBase LuaBinding<Tavrin::Sprite>::tableBase =
//       LuaInheritTable<Tavrin::Sprite, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerMethods);
//   template <>
//   const MethodRecord<Tavrin::Sprite> LuaBinding<Tavrin::Sprite>::methods[] = {
//       {"SaveNetworkData", &LuaBaseFunction<Tavrin::Sprite, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
//       ...
//       {nullptr, nullptr},
//   };
//
// The script value records ("SaveNetworkData", "LoadNetworkData") are not in GameObject's table:
// every derived framework class lists them first among its own.
#include "script/Lua_Binding.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ScriptFaces.h"

template <>
inline constexpr bool kLuaOwnsNew<Tavrin::GameObject> = false;
template <>
inline constexpr bool kLuaOwnsNew<Tavrin::Layer> = false;

template <>
const char* const LuaBinding<Tavrin::GameObject>::className;
template <>
const MethodRecord<Tavrin::GameObject> LuaBinding<Tavrin::GameObject>::methods[];
template <>
const char* const LuaBinding<Tavrin::Layer>::className;
template <>
const MethodRecord<Tavrin::Layer> LuaBinding<Tavrin::Layer>::methods[];

namespace Tavrin {

// What the classes derived from GameObject leave out of its table: all of them
// "ChangeNetworkOwner", and all but Sprite the collided data queries as well.
extern const char* const kGameObjectOwnerMethods[];
extern const char* const kGameObjectOwnerAndCollidedDataMethods[];

// Registers "Layer" and "GameObject" in `L`.
void RegisterFrameworkScriptClasses(lua_State* L);

}  // namespace Tavrin
