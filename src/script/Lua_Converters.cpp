/*
 * Converts points, vectors, colours and plain fields between C++ and Lua, and carries values from
 * one Lua state to another. Reads of tables go through FieldNumber, which raises a Lua error for
 * C++ callers but substitutes 0 while copying between states. Tables are built by
 * LuaPushConstructed, which runs a script constructor and falls back to a plain table, after which
 * the fields are set raw. CopyLuaValues and CopyLuaCallArguments pick a stack range and hand it to
 * CopyRange, which sends each value through LuaCopyValue. Engine objects are recognised there by a
 * metatable-to-class table kept in the Lua registry, so LuaRegisterEngineClass has to run before
 * such objects can be copied.
 */
#include "script/Lua_Converters.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <lua.hpp>

#include "script/Lua_ScriptEngine.h"

namespace {

// Registry key of the table that maps each registered class metatable to its LuaClassInfo.
const char kEngineClassesKey = 0;

// These names serve twice: as the className that KindOfTable compares against, and as the prefix
// of field errors. A table whose className differs is copied as nil.
constexpr const char* kPointClass = "Point2D";
constexpr const char* kVectorClass = "Vector2D";
constexpr const char* kColorClass = "Color";

int AbsoluteIndex(lua_State* L, int index) {
    // Pseudo-indices such as the registry pass through unchanged. With five values on the stack,
    // -2 becomes 4 and stays valid after further pushes.
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// Reads a numeric field of the table at `table` (absolute). Scripts get an error for a field that
// is not a number; `strict` false reads it as 0 instead.
float FieldNumber(lua_State* L, int table, const char* field, const char* what, bool strict) {
    lua_getfield(L, table, field);
    // lua_isnumber also accepts strings that convert, so a field holding "12" reads as 12.
    if (!lua_isnumber(L, -1)) {
        // luaL_error does not return, so the pop and the 0 below are reached only when `strict` is
        // false.
        if (strict) luaL_error(L, "%s field %s is not a number", what, field);
        lua_pop(L, 1);
        return 0.0f;
    }
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

Math::Vector2D ReadPair(lua_State* L, int index, const char* what) {
    index = AbsoluteIndex(L, index);
    if (!lua_istable(L, index)) return Math::Vector2D();
    const float x = FieldNumber(L, index, "X", what, true);
    const float y = FieldNumber(L, index, "Y", what, true);
    return Math::Vector2D(x, y);
}

// `table` must be absolute: the key and value pushed here would shift a relative index before
// lua_rawset uses it.
void RawSetNumber(lua_State* L, int table, const char* field, lua_Number value) {
    lua_pushstring(L, field);
    lua_pushnumber(L, value);
    lua_rawset(L, table);
}

int PushPair(lua_State* L, const char* constructor, const char* className, float x, float y) {
    const int table = LuaPushConstructed(L, constructor, className);
    // Raw sets: a table made by a script cannot turn the assignment into a Lua error.
    RawSetNumber(L, table, "X", x);
    RawSetNumber(L, table, "Y", y);
    return table;
}

enum class TableKind { kOther, kPoint, kVector, kColor };

TableKind KindOfTable(lua_State* L, int index) {
    // lua_getfield honours __index, so a className inherited through a metatable counts as well as
    // one stored in the table itself.
    lua_getfield(L, index, "className");
    TableKind kind = TableKind::kOther;
    if (lua_type(L, -1) == LUA_TSTRING) {
        const char* name = lua_tostring(L, -1);
        if (std::strcmp(name, kPointClass) == 0) kind = TableKind::kPoint;
        else if (std::strcmp(name, kVectorClass) == 0) kind = TableKind::kVector;
        else if (std::strcmp(name, kColorClass) == 0) kind = TableKind::kColor;
    }
    // `name` points into the string on the stack, so the pop has to wait until the comparisons are
    // done.
    lua_pop(L, 1);
    return kind;
}

// Builds a new table even when both states are the same, carrying over just the coordinate or
// colour fields. A field that is not a number arrives as 0 instead of stopping the copy with an
// error.
LuaCopyResult CopyTable(lua_State* from, int index, lua_State* to) {
    const TableKind kind = KindOfTable(from, index);
    if (kind == TableKind::kPoint || kind == TableKind::kVector) {
        const float x = FieldNumber(from, index, "X", "", false);
        const float y = FieldNumber(from, index, "Y", "", false);
        if (kind == TableKind::kPoint) LuaPushPoint2D(to, x, y);
        else LuaPushVector2D(to, x, y);
        return LuaCopyResult::kCopied;
    }
    if (kind == TableKind::kColor) {
        const float r = FieldNumber(from, index, "R", "", false);
        const float g = FieldNumber(from, index, "G", "", false);
        const float b = FieldNumber(from, index, "B", "", false);
        const float a = FieldNumber(from, index, "A", "", false);
        LuaPushColor(to, r, g, b, a);
        return LuaCopyResult::kCopied;
    }
    lua_pushnil(to);
    return LuaCopyResult::kReplacedByNil;
}

bool SameUniverse(lua_State* a, lua_State* b) {
    // Coroutines of one universe share a single registry table, so equal registry addresses mean
    // that objects can move between the two states directly.
    return a == b || lua_topointer(a, LUA_REGISTRYINDEX) == lua_topointer(b, LUA_REGISTRYINDEX);
}

// Copies first..last (absolute, clamped to the top) and returns how many values were pushed.
int CopyRange(lua_State* from, lua_State* to, int first, int last) {
    if (first < 1) first = 1;
    // The top is taken once, before anything is pushed, so when both states are the same the loop
    // does not run on into its own copies.
    const int top = lua_gettop(from);
    if (last > top) last = top;
    if (last < first) return 0;
    // Beyond one slot per value, LUA_MINSTACK leaves working room for the constructors and
    // lookups. If either stack cannot grow, nothing is copied.
    if (!lua_checkstack(to, last - first + 1 + LUA_MINSTACK) || !lua_checkstack(from, LUA_MINSTACK)) return 0;
    int pushed = 0;
    // A left-out value leaves no gap: 1, a function, 3 arrives as 1, 3 and counts two. A value
    // replaced by nil keeps its place and is counted.
    for (int index = first; index <= last; ++index)
        if (LuaCopyValue(from, index, to) != LuaCopyResult::kLeftOut) ++pushed;
    return pushed;
}

}  // namespace

int LuaPushConstructed(lua_State* L, const char* name, const char* className) {
    lua_checkstack(L, 4);
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    bool made = false;
    if (lua_isfunction(L, -1)) {
        // The constructor gets no arguments; callers set the fields afterwards. Asking for one
        // result means that a constructor returning nothing yields nil, which fails the table
        // test.
        if (lua_pcall(L, 0, 1, 0) == 0) {
            made = lua_istable(L, -1);
        } else {
            ReportScriptError(name, lua_tostring(L, -1));
        }
    }
    if (!made) {
        // Whichever way it failed, exactly one value is on the stack here: the global that was no
        // function, the error message or the unsuitable result.
        lua_pop(L, 1);
        lua_newtable(L);
        // The className lets KindOfTable recognise the fallback table later. A table that came
        // from the constructor is not given one here.
        if (className) {
            lua_pushstring(L, "className");
            lua_pushstring(L, className);
            lua_rawset(L, -3);
        }
    }
    return lua_gettop(L);
}

Math::Vector2D LuaToPoint2D(lua_State* L, int index) { return ReadPair(L, index, kPointClass); }

Math::Vector2D LuaToVector2D(lua_State* L, int index) { return ReadPair(L, index, kVectorClass); }

Math::Color LuaToColor(lua_State* L, int index) {
    index = AbsoluteIndex(L, index);
    // Only a non-table gives the default colour; a table must hold all four fields as numbers, so
    // one without A raises an error.
    if (!lua_istable(L, index)) return Math::Color();
    const float r = FieldNumber(L, index, "R", kColorClass, true);
    const float g = FieldNumber(L, index, "G", kColorClass, true);
    const float b = FieldNumber(L, index, "B", kColorClass, true);
    const float a = FieldNumber(L, index, "A", kColorClass, true);
    return Math::Color(r, g, b, a);
}

int LuaPushPoint2D(lua_State* L, float x, float y) { return PushPair(L, "CreatePoint", kPointClass, x, y); }

int LuaPushVector2D(lua_State* L, float x, float y) { return PushPair(L, "CreateVector", kVectorClass, x, y); }

int LuaPushColor(lua_State* L, float r, float g, float b, float a) {
    const int table = LuaPushConstructed(L, "CreateColor", kColorClass);
    RawSetNumber(L, table, "R", r);
    RawSetNumber(L, table, "G", g);
    RawSetNumber(L, table, "B", b);
    RawSetNumber(L, table, "A", a);
    return table;
}

int LuaNumberToInt(double value) {
    // NaN has to be caught first, since it fails both range tests and would reach the cast, which
    // is undefined for it. Infinities are handled by the limits: 3e9 gives 2147483647, and -2.7
    // gives -2.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int LuaPushFloatField(lua_State* L, void* member) {
    lua_pushnumber(L, *static_cast<float*>(member));
    return 1;
}

// luaL_checknumber raises its error before the store, so a bad value leaves the member unchanged.
int LuaCheckFloatArg3(lua_State* L, void* member) {
    *static_cast<float*>(member) = static_cast<float>(luaL_checknumber(L, 3));
    return 0;
}

int LuaPushUCharField(lua_State* L, void* member) {
    lua_pushnumber(L, *static_cast<unsigned char*>(member));
    return 1;
}

int LuaCheckCharArg3(lua_State* L, void* member) {
    const double value = luaL_checknumber(L, 3);
    // The low 8 bits of the truncated value, defined for every finite number.
    double low = std::isfinite(value) ? std::fmod(std::trunc(value), 256.0) : 0.0;
    // fmod keeps the sign of its first operand, so negatives are shifted up: -1 becomes 255, while
    // 300.7 is truncated to 300 and gives 44.
    if (low < 0.0) low += 256.0;
    *static_cast<unsigned char*>(member) = static_cast<unsigned char>(low);
    return 0;
}

int LuaPushBoolField(lua_State* L, void* member) {
    lua_pushboolean(L, *static_cast<bool*>(member) ? 1 : 0);
    return 1;
}

// Lua truthiness applies and no error is raised: nil, false and a missing value store false, while
// 0 and the empty string store true.
int LuaToBoolArg3(lua_State* L, void* member) {
    *static_cast<bool*>(member) = lua_toboolean(L, 3) != 0;
    return 0;
}

int LuaPushIntField(lua_State* L, void* member) {
    lua_pushinteger(L, *static_cast<std::int32_t*>(member));
    return 1;
}

// Out-of-range numbers stop at the int limits here, unlike LuaCheckCharArg3, which wraps them.
int LuaCheckIntArg3(lua_State* L, void* member) {
    *static_cast<std::int32_t*>(member) = LuaNumberToInt(luaL_checknumber(L, 3));
    return 0;
}

// Stores the bare `info` pointer, so the record must outlive its use by the Lua state. Registering
// the same metatable again replaces the earlier entry.
void LuaRegisterEngineClass(lua_State* L, int metatableIndex, const LuaClassInfo* info) {
    metatableIndex = AbsoluteIndex(L, metatableIndex);
    lua_checkstack(L, 4);
    lua_pushlightuserdata(L, const_cast<char*>(&kEngineClassesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(&kEngineClassesKey));
        // The extra reference stays on the stack after lua_rawset, so both paths continue with the
        // class table on top.
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, metatableIndex);
    lua_pushlightuserdata(L, const_cast<LuaClassInfo*>(info));
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

const LuaClassInfo* LuaGetEngineClass(lua_State* L, int index) {
    // Light userdata have a different type tag and are turned away here, as are tables and absent
    // values.
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    index = AbsoluteIndex(L, index);
    lua_checkstack(L, 3);
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, const_cast<char*>(&kEngineClassesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return nullptr;
    }
    // The metatable itself is the lookup key. The stack now holds the metatable, the class table
    // and this copy, which lua_rawget replaces with the entry; hence the pop of three below.
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    const auto* info = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? static_cast<const LuaClassInfo*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 3);
    return info;
}

LuaCopyResult LuaCopyValue(lua_State* from, int index, lua_State* to) {
    index = AbsoluteIndex(from, index);
    switch (lua_type(from, index)) {
    case LUA_TNIL:
        lua_pushnil(to);
        return LuaCopyResult::kCopied;
    case LUA_TBOOLEAN:
        lua_pushboolean(to, lua_toboolean(from, index));
        return LuaCopyResult::kCopied;
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(to, lua_touserdata(from, index));
        return LuaCopyResult::kCopied;
    case LUA_TNUMBER:
        lua_pushnumber(to, lua_tonumber(from, index));
        return LuaCopyResult::kCopied;
    case LUA_TSTRING: {
        std::size_t length = 0;
        // Reached for real strings only, because lua_tolstring would turn a number on the source
        // stack into a string. The explicit length preserves embedded zero bytes.
        const char* text = lua_tolstring(from, index, &length);
        lua_pushlstring(to, text, length);
        return LuaCopyResult::kCopied;
    }
    case LUA_TUSERDATA: {
        const LuaClassInfo* info = LuaGetEngineClass(from, index);
        if (!info) {
            lua_pushnil(to);
            return LuaCopyResult::kReplacedByNil;
        }
        if (SameUniverse(from, to)) {
            // The same userdata: the object keeps one identity and one owner.
            lua_pushvalue(from, index);
            // lua_xmove requires both states to belong to one universe. When they are the same
            // state it does nothing, and the copy just pushed is already the result.
            lua_xmove(from, to, 1);
        } else if (info->pushInto(from, index, to) != 1) {
            lua_pushnil(to);
            return LuaCopyResult::kReplacedByNil;
        }
        return LuaCopyResult::kCopied;
    }
    case LUA_TTABLE:
        return CopyTable(from, index, to);
    default:   // functions, threads, absent values
        return LuaCopyResult::kLeftOut;
    }
}

int CopyLuaValues(lua_State* from, lua_State* to, int first, int last) {
    if (!from || !to) return 0;
    const bool same = from == to;
    first = AbsoluteIndex(from, first);
    int lastIndex;
    // Only -1 is resolved as a relative `last`; any other negative value ends before `first` and
    // copies nothing. For 2 and 5, one state copies 2 to 5, two states copy 2 to 4.
    if (last == -1) lastIndex = lua_gettop(from);
    else lastIndex = same ? last : last - 1;
    const int pushed = CopyRange(from, to, first, lastIndex);
    // Clearing a shared stack would discard the copies just made. If nothing was pushed, the
    // source values stay where they are.
    if (!same && pushed > 0) lua_settop(from, 0);
    return pushed;
}

int CopyLuaCallArguments(lua_State* from, lua_State* to, bool skip, int count) {
    if (!from || !to) return 0;
    const int size = lua_gettop(from);
    if (skip) return size <= 1 ? 0 : CopyRange(from, to, 3, size);
    // With five values and a count of 2, indexes 4 and 5 are copied. A negative count copies
    // nothing.
    if (count != 0 && count < size) return count < 0 ? 0 : CopyRange(from, to, size - count + 1, size);
    // Reached with a count of 0, which copies nothing, or one at least the stack size, which
    // CopyRange clamps to the whole stack.
    return CopyRange(from, to, 1, count);
}
