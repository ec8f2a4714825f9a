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

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The engine names a game class of the object rule leaves out, and those a form keeps; both end
// with null.
extern const char* const kScriptOnlyMethods[];
extern const char* const kFormMethods[];

// Whether a game class of this rule keeps the engine method of that name.
bool KeepsMethod(TableRule rule, const char* name);

// Whether T's table holds every entry of its base's table that its rule keeps, in the base's order
// and each running that entry, before anything else.
template <class T>
bool DerivedTableComplete() {
    const LuaMethodTable& derived = LuaBinding<T>::Table();
    std::size_t position = 0;
    for (const LuaMethodEntry& entry : LuaBinding<typename T::ScriptBase>::Table()) {
        if (!KeepsMethod(T::kTableRule, entry.name)) continue;
        if (position >= derived.size() || derived[position].target != &entry) return false;
        ++position;
    }
    return true;
}

// How T's table is built on its base's.
template <class T>
constexpr LuaTableBase GameTableBase() {
    using Base = typename T::ScriptBase;
    return T::kTableRule == TableRule::kFormSetName ? LuaInheritTable<T, Base>(kFormMethods, nullptr)
                                                    : LuaInheritTable<T, Base>(nullptr, kScriptOnlyMethods);
}

}  // namespace Quorrin

// In the class's .cpp: create function, class name (with the registrar that enters it), Clone
// through the copy constructor, and the binding's name and table. Allocations of the create
// function and Clone are tagged with the class's own source file.
#define QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                              \
    template <>                                                                                            \
    const LuaTableBase LuaBinding<Quorrin::Class>::tableBase = ::Quorrin::GameTableBase<Quorrin::Class>(); \
    template <>                                                                                            \
    const MethodRecord<Quorrin::Class> LuaBinding<Quorrin::Class>::methods[] = {{nullptr, nullptr}};       \
    QUORRIN_IMPLEMENT_CLASS_TABLELESS(Class)

#define QUORRIN_IMPLEMENT_CLASS_TABLELESS(Class)                                                           \
    template <>                                                                                            \
    const char* const LuaBinding<Quorrin::Class>::className = #Class;                                      \
    template class LuaBinding<Quorrin::Class>;                                                             \
    ::Core::Object* Quorrin::Class::Create() { return TAV_NEW Class(); }                                   \
    const char* Quorrin::Class::GetClassName() const { return s_registrar_##Class.GetName(); }

#define QUORRIN_IMPLEMENT_CLASS(Class)                                                                    \
    static const ::Core::ClassRegistrar s_registrar_##Class(LuaBinding<Quorrin::Class>::className,        \
                                                            &Quorrin::Class::Create);                      \
    QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                                  \
    ::Core::Object* Quorrin::Class::Clone() const { return TAV_NEW Class(*this); }                         \
    TAV_CLASS_ANCHOR(Class)

#define QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Class)                                                           \
    static const ::Core::ClassRegistrar s_registrar_##Class(LuaBinding<Quorrin::Class>::className,        \
                                                            &Quorrin::Class::Create);                      \
    QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                                  \
    TAV_CLASS_ANCHOR(Class)
