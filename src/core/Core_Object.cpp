#include "Core_Object.h"

#include <cstring>

#include <lua.hpp>

#include "Core_File.h"

namespace Core {

LuaScript* Object::GetScriptEngine() { return nullptr; }

int Object::PushToLua(lua_State* L) { return PushAsUserdata(L, "Object"); }

int Object::PushAsUserdata(lua_State* L, const char* scriptName) {
    auto* slot = static_cast<Object**>(lua_newuserdata(L, sizeof(Object*)));
    *slot = this;
    luaL_getmetatable(L, scriptName);
    lua_setmetatable(L, -2);
    return 1;
}

Object::~Object() = default;

Object* Object::Clone() const { return TAV_NEW Object(*this); }

void Object::Save(File&) {}

void Object::Load(File&) {}

const char* Object::GetClassName() const { return "Object"; }

std::size_t Object::GetSize() const { return sizeof(Object); }

Object* Object::Create() { return TAV_NEW Object(); }

std::int32_t Object::ReleaseRef() {
    const std::int32_t left = --refCount_;
    if (left == 0) delete this;
    return left;
}

static const ClassRegistrar s_objectRegistrar("Object", &Object::Create);

bool ClassNameLess::operator()(const char* a, const char* b) const {
    // strcmp compares as unsigned char, which is the order the registry keeps.
    return std::strcmp(a, b) < 0;
}

ClassRegistrar::ClassRegistrar(const char* name, CreateFunction create) : name_(name), create_(create) {
    ClassRegistry::Get().Register(*this);
}

ClassRegistry& ClassRegistry::Get() {
    // Static registrars in any order of initialisation reach a registry that exists; it is never
    // destroyed, so late lookups during exit still work.
    static ClassRegistry* registry = new ClassRegistry();
    return *registry;
}

bool ClassRegistry::Register(const ClassRegistrar& registrar) {
    if (!registrar.GetName() || !registrar.GetCreateFunction()) return false;
    return classes_.emplace(registrar.GetName(), registrar).second;
}

const ClassRegistrar* ClassRegistry::Find(const char* name) const {
    if (!name) return nullptr;
    const auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

Object* CreateObjectByName(const char* name) {
    const ClassRegistrar* registrar = ClassRegistry::Get().Find(name);
    return registrar ? registrar->GetCreateFunction()() : nullptr;
}

}  // namespace Core
