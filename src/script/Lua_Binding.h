#pragma once
// LuaBinding<T> makes class T visible to scripts: a global class table named after the class
// (className, new, the script methods, RegisterFunction) and a registry metatable of the same name
// that every script value of a T carries.
//
// A script value of an object is a full userdata the size of a pointer holding the object's
// address. Values made by the engine (Push) own nothing. Values that own their object (PushOwned:
// value classes made by a script's `new`, and results that methods create) release it when Lua
// collects them; the two kinds are told apart by the userdata's environment table.
//
// Every entry point checks its receiver against the class's own metatable, so nil, a number, a
// table or another class's object raises a Lua error instead of being read as an address.
//
// Each instance needs, defined in one .cpp: className, methods, and (only when the class has any)
// metamethods and properties. Classes that are not created with `new T(L)` specialise LuaConstruct.
// Declare those specialisations, and `extern template class LuaBinding<T>;`, in a header next to
// the explicit instantiation, so that every user sees them (Lua_Shapes2D.h shows the form).
#include <cstddef>
#include <type_traits>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "script/Lua_Converters.h"
#include "script/Lua_ScriptEngine.h"

// One script method: its name (null ends a table) and the function that runs it on the object.
// The function reads its own arguments from stack index 1 (the object has been removed) and
// returns the number of results it pushed.
template <class T>
struct MethodRecord {
    const char* name;
    int (*function)(T& self, lua_State* L);
};

// Adapts a script-facing member function `int (T or a base)::Method(lua_State*)` to a record.
template <class T, auto Method>
int LuaMemberMethod(T& self, lua_State* L) {
    return (self.*Method)(L);
}

// One script field backed by a data member at `offset`: the getter pushes the member and returns 1,
// the setter reads the assigned value at stack index 3 into it and returns 0.
struct PropertyRecord {
    const char* name;
    int (*setter)(lua_State* L, void* member);
    int (*getter)(lua_State* L, void* member);
    std::size_t offset;
};

// Makes an object from a script's constructor arguments (stack index 1 on). Null answers nil.
template <class T>
T* LuaConstruct(lua_State* L) {
    return new T(L);
}

// Whether an object made by a script's `new` belongs to its Lua value. Engine objects are kept
// alive by their engine owners and are never deleted by a script value; plain value classes
// (the shapes) are owned by the value. A counted class that no engine operation takes from
// scripts may opt in: its owning values then hold one reference each.
template <class T>
constexpr bool kLuaOwnsNew = !std::is_base_of<Core::Object, T>::value;

// Gives up an owning value's claim: a counted object loses the value's reference (and goes at
// zero), anything else is deleted.
template <class T>
void LuaReleaseOwned(T* object) {
    if constexpr (std::is_base_of<Core::Object, T>::value) object->ReleaseRef();
    else delete object;
}

// Frees a freshly made object when pushing it fails; a counted object that someone already
// holds is left alone.
template <class T>
struct LuaNewObjectGuard {
    T* object;
    ~LuaNewObjectGuard() {
        if (!object) return;
        if constexpr (std::is_base_of<Core::Object, T>::value) {
            if (object->GetRefCount() != 0) return;
        }
        delete object;
    }
};

// The environment table that marks owning userdata.
void LuaPushOwnershipMarker(lua_State* L);
bool LuaIsOwnedValue(lua_State* L, int index);
// Raises "bad argument" for the method argument at `index` (counted after the removed object),
// numbered as the script wrote it.
int LuaArgTypeError(lua_State* L, int index, const char* expected);

template <class T>
class LuaBinding {
public:
    static const char* const className;
    static const MethodRecord<T> methods[];
    static const MethodRecord<T> metamethods[];
    static const PropertyRecord properties[];

    // Builds the class table and the metatable in `L`; the stack is left as it was.
    static void Register(lua_State* L);

    // Pushes a value that refers to `object` without owning it; nil for null.
    static int Push(lua_State* L, T* object);
    // Pushes a value that owns `object` (for a counted object: holds a reference to it) and
    // releases it when collected; nil for null.
    static int PushOwned(lua_State* L, T* object);
    // Pushes a new owned copy of `value`.
    static int PushCopy(lua_State* L, const T& value) { return PushOwned(L, new T(value)); }

