#pragma once
// The script classes "Circle2D", "Line2D", "Ray2D" and "LineSegment2D".
//
// The shapes are plain values: an object a script makes with `new`, and every segment or ray a
// method creates for its results, belongs to its Lua value and is freed when Lua collects it.
// Shapes the engine hands to scripts with LuaBinding<Shape>::Push stay the engine's.
#include "script/Lua_Binding.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"

// Script constructors: with fewer than two arguments the default shape (a unit circle at the
// origin; zero points and directions).
template <>
Math::Circle2D* LuaConstruct<Math::Circle2D>(lua_State* L);
template <>
Math::Line2D* LuaConstruct<Math::Line2D>(lua_State* L);
template <>
Math::Ray2D* LuaConstruct<Math::Ray2D>(lua_State* L);
template <>
Math::LineSegment2D* LuaConstruct<Math::LineSegment2D>(lua_State* L);

template <>
const char* const LuaBinding<Math::Circle2D>::className;
template <>
const MethodRecord<Math::Circle2D> LuaBinding<Math::Circle2D>::methods[];
template <>
const char* const LuaBinding<Math::Line2D>::className;
template <>
const MethodRecord<Math::Line2D> LuaBinding<Math::Line2D>::methods[];
template <>
const char* const LuaBinding<Math::Ray2D>::className;
template <>
const MethodRecord<Math::Ray2D> LuaBinding<Math::Ray2D>::methods[];
template <>
const char* const LuaBinding<Math::LineSegment2D>::className;
template <>
const MethodRecord<Math::LineSegment2D> LuaBinding<Math::LineSegment2D>::methods[];

extern template class LuaBinding<Math::Circle2D>;
extern template class LuaBinding<Math::Line2D>;
extern template class LuaBinding<Math::Ray2D>;
extern template class LuaBinding<Math::LineSegment2D>;
