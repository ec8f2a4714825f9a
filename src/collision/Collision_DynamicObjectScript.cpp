// The "DynamicObject" script methods. A position, an orientation or a thickness of the wrong type,
// or none, raises the argument error; other methods short of their minimum arguments do nothing,
// and read a wrong argument type as 0 or false.
#include <cmath>

#include "collision/Collision_ScriptBindings.h"
#include "script/Lua_MethodArgs.h"

namespace Collision2D {

namespace {

// Lua also counts a string that converts to a number as a number, so "12" is read as 12. Nil, a
// table or a missing argument gives 0 and raises no error.
std::int32_t IntegerArg(lua_State* L, int index) {
    return lua_isnumber(L, index) ? TruncateToInt32(lua_tonumber(L, index)) : 0;
}
// Follows Lua's own rule, under which just nil and false are false. The number 0 is true, so a
// script calling SetUpdateOnIdle(0) switches the flag on.
bool Truth(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

// Builds a script array from a frame's shapes of one kind, fetched through `get` by index from 0
// to count - 1. Without a frame it returns 0, so the script receives no value, while a frame that
// has no such shapes gives an empty table.
template <class Shape, class Get>
int PushFrameShapes(lua_State* L, const CollisionFrame* frame, int count, Get get) {
    if (!frame) return 0;
    lua_newtable(L);
    int key = 1;
    for (int i = 0; i < count; ++i) {
        Shape* shape = get(i);
        // A null shape leaves no hole, because `key` advances only with a store: shapes at 0 and 2
        // with null at 1 end up under keys 1 and 2. A hole would make the table's length
        // unreliable in Lua.
        if (!shape) continue;
        LuaBinding<Shape>::Push(L, shape);
        // The table lies right below the shape just pushed, at -2. The store pops the shape, which
        // leaves the table on top for the next pass and for the return.
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

}  // namespace

int DynamicObject::SetZCollision(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    SetZCollisionValue(LuaNumberLow8(L, 1));
    return 0;
}

int DynamicObject::SetPosition(lua_State* L) {
    // The point is taken from the last argument, so with two arguments the second one counts. With
    // none, index 1 is used; it is empty, so CheckTable raises the error before anything is
    // stored.
    const int at = lua_gettop(L) < 1 ? 1 : lua_gettop(L);
    LuaMethodArgs::CheckTable(L, at, LuaMethodArgs::kPointForm);
    SetPositionValue(LuaReadPointTable(L, at));
    return 0;
}

int DynamicObject::SetOldPosition(lua_State* L) {
    const int at = lua_gettop(L) < 1 ? 1 : lua_gettop(L);
    LuaMethodArgs::CheckTable(L, at, LuaMethodArgs::kPointForm);
    SetOldPositionValue(LuaReadPointTable(L, at));
    return 0;
}

int DynamicObject::SetOrientation(lua_State* L) {
    // No argument count is tested, since Number raises the error itself. That leaves the method
    // before the assignment, so the old value stays.
    orientation_ = LuaMethodArgs::Number(L, 1);
    return 0;
}

int DynamicObject::SetOldOrientation(lua_State* L) {
    oldOrientation_ = LuaMethodArgs::Number(L, 1);
    return 0;
}

int DynamicObject::SetUpdateOnIdle(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    updateOnIdle_ = Truth(L, 1) ? 1 : 0;
    return 0;
}

int DynamicObject::AddCollisionData(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    CollisionActor* actor = LuaBinding<CollisionActor>::To(L, 1);
    if (!actor) return 0;
    InitCollisionActor(actor, lua_gettop(L) >= 2 ? IntegerArg(L, 2) : 0, lua_gettop(L) >= 3 ? IntegerArg(L, 3) : 0);
    return 0;
}

int DynamicObject::SetBoundingRectangle(lua_State* L) {
    if (lua_gettop(L) < 1 || !currentFrame_) return 0;
    const TavRect* rectangle = LuaBinding<TavRect>::To(L, 1);
    if (!rectangle) return 0;
    // A missing second argument means true, but lua_gettop counts an explicit nil, which then
    // reads as false: (r) passes true and (r, nil) passes false.
    currentFrame_->SetBoundingRectangleValue(*rectangle, lua_gettop(L) == 1 ? true : Truth(L, 2));
    return 0;
}

int DynamicObject::SetCollisionType(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    collisionType_ = Truth(L, 1) ? kGeometryCollision : kBoundingRectangleCollision;
    return 0;
}

int DynamicObject::SetCanCollid(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    // The flag is chosen by the low 8 bits of the first argument, the same way GetCanCollid
    // chooses the one it reads.
    SetCanCollideFlag(LuaNumberLow8(L, 1), Truth(L, 2) ? 1 : 0);
    return 0;
}

int DynamicObject::SetCollisionActor(lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    CollisionActor* actor = LuaBinding<CollisionActor>::To(L, 1);
    if (!actor) return 0;
    SetCollisionActorValue(actor, IntegerArg(L, 2), IntegerArg(L, 3));
    return 0;
}

int DynamicObject::SetCurrentCollisionFrame(lua_State* L) {
    if (lua_gettop(L) < 4) return 0;
    SetCurrentCollisionFrameValue(IntegerArg(L, 1), IntegerArg(L, 2), Truth(L, 3), Truth(L, 4));
    return 0;
}

int DynamicObject::SetCollisionThickness(lua_State* L) {
    collisionThickness_ = LuaMethodArgs::Number(L, 1);
    return 0;
}

int DynamicObject::SetBoundingRectangleCheckingTileMap(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    boundingRectangleCheckingTileMap_ = Truth(L, 1) ? 1 : 0;
    return 0;
}

int DynamicObject::GetCurrentHotSpot(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    LuaPushPoint2D(L, GetCurrentHotSpotValue(LuaNumberLow8(L, 1)));
    return 1;
}

// The rectangle getters hand out owned copies: the script keeps its values after the object
// moves, and the copy is freed when the script value is collected.
int DynamicObject::GetBoundingRectangle(lua_State* L) {
    return LuaBinding<TavRect>::Push(L, localBoundingRectangle_);
}

int DynamicObject::GetBoundingRectangleCheckingTileMap(lua_State* L) {
    lua_pushboolean(L, boundingRectangleCheckingTileMap_ != 0);
    return 1;
}

int DynamicObject::GetCanCollid(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    lua_pushboolean(L, canCollide_[LuaNumberLow8(L, 1)] != 0);
    return 1;
}

int DynamicObject::GetCircles(lua_State* L) {
    const CollisionFrame* frame = currentFrame_;
    // Without a current frame the count is 0 and PushFrameShapes returns first, so the lambda
    // never runs with a null `frame`.
    return PushFrameShapes<DynamicCollisionCircle>(L, frame, frame ? frame->GetCircleCount() : 0,
                                                   [frame](int i) { return frame->GetCircle(i); });
}

int DynamicObject::GetCurrentBoundingRectangle(lua_State* L) {
    return LuaBinding<TavRect>::Push(L, currentBoundingRectangle_);
}

int DynamicObject::GetCurrentCircles(lua_State* L) {
    // Unlike GetCircles, this needs no current frame and returns a table in every case, an empty
    // one when the list is empty.
    lua_newtable(L);
    int key = 1;
    for (Math::Circle2D& circle : currentCircles_) {
        LuaBinding<Math::Circle2D>::Push(L, &circle);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int DynamicObject::GetCurrentHotSpots(lua_State* L) {
    lua_newtable(L);
    int key = 1;
    for (const Math::Vector2D& point : currentHotSpots_) {
        LuaPushPoint2D(L, point);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int DynamicObject::GetCurrentLineSegments(lua_State* L) {
    lua_newtable(L);
    int key = 1;
    for (Math::LineSegment2D& segment : currentLineSegments_) {
        LuaBinding<Math::LineSegment2D>::Push(L, &segment);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int DynamicObject::GetHotSpots(lua_State* L) {
    const CollisionFrame* frame = currentFrame_;
    return PushFrameShapes<DynamicCollisionHotSpot>(L, frame, frame ? frame->GetHotSpotCount() : 0,
                                                    [frame](int i) { return frame->GetHotSpot(i); });
}

int DynamicObject::GetLineSegments(lua_State* L) {
    const CollisionFrame* frame = currentFrame_;
    return PushFrameShapes<DynamicCollisionLineSegment>(L, frame, frame ? frame->GetLineSegmentCount() : 0,
                                                        [frame](int i) { return frame->GetLineSegment(i); });
}

}  // namespace Collision2D
