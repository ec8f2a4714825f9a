// The script methods of game objects. A method reads its own arguments from stack index 1 (the
// binding has removed the object) and answers the number of values it pushed. Numbers are read
// strictly (anything else raises the argument error), flags by Lua truth, integers truncated
// toward zero; a method given fewer arguments than it needs does nothing and answers nothing.
#include <cmath>
#include <string>
#include <vector>

#include <lua.hpp>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_ScriptBindings.h"
#include "collision/Collision_TileMap.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_Binding.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ObjectFunction.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_ScriptValueRecord.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

int PushText(lua_State* L, const Core::String& text) {
    // The length goes along with the bytes, so a text holding a zero byte reaches the script
    // whole, and an empty text arrives as an empty string, not as nil.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int PushObject(lua_State* L, Core::Object* object) {
    // Null still counts as one result, nil, so a caller can return this straight to Lua. The check
    // has to come first because PushToLua is called through the object.
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    return object->PushToLua(L);
}

// A point argument: one table (at index 1; the fields are read from the last argument) or two
// numbers. Anything else raises the argument error naming both forms.
Math::Vector2D PointArgument(lua_State* L) {
    if (lua_istable(L, 1)) return LuaToPoint2D(L, lua_gettop(L));
    // The conditional picks which argument the error blames: ("x", 5) blames argument 1, while (5,
    // "x") or a lone 5 gets past the first test and blames argument 2.
    if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2)) LuaArgTypeError(L, lua_isnumber(L, 1) ? 2 : 1, kPointOrNumbersForm);
    return Math::Vector2D(Number(L, 1), Number(L, 2));
}

// A vector argument only: {X, Y} read from the last argument; anything else raises the argument
// error naming its form.
Math::Vector2D TableArgument(lua_State* L) {
    // Callers do not test the argument count first, so a call without arguments fails here with
    // the vector form in the message instead of doing nothing.
    CheckTable(L, 1, kVectorForm);
    return LuaToVector2D(L, lua_gettop(L));
}

int PushEntryTable(lua_State* L, const std::vector<std::uint8_t>& entries) {
    lua_createtable(L, static_cast<int>(entries.size()), 0);
    // The bytes move from 0-based to Lua's 1-based places: {7, 0, 3} becomes t[1] = 7, t[2] = 0,
    // t[3] = 3. lua_rawseti pops the number, which leaves the table on top again for the next
    // round and as the result. An empty vector gives an empty table, not nil.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lua_pushnumber(L, entries[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// The most results a script may ask ObjectFunction for; Lua's own C stack limit lies above it.
constexpr int kMaxObjectFunctionResults = 200;

}  // namespace

// --- script and managed objects ---

int ForwardObjectFunction(lua_State* L, lua_State* thread) {
    // Calls a global function by name on `thread` with arguments taken from `L`, and brings the
    // results back to `L`. Argument 1 is the name, 2 the number of results wanted, and the rest
    // are passed on: ("Hit", 1, 10, "fire") calls Hit(10, "fire") and answers one value. A call
    // that cannot be made or fails answers nothing.
    if (!Has(L, 1)) return 0;
    const Core::String name = LuaMethodArgs::Text(L, 1);
    // A missing count means no results. The clamps keep the count usable in the stack requests and
    // result loops below: -3 becomes 0 and 500 becomes 200.
    int wanted = Has(L, 2) ? Integer(L, 2) : 0;
    if (wanted < 0) wanted = 0;
    if (wanted > kMaxObjectFunctionResults) wanted = kMaxObjectFunctionResults;
    // A script parked in a wait cannot take a call until it is resumed.
    if (!thread || lua_status(thread) != 0) return 0;
    // The height is taken before anything is pushed, since the copying loops use it as their end.
    // With the name alone, top is 1 and the guard gives 0 arguments instead of -1.
    const int top = lua_gettop(L);
    const int arguments = top > 2 ? top - 2 : 0;

    // Whatever the global holds is called, so a name that is no function fails like an error.
    if (thread == L) {
        // The function lives on the calling thread itself, so nothing has to cross between stacks.
        // lua_checkstack reports a stack that cannot grow by returning 0, and the call is then
        // dropped before anything is pushed.
        if (!lua_checkstack(L, arguments + wanted + LUA_MINSTACK)) return 0;
        // The arguments are duplicated on top, where a Lua call expects them. The end must be the
        // saved top: asking for the current height would count the copies just pushed, and the
        // loop would chase itself.
        for (int index = 3; index <= top; ++index) lua_pushvalue(L, index);
        if (CallScriptFunctionForResults(L, name.c_str(), arguments, wanted, std::string(), NotAFunction::kCall) !=
            ScriptCallResult::kRan)
            return 0;
        // The results are already on top of this same stack, so handing the binding their count is
        // enough.
        return wanted;
    }

    // The target thread may have values of its own below this height. The results are found just
    // above it, and cutting back to it removes them without touching what was there.
    const int base = lua_gettop(thread);
    if (!lua_checkstack(thread, arguments + wanted + LUA_MINSTACK)) return 0;
    // Only values that really arrived are counted. If one of three arguments is left out, the call
    // is made with 2; claiming 3 would make it consume a value that belongs to the target thread.
    // The arguments after the missing one move up one place in the callee's list.
    int carried = 0;
    for (int index = 3; index <= top; ++index)
        if (LuaCopyValue(L, index, thread) != LuaCopyResult::kLeftOut) ++carried;
    if (CallScriptFunctionForResults(thread, name.c_str(), carried, wanted, std::string(), NotAFunction::kCall) !=
        ScriptCallResult::kRan)
        return 0;
    // The function has run by this point, so its effects stay even when its results cannot be
    // delivered. The target thread must still be cut back to its old height before leaving.
    if (!lua_checkstack(L, wanted + LUA_MINSTACK)) {
        lua_settop(thread, base);
        return 0;
    }
    // The same counting in the other direction. With base 4 and 2 results wanted, slots 5 and 6
    // are copied; if one is left out, 1 is returned. Returning the wanted number regardless would
    // pass off one of the caller's own arguments as a result.
    int pushed = 0;
    for (int index = base + 1; index <= base + wanted; ++index)
        if (LuaCopyValue(thread, index, L) != LuaCopyResult::kLeftOut) ++pushed;
    // The results may be dropped only now, after the loop has read them from this stack.
    lua_settop(thread, base);
    return pushed;
}

