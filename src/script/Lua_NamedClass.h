#pragma once
// A script class whose identity is an object of its own rather than a C++ type, so that one C++
// class can serve several script classes: each has its own name, class table, metatable and
// values, and a value of one is refused by the others exactly as LuaBinding refuses a value of
// another class. Its table is built on a bound class's table (LuaTableBase), with no methods,
// metamethods or properties of its own, and its objects have no script of their own (unknown
// names read as nil, assignments to an object are dropped).
//
// Objects are Core::Object classes; those that derive from Core::WeakTarget are tracked, the
// others counted, as LuaBinding holds them. A named class lives for the whole process.
#include <mutex>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"
#include "script/Lua_Binding.h"

// What a named class is made from. `object` arguments are the C++ class's own pointers (the
// pointer Push was given), never a base's.
struct LuaNamedClassParts {
    LuaTableBase tableBase;
    // Makes an object from a script's constructor arguments (stack index 1 on); null answers nil.
    void* (*construct)(lua_State* L);
    Core::Object* (*asObject)(void* object);
    // Tracked classes: the object's weak target. Null for counted classes.
    Core::WeakTarget* (*asTarget)(void* object);
    // A copy of the object, for a value that owns its object and is carried into another Lua
    // universe; null when the class is not copied (the other universe then shares the object).
    void* (*copy)(const void* object);
    bool ownsNew;             // a tracked object made by a script's `new` belongs to its value
    bool newNeedsFirstValue;  // `new` with nothing on the stack raises (see kLuaNewNeedsFirstValue)
};

class LuaNamedClass {
public:
    LuaNamedClass(const char* name, const LuaNamedClassParts& parts);
    LuaNamedClass(const LuaNamedClass&) = delete;
    LuaNamedClass& operator=(const LuaNamedClass&) = delete;

    const char* Name() const { return name_; }
    // The class's script methods in table order; composed on first use.
    const LuaMethodTable& Table() const;
    // Builds the class table and the metatable in `L`; the stack is left as it was.
    void Register(lua_State* L) const;
    // Pushes the script value of `object`; nil for null.
    int Push(lua_State* L, void* object) const;
    // The object at `index`, or null unless it is a live value of exactly this class.
    void* To(lua_State* L, int index) const;

private:
    static int Thunk(lua_State* L);
    static int NewIndex(lua_State* L);
    static int ToString(lua_State* L);
    static int New(lua_State* L);
    static int RegisterFunction(lua_State* L);
    static int ScriptFunctionForwarder(lua_State* L);
    static int PushInto(lua_State* from, int index, lua_State* to);
    static void ReleaseBlock(LuaValueBlock* block);

    int Wrap(lua_State* L, void* object, bool fresh, bool own) const;
    void* CheckReceiver(lua_State* L) const;

    const char* name_;
    LuaNamedClassParts parts_;
    LuaValueClass valueClass_;
    LuaClassInfo info_;
    mutable std::once_flag composed_;
    mutable LuaMethodTable table_;
};
