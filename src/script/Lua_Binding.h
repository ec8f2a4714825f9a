#pragma once
// LuaBinding<T> makes class T visible to scripts: a global class table named after the class
// (className, new, the script methods, RegisterFunction) and a registry metatable of the same name
// that every script value of a T carries.
//
// Push is the one way an engine object becomes a script value. What the value holds depends on
// how the object's owner keeps it, and is decided by T once:
// - tracked (T derives from Core::WeakTarget: objects a container destroys on its own schedule,
//   such as layer slots, an engine's layers, a level's game objects): the value holds the
//   object's weak anchor and asks it before every use; a value whose object is gone raises a Lua
//   error naming the class;
// - counted (otherwise, T derives from Core::Object): the value holds a reference, taken on push
//   and given back when Lua collects the value, so the object lives while a script holds it;
// - copied (any other class: plain values such as the shapes and rectangles): the value owns a
//   copy of its own, so it never points into another object's storage; except that a part of a
//   tracked object that lives exactly as long as it (a static's circle) may be pushed as a value
//   referring to it, checked against its owner like a tracked value.
// A tracked object that a script makes with `new` belongs to its value when kLuaOwnsNew<T> says
// so (the value deletes it when collected, unless it is gone already).
//
// Every entry point checks its receiver: a full userdata of the value's exact size whose class tag
// is this class (so nil, a number, a table, another class's object or a foreign userdata given
// this class's metatable is refused) and whose object still exists.
//
// Each instance needs, defined in one .cpp: className, methods, and (only when the class has any)
// metamethods, properties and the tableBase its script table is built on. Classes that are not created with `new T(L)` specialise LuaConstruct.
// Declare those specialisations, and `extern template class LuaBinding<T>;`, in a header next to
// the explicit instantiation, so that every user sees them (Lua_Shapes2D.h shows the form).
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"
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

// Adapts a script function of a base class's face, `int Function(Base& self, lua_State*)`, to a
// record of a derived class's table.
template <class T, class Base, int (*Function)(Base&, lua_State*)>
int LuaBaseFunction(T& self, lua_State* L) {
    return Function(self, L);
}

// One method of a class's script table as it is composed when the class is first registered: a
// record of the class's own, or one it inherits from the table of the class it derives its table
// from. `call` runs it on `self`, an object of the table's class whose exact class the caller has
// checked; an inherited entry converts `self` to the base class and runs the base's entry.
struct LuaMethodEntry {
    const char* name;
    int (*call)(const LuaMethodEntry& entry, void* self, lua_State* L);
    const void* target;           // own: the MethodRecord<T>; inherited: the base table's entry
    void* (*toBase)(void* self);  // inherited: the table's class's object as its base's; null for own
};

using LuaMethodTable = std::vector<LuaMethodEntry>;

// What a class's table takes from the table of the class it derives from: that table's entries in
// their order, less the names left out (or only the names offered), before the class's own
// records. The name lists end with null; a null list means every name (offered) or none (left out).
struct LuaTableBase {
    const LuaMethodTable& (*table)();   // null: the class inherits no entries
    void* (*toBase)(void* self);
    const char* const* offered;
    const char* const* leftOut;
};

// Whether a table built on `base` keeps the base entry of that name.
bool LuaTableKeeps(const LuaTableBase& base, const char* name);
// The entries a table built on `base` inherits, in the base's order.
LuaMethodTable LuaInheritedEntries(const LuaTableBase& base);
// Adds a class's own entry to a table whose first `inherited` entries it inherits: in the place of
// the inherited entry of the same name, or else at the end.
void LuaAddOwnEntry(LuaMethodTable& entries, std::size_t inherited, const LuaMethodEntry& own);

template <class Derived, class Base>
void* LuaToBase(void* self) {
    return static_cast<Base*>(static_cast<Derived*>(self));
}

