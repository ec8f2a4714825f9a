#pragma once
// The game's script table (its methods are GameScript's, Tavrin_ScriptFaces.h). The game class
// itself is never registered with the binding: a concrete game registers its own class, whose
// table is built on the game's ("ObjectFunction" first, then the 59 game methods in the order
// scripts have always seen them, the network ones among them), with an "ObjectFunction" of its own
// in that first place:
//
//   template <>
//   const LuaTableBase LuaBinding<MyGame>::tableBase = LuaInheritTable<MyGame, Tavrin::Game>(nullptr, nullptr);
//   template <>
//   const MethodRecord<MyGame> LuaBinding<MyGame>::methods[] = {
//       {"ObjectFunction", &ObjectFunctionOfGame},   // int ObjectFunctionOfGame(MyGame&, lua_State*)
//       {nullptr, nullptr},
//   };
#include "script/Lua_Binding.h"
#include "tavrin/Tavrin_Game.h"

template <>
const char* const LuaBinding<Tavrin::Game>::className;
template <>
const MethodRecord<Tavrin::Game> LuaBinding<Tavrin::Game>::methods[];
