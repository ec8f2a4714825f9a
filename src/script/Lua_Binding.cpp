/*
 * Does the part of the script binding that is the same for every class, so the templates only
 * supply types and function pointers. Method tables are composed first, then LuaRegisterClass
 * turns one into a class table and metatable in a Lua state. Values start as empty blocks, are
 * recognised by their class tag, and give their claims back through LuaCollectValue. Two
 * process-wide collections back this: the entered value classes, which decide whether a block's
 * tag may be followed, and the registered classes. The last functions carry reads, writes and
 * calls to an object's own script, copying values when that script runs on another Lua thread.
 */
#include "script/Lua_Binding.h"

#include <cstring>
#include <unordered_set>

namespace {

bool IsRegisteredClassName(const char* name);

// The argument number the script wrote: the binding removed the object, so a colon call's first
// argument sits at index 1 and a dot call's, which counts the object, at 2. A constructor called
// by its class's name (`GravityForce(v, 5)`) had its class table removed, which the script never
// wrote: its first argument sits at index 1 too.
int ShownArgument(lua_State* L, int index, const char** function) {
    int shown = index + 1;
    *function = "?";
    lua_Debug frame;
    // Level 0 is the running host function; Lua takes its name from the calling instruction, so a
    // call without a usable name keeps "?" and index + 1.
    if (lua_getstack(L, 0, &frame) && lua_getinfo(L, "n", &frame)) {
        if (frame.namewhat && std::strcmp(frame.namewhat, "method") == 0) shown = index;
        if (frame.name && IsRegisteredClassName(frame.name)) shown = index;
        if (frame.name) *function = frame.name;
    }
    return shown;
}

// A local static exists from its first use, so the set does not depend on the initialisation order
// of other files.
std::unordered_set<const LuaValueClass*>& ValueClasses() {
    static std::unordered_set<const LuaValueClass*> classes;
    return classes;
}

bool Listed(const char* const* names, const char* name) {
    for (; *names; ++names)
        if (std::strcmp(*names, name) == 0) return true;
    return false;
}

// An inherited entry: the base's entry run on the object seen as the base.
int CallInherited(const LuaMethodEntry& entry, void* self, lua_State* L) {
    // The target may itself be an inherited entry, so a chain of bases unwinds one conversion at a
    // time; `self` has to be converted at each step because a base can lie at another address.
    const auto* inherited = static_cast<const LuaMethodEntry*>(entry.target);
    return inherited->call(*inherited, entry.toBase(self), L);
}

// Closes `function` over the `upvalues` values on the stack, and over `identity` after them when
// there is one.
void PushHost(lua_State* L, lua_CFunction function, int upvalues, const void* identity) {
    // Going last keeps the host function's own upvalue numbers the same with or without an
    // identity: after two upvalues it becomes number 3.
    if (identity) {
        lua_pushlightuserdata(L, const_cast<void*>(identity));
        ++upvalues;
    }
    lua_pushcclosure(L, function, upvalues);
}

}  // namespace

bool LuaTableKeeps(const LuaTableBase& base, const char* name) {
    if (base.offered && !Listed(base.offered, name)) return false;
    return !(base.leftOut && Listed(base.leftOut, name));
}

LuaMethodTable LuaInheritedEntries(const LuaTableBase& base) {
    LuaMethodTable entries;
    if (!base.table) return entries;
    const LuaMethodTable& inherited = base.table();
    entries.reserve(inherited.size());
    // Each new entry keeps the address of the base's entry, so the base table must stay alive and
    // must not grow or move afterwards.
    for (const LuaMethodEntry& entry : inherited)
        if (LuaTableKeeps(base, entry.name)) entries.push_back(LuaMethodEntry{entry.name, &CallInherited, &entry, base.toBase});
    return entries;
}