    // The object at `index`, or null unless it is a live object of exactly this class.
    static T* To(lua_State* L, int index);
    // The object of a method argument at `index`; raises a Lua error unless it is one.
    static T* Check(lua_State* L, int index);

    // The host functions Lua calls.
    static int New(lua_State* L);
    static int Thunk(lua_State* L);
    static int ToString(lua_State* L);
    static int Index(lua_State* L);
    static int NewIndex(lua_State* L);
    static int Collect(lua_State* L);
    static int RegisterFunction(lua_State* L);
    static int ScriptFunctionForwarder(lua_State* L);

private:
    static T* CheckAt(lua_State* L, int index, int metatableIndex);
    static LuaScript* ScriptOf(T* object);
    static int PushInto(lua_State* from, int index, lua_State* to);
    static const LuaClassInfo& Info();
};

// Empty tables unless a class defines its own (declare that specialisation in the class's header).
template <class T>
const MethodRecord<T> LuaBinding<T>::metamethods[] = {{nullptr, nullptr}};
template <class T>
const PropertyRecord LuaBinding<T>::properties[] = {{nullptr, nullptr, nullptr, 0}};

template <class T>
const LuaClassInfo& LuaBinding<T>::Info() {
    static const LuaClassInfo info{className, &LuaBinding<T>::PushInto};
    return info;
}

template <class T>
void LuaBinding<T>::Register(lua_State* L) {
    lua_checkstack(L, 100);
    const int base = lua_gettop(L);
    lua_newtable(L);
    const int classTable = base + 1;
    // An existing metatable of the same name is reused and keeps its fields.
    luaL_newmetatable(L, className);
    const int metatable = base + 2;

    lua_pushvalue(L, classTable);
    lua_setfield(L, LUA_GLOBALSINDEX, className);
    lua_pushstring(L, className);
    lua_setfield(L, classTable, "className");
    // getmetatable(object) answers the class table, and scripts cannot replace the metatable.
    lua_pushvalue(L, classTable);
    lua_setfield(L, metatable, "__metatable");
    lua_pushvalue(L, classTable);
    lua_setfield(L, metatable, "__index");

    for (const MethodRecord<T>* record = metamethods; record->name; ++record) {
        lua_pushstring(L, record->name);
        lua_pushlightuserdata(L, const_cast<MethodRecord<T>*>(record));
        lua_pushvalue(L, metatable);
        lua_pushcclosure(L, &LuaBinding<T>::Thunk, 2);
        lua_rawset(L, metatable);
    }
    for (const PropertyRecord* record = properties; record->name; ++record) {
        lua_pushlightuserdata(L, const_cast<PropertyRecord*>(record));
        lua_setfield(L, metatable, record->name);
    }
    lua_pushstring(L, "__index");
    lua_pushvalue(L, metatable);
    lua_pushvalue(L, classTable);
    lua_pushcclosure(L, &LuaBinding<T>::Index, 2);
    lua_rawset(L, metatable);

    lua_pushstring(L, "__newindex");
    lua_newtable(L);
    for (const PropertyRecord* record = properties; record->name; ++record) {
        lua_pushlightuserdata(L, const_cast<PropertyRecord*>(record));
        lua_setfield(L, -2, record->name);
    }
    lua_pushvalue(L, metatable);
    lua_pushcclosure(L, &LuaBinding<T>::NewIndex, 2);
    lua_rawset(L, metatable);

    lua_pushcfunction(L, &LuaBinding<T>::ToString);
    lua_setfield(L, metatable, "__tostring");
    lua_pushcfunction(L, &LuaBinding<T>::Collect);
    lua_setfield(L, metatable, "__gc");

    // Calling the class table constructs, like its `new` in the colon form.
    lua_newtable(L);
    lua_pushcfunction(L, &LuaBinding<T>::New);
    lua_setfield(L, classTable, "new");
    lua_pushcfunction(L, &LuaBinding<T>::New);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, classTable);

    for (const MethodRecord<T>* record = methods; record->name; ++record) {
        lua_pushlightuserdata(L, const_cast<MethodRecord<T>*>(record));
        lua_pushvalue(L, metatable);
        lua_pushcclosure(L, &LuaBinding<T>::Thunk, 2);
        lua_setfield(L, classTable, record->name);
    }
    lua_pushlightuserdata(L, nullptr);
    lua_pushvalue(L, metatable);
    lua_pushcclosure(L, &LuaBinding<T>::RegisterFunction, 2);
    lua_setfield(L, classTable, "RegisterFunction");

    LuaRegisterEngineClass(L, metatable, &Info());
    lua_settop(L, base);
}