// The target is the script of the object the method is called on, not the caller's. When the two
// threads are the same, the call takes the direct path; a null thread answers nothing.
int GameObjectScript::LuaObjectFunction(GameObject& self, lua_State* L) { return ForwardObjectFunction(L, self.GetScriptThread()); }

int GameObjectScript::LuaAddManagedObject(GameObject& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    Core::Object* object = nullptr;
    // A value that is not a live engine object is ignored without an error, unlike in LuaMount,
    // where a userdata of the wrong class raises one.
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    self.AddManagedObjectValue(object, LuaMethodArgs::Text(L, 2));
    return 0;
}

int GameObjectScript::LuaSetScript(GameObject& self, lua_State* L) {
    // This stores the name and nothing more; the script is loaded when LoadScript runs, for
    // example through LuaRunScript. A script that sets a new name must therefore make both calls,
    // in this order.
    if (Has(L, 1)) self.SetScriptNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameObjectScript::LuaRunScript(GameObject& self, lua_State*) {
    // Passing false lets the script's "Constructor" be called as well. The answer of LoadScript is
    // dropped, so the calling script is not told when the file was refused or not found.
    self.LoadScript(false);
    return 0;
}

// --- mounts and layer ---

// Only a userdata is taken for an object; one of another class, or one whose object is gone,
// raises the argument error.
int GameObjectScript::LuaMount(GameObject& self, lua_State* L) {
    // Nil, numbers and tables end here quietly, and only a userdata goes on to the class check.
    // MountValue may still refuse the child, for instance when the mount would form a cycle, and
    // that refusal is not passed on to the script.
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    self.MountValue(LuaCheckDerived<GameObject>(L, 1, LuaBinding<GameObject>::className));
    return 0;
}

int GameObjectScript::LuaUnMount(GameObject& self, lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    self.UnMountValue(LuaCheckDerived<GameObject>(L, 1, LuaBinding<GameObject>::className));
    return 0;
}

// The script's index is handed to GetChild as it is, without a shift from Lua's customary counting
// from 1.
int GameObjectScript::LuaGetMount(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Whatever its class, a child answers through the GameObject table.
    return LuaBinding<GameObject>::Push(L, self.GetChild(Integer(L, 1)));
}

int GameObjectScript::LuaGetMountsCount(GameObject& self, lua_State* L) { return PushNumber(L, self.GetChildrenCount()); }
int GameObjectScript::LuaIsMounted(GameObject& self, lua_State* L) { return PushBool(L, self.IsMounted()); }
// Answers nil exactly when LuaIsMounted answers false, since both look at parent_.
int GameObjectScript::LuaGetMountSupport(GameObject& self, lua_State* L) { return PushObject(L, self.parent_); }
int GameObjectScript::LuaGetLayer(GameObject& self, lua_State* L) { return LuaBinding<Layer>::Push(L, self.layer_); }

// --- identity and life ---

int GameObjectScript::LuaSetName(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameObjectScript::LuaGetName(GameObject& self, lua_State* L) { return PushText(L, self.name_); }
int GameObjectScript::LuaGetID(GameObject& self, lua_State* L) { return PushNumber(L, self.objectId_); }

int GameObjectScript::LuaSetLifeTime(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetLifeTimeValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetLifeTime(GameObject& self, lua_State* L) { return PushNumber(L, self.lifeTime_); }
int GameObjectScript::LuaGetAge(GameObject& self, lua_State* L) { return PushNumber(L, self.age_); }

int GameObjectScript::LuaResetAge(GameObject& self, lua_State*) {
    // Only the age starts again; lifeTime_ keeps the value it was given.
    self.age_ = 0.0f;
    return 0;
}

int GameObjectScript::LuaSetVisible(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetVisibleValue(Flag(L, 1));
    return 0;
}

int GameObjectScript::LuaGetVisible(GameObject& self, lua_State* L) { return PushBool(L, self.GetVisibleValue()); }

int GameObjectScript::LuaDestroy(GameObject& self, lua_State*) {
    self.DestroyObject();
    return 0;
}

// The answer comes from removed_. The object also keeps a destroyed_ flag, read by IsDestroyed,
// and a change to that flag alone does not show here.
int GameObjectScript::LuaIsDestroyed(GameObject& self, lua_State* L) { return PushBool(L, self.IsRemoved()); }

// --- pose ---

int GameObjectScript::LuaSetPosition(GameObject& self, lua_State* L) {
    // The argument is read in full before the setter is entered, so a bad one raises its error
    // while the object still has its old position. There is no count test: a call without
    // arguments raises that error too.
    self.SetPositionValue(PointArgument(L));
    return 0;
}

int GameObjectScript::LuaSetPositionX(GameObject& self, lua_State* L) {
    // The one-axis setters fill in the other coordinate from the current position and go through
    // SetPositionValue, so moving along one axis has all the effects of a full move.
    if (Has(L, 1)) self.SetPositionXValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaSetPositionY(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetPositionYValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetPosition(GameObject& self, lua_State* L) {
    LuaPushPoint2D(L, self.position_);
    return 1;
}

int GameObjectScript::LuaGetPositionX(GameObject& self, lua_State* L) { return PushNumber(L, self.position_.x); }
int GameObjectScript::LuaGetPositionY(GameObject& self, lua_State* L) { return PushNumber(L, self.position_.y); }

int GameObjectScript::LuaSetOldPosition(GameObject& self, lua_State* L) {
    self.SetOldPositionValue(PointArgument(L));
    return 0;
}

int GameObjectScript::LuaSetZOrder(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetZOrderValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetZOrder(GameObject& self, lua_State* L) { return PushNumber(L, self.zOrder_); }

int GameObjectScript::LuaSetRotationAngle(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetRotationValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaSetOldRotationAngle(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetOldRotationValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetRotationAngle(GameObject& self, lua_State* L) { return PushNumber(L, self.rotation_); }

int GameObjectScript::LuaSetDirection(GameObject& self, lua_State* L) {
    self.SetDirectionValue(TableArgument(L));
    return 0;
}

int GameObjectScript::LuaSetDirectionX(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetDirectionXValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaSetDirectionY(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetDirectionYValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetDirection(GameObject& self, lua_State* L) {
    // The object has no direction field. GetDirectionValue supplies the vector anew for this
    // method and for the two single-axis getters below.
    LuaPushVector2D(L, self.GetDirectionValue());
    return 1;
}

int GameObjectScript::LuaGetDirectionX(GameObject& self, lua_State* L) { return PushNumber(L, self.GetDirectionValue().x); }
int GameObjectScript::LuaGetDirectionY(GameObject& self, lua_State* L) { return PushNumber(L, self.GetDirectionValue().y); }

int GameObjectScript::LuaSetScale(GameObject& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    // Both numbers are read before either is stored. SetScale(2, "x") raises its error on the
    // second one and leaves both scales as they were, instead of stretching the object along one
    // axis.
    const float x = Number(L, 1);
    const float y = Number(L, 2);
    self.scaleX_ = x;
    self.scaleY_ = y;
    // The two fields were written directly, so the scene node does not know of them yet. One
    // rebuild after both writes covers the two axes; without it the node would keep drawing with
    // the old scale.
    self.UpdateTransform();
    return 0;
}

int GameObjectScript::LuaSetScaleX(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetScaleXValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaSetScaleY(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetScaleYValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetScale(GameObject& self, lua_State* L) {
    LuaPushVector2D(L, self.scaleX_, self.scaleY_);
    return 1;
}

int GameObjectScript::LuaGetScaleX(GameObject& self, lua_State* L) { return PushNumber(L, self.scaleX_); }
int GameObjectScript::LuaGetScaleY(GameObject& self, lua_State* L) { return PushNumber(L, self.scaleY_); }

int GameObjectScript::LuaSetCenter(GameObject& self, lua_State* L) {
    // The centre is taken as a table only; the two-number form that LuaSetPosition accepts raises
    // the argument error here.
    CheckTable(L, 1, kPointForm);
    self.SetCenterValue(LuaToPoint2D(L, lua_gettop(L)));
    return 0;
}

int GameObjectScript::LuaSetCenterX(GameObject& self, lua_State* L) {
    // The full point is rebuilt and handed to SetCenterValue instead of writing center_.x, so a
    // change of one coordinate gets the same treatment as a change of both.
    if (Has(L, 1)) self.SetCenterValue(Math::Vector2D(Number(L, 1), self.center_.y));
    return 0;
}

int GameObjectScript::LuaSetCenterY(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.SetCenterValue(Math::Vector2D(self.center_.x, Number(L, 1)));
    return 0;
}

int GameObjectScript::LuaGetCenter(GameObject& self, lua_State* L) {
    LuaPushPoint2D(L, self.center_);
    return 1;
}

int GameObjectScript::LuaGetCenterX(GameObject& self, lua_State* L) { return PushNumber(L, self.center_.x); }
int GameObjectScript::LuaGetCenterY(GameObject& self, lua_State* L) { return PushNumber(L, self.center_.y); }

// --- colour ---

int GameObjectScript::LuaSetModulationColor(GameObject& self, lua_State* L) {
    CheckTable(L, 1, kColorForm);
    self.SetColorValue(LuaToColor(L, lua_gettop(L)));
    return 0;
}

int GameObjectScript::LuaSetModulationR(GameObject& self, lua_State* L) {
    // The channel is written straight into the colour and not clamped, so 1.5 is stored as 1.5.
    // This matches SetColorValue, which is a plain assignment; any work added to that setter would
    // have to be added to the three channel methods as well.
    if (Has(L, 1)) self.color_.r = Number(L, 1);
    return 0;
}

int GameObjectScript::LuaSetModulationG(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.color_.g = Number(L, 1);
    return 0;
}

int GameObjectScript::LuaSetModulationB(GameObject& self, lua_State* L) {
    if (Has(L, 1)) self.color_.b = Number(L, 1);
    return 0;
}

int GameObjectScript::LuaGetModulationColor(GameObject& self, lua_State* L) {
    LuaPushColor(L, self.color_);
    return 1;
}

int GameObjectScript::LuaGetModulationR(GameObject& self, lua_State* L) { return PushNumber(L, self.color_.r); }
int GameObjectScript::LuaGetModulationG(GameObject& self, lua_State* L) { return PushNumber(L, self.color_.g); }
int GameObjectScript::LuaGetModulationB(GameObject& self, lua_State* L) { return PushNumber(L, self.color_.b); }

int GameObjectScript::LuaSetOpacity(GameObject& self, lua_State* L) {
    // The value is stored unclamped, in a field of its own that is separate from the modulation
    // colour.
    if (Has(L, 1)) self.SetOpacityValue(Number(L, 1));
    return 0;
}

int GameObjectScript::LuaGetOpacity(GameObject& self, lua_State* L) { return PushNumber(L, self.opacity_); }

// --- collision ---

int GameObjectScript::LuaAddCollision(GameObject& self, lua_State* L) {
    if (!Has(L, 2) || lua_type(L, 1) != LUA_TUSERDATA) return 0;
    // A tile map takes its collision tile map here (its cells follow the drawn ones from then on);
    // anything else but a dynamic object is the usual argument error.
    Collision2D::MainCollisionObject* object = LuaBinding<Collision2D::TileMap>::To(L, 1);
    // The first attempt answers null for anything but a tile map, and this second one raises the
    // error when the value is no dynamic object either. Past this line the pointer is set.
    if (!object) object = LuaBinding<Collision2D::DynamicObject>::Check(L, 1);
    // The layer number is read before the owner is looked at, so a bad number raises its error
    // even for an object that would then be left alone.
    const std::int32_t collisionLayer = Integer(L, 2);
    // A dynamic object that already belongs to a collision layer stays where it is.
    if (object->GetOwner() != nullptr) return 0;
    // On success the collision layer owns the object. On failure it stays with the script, which
    // is not told, because the answer is dropped.
    self.AddCollision(object, collisionLayer);
    return 0;
}

int GameObjectScript::LuaRemoveCollision(GameObject& self, lua_State*) {
    self.RemoveCollision();
    return 0;
}

int GameObjectScript::LuaObjectInCollision(GameObject& self, lua_State* L) { return PushBool(L, self.GetCollisionInfo().ObjectInCollision()); }
int GameObjectScript::LuaGetCollisionId(GameObject& self, lua_State* L) { return PushNumber(L, self.collisionId_); }
int GameObjectScript::LuaGetCollisionObject(GameObject& self, lua_State* L) {
    return LuaBinding<Collision2D::DynamicObject>::Push(L, self.GetCollisionObjectValue());
}

int GameObjectScript::LuaGetTileMapCollisionObject(GameObject& self, lua_State* L) {
    Collision2D::TileMap* map = self.GetTileMapCollisionObjectValue();
    // PushToLua is called through the map, so an object without a collision tile map has to be
    // answered with nil beforehand.
    if (!map) {
        lua_pushnil(L);
        return 1;
    }
    return map->PushToLua(L);
}

int GameObjectScript::LuaGetNumberOfCollidedSprites(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushNumber(L, self.GetCollisionInfo().GetSpriteContactCount(Flag(L, 1)));
}

int GameObjectScript::LuaGetNumberOfCollidedCircles(GameObject& self, lua_State* L) {
    return PushNumber(L, self.GetCollisionInfo().GetCircleContactCount());
}

int GameObjectScript::LuaGetNumberOfCollidedLineSegments(GameObject& self, lua_State* L) {
    return PushNumber(L, self.GetCollisionInfo().GetLineSegmentContactCount());
}

int GameObjectScript::LuaGetNumberOfCollidedTileMaps(GameObject& self, lua_State* L) {
    return PushNumber(L, self.GetCollisionInfo().GetTileMapContactCount());
}

int GameObjectScript::LuaGetCollidedSprite(GameObject& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    GameObject* owner = self.GetCollisionInfo().GetCollidedSpriteOwner(Integer(L, 1), Flag(L, 2));
    // When no owner is found, no value is returned at all, whereas LuaGetCollidedSpriteData pushes
    // nil. An assignment in Lua sees nil in both cases; a call that passes the result on as its
    // last argument gets one argument fewer here.
    return owner ? owner->PushToLua(L) : 0;
}

// Reads no argument and pushes nothing, so a script method bound to it accepts any call and has no
// effect.
int GameObjectScript::LuaDoNothing(GameObject&, lua_State*) { return 0; }

int GameObjectScript::LuaIsCollidedWithSprite(GameObject& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    return PushBool(L, self.GetCollisionInfo().IsCollidedWithSprite(LuaMethodArgs::Text(L, 1), Flag(L, 2)));
}

int GameObjectScript::LuaIsCollidedWithSpriteLineSegment(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.GetCollisionInfo().IsCollidedWithSpriteLineSegment(Integer(L, 1)));
}

int GameObjectScript::LuaIsCollidedWithSpriteCircle(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.GetCollisionInfo().IsCollidedWithSpriteCircle(Integer(L, 1)));
}

int GameObjectScript::LuaIsCollidedWithLineSegment(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.GetCollisionInfo().IsCollidedWithLineSegment(Integer(L, 1)));
}

int GameObjectScript::LuaIsCollidedWithCircle(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.GetCollisionInfo().IsCollidedWithCircle(Integer(L, 1)));
}

int GameObjectScript::LuaIsCollidedWithTileMap(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.GetCollisionInfo().IsCollidedWithTileMap(LuaMethodArgs::Text(L, 1)));
}

int GameObjectScript::LuaIsMyLineSegmentCollided(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const CollisionInfo info = self.GetCollisionInfo();
    // The second index is optional. It is tested only after the required first one, and its
    // presence selects the query that takes both indices.
    if (Has(L, 2)) return PushBool(L, info.IsMyLineSegmentCollidedWith(Integer(L, 1), Integer(L, 2)));
    return PushBool(L, info.IsMyLineSegmentCollided(Integer(L, 1)));
}

int GameObjectScript::LuaIsMyCircleCollided(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const CollisionInfo info = self.GetCollisionInfo();
    if (Has(L, 2)) return PushBool(L, info.IsMyCircleCollidedWith(Integer(L, 1), Integer(L, 2)));
    return PushBool(L, info.IsMyCircleCollided(Integer(L, 1)));
}

int GameObjectScript::LuaGetTileMapNewEntriesUsingBoundingRectangle(GameObject& self, lua_State* L) {
    if (!Has(L, 6)) return 0;
    std::vector<std::uint8_t> entries;
    // The conversions to unsigned types wrap around instead of failing: 257 as the first argument
    // becomes 1 and -1 becomes 255, while -1 as the last becomes 4294967295. The list is new for
    // each call, so no entries from an earlier query can appear in the table.
    self.GetCollisionInfo().GetTileMapNewEntriesUsingBoundingRectangle(
        static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2), Integer(L, 3), Integer(L, 4), Integer(L, 5),
        static_cast<std::uint32_t>(Integer(L, 6)), entries);
    return PushEntryTable(L, entries);
}

int GameObjectScript::LuaGetTileMapStaticEntriesUsingBoundingRectangle(GameObject& self, lua_State* L) {
    if (!Has(L, 6)) return 0;
    std::vector<std::uint8_t> entries;
    self.GetCollisionInfo().GetTileMapStaticEntriesUsingBoundingRectangle(
        static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2), Integer(L, 3), Integer(L, 4), Integer(L, 5),
        static_cast<std::uint32_t>(Integer(L, 6)), entries);
    return PushEntryTable(L, entries);
}

int GameObjectScript::LuaGetTileMapNewEntriesUsingHotSpot(GameObject& self, lua_State* L) {
    // This form takes five integers between the first and the last argument, so it needs seven in
    // all. The static form below takes four there and needs six; a script that swaps one method
    // for the other must change its argument list too.
    if (!Has(L, 7)) return 0;
    std::vector<std::uint8_t> entries;
    self.GetCollisionInfo().GetTileMapNewEntriesUsingHotSpot(static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2),
                                                        Integer(L, 3), Integer(L, 4), Integer(L, 5), Integer(L, 6),
                                                        static_cast<std::uint32_t>(Integer(L, 7)), entries);
    return PushEntryTable(L, entries);
}

int GameObjectScript::LuaGetTileMapStaticEntriesUsingHotSpot(GameObject& self, lua_State* L) {
    if (!Has(L, 6)) return 0;
    std::vector<std::uint8_t> entries;
    self.GetCollisionInfo().GetTileMapStaticEntriesUsingHotSpot(static_cast<std::uint8_t>(Integer(L, 1)), Integer(L, 2),
                                                           Integer(L, 3), Integer(L, 4), Integer(L, 5),
                                                           static_cast<std::uint32_t>(Integer(L, 6)), entries);
    return PushEntryTable(L, entries);
}

int GameObjectScript::LuaGetCollidedCircleData(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // The CollisionInfo is a temporary that is gone at the end of this statement. The pointer is
    // used after that, so the code relies on the record being kept somewhere other than inside it.
    const Collision2D::CIR_C* record = self.GetCollisionInfo().GetCircleContact(Integer(L, 1));
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    return Collision2D::PushCIR_C(L, record);
}

int GameObjectScript::LuaGetCollidedLineSegmentData(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Collision2D::LNS_C* record = self.GetCollisionInfo().GetLineSegmentContact(Integer(L, 1));
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    return Collision2D::PushLNS_C(L, record);
}

int GameObjectScript::LuaGetCollidedTileMapData(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Collision2D::TMAP_C* record = self.GetCollisionInfo().GetTileMapContact(Integer(L, 1));
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    return Collision2D::PushTMAP_C(L, record);
}

int GameObjectScript::LuaGetCollidedSpriteData(GameObject& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    const std::int32_t index = Integer(L, 1);
    const CollisionInfo info = self.GetCollisionInfo();
    // A true flag asks for the geometry contact and a false one for the bounding rectangle
    // contact. The two are different record types with different push functions, which is why the
    // branches cannot share one pointer. When no record is found, either branch falls through to
    // the common nil.
    if (Flag(L, 2)) {
        const Collision2D::DGEO_C* record = info.GetGeometryContact(index);
        if (record) return Collision2D::PushDGEO_C(L, record);
    } else {
        const Collision2D::BRECT_C* record = info.GetBoundingRectangleContact(index);
        if (record) return Collision2D::PushBRECT_C(L, record);
    }
    lua_pushnil(L);
    return 1;
}

// --- physics ---

int GameObjectScript::LuaAddPhysicalProperties(GameObject& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    // A value of another class raises the argument error in Check, so the pointer can be
    // dereferenced on the next line without a null test.
    const Physics2D::MassProperties* mass = LuaBinding<Physics2D::MassProperties>::Check(L, 1);
    return PushBool(L, self.AddPhysicalProperties(*mass, Integer(L, 2)));
}

int GameObjectScript::LuaRemovePhysicalProperties(GameObject& self, lua_State* L) { return PushBool(L, self.RemovePhysicalProperties()); }

int GameObjectScript::LuaSetMassProperties(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Whether the change was accepted is not passed on: the bool answer is dropped here, while
    // LuaAddPhysicalProperties and the velocity setters return theirs.
    self.SetMassProperties(*LuaBinding<Physics2D::MassProperties>::Check(L, 1));
    return 0;
}

// An object without a body answers a mass of zero (an immovable body) centred at the origin.
int GameObjectScript::LuaGetMassProperties(GameObject& self, lua_State* L) {
    Physics2D::MassProperties mass;
    // The answer is ignored on purpose of the default: when there is nothing to read, the freshly
    // constructed mass above is what gets pushed.
    self.GetMassProperties(mass);
    return LuaBinding<Physics2D::MassProperties>::Push(L, mass);
}

int GameObjectScript::LuaGetCenterOfMass(GameObject& self, lua_State* L) {
    Math::Vector2D center;
    // On failure no value is returned, as in LuaGetVelocity and LuaGetVelocityDirection.
    // LuaGetAngularVelocity and LuaGetSpeed answer 0 instead, so scripts can calculate with those
    // two without testing for nil.
    if (!self.GetCenterOfMassValue(center)) return 0;
    LuaPushPoint2D(L, center);
    return 1;
}

int GameObjectScript::LuaSetVelocity(GameObject& self, lua_State* L) {
    return PushBool(L, self.SetVelocityValue(TableArgument(L)));
}

int GameObjectScript::LuaGetVelocity(GameObject& self, lua_State* L) {
    Math::Vector2D velocity;
    if (!self.GetVelocityValue(velocity)) return 0;
    LuaPushVector2D(L, velocity);
    return 1;
}

int GameObjectScript::LuaSetAngularVelocity(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.SetAngularVelocityValue(Number(L, 1)));
}

int GameObjectScript::LuaGetAngularVelocity(GameObject& self, lua_State* L) {
    float velocity = 0.0f;
    // Zero is set again on failure, so the answer does not depend on what the call may have left
    // in the variable.
    if (!self.GetAngularVelocityValue(velocity)) velocity = 0.0f;
    return PushNumber(L, velocity);
}

int GameObjectScript::LuaSetSpeed(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    return PushBool(L, self.SetSpeedValue(Number(L, 1)));
}

int GameObjectScript::LuaGetSpeed(GameObject& self, lua_State* L) {
    Math::Vector2D velocity;
    // The speed is the length of the velocity: (3, 4) gives 5. The condition runs first and fills
    // the vector, so Length sees the body's velocity and not the initial value.
    return PushNumber(L, self.GetVelocityValue(velocity) ? velocity.Length() : 0.0f);
}

int GameObjectScript::LuaSetVelocityDirection(GameObject& self, lua_State* L) {
    return PushBool(L, self.SetVelocityDirectionValue(TableArgument(L)));
}

int GameObjectScript::LuaGetVelocityDirection(GameObject& self, lua_State* L) {
    Math::Vector2D velocity;
    if (!self.GetVelocityValue(velocity)) return 0;
    // This changes a local copy, and the body keeps its speed. A velocity of (3, 4) is answered as
    // the direction (0.6, 0.8).
    velocity.Normalize();
    LuaPushVector2D(L, velocity);
    return 1;
}

int GameObjectScript::LuaAddForce(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Unlike the mass properties, which are checked for one class, a force may be of any class
    // derived from Force. It is then wrapped in a counted reference, the form in which
    // AddForceValue takes it.
    Physics2D::Force* force = LuaCheckDerived<Physics2D::Force>(L, 1, "Force");
    return PushBool(L, self.AddForceValue(Core::RefPtr<Physics2D::Force>(force)));
}

int GameObjectScript::LuaRemoveForce(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const std::int32_t index = Integer(L, 1);
    // The sign has to be tested before the conversion, since -1 would turn into the index
    // 4294967295. With a negative index RemoveForce is not called and the script gets false.
    return PushBool(L, index >= 0 && self.RemoveForce(static_cast<std::uint32_t>(index)));
}

int GameObjectScript::LuaRemoveAllForces(GameObject& self, lua_State*) {
    self.RemoveAllForcesValue();
    return 0;
}

int GameObjectScript::LuaGetPhysicsId(GameObject& self, lua_State* L) { return PushNumber(L, self.physicsId_); }

// --- network ---

namespace {
TavNet* NetworkLayer() {
    // Null stands for both "no game yet" and "a game without a network layer", so callers need a
    // single test.
    Game* game = Game::GetInstance();
    return game ? game->GetNetworkValue() : nullptr;
}
}  // namespace

void* GameObject::GetNetworkOwnerValue() const {
    TavNet* network = NetworkLayer();
    if (!network || !networkIdentity_) return nullptr;
    // The player leaves as void*, the type the header declares. Callers cast it straight back to
    // TavPlayer*, so nothing but a TavPlayer pointer may be returned here.
    return network->FindPlayer(networkIdentity_->GetOwnerId());
}

bool GameObject::ChangeNetworkOwnerValue(void* player) {
    if (!networkIdentity_) return false;
    TavNet* network = NetworkLayer();
    // A null player means this machine's own player, which takes a network layer to find. A player
    // that was passed in is used even without one. If neither yields an owner, the identity stays
    // unchanged and the answer is false.
    TavPlayer* owner = player ? static_cast<TavPlayer*>(player) : (network ? network->GetLocalPlayerValue() : nullptr);
    if (!owner) return false;
    // A new identity replaces the old one instead of changing it, so anyone else holding the old
    // reference still reads the former owner. The object number is carried over, and only the
    // owner part differs.
    networkIdentity_ = TAV_NEW NetObjectID(owner->GetIdValue(), networkIdentity_->GetObjectNumber());
    return true;
}

// On the host an object is driven by its owner's input; everywhere else by this machine's.
Input::KeyboardImp* GameObject::GetNetworkKeyboardValue() const {
    Game* game = Game::GetInstance();
    if (!game) return nullptr;
    TavNet* network = game->GetNetworkValue();
    // All four conditions must hold before the owner's device is used. If they do but the owner's
    // player is not found, control drops to the last line and the object gets this machine's
    // keyboard.
    if (network && network->IsNetworkGame() && network->IsServer() && networkIdentity_) {
        if (TavPlayer* owner = network->FindPlayer(networkIdentity_->GetOwnerId())) return owner->GetKeyboard();
    }
    return game->GetKeyboard().Get();
}

Input::MouseImp* GameObject::GetNetworkMouseValue() const {
    Game* game = Game::GetInstance();
    if (!game) return nullptr;
    TavNet* network = game->GetNetworkValue();
    // The same choice as for the keyboard. The two conditions have to stay alike, or an object
    // could take its keys from one player and its mouse from another.
    if (network && network->IsNetworkGame() && network->IsServer() && networkIdentity_) {
        if (TavPlayer* owner = network->FindPlayer(networkIdentity_->GetOwnerId())) return owner->GetMouse();
    }
    return game->GetMouse().Get();
}

int GameObjectScript::LuaGetNetworkKeyboard(GameObject& self, lua_State* L) { return PushObject(L, self.GetNetworkKeyboardValue()); }
int GameObjectScript::LuaGetNetworkMouse(GameObject& self, lua_State* L) { return PushObject(L, self.GetNetworkMouseValue()); }

int GameObjectScript::LuaGetNetworkOwner(GameObject& self, lua_State* L) {
    // Undoes the void* of GetNetworkOwnerValue. Without an owner the script gets no value.
    TavPlayer* owner = static_cast<TavPlayer*>(self.GetNetworkOwnerValue());
    return owner ? owner->PushToLua(L) : 0;
}

int GameObjectScript::LuaChangeNetworkOwner(GameObject& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Only a player is taken as the new owner; nil means this peer's own player.
    TavPlayer* player = LuaBinding<TavPlayer>::To(L, 1);
    // The conversion above gives null for nil and for a value of the wrong class alike, so nil is
    // told apart here. A wrong class answers false and raises no error; nil goes on as the null
    // player, which selects the local one.
    if (!player && !lua_isnil(L, 1)) return PushBool(L, false);
    return PushBool(L, self.ChangeNetworkOwnerValue(player));
}

}  // namespace Tavrin

// --- script value record ---

namespace Tavrin {

int GameObjectScript::LuaSaveNetworkData(GameObject& self, lua_State* L) {
    // Outside a network hook there is no stream and the call does nothing. A call without values
    // writes no record at all, so it must not be matched by a load on the receiving side.
    if (!self.networkStream_ || lua_gettop(L) == 0) return 0;
    // All arguments of one call go into a single record, from index 1 to the top of the stack.
    WriteScriptValueRecord(L, 1, lua_gettop(L), *self.networkStream_);
    return 0;
}

int GameObjectScript::LuaLoadNetworkData(GameObject& self, lua_State* L) {
    if (!self.networkStream_) return 0;
    // The number of results comes from the record reader, so one call can answer several values.
    // Loads take their records from the stream one after another and have to follow the order of
    // the saves.
    return ReadScriptValueRecord(L, *self.networkStream_);
}

}  // namespace Tavrin
