#pragma once
// The reference-counted base of engine objects and the class registry that creates them by name.
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <typeinfo>

#include "Core_Memory.h"

struct lua_State;
class LuaScript;

namespace Core {

class File;

class Base {};

class Object : public Base {
public:
    Object() = default;
    // A copy never takes the count of its source.
    Object(const Object&) : Base(), refCount_(0) {}
    explicit Object(lua_State*) {}
    Object& operator=(const Object&) { return *this; }

    virtual LuaScript* GetScriptEngine();
    // The root of the classes whose objects reach scripts through the pushers entered below.
    using ScriptRoot = Object;

    // Pushes this object's script value: the value of its own class's binding, or else of the
    // nearest class it derives from that has one; nil when none has. A class overrides this only
    // where its script class is not fixed by its C++ class.
    virtual int PushToLua(lua_State* L);
    virtual ~Object();
    virtual Object* Clone() const;
    virtual void Save(File& file);
    virtual void Load(File& file);
    virtual const char* GetClassName() const;
    virtual std::size_t GetSize() const;

    static Object* Create();

    void AddRef() { ++refCount_; }
    // Drops one reference and deletes the object when it was the last. Returns the count left.
    std::int32_t ReleaseRef();
    std::int32_t GetRefCount() const { return refCount_; }