template <class T>
int LuaBinding<T>::Push(lua_State* L, T* object) {
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    auto** slot = static_cast<T**>(lua_newuserdata(L, sizeof(T*)));
    *slot = object;
    // Until the class is registered the value has no metatable and scripts can do nothing with it.
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
    return 1;
}

template <class T>
int LuaBinding<T>::PushOwned(lua_State* L, T* object) {
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    // Lua errors unwind as C++ exceptions here, so the guard frees a new object if a push fails.
    LuaNewObjectGuard<T> guard{object};
    auto** slot = static_cast<T**>(lua_newuserdata(L, sizeof(T*)));
    *slot = nullptr;
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
    LuaPushOwnershipMarker(L);
    lua_setfenv(L, -2);
    if constexpr (std::is_base_of<Core::Object, T>::value) object->AddRef();
    *slot = object;
    guard.object = nullptr;
    return 1;
}

template <class T>
T* LuaBinding<T>::To(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, className);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? *static_cast<T**>(lua_touserdata(L, index)) : nullptr;
}

template <class T>
T* LuaBinding<T>::Check(lua_State* L, int index) {
    T* object = To(L, index);
    if (!object) LuaArgTypeError(L, index, className);
    return object;
}

template <class T>
T* LuaBinding<T>::CheckAt(lua_State* L, int index, int metatableIndex) {
    if (lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index)) {
        const bool same = lua_rawequal(L, -1, metatableIndex) != 0;
        lua_pop(L, 1);
        if (same) {
            if (T* object = *static_cast<T**>(lua_touserdata(L, index))) return object;
            luaL_argerror(L, index, "the object no longer exists");
        }
    }
    luaL_typerror(L, index, className);
    return nullptr;
}

template <class T>
LuaScript* LuaBinding<T>::ScriptOf(T* object) {
    if constexpr (std::is_base_of<Core::Object, T>::value) {
        LuaScript* script = object->GetScriptEngine();
        return (script && script->GetThread()) ? script : nullptr;
    } else {
        (void)object;
        return nullptr;
    }
}

template <class T>
int LuaBinding<T>::PushInto(lua_State* from, int index, lua_State* to) {
    T* object = *static_cast<T**>(lua_touserdata(from, index));
    if (!object) return 0;
    if (!LuaIsOwnedValue(from, index)) return Push(to, object);
    // A counted object gains one more owning value; a plain value is copied.
    if constexpr (std::is_base_of<Core::Object, T>::value) {
        return PushOwned(to, object);
    } else if constexpr (std::is_copy_constructible<T>::value) {
        return PushCopy(to, *object);
    } else {
        return 0;
    }
}

template <class T>
int LuaBinding<T>::New(lua_State* L) {
    // The class table (or, in the colon form on an object, that object) stands first.
    if (lua_gettop(L) > 0) lua_remove(L, 1);
    T* object = LuaConstruct<T>(L);
    if constexpr (kLuaOwnsNew<T>) {
        PushOwned(L, object);
    } else {
        LuaNewObjectGuard<T> guard{object};
        Push(L, object);
        guard.object = nullptr;
    }
    return 1;
}

template <class T>
int LuaBinding<T>::Thunk(lua_State* L) {
    T* self = CheckAt(L, 1, lua_upvalueindex(2));
    lua_remove(L, 1);
    const auto* record = static_cast<const MethodRecord<T>*>(lua_touserdata(L, lua_upvalueindex(1)));
    return record->function(*self, L);
}

template <class T>
int LuaBinding<T>::ToString(lua_State* L) {
    lua_pushstring(L, className);
    return 1;
}