void LuaAddOwnEntry(LuaMethodTable& entries, std::size_t inherited, const LuaMethodEntry& own) {
    // Only the inherited part is searched. With 5 inherited entries, an own entry matching number
    // 3 replaces it in place; two own entries of one new name are both appended.
    for (std::size_t i = 0; i < inherited; ++i) {
        if (std::strcmp(entries[i].name, own.name) == 0) {
            entries[i] = own;
            return;
        }
    }
    entries.push_back(own);
}

LuaValueBlock* LuaNewValueBlock(lua_State* L, const LuaValueClass* valueClass, const char* className) {
    lua_checkstack(L, 2);
    auto* block = static_cast<LuaValueBlock*>(lua_newuserdata(L, sizeof(LuaValueBlock)));
    *block = LuaValueBlock{valueClass, nullptr, nullptr, false};
    luaL_getmetatable(L, className);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_setmetatable(L, -2);
    return block;
}

LuaValueBlock* LuaBlockOf(lua_State* L, int index, const LuaValueClass* valueClass) {
    // The size is compared before the block is read, because a smaller foreign userdata would be
    // read past its end.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(LuaValueBlock)) return nullptr;
    auto* block = static_cast<LuaValueBlock*>(lua_touserdata(L, index));
    return block->valueClass == valueClass ? block : nullptr;
}

void* LuaCheckReceiver(lua_State* L, const LuaValueClass* valueClass, const char* className) {
    if (const LuaValueBlock* block = LuaBlockOf(L, 1, valueClass)) {
        if (void* object = LuaLiveObject(block)) return object;
        // This call raises and does not return, so the type error below is reached only by
        // something that is not a value of this class.
        LuaArgGoneError(L, 1, className, true);
    }
    luaL_typerror(L, 1, className);
    return nullptr;
}

LuaHeldClaims LuaTakeClaims(LuaValueBlock* block) {
    // The live object is looked up while the anchor is still in the block. For an object that is
    // gone, `object` is null but the anchor is still handed out, so its reference can be released.
    const LuaHeldClaims held{LuaLiveObject(block), block->anchor, block->owned};
    block->object = nullptr;
    block->anchor = nullptr;
    block->owned = false;
    return held;
}

void LuaEnterValueClass(const LuaValueClass* valueClass) { ValueClasses().insert(valueClass); }

int LuaCollectValue(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(LuaValueBlock)) return 0;
    auto* block = static_cast<LuaValueBlock*>(lua_touserdata(L, 1));
    // The tag is only compared as a pointer here; it is followed on the next line once it is known
    // to be an entered class.
    if (ValueClasses().count(block->valueClass) == 0) return 0;
    block->valueClass->release(block);
    return 0;
}

LuaEngineValue LuaToEngineObject(lua_State* L, int index, Core::Object** object, const char** className) {
    *object = nullptr;
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(LuaValueBlock)) return LuaEngineValue::kNone;
    const auto* block = static_cast<const LuaValueBlock*>(lua_touserdata(L, index));
    // Only a value made by the binding carries an entered class; a script cannot forge one.
    if (ValueClasses().count(block->valueClass) == 0 || !block->object) return LuaEngineValue::kNone;
    // Set before the liveness test, so a kGone answer can name the class.
    if (className) *className = *block->valueClass->className;
    if (block->anchor && !block->anchor->IsAlive()) return LuaEngineValue::kGone;
    *object = block->valueClass->asObject(block->object);
    return *object ? LuaEngineValue::kLive : LuaEngineValue::kNone;
}

int LuaArgGoneError(lua_State* L, int index, const char* className, bool receiver) {
    // luaL_argerror does its own adjustment for colon calls, which fits a receiver still at index
    // 1; arguments whose object was removed need ShownArgument instead.
    if (receiver) return luaL_argerror(L, index, lua_pushfstring(L, "the %s no longer exists", className));
    const char* function = nullptr;
    const int shown = ShownArgument(L, index, &function);
    return luaL_error(L, "bad argument #%d to '%s' (the %s no longer exists)", shown, function, className);
}

