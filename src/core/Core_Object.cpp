#include "Core_Object.h"

#include <cstring>
#include <map>
#include <typeindex>

#include <lua.hpp>

#include "Core_File.h"

namespace Core {

LuaScript* Object::GetScriptEngine() { return nullptr; }

namespace {

std::map<std::type_index, ScriptPusher>& ScriptPushers() {
    static std::map<std::type_index, ScriptPusher> pushers;
    return pushers;
}

}  // namespace

void SetScriptPusher(const std::type_info& type, ScriptPusher pusher) { ScriptPushers()[std::type_index(type)] = pusher; }

ScriptPusher FindScriptPusher(const std::type_info& type) {
    const auto found = ScriptPushers().find(std::type_index(type));
    return found == ScriptPushers().end() ? nullptr : found->second;
}

int Object::PushToLua(lua_State* L) {
    if (ScriptPusher pusher = FindScriptPusher(typeid(*this))) return pusher(L, this);
    lua_pushnil(L);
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
