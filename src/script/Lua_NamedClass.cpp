#include "script/Lua_NamedClass.h"

namespace {

// The class a host function was made for: the upvalue after its own `own` upvalues.
const LuaNamedClass& ClassOf(lua_State* L, int own) {
    return *static_cast<const LuaNamedClass*>(lua_touserdata(L, lua_upvalueindex(own + 1)));
}

LuaScript* ScriptOf(Core::Object* object) {
    LuaScript* script = object ? object->GetScriptEngine() : nullptr;
    return (script && script->GetThread()) ? script : nullptr;
}

}  // namespace

LuaNamedClass::LuaNamedClass(const char* name, const LuaNamedClassParts& parts)
    : name_(name),
      parts_(parts),
      valueClass_{&LuaNamedClass::ReleaseBlock, parts.asObject, &name_, this},
      info_{name, &LuaNamedClass::PushInto} {}

const LuaMethodTable& LuaNamedClass::Table() const {
    std::call_once(composed_, [this] { table_ = LuaInheritedEntries(parts_.tableBase); });
    return table_;
}

void LuaNamedClass::Register(lua_State* L) const {
    static const PropertyRecord kNoProperties[] = {{nullptr, nullptr, nullptr, 0}};
    // Without properties or scripts of their own, names are looked up in the class table alone: no
    // host "__index", and no metamethods.
    LuaRegisterClass(L, LuaClassParts{name_, &Table(), kNoProperties, false, nullptr,
                                      &LuaNamedClass::Thunk, nullptr, &LuaNamedClass::NewIndex,
                                      &LuaNamedClass::ToString, &LuaCollectValue, &LuaNamedClass::New,
                                      &LuaNamedClass::RegisterFunction, &valueClass_, &info_, this});
}

int LuaNamedClass::Push(lua_State* L, void* object) const {
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    return Wrap(L, object, false, false);
}

int LuaNamedClass::Wrap(lua_State* L, void* object, bool fresh, bool own) const {
    // Lua errors unwind as C++ exceptions here: the guard frees a fresh object if a push fails.
    struct FreshGuard {
        Core::Object* object;
        ~FreshGuard() {
            if (object && object->GetRefCount() == 0) delete object;
        }
    } guard{fresh ? parts_.asObject(object) : nullptr};
    LuaValueBlock* block = LuaNewValueBlock(L, &valueClass_, name_);
    if (!block) return 1;
    // Nothing below raises: the claims are taken once the value is complete.
    if (parts_.asTarget) {
        Core::WeakAnchor* anchor = parts_.asTarget(object)->GetWeakAnchor();
        anchor->AddRef();
        block->anchor = anchor;
        block->owned = own;
        if (own) parts_.asObject(object)->AddRef();
    } else {
        parts_.asObject(object)->AddRef();
    }
    block->object = object;
    guard.object = nullptr;
    return 1;
}

void* LuaNamedClass::To(lua_State* L, int index) const {
    const LuaValueBlock* block = LuaBlockOf(L, index, &valueClass_);
    return block ? LuaLiveObject(block) : nullptr;
}

void* LuaNamedClass::CheckReceiver(lua_State* L) const { return LuaCheckReceiver(L, &valueClass_, name_); }

int LuaNamedClass::Thunk(lua_State* L) {
    void* self = ClassOf(L, 1).CheckReceiver(L);
    lua_remove(L, 1);
    const auto* entry = static_cast<const LuaMethodEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
    return entry->call(*entry, self, L);
}

int LuaNamedClass::NewIndex(lua_State* L) {
    const LuaNamedClass& named = ClassOf(L, 1);
    return LuaNewIndexScript(L, ScriptOf(named.parts_.asObject(named.CheckReceiver(L))));
}

int LuaNamedClass::ToString(lua_State* L) {
    lua_pushstring(L, ClassOf(L, 0).name_);
    return 1;
}

int LuaNamedClass::New(lua_State* L) {
    const LuaNamedClass& named = ClassOf(L, 0);
    // The class table (or, in the colon form on an object, that object) stands first.
    if (lua_gettop(L) > 0) {
        lua_remove(L, 1);
    } else if (named.parts_.newNeedsFirstValue) {
        return luaL_error(L, "%s.new called with nothing: use %s(...) or %s:new(...)", named.name_, named.name_,
                          named.name_);
    }
    void* object = named.parts_.construct(L);
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    return named.Wrap(L, object, true, !named.parts_.asTarget || named.parts_.ownsNew);
}

int LuaNamedClass::RegisterFunction(lua_State* L) {
    const LuaNamedClass& named = ClassOf(L, 2);
    if (lua_gettop(L) < 2) return 0;
    named.CheckReceiver(L);
    luaL_checkstring(L, 2);   // a number becomes its string in place
    lua_getfield(L, lua_upvalueindex(2), "__metatable");
    const int classTable = lua_gettop(L);
    lua_pushvalue(L, 2);
    // The name itself is the first upvalue, so the closure keeps it alive.
    lua_pushvalue(L, 2);
    lua_pushlightuserdata(L, const_cast<LuaNamedClass*>(&named));
    lua_pushcclosure(L, &LuaNamedClass::ScriptFunctionForwarder, 2);
    lua_rawset(L, classTable);
    return 0;
}

int LuaNamedClass::ScriptFunctionForwarder(lua_State* L) {
    const LuaNamedClass& named = ClassOf(L, 1);
    void* self = named.CheckReceiver(L);
    lua_remove(L, 1);
    return LuaForwardToScript(L, ScriptOf(named.parts_.asObject(self)));
}

int LuaNamedClass::PushInto(lua_State* from, int index, lua_State* to) {
    // The metatable says a named class, but a script may have moved it (through the debug
    // library) onto another value: only a live value of a named class is carried.
    Core::Object* live = nullptr;
    const auto* block = static_cast<const LuaValueBlock*>(lua_touserdata(from, index));
    const LuaNamedClass* named = nullptr;
    if (LuaToEngineObject(from, index, &live) == LuaEngineValue::kLive)
        named = static_cast<const LuaNamedClass*>(block->valueClass->named);
    void* object = named ? named->To(from, index) : nullptr;
    if (!object) {
        lua_pushnil(to);
        return 1;
    }
    // A tracked object that its value owns stays with that value; the other state gets a copy.
    if (block->owned && named->parts_.copy) return named->Wrap(to, named->parts_.copy(object), true, true);
    return named->Push(to, object);
}

void LuaNamedClass::ReleaseBlock(LuaValueBlock* block) {
    const LuaHeldClaims held = LuaTakeClaims(block);
    Core::Object* object = held.object ? block->valueClass->asObject(held.object) : nullptr;
    if (object && (!held.anchor || held.owned)) object->ReleaseRef();
    if (held.anchor) held.anchor->Release();
}