int LuaArgTypeError(lua_State* L, int index, const char* expected) {
    const char* function = nullptr;
    const int shown = ShownArgument(L, index, &function);
    return luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", shown, function, expected,
                      luaL_typename(L, index));
}

namespace {

std::vector<LuaRegisteredClass>& RegisteredClasses() {
    static std::vector<LuaRegisteredClass> classes;
    return classes;
}

bool IsRegisteredClassName(const char* name) {
    for (const LuaRegisteredClass& known : RegisteredClasses())
        if (std::strcmp(known.className, name) == 0) return true;
    return false;
}

void EnterRegisteredClass(const LuaClassParts& parts) {
    std::vector<LuaRegisteredClass>& classes = RegisteredClasses();
    // The first registration of a name wins, so registering the class again, for instance in a
    // second Lua state, adds nothing. The list keeps the pointers it is given, so the tables must
    // outlive it.
    for (const LuaRegisteredClass& known : classes)
        if (std::strcmp(known.className, parts.className) == 0) return;
    classes.push_back({parts.className, parts.methods, parts.properties});
}

}  // namespace

const std::vector<LuaRegisteredClass>& LuaRegisteredClasses() { return RegisteredClasses(); }

void LuaRegisterClass(lua_State* L, const LuaClassParts& parts) {
    EnterRegisteredClass(parts);
    const char* className = parts.className;
    lua_checkstack(L, 100);
    // All positions are absolute from here: with 3 values already on the stack, the class table is
    // at 4 and the metatable at 5, whatever is pushed above them.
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

    // Entered before the fixed metamethods, so "__newindex", "__tostring" and "__gc" set below
    // replace a class's own; its "__index" stays unless the host's takes over.
    if (parts.enterMetamethods) parts.enterMetamethods(L, metatable);
    for (const PropertyRecord* record = parts.properties; record->name; ++record) {
        // The records sit in the metatable under their field names; the host's Index looks there
        // first, so a field hides a method of the same name.
        lua_pushlightuserdata(L, const_cast<PropertyRecord*>(record));
        lua_setfield(L, metatable, record->name);
    }
    if (parts.indexThroughHost) {
        lua_pushstring(L, "__index");
        // The order matters: Index reads the metatable as upvalue 1 and the class table as upvalue
        // 2.
        lua_pushvalue(L, metatable);
        lua_pushvalue(L, classTable);
        PushHost(L, parts.index, 2, parts.identity);
        lua_rawset(L, metatable);
    }

    lua_pushstring(L, "__newindex");
    // A separate table holding just the fields becomes upvalue 1 of NewIndex, which finds the
    // setter's record in it.
    lua_newtable(L);
    for (const PropertyRecord* record = parts.properties; record->name; ++record) {
        lua_pushlightuserdata(L, const_cast<PropertyRecord*>(record));
        lua_setfield(L, -2, record->name);
    }
    PushHost(L, parts.newIndex, 1, parts.identity);
    lua_rawset(L, metatable);

    PushHost(L, parts.toString, 0, parts.identity);
    lua_setfield(L, metatable, "__tostring");
    // LuaCollectValue ignores blocks of classes not entered, so without this the claims of
    // collected values would never be given back.
    LuaEnterValueClass(parts.valueClass);
    lua_pushcfunction(L, parts.collect);
    lua_setfield(L, metatable, "__gc");

    // Calling the class table constructs, like its `new` in the colon form.
    // One function value serves both, so `T.new` and the call are the same function.
    lua_newtable(L);
    PushHost(L, parts.construct, 0, parts.identity);
    lua_pushvalue(L, -1);
    lua_setfield(L, classTable, "new");
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, classTable);

    // Runs after "new" is set, so a method of that name would replace it in the class table while
    // "__call" still constructs. Each closure holds its entry's address, so the method table must
    // not change later.
    for (const LuaMethodEntry& entry : *parts.methods) {
        lua_pushlightuserdata(L, const_cast<LuaMethodEntry*>(&entry));
        PushHost(L, parts.thunk, 1, parts.identity);
        lua_setfield(L, classTable, entry.name);
    }
    // The null fills upvalue 1, since RegisterFunction reads the metatable from upvalue 2 and
    // reaches the class table through its "__metatable" field.
    lua_pushlightuserdata(L, nullptr);
    lua_pushvalue(L, metatable);
    PushHost(L, parts.registerFunction, 2, parts.identity);
    lua_setfield(L, classTable, "RegisterFunction");

    LuaRegisterEngineClass(L, metatable, parts.info);
    lua_settop(L, base);
}

