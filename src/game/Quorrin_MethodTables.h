#pragma once
// The script method tables of the game classes. A game class has no script methods of its own: its
// table is built on its engine base's (see LuaTableBase), so it offers the base's script methods,
// in the base's order and with the base's member functions, less the names that only make sense
// for an object with a script of its own:
//   ObjectFunction, ResetAge, Destroy, SetScript, RunScript, AddManagedObject, SaveNetworkData,
//   LoadNetworkData, Clone
// (a script that calls one of them on a game object calls nil). The form keeps "SetName" alone.
//
// The table is composed from the base's when the class is first registered, so it follows whatever
// the engine's table holds. A script's call still checks that the receiver is exactly of the game
// class, then runs the base's record on the object seen as the base.
#include <cstddef>
#include <type_traits>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The engine names a game class of the object rule leaves out, and those a form keeps; both end
// with null.
extern const char* const kScriptOnlyMethods[];
extern const char* const kFormMethods[];

// Whether a game class of this rule keeps the engine method of that name.
bool KeepsMethod(TableRule rule, const char* name);

// Whether a game class's table holds every entry of its base's table that its rule keeps, in the
// base's order and each running that entry, before anything else.
bool DerivedTableComplete(const LuaNamedClass& derived, const LuaMethodTable& base, TableRule rule);

// How T's table is built on its base's.
template <class T>
constexpr LuaTableBase GameTableBase() {
    using Base = typename T::ScriptBase;
    return T::kTableRule == TableRule::kFormSetName ? LuaInheritTable<T, Base>(kFormMethods, nullptr)
                                                    : LuaInheritTable<T, Base>(nullptr, kScriptOnlyMethods);
}

// What T's script class is made from: its table built on its base's, holding its objects as its
// base's values hold theirs. `construct` makes an object from a script's arguments; a script's
// `new` needs the class table (or an object) before them.
template <class T>
LuaNamedClassParts GameScriptParts(void* (*construct)(lua_State* L)) {
    constexpr bool kTracked = std::is_base_of<Core::WeakTarget, T>::value;
    LuaNamedClassParts parts{GameTableBase<T>(), construct,
                             [](void* object) -> Core::Object* { return static_cast<T*>(object); },
                             nullptr, nullptr, kLuaOwnsNew<typename T::ScriptBase>, true};
    if constexpr (kTracked) {
        parts.asTarget = [](void* object) -> Core::WeakTarget* { return static_cast<T*>(object); };
        if constexpr (std::is_copy_constructible<T>::value)
            parts.copy = [](const void* object) -> void* { return new T(*static_cast<const T*>(object)); };
    }
    return parts;
}

}  // namespace Quorrin

// In the class's .cpp: create function, class name (with the registrar that enters it), Clone
// through the copy constructor, and the script class. Allocations of the create function and
// Clone are tagged with the class's own source file.
#define QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                              \
    const ::LuaNamedClass Quorrin::Class::kScriptClass(                                                    \
        #Class, ::Quorrin::GameScriptParts<Quorrin::Class>(                                                \
                    [](lua_State* L) -> void* { return new Quorrin::Class(L); }));                         \
    static const ::Quorrin::GameScriptClassEntry s_script_##Class(Quorrin::Class::kScriptClass);           \
    ::Core::Object* Quorrin::Class::Create() { return TAV_NEW Class(); }                                   \
    const char* Quorrin::Class::GetClassName() const { return kScriptClass.Name(); }

#define QUORRIN_IMPLEMENT_CLASS(Class)                                                                    \
    static const ::Core::ClassRegistrar s_registrar_##Class(#Class, &Quorrin::Class::Create);             \
    QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                                  \
    ::Core::Object* Quorrin::Class::Clone() const { return TAV_NEW Class(*this); }                         \
    TAV_CLASS_ANCHOR(Class)

#define QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Class)                                                           \
    static const ::Core::ClassRegistrar s_registrar_##Class(#Class, &Quorrin::Class::Create);             \
    QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                                  \
    TAV_CLASS_ANCHOR(Class)

// In the .cpp of a class that serves several design classes (QUORRIN_ROW_CLASS): Clone through
// the copy constructor, and the link anchor of all its rows.
#define QUORRIN_IMPLEMENT_ROWS(Class)                                                                     \
    ::Core::Object* Quorrin::Class::Clone() const { return TAV_NEW Class(*this); }                         \
    TAV_CLASS_ANCHOR(Class)

// One design class of it, after QUORRIN_IMPLEMENT_ROWS: the row `Quorrin::rows::k<Name>`, with the
// values given (the members of Class::RowValues in order), its script class, its registrar and its
// script entry. The class's constructors (const Row&) and (const Row&, lua_State*) make its objects.
#define QUORRIN_GAME_ROW(Class, Name, ...)                                                               \
    namespace Quorrin::rows {                                                                             \
    extern const Class::Row k##Name;                                                                      \
    const Class::Row k##Name{                                                                             \
        #Name, Class::RowValues{__VA_ARGS__},                                                             \
        ::LuaNamedClass(#Name, GameScriptParts<Class>([](lua_State* L) -> void* { return new Class(k##Name, L); }))}; \
    }                                                                                                     \
    static const ::Core::ClassRegistrar s_registrar_##Name(                                               \
        #Name, []() -> ::Core::Object* { return TAV_NEW ::Quorrin::Class(::Quorrin::rows::k##Name); });   \
    static const ::Quorrin::GameScriptClassEntry s_script_##Name(::Quorrin::rows::k##Name.scriptClass);
