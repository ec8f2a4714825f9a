// The "CollisionEngine" script methods. Each does nothing and pushes nothing when short of its
// minimum arguments; ids and layer numbers are truncated towards zero and checked.
#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBindings.h"

namespace Collision2D {

namespace {

// Returns the packed id unchecked. The engine services that receive it test its layer and slot, so
// code that needs an object must go through one of them and never index with this value directly.
CollisionObjectId IdArg(lua_State* L, int index) { return LuaNumberLow32(L, index); }
// Follows Lua's own truth rule: only nil, false and an absent argument count as false. A script
// that passes 0 to switch something off therefore switches it on.
bool Truth(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

// Builds a Lua array by calling the given accessor for each index below count. The key advances
// only when a shape was stored, so the table has no holes: with three indices and a null at index
// 1, shapes 0 and 2 land at keys 1 and 2. A table key is thus not always the frame index plus one.
// A count of 0 leaves an empty table.
template <class Shape>
int PushFrameList(lua_State* L, const CollisionFrame* frame, int count, Shape* (CollisionFrame::*get)(int) const) {
    lua_newtable(L);
    int key = 1;
    for (int i = 0; i < count; ++i) {
        Shape* shape = (frame->*get)(i);
        if (!shape) continue;
        LuaBinding<Shape>::Push(L, shape);
        // The shape is on top of the stack here and the table just below it, hence -2. The call
        // pops the shape, which puts the table back on top for the next round and for the return.
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

// Every element gets a key, so element i is at key i + 1, and an empty list gives an empty table.
// The list is dereferenced without a test: callers must rule out null first.
template <class Value>
int PushWorldList(lua_State* L, const std::vector<Value>* list) {
    lua_newtable(L);
    int key = 1;
    for (const Value& value : *list) {
        LuaBinding<Value>::Push(L, value);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

}  // namespace

// The qualified name is needed: inside the class the bare name finds this member, which takes a
// lua_State. The namespace function receives no engine, so the setting is not tied to the instance
// the script called.
int CollisionEngine::SetMaximumInterpolationValue(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Collision2D::SetMaximumInterpolationValue(TruncateToInt32(lua_tonumber(L, 1)));
    return 0;
}

int CollisionEngine::GetMaximumInterpolationValue(lua_State* L) {
    lua_pushnumber(L, Collision2D::GetMaximumInterpolationValue());
    return 1;
}

int CollisionEngine::ObjectInCollision(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // An id that names no object pushes false, so the script cannot tell a stale id from an object
    // without contact.
    lua_pushboolean(L, ObjectInCollisionValue(IdArg(L, 1)));
    return 1;
}

// The z byte is part of the packed id, so changing it yields a new number, which is pushed for the
// script. That number carries the slot without its kind base; it is 0 when the id names no object.
int CollisionEngine::SetObjectZCollision(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    lua_pushnumber(L, SetObjectZCollisionValue(IdArg(L, 1), LuaNumberLow8(L, 2)));
    return 1;
}

// Reads bits 16 to 23 of the id itself and never looks up the object. For 0x02050007 the shift
// leaves 0x0205 and the mask leaves 5. A stale id still gives a number, and an id kept from before
// SetObjectZCollision gives the old value.
int CollisionEngine::GetObjectZCollision(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    lua_pushnumber(L, (IdArg(L, 1) >> 16) & 0xFF);
    return 1;
}

// The third argument must be present: a call with two changes nothing, whereas an explicit nil
// clears the flag.
int CollisionEngine::SetDynamicObjectCanCollid(lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    if (DynamicObject* object = GetDynamicObjectById(IdArg(L, 1)))
        object->SetCanCollideFlag(LuaNumberLow8(L, 2), Truth(L, 3) ? 1 : 0);
    return 0;
}

// False stands both for a cleared flag and for an id that names no dynamic object.
int CollisionEngine::GetDynamicObjectCanCollid(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    lua_pushboolean(L, object && object->CanCollideWith(LuaNumberLow8(L, 2)));
    return 1;
}

// True selects the geometry tests, false the bounding rectangle.
int CollisionEngine::SetDynamicObjectCollisionType(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    if (DynamicObject* object = GetDynamicObjectById(IdArg(L, 1)))
        object->SetCollisionTypeValue(Truth(L, 2) ? kGeometryCollision : kBoundingRectangleCollision);
    return 0;
}

int CollisionEngine::GetDynamicObjectCollisionType(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    lua_pushboolean(L, object && object->GetCollisionTypeValue() == kGeometryCollision);
    return 1;
}

// Only the id is required: leaving out the second argument turns the flag off, unlike the other
// setters here, which ignore such a call. The flag lets TestGeometry run the idle tests for an
// object that has not moved.
int CollisionEngine::SetDynamicObjectUpdateOnIdle(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (DynamicObject* object = GetDynamicObjectById(IdArg(L, 1)))
        object->SetUpdateOnIdleValue(lua_gettop(L) >= 2 && Truth(L, 2) ? 1 : 0);
    return 0;
}

int CollisionEngine::GetDynamicObjectUpdateOnIdle(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    lua_pushboolean(L, object && object->GetUpdateOnIdleValue());
    return 1;
}

// lua_tonumber gives 0 for a value it cannot convert, so a wrong type sets the thickness to 0
// instead of being ignored. No range is enforced here.
int CollisionEngine::SetDynamicObjectCollisionThickness(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    if (DynamicObject* object = GetDynamicObjectById(IdArg(L, 1)))
        object->SetCollisionThicknessValue(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int CollisionEngine::GetDynamicObjectCollisionThickness(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    lua_pushnumber(L, object ? object->GetCollisionThicknessValue() : 0.0f);
    return 1;
}

int CollisionEngine::SetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    if (DynamicObject* object = GetDynamicObjectById(IdArg(L, 1)))
        object->SetBoundingRectangleCheckingTileMapValue(Truth(L, 2) ? 1 : 0);
    return 0;
}

int CollisionEngine::GetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    lua_pushboolean(L, object && object->GetBoundingRectangleCheckingTileMapValue());
    return 1;
}

// The layer's method works on the same Lua stack, with the script's arguments still on it, and its
// return value is passed on as the number of results. An unknown layer pushes nothing, which the
// script sees as nil.
int CollisionEngine::GetStaticLineSegments(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    CollisionLayer* layer = GetLayer(LuaNumberLow8(L, 1));
    return layer ? layer->GetLineSegments(L) : 0;
}

int CollisionEngine::GetStaticCircles(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    CollisionLayer* layer = GetLayer(LuaNumberLow8(L, 1));
    return layer ? layer->GetCircles(L) : 0;
}

// An unknown layer gives no result rather than 0, so a script should test for nil before doing
// arithmetic with it.
int CollisionEngine::GetStaticLineSegmentsNumber(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    CollisionLayer* layer = GetLayer(LuaNumberLow8(L, 1));
    return layer ? layer->GetLineSegmentsNumber(L) : 0;
}

int CollisionEngine::GetStaticCirclesNumber(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    CollisionLayer* layer = GetLayer(LuaNumberLow8(L, 1));
    return layer ? layer->GetCirclesNumber(L) : 0;
}

// Lists the shapes held by the object's current frame, whereas GetCurrentDynamicObjectLineSegments
// lists the object's own array. Without an object or a frame nothing is pushed; a frame without
// segments gives an empty table.
int CollisionEngine::GetDynamicObjectLineSegments(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    const CollisionFrame* frame = object ? object->GetCurrentFrame() : nullptr;
    return frame ? PushFrameList(L, frame, frame->GetLineSegmentCount(), &CollisionFrame::GetLineSegment) : 0;
}

int CollisionEngine::GetDynamicObjectCircles(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    const CollisionFrame* frame = object ? object->GetCurrentFrame() : nullptr;
    return frame ? PushFrameList(L, frame, frame->GetCircleCount(), &CollisionFrame::GetCircle) : 0;
}

int CollisionEngine::GetDynamicObjectHotSpots(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    const CollisionFrame* frame = object ? object->GetCurrentFrame() : nullptr;
    return frame ? PushFrameList(L, frame, frame->GetHotSpotCount(), &CollisionFrame::GetHotSpot) : 0;
}

int CollisionEngine::GetCurrentDynamicObjectLineSegments(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    const auto* list = object ? object->GetCurrentLineSegmentArray() : nullptr;
    // The null test has to stay ahead of PushWorldList, which dereferences the list at once.
    return list ? PushWorldList(L, list) : 0;
}

int CollisionEngine::GetCurrentDynamicObjectCircles(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    const auto* list = object ? object->GetCurrentCircleArray() : nullptr;
    return list ? PushWorldList(L, list) : 0;
}

// Has its own loop because points go through LuaPushPoint2D, while PushWorldList always pushes
// through LuaBinding.
int CollisionEngine::GetCurrentDynamicObjectHotSpots(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const DynamicObject* object = GetDynamicObjectById(IdArg(L, 1));
    const auto* list = object ? object->GetCurrentHotSpotArray() : nullptr;
    if (!list) return 0;
    lua_newtable(L);
    int key = 1;
    for (const Math::Vector2D& point : *list) {
        LuaPushPoint2D(L, point);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int CollisionEngine::SetObjectBoundingRectangle(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    // When the conversion yields null, the object keeps its rectangle and the script gets no sign
    // of it.
    if (const TavRect* rectangle = LuaBinding<TavRect>::To(L, 2))
        SetObjectBoundingRectangleValue(IdArg(L, 1), *rectangle);
    return 0;
}

// The rectangle getters hand the script an owned copy.
int CollisionEngine::GetObjectBoundingRectangle(lua_State* L) {
    // A rectangle is pushed even for an id that names no object, so nil never signals a stale id
    // here.
    if (lua_gettop(L) < 1) return 0;
    return LuaBinding<TavRect>::Push(L, GetObjectBoundingRectangleValue(IdArg(L, 1)));
}

int CollisionEngine::GetCurrentObjectBoundingRectangle(lua_State* L) {
    // Unlike its neighbours, this one reports an argument error when the id is missing or not a
    // number. lua_isnumber also accepts a string that converts to a number.
    if (!lua_isnumber(L, 1)) return LuaArgTypeError(L, 1, "number");
    return LuaBinding<TavRect>::Push(L, GetCurrentObjectBoundingRectangleValue(IdArg(L, 1)));
}

}  // namespace Collision2D

template <>
const char* const LuaBinding<Collision2D::CollisionEngine>::className = "CollisionEngine";
// The header declares this array without a size, so the closing null pair marks its end and new
// rows go above it. A new script method needs a declaration in the class, a definition and a row
// here. The strings are the names scripts call, so changing one breaks the scripts that use it.
template <>
const MethodRecord<Collision2D::CollisionEngine> LuaBinding<Collision2D::CollisionEngine>::methods[] = {
    {"SetMaximumInterpolationValue", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetMaximumInterpolationValue>},
    {"GetMaximumInterpolationValue", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetMaximumInterpolationValue>},
    {"ObjectInCollision", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::ObjectInCollision>},
    {"SetObjectZCollision", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetObjectZCollision>},
    {"GetObjectZCollision", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetObjectZCollision>},
    {"SetDynamicObjectCanCollid", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetDynamicObjectCanCollid>},
    {"GetDynamicObjectCanCollid", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectCanCollid>},
    {"SetDynamicObjectCollisionType", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetDynamicObjectCollisionType>},
    {"GetDynamicObjectCollisionType", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectCollisionType>},
    {"SetDynamicObjectUpdateOnIdle", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetDynamicObjectUpdateOnIdle>},
    {"GetDynamicObjectUpdateOnIdle", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectUpdateOnIdle>},
    {"SetDynamicObjectCollisionThickness", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetDynamicObjectCollisionThickness>},
    {"GetDynamicObjectCollisionThickness", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectCollisionThickness>},
    {"SetDynamicObjectBoundingRectangleCheckingTileMap", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetDynamicObjectBoundingRectangleCheckingTileMap>},
    {"GetDynamicObjectBoundingRectangleCheckingTileMap", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectBoundingRectangleCheckingTileMap>},
    {"GetStaticLineSegments", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetStaticLineSegments>},
    {"GetStaticCircles", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetStaticCircles>},
    {"GetStaticLineSegmentsNumber", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetStaticLineSegmentsNumber>},
    {"GetStaticCirclesNumber", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetStaticCirclesNumber>},
    {"GetDynamicObjectLineSegments", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectLineSegments>},
    {"GetDynamicObjectCircles", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectCircles>},
    {"GetDynamicObjectHotSpots", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetDynamicObjectHotSpots>},
    {"GetCurrentDynamicObjectLineSegments", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetCurrentDynamicObjectLineSegments>},
    {"GetCurrentDynamicObjectCircles", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetCurrentDynamicObjectCircles>},
    {"GetCurrentDynamicObjectHotSpots", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetCurrentDynamicObjectHotSpots>},
    {"SetObjectBoundingRectangle", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::SetObjectBoundingRectangle>},
    {"GetObjectBoundingRectangle", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetObjectBoundingRectangle>},
    {"GetCurrentObjectBoundingRectangle", &LuaMemberMethod<Collision2D::CollisionEngine, &Collision2D::CollisionEngine::GetCurrentObjectBoundingRectangle>},
    {nullptr, nullptr},
};
