#pragma once
// The script method tables of the game classes, derived from their engine base's table. A game
// class offers its base's script methods, in the base's order and with the base's member functions,
// less the names that only make sense for an object with a script of its own:
//   ObjectFunction, ResetAge, Destroy, SetScript, RunScript, AddManagedObject, SaveNetworkData,
//   LoadNetworkData, Clone
// (a script that calls one of them on a game object calls nil). The form keeps "SetName" alone.
//
// The tables are built from the engine's tables during static initialisation, so they follow
// whatever the engine's tables hold; the engine's tables are constant data, complete before any
// dynamic initialiser runs. Each kept record calls the base record's member function through a
// forwarder that reads the base record at every call.
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The longest engine table a game table can be derived from; DerivedTableComplete tells whether a
// base outgrew it.
constexpr std::size_t kMaxTableRecords = 192;

// Whether a game class of this rule keeps the engine method of that name.
bool KeepsMethod(TableRule rule, const char* name);

template <class T, class Base, std::size_t I>
int ForwardToBaseMethod(T& self, lua_State* L) {
    return LuaBinding<Base>::methods[I].function(self, L);
}

template <class T, class Base, std::size_t... I>
constexpr std::array<int (*)(T&, lua_State*), sizeof...(I)> MakeBaseForwarders(std::index_sequence<I...>) {
    return {{&ForwardToBaseMethod<T, Base, I>...}};
}

// The positions in T's base table of the records T keeps, in the base's order. Worked out once per
// class: every record of the derived table asks for it, and scanning the base table for each of
// them made start-up pay for the square of the table's length in every game class.
struct KeptRecords {
    std::size_t count = 0;
    std::array<std::size_t, kMaxTableRecords> baseIndex{};
};

template <class T>
const KeptRecords& KeptBaseRecords() {
    static const KeptRecords kept = [] {
        KeptRecords records;
        const MethodRecord<typename T::ScriptBase>* base = LuaBinding<typename T::ScriptBase>::methods;
        for (std::size_t index = 0; index < kMaxTableRecords && base[index].name; ++index)
            if (KeepsMethod(T::kTableRule, base[index].name)) records.baseIndex[records.count++] = index;
        return records;
    }();
    return kept;
}

// Record `position` of T's derived table; the end record past the last kept one.
template <class T>
MethodRecord<T> DerivedRecord(std::size_t position) {
    using Base = typename T::ScriptBase;
    static constexpr std::array<int (*)(T&, lua_State*), kMaxTableRecords> forwarders =
        MakeBaseForwarders<T, Base>(std::make_index_sequence<kMaxTableRecords>());
    const KeptRecords& kept = KeptBaseRecords<T>();
    if (position >= kept.count) return MethodRecord<T>{nullptr, nullptr};
    const std::size_t index = kept.baseIndex[position];
    return MethodRecord<T>{LuaBinding<Base>::methods[index].name, forwarders[index]};
}

// False when the base's table is longer than a derived table can follow.
template <class T>
bool DerivedTableComplete() {
    const MethodRecord<typename T::ScriptBase>* base = LuaBinding<typename T::ScriptBase>::methods;
    for (std::size_t index = 0; index < kMaxTableRecords; ++index)
        if (!base[index].name) return true;
    return false;
}

}  // namespace Quorrin

// The initialiser of a derived table: kMaxTableRecords records, then the end record.
#define QUORRIN_DR(T, n) ::Quorrin::DerivedRecord<T>(n)
#define QUORRIN_DR4(T, n) QUORRIN_DR(T, n), QUORRIN_DR(T, n + 1), QUORRIN_DR(T, n + 2), QUORRIN_DR(T, n + 3)
#define QUORRIN_DR16(T, n) QUORRIN_DR4(T, n), QUORRIN_DR4(T, n + 4), QUORRIN_DR4(T, n + 8), QUORRIN_DR4(T, n + 12)
#define QUORRIN_DR64(T, n) \
    QUORRIN_DR16(T, n), QUORRIN_DR16(T, n + 16), QUORRIN_DR16(T, n + 32), QUORRIN_DR16(T, n + 48)
#define QUORRIN_DERIVED_RECORDS(T) \
    QUORRIN_DR64(T, 0), QUORRIN_DR64(T, 64), QUORRIN_DR64(T, 128), { nullptr, nullptr }

// In the class's .cpp: create function, class name (with the registrar that enters it), Clone
// through the copy constructor, and the binding's name and table. Allocations of the create
// function and Clone are tagged with the class's own source file.
#define QUORRIN_IMPLEMENT_CLASS_COMMON(Class)                                                              \
    template <>                                                                                            \
    const MethodRecord<Quorrin::Class> LuaBinding<Quorrin::Class>::methods[] = {                           \
        QUORRIN_DERIVED_RECORDS(Quorrin::Class)};                                                          \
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

