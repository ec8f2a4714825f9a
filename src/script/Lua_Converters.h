#pragma once
// Moving values between C++ and Lua, and between two Lua states.
//
// Points and vectors cross into scripts as tables with X and Y made by the script functions
// "CreatePoint" and "CreateVector"; colours as tables with R, G, B and A made by "CreateColor".
// Every converter here leaves the stack as it found it, except the Push functions, which leave
// exactly the one table they made.
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

struct lua_State;

// A non-table reads as (0, 0). A field that is not a number raises a Lua error.
Math::Vector2D LuaToPoint2D(lua_State* L, int index);
Math::Vector2D LuaToVector2D(lua_State* L, int index);
// A non-table reads as opaque black (0, 0, 0, 1).
Math::Color LuaToColor(lua_State* L, int index);

// Calls the global constructor `name` for one result and leaves a table on the stack; returns its
// stack index. A missing constructor, or one that answers no table, gives a plain table instead
// (carrying the field className = `className` when one is given); a failing one is reported
// through ReportScriptError under `name` as well.
int LuaPushConstructed(lua_State* L, const char* name, const char* className = nullptr);

// Call the global constructor for one result, set the fields and leave the table on the stack;
// return its stack index. A missing or failing constructor gives a plain table of the same form.
int LuaPushPoint2D(lua_State* L, float x, float y);
int LuaPushVector2D(lua_State* L, float x, float y);
int LuaPushColor(lua_State* L, float r, float g, float b, float a);
inline int LuaPushPoint2D(lua_State* L, const Math::Vector2D& p) { return LuaPushPoint2D(L, p.x, p.y); }
inline int LuaPushVector2D(lua_State* L, const Math::Vector2D& v) { return LuaPushVector2D(L, v.x, v.y); }
inline int LuaPushColor(lua_State* L, const Math::Color& c) { return LuaPushColor(L, c.r, c.g, c.b, c.a); }

// Property helpers of the binding's property records: a getter pushes the member and returns 1; a
// setter reads the assigned value at stack index 3 into the member and returns 0.
int LuaPushFloatField(lua_State* L, void* member);
int LuaCheckFloatArg3(lua_State* L, void* member);
int LuaPushUCharField(lua_State* L, void* member);
int LuaCheckCharArg3(lua_State* L, void* member);   // truncated to an integer, low 8 bits kept
int LuaPushBoolField(lua_State* L, void* member);
int LuaToBoolArg3(lua_State* L, void* member);
int LuaPushIntField(lua_State* L, void* member);
int LuaCheckIntArg3(lua_State* L, void* member);

// A number truncated toward zero and clamped to the int range; NaN gives 0.
int LuaNumberToInt(double value);

// A registered script class, as the value copier sees it. Only userdata whose metatable was
// entered with LuaRegisterEngineClass are taken for engine objects.
struct LuaClassInfo {
    const char* className;
    // Pushes onto `to`, a state of another Lua universe, a value for the userdata at `index` of
    // `from`; returns the number pushed (1).
    int (*pushInto)(lua_State* from, int index, lua_State* to);
};

// Enters the metatable at `metatableIndex` as the metatable of a registered class.
void LuaRegisterEngineClass(lua_State* L, int metatableIndex, const LuaClassInfo* info);
// The class of the full userdata at `index`, or null when it is not an engine object.
const LuaClassInfo* LuaGetEngineClass(lua_State* L, int index);

// Copies the values at first..last of `from` onto `to` and returns how many it pushed. `last`
// is the top for -1, `last` itself when both states are the same, and `last` - 1 when they
// differ. nil, booleans, light userdata, numbers and strings are copied as they are; engine
// objects as the same object; point, vector and colour tables are rebuilt through the
// destination's constructors. Other tables and foreign userdata arrive as nil; functions,
// threads and absent values are left out. When the states differ and anything was pushed, the
// source stack is emptied.
int CopyLuaValues(lua_State* from, lua_State* to, int first, int last);

// The same conversion for forwarding a call. With `skip`, the values from index 3 to the top
// (after the called object and the function name); otherwise the last `count` values when count
// is not 0 and below the stack size, else indexes 1 to `count`. The source stack is left as it is.
int CopyLuaCallArguments(lua_State* from, lua_State* to, bool skip, int count);

// What happened to one value handed to LuaCopyValue.
enum class LuaCopyResult { kLeftOut, kCopied, kReplacedByNil };

// Copies the value at `index` of `from` onto `to` (both may be the same state). Needs one free
// slot on `to` and three on `from`.
LuaCopyResult LuaCopyValue(lua_State* from, int index, lua_State* to);