template <class T>
int LuaCallRecord(const LuaMethodEntry& entry, void* self, lua_State* L) {
    return static_cast<const MethodRecord<T>*>(entry.target)->function(*static_cast<T*>(self), L);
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

// How a class's script values hold their objects (see the top of this file).
enum class LuaValueScheme { kCopied, kCounted, kTracked };

template <class T>
constexpr LuaValueScheme kLuaValueScheme = std::is_base_of<Core::WeakTarget, T>::value ? LuaValueScheme::kTracked
                                           : std::is_base_of<Core::Object, T>::value  ? LuaValueScheme::kCounted
                                                                                      : LuaValueScheme::kCopied;

// Whether a tracked object made by a script's `new` belongs to its value. Objects that an engine
// operation takes over from scripts (handed to an animation, an actor, a layer) say no.
template <class T>
constexpr bool kLuaOwnsNew = true;

// Whether `new` must find a value to drop before the constructor's arguments (the class table in
// `T(...)` and `T:new(...)`, the first argument in `T.new(...)`). Classes that say so raise a Lua
// error for a call with nothing on the stack instead of constructing from no arguments.
template <class T>
constexpr bool kLuaNewNeedsFirstValue = false;

// Whether reading or writing an unknown field of an object reaches the object's own script. True
// for classes that override Core::Object::GetScriptEngine; their values then look names up through
// a host function instead of the class table alone.
template <class T, class = void>
struct LuaHasObjectScript : std::false_type {};
template <class T>
struct LuaHasObjectScript<T, std::enable_if_t<std::is_base_of<Core::Object, T>::value>>
    : std::bool_constant<!std::is_same<decltype(&T::GetScriptEngine), LuaScript* (Core::Object::*)()>::value> {};

struct LuaValueBlock;

// What a value knows of its class: its identity (the tag every check compares) and how to give
// back what a value of it holds.
struct LuaValueClass {
    void (*release)(LuaValueBlock* block);
    // The value's object seen as a Core::Object; null for classes that do not derive from it.
    Core::Object* (*asObject)(void* object);
    const char* const* className;
    // The named class (Lua_NamedClass.h) the value class belongs to; null for LuaBinding's.
    const void* named;
};

// The content of every script value of an engine object.
struct LuaValueBlock {
    const LuaValueClass* valueClass;   // &LuaBinding<T>::valueClass of the value's class
    void* object;                      // the T; null when the value holds nothing
    Core::WeakAnchor* anchor;          // tracked values: the object's anchor, of which the value holds one reference
    bool owned;                        // tracked values: the value deletes the object when collected
};

// Pushes a new, empty value of `valueClass` with the metatable named `className`, and answers its
// block; null (the value pushed without a metatable) for a class not registered in `L`, whose
// value must then hold nothing, as nothing would ever give a claim back. May raise (memory).
LuaValueBlock* LuaNewValueBlock(lua_State* L, const LuaValueClass* valueClass, const char* className);

// The block of the value at `index` when it is a value of exactly `valueClass`; null otherwise.
LuaValueBlock* LuaBlockOf(lua_State* L, int index, const LuaValueClass* valueClass);
// The object a block holds; null when its tracked object, or the owner of its part, is gone.
// Tracked values and values of parts hold an anchor; the others hold their object outright.
inline void* LuaLiveObject(const LuaValueBlock* block) {
    if (block->anchor && !block->anchor->IsAlive()) return nullptr;
    return block->object;
}
// The receiver (stack index 1) as a value of `valueClass`: its object, or a raised error naming
// `className` for a value whose object is gone or anything that is not such a value.
void* LuaCheckReceiver(lua_State* L, const LuaValueClass* valueClass, const char* className);

// What a block held, taken out of it: the block is emptied first, so a second release (a script
// reaching "__gc" through the debug library) does nothing. `object` is null when it is gone.
struct LuaHeldClaims {
    void* object;
    Core::WeakAnchor* anchor;
    bool owned;
};
LuaHeldClaims LuaTakeClaims(LuaValueBlock* block);

// Enters a class whose values may be collected; Register does it.
void LuaEnterValueClass(const LuaValueClass* valueClass);
// The "__gc" of every class: gives back what the value holds, as its own class says, whatever
// metatable a script may have put on it since (through the debug library). Anything that is not
// a value of an entered class is left alone.
int LuaCollectValue(lua_State* L);

// What the value at a stack index is, for callers that accept objects of several classes.
enum class LuaEngineValue { kNone, kGone, kLive };
// The engine object of the value at `index` whatever its registered class: kLive with `object`
// set; kGone (with `className` set) for a value whose object no longer exists; kNone for anything
// that is not a value of an engine object, or whose class does not derive from Core::Object.
LuaEngineValue LuaToEngineObject(lua_State* L, int index, Core::Object** object, const char** className = nullptr);

// Raises the error for a receiver or argument whose object no longer exists, naming the class.
// `index` counts as LuaArgTypeError's does, unless `receiver` (the object before it was removed).
int LuaArgGoneError(lua_State* L, int index, const char* className, bool receiver);
// Raises "bad argument" for the method argument at `index` (counted after the removed object),
// numbered as the script wrote it.
int LuaArgTypeError(lua_State* L, int index, const char* expected);

// What Register builds a class's script table and metatable from: the class's data and its host
// functions. The building is the same for every class (LuaRegisterClass).
struct LuaClassParts {
    const char* className;
    const LuaMethodTable* methods;
    const PropertyRecord* properties;
    bool indexThroughHost;   // "__index" is the host's Index, not the class table itself
    void (*enterMetamethods)(lua_State* L, int metatable);
    lua_CFunction thunk;
    lua_CFunction index;
    lua_CFunction newIndex;
    lua_CFunction toString;
    lua_CFunction collect;
    lua_CFunction construct;
    lua_CFunction registerFunction;
    const LuaValueClass* valueClass;
    const LuaClassInfo* info;
    // When set, every host function's closure carries it as one more upvalue, after its own.
    const void* identity;
};
void LuaRegisterClass(lua_State* L, const LuaClassParts& parts);

// A class as scripts see it once registered: its name, its methods in table order and its fields.
struct LuaRegisteredClass {
    const char* className;
    const LuaMethodTable* methods;
    const PropertyRecord* properties;
};
// Every class registered in any Lua state so far, each once, in the order it was first registered:
// what the script reference is made from.
const std::vector<LuaRegisteredClass>& LuaRegisteredClasses();

// The parts of Index, NewIndex and ScriptFunctionForwarder past the receiver check, the same for
// every class: reading and writing the global of a name in `script` (the receiver's own script,
// null when it has none) and calling the script function a forwarder names.
int LuaIndexScript(lua_State* L, LuaScript* script);
int LuaNewIndexScript(lua_State* L, LuaScript* script);
int LuaForwardToScript(lua_State* L, LuaScript* script);

template <class T>
class LuaBinding {
public:
    static const char* const className;
    static const MethodRecord<T> methods[];
    static const MethodRecord<T> metamethods[];
    static const PropertyRecord properties[];
    // The class whose table this class's table starts from; none unless a class defines it
    // (declare that specialisation in the class's header).
    static const LuaTableBase tableBase;

    // The class's script methods in table order: what it inherits through tableBase, then its own
    // methods; an own method of an inherited name takes that entry's place. Composed on first use
    // and kept for the life of the process.
    static const LuaMethodTable& Table();
    // Runs an entry of Table() on `self`, as a script's call of it does once the receiver is checked.
    static int Call(const LuaMethodEntry& entry, T& self, lua_State* L) { return entry.call(entry, &self, L); }

    static constexpr LuaValueScheme kScheme = kLuaValueScheme<T>;
    static const LuaValueClass valueClass;

    // Builds the class table and the metatable in `L`; the stack is left as it was.
    static void Register(lua_State* L);
    // True for a class of a family pushed by dynamic type (it derives from a class that names
    // itself `ScriptRoot`, such as Core::Object): from the start of the program this binding
    // makes the values of the class's objects, and of those of classes derived from it that have
    // no binding of their own, wherever the family's PushToLua is called, registered or not.
    static const bool enteredAsPusher;

    // Pushes the script value of `object` as the class's scheme gives it; nil for null. Until
    // the class is registered in `L` the value has no metatable and holds nothing.
    static int Push(lua_State* L, T* object);
    // Pushes the value of an object that C++ has just made for a script (a copy a script method
    // returns, held by nobody yet): the value holds it as if the script's `new` had made it.
    static int PushFresh(lua_State* L, T* object) {
        if (!object) {
            lua_pushnil(L);
            return 1;
        }
        return Wrap(L, object, true, kScheme != LuaValueScheme::kTracked || kLuaOwnsNew<T>);
    }
    // Plain values only: pushes a value that refers to `part`, a piece of the tracked object
    // `owner` that lives exactly as long as it (a member, or a unique_ptr member that is assigned
    // in place, never replaced), and checks `owner` on every use. Pieces of vector storage move
    // while their owner lives: push those as copies.
    template <class U = T, std::enable_if_t<kLuaValueScheme<U> == LuaValueScheme::kCopied, int> = 0>
    static int Push(lua_State* L, T* part, Core::WeakTarget& owner) {
        if (!part) {
            lua_pushnil(L);
            return 1;
        }
        return Wrap(L, part, false, false, &owner);
    }
    // Plain values only: pushes a copy of `value`.
    template <class U = T, std::enable_if_t<kLuaValueScheme<U> == LuaValueScheme::kCopied, int> = 0>
    static int Push(lua_State* L, const T& value) {
        return Push(L, const_cast<T*>(&value));
    }

    // The object at `index`, or null unless it is a live object of exactly this class.
    static T* To(lua_State* L, int index);
    // The object of a method argument at `index`; raises a Lua error unless it is one.
    static T* Check(lua_State* L, int index);

    // The host functions Lua calls.
    static int New(lua_State* L);
    static int Thunk(lua_State* L);
    static int MetaThunk(lua_State* L);
    static int ToString(lua_State* L);
    static int Index(lua_State* L);
    static int NewIndex(lua_State* L);
    static int Collect(lua_State* L);
    static int RegisterFunction(lua_State* L);
    static int ScriptFunctionForwarder(lua_State* L);

private:
    // Wraps `object` in a new value. A `fresh` object (just made, held by no one) is freed if the
    // push raises; `own` makes a tracked value the object's owner; `owner` makes the value one
    // of a part of that object.
    static int Wrap(lua_State* L, T* object, bool fresh, bool own, Core::WeakTarget* owner = nullptr);
    static LuaValueBlock* BlockAt(lua_State* L, int index);
    static void ReleaseBlock(LuaValueBlock* block);
    static T* Live(const LuaValueBlock* block);
    static T* CheckReceiver(lua_State* L);
    static LuaScript* ScriptOf(T* object);
    static int PushInto(lua_State* from, int index, lua_State* to);
    static int PushRootPart(lua_State* L, void* root);
    static bool EnterAsPusher();
    static Core::Object* AsObject(void* object);
    static const LuaClassInfo& Info();
    static void EnterMetamethods(lua_State* L, int metatable);
};

// The object at `index` when it is a live value of any class derived from B (B itself included),
// whatever class table made it; null otherwise. For arguments that take any object of a family
// (any game object, any force), where the exact check of LuaBinding<B>::To would refuse a
// derived class's value.
template <class B>
B* LuaToDerived(lua_State* L, int index) {
    static_assert(std::is_base_of<Core::Object, B>::value, "families are Core::Object classes");
    Core::Object* object = nullptr;
    if (LuaToEngineObject(L, index, &object) != LuaEngineValue::kLive) return nullptr;
    return dynamic_cast<B*>(object);
}

// The same for a method argument that must be one: raises "bad argument" naming `expected` for
// anything else, and the gone error naming the value's class for an object that no longer exists.
template <class B>
B* LuaCheckDerived(lua_State* L, int index, const char* expected) {
    Core::Object* object = nullptr;
    const char* className = nullptr;
    switch (LuaToEngineObject(L, index, &object, &className)) {
    case LuaEngineValue::kGone:
        LuaArgGoneError(L, index, className, false);
        return nullptr;
    case LuaEngineValue::kLive:
        if (B* derived = dynamic_cast<B*>(object)) return derived;
        break;
    case LuaEngineValue::kNone:
        break;
    }
    LuaArgTypeError(L, index, expected);
    return nullptr;
}

template <class T>
const LuaValueClass LuaBinding<T>::valueClass{&LuaBinding<T>::ReleaseBlock, &LuaBinding<T>::AsObject,
                                              &LuaBinding<T>::className, nullptr};

template <class T>
Core::Object* LuaBinding<T>::AsObject(void* object) {
    if constexpr (std::is_base_of<Core::Object, T>::value) return static_cast<T*>(object);
    else {
        (void)object;
        return nullptr;
    }
}

// Empty tables unless a class defines its own (declare that specialisation in the class's header).
template <class T>
const MethodRecord<T> LuaBinding<T>::metamethods[] = {{nullptr, nullptr}};
template <class T>
const PropertyRecord LuaBinding<T>::properties[] = {{nullptr, nullptr, nullptr, 0}};
template <class T>
const LuaTableBase LuaBinding<T>::tableBase = {nullptr, nullptr, nullptr, nullptr};

// A table built on Base's: its entries less the names left out, or only the names offered.
template <class Derived, class Base>
constexpr LuaTableBase LuaInheritTable(const char* const* offered, const char* const* leftOut) {
    return LuaTableBase{&LuaBinding<Base>::Table, &LuaToBase<Derived, Base>, offered, leftOut};
}

template <class T>
const LuaMethodTable& LuaBinding<T>::Table() {
    static const LuaMethodTable table = [] {
        LuaMethodTable entries = LuaInheritedEntries(tableBase);
        const std::size_t inherited = entries.size();
        for (const MethodRecord<T>* record = methods; record->name; ++record)
            LuaAddOwnEntry(entries, inherited, LuaMethodEntry{record->name, &LuaCallRecord<T>, record, nullptr});
        return entries;
    }();
    return table;
}

template <class T>
const LuaClassInfo& LuaBinding<T>::Info() {
    static const LuaClassInfo info{className, &LuaBinding<T>::PushInto};
    return info;
}

template <class T>
void LuaBinding<T>::EnterMetamethods(lua_State* L, int metatable) {
    for (const MethodRecord<T>* record = metamethods; record->name; ++record) {
        lua_pushstring(L, record->name);
        lua_pushlightuserdata(L, const_cast<MethodRecord<T>*>(record));
        lua_pushcclosure(L, &LuaBinding<T>::MetaThunk, 1);
        lua_rawset(L, metatable);
    }
}

template <class T>
void LuaBinding<T>::Register(lua_State* L) {
    // Without properties or an object script, a name is a class table entry or nothing, so Lua
    // can look methods up in the class table itself without calling the host.
    const bool indexThroughHost = properties[0].name || LuaHasObjectScript<T>::value;
    LuaRegisterClass(L, LuaClassParts{className, &Table(), properties, indexThroughHost, &LuaBinding<T>::EnterMetamethods,
                                      &LuaBinding<T>::Thunk, &LuaBinding<T>::Index, &LuaBinding<T>::NewIndex,
                                      &LuaBinding<T>::ToString, &LuaBinding<T>::Collect, &LuaBinding<T>::New,
                                      &LuaBinding<T>::RegisterFunction, &valueClass, &Info(), nullptr});
    (void)enteredAsPusher;
}

template <class T>
int LuaBinding<T>::Wrap(lua_State* L, T* object, bool fresh, bool own, Core::WeakTarget* owner) {
    // Lua errors unwind as C++ exceptions here: the guard frees a fresh object if a push fails.
    struct FreshGuard {
        T* object;
        ~FreshGuard() {
            if (!object) return;
            if constexpr (std::is_base_of<Core::Object, T>::value) {
                if (object->GetRefCount() != 0) return;
            }
            delete object;
        }
    } guard{fresh ? object : nullptr};
    LuaValueBlock* block = LuaNewValueBlock(L, &valueClass, className);
    if (!block) return 1;
    // Nothing below raises: the claims are taken once the value is complete.
    if (owner) {
        Core::WeakAnchor* anchor = owner->GetWeakAnchor();
        anchor->AddRef();
        block->anchor = anchor;
    } else if constexpr (kScheme == LuaValueScheme::kTracked) {
        Core::WeakAnchor* anchor = static_cast<Core::WeakTarget*>(object)->GetWeakAnchor();
        anchor->AddRef();
        block->anchor = anchor;
        block->owned = own;
        if constexpr (std::is_base_of<Core::Object, T>::value) {
            if (own) object->AddRef();
        }
    } else if constexpr (kScheme == LuaValueScheme::kCounted) {
        object->AddRef();
    }
    block->object = object;
    guard.object = nullptr;
    return 1;
}

template <class T>
int LuaBinding<T>::Push(lua_State* L, T* object) {
    (void)enteredAsPusher;
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    if constexpr (kScheme == LuaValueScheme::kCopied) {
        return Wrap(L, new T(*object), true, true);
    } else {
        return Wrap(L, object, false, false);
    }
}

// The family whose PushToLua finds a class's binding by the object's dynamic type: the base that
// names itself `ScriptRoot`, or void for a class pushed only through its binding.
template <class T, class = void>
struct LuaScriptRootOf {
    using type = void;
};
template <class T>
struct LuaScriptRootOf<T, std::void_t<typename T::ScriptRoot>> {
    using type = typename T::ScriptRoot;
};

template <class T>
int LuaBinding<T>::PushRootPart(lua_State* L, void* root) {
    using Root = typename LuaScriptRootOf<T>::type;
    if constexpr (std::is_void<Root>::value) {
        (void)root;
        lua_pushnil(L);
        return 1;
    } else {
        return Push(L, static_cast<T*>(static_cast<Root*>(root)));
    }
}

template <class T>
bool LuaBinding<T>::EnterAsPusher() {
    using Root = typename LuaScriptRootOf<T>::type;
    if constexpr (std::is_void<Root>::value) {
        return false;
    } else {
        Core::EnterScriptPusher(typeid(Root), typeid(T), Core::MakeScriptPusher<Root, T>(&PushRootPart));
        return true;
    }
}

// Initialised before main runs wherever Register or Push is instantiated.
template <class T>
const bool LuaBinding<T>::enteredAsPusher = LuaBinding<T>::EnterAsPusher();

template <class T>
LuaValueBlock* LuaBinding<T>::BlockAt(lua_State* L, int index) {
    return LuaBlockOf(L, index, &valueClass);
}

template <class T>
T* LuaBinding<T>::Live(const LuaValueBlock* block) {
    return static_cast<T*>(LuaLiveObject(block));
}

template <class T>
T* LuaBinding<T>::To(lua_State* L, int index) {
    const LuaValueBlock* block = BlockAt(L, index);
    return block ? Live(block) : nullptr;
}

template <class T>
T* LuaBinding<T>::Check(lua_State* L, int index) {
    if (const LuaValueBlock* block = BlockAt(L, index)) {
        if (T* object = Live(block)) return object;
        LuaArgGoneError(L, index, className, false);
    }
    LuaArgTypeError(L, index, className);
    return nullptr;
}

template <class T>
T* LuaBinding<T>::CheckReceiver(lua_State* L) {
    return static_cast<T*>(LuaCheckReceiver(L, &valueClass, className));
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
    const LuaValueBlock* block = BlockAt(from, index);
    T* object = block ? Live(block) : nullptr;
    if (!object) {
        lua_pushnil(to);
        return 1;
    }
    // A tracked object that its value owns stays with that value; the other state gets a copy.
    if constexpr (kScheme == LuaValueScheme::kTracked && std::is_copy_constructible<T>::value) {
        if (block->owned) return Wrap(to, new T(*object), true, true);
    }
    return Push(to, object);
}

template <class T>
int LuaBinding<T>::New(lua_State* L) {
    // The class table (or, in the colon form on an object, that object) stands first.
    if (lua_gettop(L) > 0) {
        lua_remove(L, 1);
    } else if constexpr (kLuaNewNeedsFirstValue<T>) {
        return luaL_error(L, "%s.new called with nothing: use %s(...) or %s:new(...)", className, className, className);
    }
    T* object = LuaConstruct<T>(L);
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    return Wrap(L, object, true, kScheme != LuaValueScheme::kTracked || kLuaOwnsNew<T>);
}

template <class T>
int LuaBinding<T>::Thunk(lua_State* L) {
    T* self = CheckReceiver(L);
    lua_remove(L, 1);
    const auto* entry = static_cast<const LuaMethodEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Call(*entry, *self, L);
}

template <class T>
int LuaBinding<T>::MetaThunk(lua_State* L) {
    T* self = CheckReceiver(L);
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
        T* self = CheckReceiver(L);
        return record->getter(L, reinterpret_cast<char*>(self) + record->offset);
    }
    lua_pop(L, 1);

    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);

    // Other names read the global of that name in the object's own script.
    return LuaIndexScript(L, ScriptOf(CheckReceiver(L)));
}