int LuaIndexScript(lua_State* L, LuaScript* script) {
    // No results reads as nil in the script.
    if (!script) return 0;
    const char* key = luaL_checkstring(L, 2);
    lua_State* thread = script->GetThread();
    if (thread == L) {
        lua_getfield(L, LUA_GLOBALSINDEX, key);
        return 1;
    }
    lua_checkstack(thread, LUA_MINSTACK);
    lua_getfield(thread, LUA_GLOBALSINDEX, key);
    // A nil global skips the copier and answers no results, which the script also sees as nil.
    const LuaCopyResult copied = lua_isnil(thread, -1) ? LuaCopyResult::kLeftOut : LuaCopyValue(thread, -1, L);
    lua_pop(thread, 1);
    return copied == LuaCopyResult::kLeftOut ? 0 : 1;
}

int LuaNewIndexScript(lua_State* L, LuaScript* script) {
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
        // The copier left a nil in place of the value; it is popped rather than assigned, while
        // kLeftOut has pushed nothing to pop.
        lua_pop(thread, 1);
        break;
    case LuaCopyResult::kLeftOut:
        break;
    }
    return 0;
}

int LuaForwardToScript(lua_State* L, LuaScript* script) {
    if (!script) return 0;
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    lua_State* thread = script->GetThread();
    const int arguments = lua_gettop(L);

    // An error inside the forwarded function is the script's fault, not the caller's: it is
    // reported and the call answers nothing.
    if (thread == L) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        // Moves the function below its arguments, as lua_pcall expects: a, b, f becomes f, a, b.
        lua_insert(L, 1);
        if (lua_pcall(L, arguments, LUA_MULTRET, 0) != 0) {
            ReportScriptError(name, lua_tostring(L, -1));
            lua_settop(L, 0);
            return 0;
        }
        // The call consumed the function and its arguments, so whatever is on the stack is a
        // result.
        return lua_gettop(L);
    }

    // The other thread may already hold values of its own; everything above this mark belongs to
    // this call and is dropped on each way out.
    const int base = lua_gettop(thread);
    if (!lua_checkstack(thread, arguments + LUA_MINSTACK)) return 0;
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    int carried = 0;
    // An argument left out is not replaced by nil, so later ones move up: if the second of three
    // is left out, the function receives two and the third arrives as its second.
    for (int index = 1; index <= arguments; ++index)
        if (LuaCopyValue(L, index, thread) != LuaCopyResult::kLeftOut) ++carried;
    if (lua_pcall(thread, carried, LUA_MULTRET, 0) != 0) {
        // Reported before the stack is cut back, because the message is only sure to stay valid
        // while it is on the stack.
        ReportScriptError(name, lua_tostring(thread, -1));
        lua_settop(thread, base);
        return 0;
    }
    const int top = lua_gettop(thread);
    // The arguments are copied and used by now; clearing them leaves only the results on this
    // stack.
    lua_settop(L, 0);
    if (!lua_checkstack(L, top - base + LUA_MINSTACK)) {
        lua_settop(thread, base);
        return 0;
    }
    int pushed = 0;
    // With a base of 4 and a top of 7, the results at 5, 6 and 7 are copied in order, and `pushed`
    // counts those that arrived.
    for (int index = base + 1; index <= top; ++index)
        if (LuaCopyValue(thread, index, L) != LuaCopyResult::kLeftOut) ++pushed;
    lua_settop(thread, base);
    return pushed;
}