    // Engine objects live in the small-object pool.
    static void* operator new(std::size_t size) { return PoolAlloc(size); }
    static void* operator new(std::size_t size, const char* file, int line) { return DebugNew(size, file, line); }
    static void operator delete(void* block, std::size_t size) { PoolFree(block, size); }
    static void operator delete(void* block, const char* file, int line) { DebugDelete(block, file, line); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

private:
    friend class File;   // holds what it reads for the length of one read without owning it
    std::int32_t refCount_ = 0;
};

// A counted reference. Releasing clears the held pointer, so a second release does nothing.
template <class T = Object>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { Acquire(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { Acquire(); }
    template <class U>
    RefPtr(const RefPtr<U>& other) : object_(other.Get()) { Acquire(); }
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~RefPtr() { Release(); }

    RefPtr& operator=(const RefPtr& other) { return Assign(other.object_); }
    RefPtr& operator=(T* object) { return Assign(object); }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            Release();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }

    void Release() {
        T* held = object_;
        object_ = nullptr;
        if (held) held->ReleaseRef();
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator!=(const RefPtr& other) const { return object_ != other.object_; }

private:
    void Acquire() {
        if (object_) object_->AddRef();
    }
    // The new object gains its reference before the old one loses its own, so assigning an object
    // that only the old one keeps alive is safe.
    RefPtr& Assign(T* object) {
        if (object == object_) return *this;
        if (object) object->AddRef();
        T* old = object_;
        object_ = object;
        if (old) old->ReleaseRef();
        return *this;
    }

    T* object_ = nullptr;
};

// Script values of polymorphic engine objects. Core knows nothing of the script layer: before
// main runs, the binding template enters one pusher for each class it binds, under the class's
// script root (the family base that names itself `ScriptRoot`, such as Object). PushScriptValue
// pushes an object with the pusher of its own class or, for a class without a binding, of the
// nearest class it derives from that has one.
struct ScriptPusher {
    int (*push)(lua_State* L, void* object);   // `object` points to the root part
    bool (*holds)(void* object);               // whether the object is of the class or derives from it
    void (*throwPointer)();                    // throws a null pointer to the class
    bool (*catchesPointer)(void (*thrower)());  // whether the thrown pointer converts to one to the class
};

template <class Root, class T>
ScriptPusher MakeScriptPusher(int (*push)(lua_State* L, void* object)) {
    return ScriptPusher{push, [](void* object) { return dynamic_cast<T*>(static_cast<Root*>(object)) != nullptr; },
                        [] { throw static_cast<T*>(nullptr); },
                        [](void (*thrower)()) {
                            try {
                                thrower();
                            } catch (T*) {
                                return true;
                            } catch (...) {
                            }
                            return false;
                        }};
}

void EnterScriptPusher(const std::type_info& root, const std::type_info& type, const ScriptPusher& pusher);
// The pusher for `object` (the root part of an object whose dynamic type is `type`); null when
// neither its class nor any class it derives from has one.
const ScriptPusher* FindScriptPusher(const std::type_info& root, const std::type_info& type, void* object);
int PushNoScriptValue(lua_State* L);

template <class Root>
int PushScriptValue(lua_State* L, Root* object) {
    if (!object) return PushNoScriptValue(L);
    const ScriptPusher* pusher = FindScriptPusher(typeid(Root), typeid(*object), object);
    return pusher ? pusher->push(L, object) : PushNoScriptValue(L);
}

using CreateFunction = Object* (*)();

class ClassRegistrar {
public:
    // Enters (name, create) into the registry unless the name is there already. `name` must live
    // as long as the process (a string literal).
    ClassRegistrar(const char* name, CreateFunction create);

    const char* GetName() const { return name_; }
    CreateFunction GetCreateFunction() const { return create_; }

private:
    const char* name_;
    CreateFunction create_;
};

// Names compare byte by byte as unsigned characters.
struct ClassNameLess {
    bool operator()(const char* a, const char* b) const;
};

class ClassRegistry {
public:
    static ClassRegistry& Get();

    // False when the name was there already; the first registration stays.
    bool Register(const ClassRegistrar& registrar);
    const ClassRegistrar* Find(const char* name) const;
    std::size_t Size() const { return classes_.size(); }

private:
    ClassRegistry() = default;
    std::map<const char*, ClassRegistrar, ClassNameLess> classes_;
};

// A new object of the registered class, or null for an unknown name (nothing is entered).
Object* CreateObjectByName(const char* name);

}  // namespace Core

// Declares the create function and class-name overrides of a registered class.
#define TAV_DECLARE_CLASS(Class)                                         \
public:                                                                  \
    static ::Core::Object* Create();                                     \
    const char* GetClassName() const override;                           \
    std::size_t GetSize() const override { return sizeof(Class); }       \
    ::Core::Object* Clone() const override;

// The link anchor of a registered class, in a module's own sources (TAVRIN_CLASS_MODULE names the
// module): an object file of a static library is linked only when something names it, so the
// module's Register<Module>Classes(), generated from the registration macros of its sources, calls
// the anchor of every class, and whoever needs the classes calls that function. Registration stays
// with the registrar, once per name whichever runs first.
#ifdef TAVRIN_CLASS_MODULE
#define TAV_CLASS_ANCHOR(Class) TAV_CLASS_ANCHOR_OF(TAVRIN_CLASS_MODULE, Class)
#define TAV_CLASS_ANCHOR_OF(module, Class) TAV_CLASS_ANCHOR_NAMED(module, Class)
#define TAV_CLASS_ANCHOR_NAMED(module, Class) \
    extern "C" void TavrinClassAnchor_##module##_##Class() {}
#else
#define TAV_CLASS_ANCHOR(Class)
#endif

// The registrar that makes a class creatable by `name`, with its link anchor. Outside unnamed
// namespaces: the anchor must be seen by the module's registration function.
#define TAV_REGISTER_CLASS(Class, name, create)                          \
    static const ::Core::ClassRegistrar s_registrar_##Class(name, create); \
    TAV_CLASS_ANCHOR(Class)

// Defines them, with the registrar that makes the class creatable by `name`.
#define TAV_IMPLEMENT_CLASS(Class, name)                                                      \
    ::Core::Object* Class::Create() { return TAV_NEW Class(); }                               \
    const char* Class::GetClassName() const { return name; }                                  \
    ::Core::Object* Class::Clone() const { return TAV_NEW Class(*this); }                     \
    TAV_REGISTER_CLASS(Class, name, &Class::Create)