template <class T>
int LuaBinding<T>::NewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        const auto* record = static_cast<const PropertyRecord*>(lua_touserdata(L, -1));
        T* self = CheckReceiver(L);
        return record->setter(L, reinterpret_cast<char*>(self) + record->offset);
    }
    lua_pop(L, 1);

    // Other names write the global of that name in the object's own script; without a script
    // the assignment is dropped.
    return LuaNewIndexScript(L, ScriptOf(CheckReceiver(L)));
}

template <class T>
int LuaBinding<T>::Collect(lua_State* L) {
    return LuaCollectValue(L);
}

template <class T>
void LuaBinding<T>::ReleaseBlock(LuaValueBlock* block) {
    const auto [held, anchor, owned] = LuaTakeClaims(block);
    T* object = static_cast<T*>(held);
    if (anchor) {
        if (object && owned) {
            if constexpr (std::is_base_of<Core::Object, T>::value) object->ReleaseRef();
            else delete object;
        }
        anchor->Release();
    } else if constexpr (kScheme == LuaValueScheme::kCopied) {
        delete object;
    } else if constexpr (kScheme == LuaValueScheme::kCounted) {
        if (object) object->ReleaseRef();
    }
}

template <class T>
int LuaBinding<T>::RegisterFunction(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    CheckReceiver(L);
    luaL_checkstring(L, 2);   // a number becomes its string in place
    lua_getfield(L, lua_upvalueindex(2), "__metatable");
    const int classTable = lua_gettop(L);
    lua_pushvalue(L, 2);
    // The name itself is the upvalue, so the closure keeps it alive.
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, &LuaBinding<T>::ScriptFunctionForwarder, 1);
    lua_rawset(L, classTable);
    return 0;
}

template <class T>
int LuaBinding<T>::ScriptFunctionForwarder(lua_State* L) {
    T* self = CheckReceiver(L);
    lua_remove(L, 1);
    return LuaForwardToScript(L, ScriptOf(self));
}
