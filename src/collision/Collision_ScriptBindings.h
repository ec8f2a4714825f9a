#pragma once
// The script classes of the collision engine: "TavRect", "CollisionFrame", "CollisionAnimation",
// "CollisionActor", "DynamicCollisionCircle", "DynamicCollisionLineSegment",
// "DynamicCollisionHotSpot", "StaticCollisionCircle", "StaticCollisionLineSegment",
// "DynamicObject", "CollisionTileMap" (with the unregistered "Cell" and "Tile"), and the argument
// readers their methods share.
//
// A rectangle or a dynamic shape that a script makes with `new` belongs to its script value
// (nothing in the engine takes one over). Frames, animations, actors, statics, dynamic objects and
// tile maps are handed to the engine (an animation, an actor, the game, a layer), which keeps
// them: their script values never delete them.
#include <cstdint>

#include "script/Lua_Binding.h"
#include "script/Lua_Shapes2D.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_DynamicShapes.h"
#include "collision/Collision_StaticShapes.h"
#include "collision/Collision_TileMap.h"
#include "collision/Collision_Utilities.h"

template <>
inline constexpr bool kLuaOwnsNew<Collision2D::CollisionFrame> = false;
template <>
inline constexpr bool kLuaOwnsNew<Collision2D::CollisionAnimation> = false;
template <>
inline constexpr bool kLuaOwnsNew<Collision2D::CollisionActor> = false;
template <>
inline constexpr bool kLuaOwnsNew<Collision2D::StaticCollisionCircle> = false;
template <>
inline constexpr bool kLuaOwnsNew<Collision2D::StaticCollisionLineSegment> = false;
template <>
inline constexpr bool kLuaOwnsNew<Collision2D::DynamicObject> = false;
template <>
inline constexpr bool kLuaOwnsNew<Collision2D::TileMap> = false;

// A "Cell" or "Tile" made by a script's `new` is a loose one of its own; the script classes are
// carried but not registered, so scripts only meet cells the maps hand out.
template <>
Collision2D::Cell* LuaConstruct<Collision2D::Cell>(lua_State* L);
template <>
Collision2D::Tile* LuaConstruct<Collision2D::Tile>(lua_State* L);

template <>
const char* const LuaBinding<Collision2D::TavRect>::className;
template <>
const MethodRecord<Collision2D::TavRect> LuaBinding<Collision2D::TavRect>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::TavRect>::properties[];

template <>
const char* const LuaBinding<Collision2D::CollisionFrame>::className;
template <>
const MethodRecord<Collision2D::CollisionFrame> LuaBinding<Collision2D::CollisionFrame>::methods[];
template <>
const char* const LuaBinding<Collision2D::CollisionAnimation>::className;
template <>
const MethodRecord<Collision2D::CollisionAnimation> LuaBinding<Collision2D::CollisionAnimation>::methods[];
template <>
const char* const LuaBinding<Collision2D::CollisionActor>::className;
template <>
const MethodRecord<Collision2D::CollisionActor> LuaBinding<Collision2D::CollisionActor>::methods[];

template <>
const char* const LuaBinding<Collision2D::DynamicCollisionCircle>::className;
template <>
const MethodRecord<Collision2D::DynamicCollisionCircle> LuaBinding<Collision2D::DynamicCollisionCircle>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::DynamicCollisionCircle>::properties[];
template <>
const char* const LuaBinding<Collision2D::DynamicCollisionLineSegment>::className;
template <>
const MethodRecord<Collision2D::DynamicCollisionLineSegment>
    LuaBinding<Collision2D::DynamicCollisionLineSegment>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::DynamicCollisionLineSegment>::properties[];
template <>
const char* const LuaBinding<Collision2D::DynamicCollisionHotSpot>::className;
template <>
const MethodRecord<Collision2D::DynamicCollisionHotSpot> LuaBinding<Collision2D::DynamicCollisionHotSpot>::methods[];

template <>
const char* const LuaBinding<Collision2D::StaticCollisionCircle>::className;
template <>
const MethodRecord<Collision2D::StaticCollisionCircle> LuaBinding<Collision2D::StaticCollisionCircle>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::StaticCollisionCircle>::properties[];
template <>
const char* const LuaBinding<Collision2D::StaticCollisionLineSegment>::className;
template <>
const MethodRecord<Collision2D::StaticCollisionLineSegment>
    LuaBinding<Collision2D::StaticCollisionLineSegment>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::StaticCollisionLineSegment>::properties[];

template <>
const char* const LuaBinding<Collision2D::DynamicObject>::className;
template <>
const MethodRecord<Collision2D::DynamicObject> LuaBinding<Collision2D::DynamicObject>::methods[];

template <>
const char* const LuaBinding<Collision2D::TileMap>::className;
template <>
const MethodRecord<Collision2D::TileMap> LuaBinding<Collision2D::TileMap>::methods[];
template <>
const char* const LuaBinding<Collision2D::Cell>::className;
template <>
const MethodRecord<Collision2D::Cell> LuaBinding<Collision2D::Cell>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::Cell>::properties[];
template <>
const char* const LuaBinding<Collision2D::Tile>::className;
template <>
const MethodRecord<Collision2D::Tile> LuaBinding<Collision2D::Tile>::methods[];
template <>
const PropertyRecord LuaBinding<Collision2D::Tile>::properties[];

namespace Collision2D {

// The argument at `index` truncated towards zero, low 32 (or 8) bits kept; a value that is not a
// number, or is not finite, reads as 0.
std::uint32_t LuaNumberLow32(lua_State* L, int index);
std::uint8_t LuaNumberLow8(lua_State* L, int index);

// A point table's "X" and "Y"; a value that is not a table, and a missing field, read as 0.
Math::Vector2D LuaReadPointTable(lua_State* L, int index);

}  // namespace Collision2D