template <class T>
int LuaBinding<T>::Index(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        const auto* record = static_cast<const PropertyRecord*>(lua_touserdata(L, -1));
        T* self = CheckAt(L, 1, lua_upvalueindex(1));
        return record->getter(L, reinterpret_cast<char*>(self) + record->offset);
    }
    lua_pop(L, 1);

    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);

    // Other names read the global of that name in the object's own script.
    LuaScript* script = ScriptOf(CheckAt(L, 1, lua_upvalueindex(1)));
    if (!script) return 0;
    const char* key = luaL_checkstring(L, 2);
    lua_State* thread = script->GetThread();
    if (thread == L) {
        lua_getfield(L, LUA_GLOBALSINDEX, key);
        return 1;
    }
    lua_checkstack(thread, LUA_MINSTACK);
    lua_getfield(thread, LUA_GLOBALSINDEX, key);
    const LuaCopyResult copied = lua_isnil(thread, -1) ? LuaCopyResult::kLeftOut : LuaCopyValue(thread, -1, L);
    lua_pop(thread, 1);
    return copied == LuaCopyResult::kLeftOut ? 0 : 1;
}

template <class T>
int LuaBinding<T>::NewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        const auto* record = static_cast<const PropertyRecord*>(lua_touserdata(L, -1));
        T* self = CheckAt(L, 1, lua_upvalueindex(2));
        return record->setter(L, reinterpret_cast<char*>(self) + record->offset);
    }
    lua_pop(L, 1);

    // Other names write the global of that name in the object's own script; without a script
    // the assignment is dropped.
    LuaScript* script = ScriptOf(CheckAt(L, 1, lua_upvalueindex(2)));
    if (!script) return 0;
    const char* key = luaL_checkstring(L, 2);
    lua_State* thread = script->GetThread();
    if (thread == L) {
        lua_pushvalue(L, 3);
        lua_setfield(L, LUA_GLOBALSINDEX, key);
        return 0;
    }
    lua_checkstack(thread, LUA_MINSTACK);
    // A value the copier does not carry leaves the global unchanged.
    switch (LuaCopyValue(L, 3, thread)) {
    case LuaCopyResult::kCopied:
        lua_setfield(thread, LUA_GLOBALSINDEX, key);
        break;
    case LuaCopyResult::kReplacedByNil:
        lua_pop(thread, 1);
        break;
    case LuaCopyResult::kLeftOut:
        break;
    }
    return 0;
}

template <class T>
int LuaBinding<T>::Collect(lua_State* L) {
    if (!LuaIsOwnedValue(L, 1)) return 0;
    auto** slot = static_cast<T**>(lua_touserdata(L, 1));
    T* object = *slot;
    *slot = nullptr;
    if (object) LuaReleaseOwned(object);
    return 0;
}

template <class T>
int LuaBinding<T>::RegisterFunction(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    CheckAt(L, 1, lua_upvalueindex(2));
    luaL_checkstring(L, 2);   // a number becomes its string in place
    lua_getfield(L, lua_upvalueindex(2), "__metatable");
    const int classTable = lua_gettop(L);
    lua_pushvalue(L, 2);
    // The name itself is the upvalue, so the closure keeps it alive.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, &LuaBinding<T>::ScriptFunctionForwarder, 2);
    lua_rawset(L, classTable);
    return 0;
}

template <class T>
int LuaBinding<T>::ScriptFunctionForwarder(lua_State* L) {
    T* self = CheckAt(L, 1, lua_upvalueindex(2));
    lua_remove(L, 1);
    LuaScript* script = ScriptOf(self);
    if (!script) return 0;
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    lua_State* thread = script->GetThread();
    const int arguments = lua_gettop(L);

    if (thread == L) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        lua_insert(L, 1);
        if (lua_pcall(L, arguments, LUA_MULTRET, 0) != 0) {
            lua_settop(L, 0);
            return 0;
        }
        return lua_gettop(L);
    }

    const int base = lua_gettop(thread);
    if (!lua_checkstack(thread, arguments + LUA_MINSTACK)) return 0;
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    int carried = 0;
    for (int index = 1; index <= arguments; ++index)
        if (LuaCopyValue(L, index, thread) != LuaCopyResult::kLeftOut) ++carried;
    if (lua_pcall(thread, carried, LUA_MULTRET, 0) != 0) {
        lua_settop(thread, base);
        return 0;
    }
    const int top = lua_gettop(thread);
    lua_settop(L, 0);
    if (!lua_checkstack(L, top - base + LUA_MINSTACK)) {
        lua_settop(thread, base);
        return 0;
    }
    int pushed = 0;
    for (int index = base + 1; index <= top; ++index)
        if (LuaCopyValue(thread, index, L) != LuaCopyResult::kLeftOut) ++pushed;
    lua_settop(thread, base);
    return pushed;
}
