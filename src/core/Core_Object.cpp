#include "Core_Object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "Core_File.h"

namespace Core {

LuaScript* Object::GetScriptEngine() { return nullptr; }

namespace {

using PusherKey = std::pair<std::type_index, std::type_index>;   // (root, class)

// Entered before main runs and only read afterwards.
std::map<PusherKey, ScriptPusher>& EnteredPushers() {
    static std::map<PusherKey, ScriptPusher> pushers;
    return pushers;
}

// Classes without a binding of their own, each with the pusher of the nearest class it derives
// from that has one (null for none), found once per class.
struct InheritedPushers {
    std::mutex lock;
    std::map<PusherKey, const ScriptPusher*> found;
};

InheritedPushers& Inherited() {
    static InheritedPushers inherited;
    return inherited;
}

// Of the classes with a pusher that `object` derives from, the one derived from the most others:
// along a chain of single inheritance, the nearest. The root's own pusher serves objects of exactly
// the root class, so a class that no other binding reaches stays without a value.
const ScriptPusher* NearestPusher(const std::type_index& root, void* object) {
    std::vector<const ScriptPusher*> bases;
    for (const auto& entry : EnteredPushers())
        if (entry.first.first == root && entry.first.second != root && entry.second.holds(object))
            bases.push_back(&entry.second);
    const ScriptPusher* nearest = nullptr;
    std::size_t nearestDepth = 0;
    for (const ScriptPusher* candidate : bases) {
        std::size_t depth = 0;
        for (const ScriptPusher* other : bases)
            if (other != candidate && other->catchesPointer(candidate->throwPointer)) ++depth;
        if (!nearest || depth > nearestDepth) {
            nearest = candidate;
            nearestDepth = depth;
        }
    }
    return nearest;
}

}  // namespace

void EnterScriptPusher(const std::type_info& root, const std::type_info& type, const ScriptPusher& pusher) {
    EnteredPushers()[PusherKey(root, type)] = pusher;
}

const ScriptPusher* FindScriptPusher(const std::type_info& root, const std::type_info& type, void* object) {
    const PusherKey key(root, type);
    const auto entered = EnteredPushers().find(key);
    if (entered != EnteredPushers().end()) return &entered->second;
    InheritedPushers& inherited = Inherited();
    std::lock_guard<std::mutex> hold(inherited.lock);
    const auto known = inherited.found.find(key);
    if (known != inherited.found.end()) return known->second;
    const ScriptPusher* nearest = NearestPusher(key.first, object);
    inherited.found.emplace(key, nearest);
    return nearest;
}

int PushNoScriptValue(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

int Object::PushToLua(lua_State* L) { return PushScriptValue(L, this); }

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
