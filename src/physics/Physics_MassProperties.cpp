/*
 * Keeps a body's mass, inertia and centre of mass in step with two stored inverses, and moves them
 * between C++, record files and Lua. The mass and inertia setters for scripts take their number
 * from the stack and pass it to the value setters, which update a value and its inverse together.
 * The getters push the stored floats without computing anything. Saving and loading carry the
 * inverses too.
 */
#include "physics/Physics_MassProperties.h"

#include <lua.hpp>

#include "core/Core_File.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace Physics2D {

namespace {

// Only an exact zero is special: 4 gives 0.25, while 0 gives 0 instead of infinity, so a product
// with the inverse is then zero.
float Inverse(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

}  // namespace

MassProperties::MassProperties(float mass, float inertia, const Math::Vector2D& centerOfMass)
    : mass_(mass), inverseMass_(Inverse(mass)), inertia_(inertia), inverseInertia_(Inverse(inertia)),
      centerOfMass_(centerOfMass) {}

MassProperties::MassProperties(const MassProperties& other)
    : MassProperties(other.mass_, other.inertia_, other.centerOfMass_) {}

void MassProperties::SetMassValue(float mass) {
    mass_ = mass;
    inverseMass_ = Inverse(mass);
}

void MassProperties::SetInertiaValue(float inertia) {
    inertia_ = inertia;
    inverseInertia_ = Inverse(inertia);
}

void MassProperties::Save(Core::File& file) const {
    file.WriteF32(mass_);
    file.WriteF32(inverseMass_);
    file.WriteF32(inertia_);
    file.WriteF32(inverseInertia_);
    centerOfMass_.Save(file);
}

bool MassProperties::Load(Core::File& file) {
    // Values are gathered in locals, so a record that ends early leaves the object untouched.
    float values[4];
    for (float& value : values) {
        if (!file.ReadF32(value)) return false;
    }
    Math::Vector2D center;
    if (!center.Load(file)) return false;
    mass_ = values[0];
    // The inverses are taken from the record as stored, not derived again from mass and inertia.
    inverseMass_ = values[1];
    inertia_ = values[2];
    inverseInertia_ = values[3];
    centerOfMass_ = center;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Script interface

// Without arguments, no mass; with some, the mass, the inertia and the centre of mass point, or the
// argument error says which is wrong.
MassProperties::MassProperties(lua_State* L) {
    // The default member initialisers have already zeroed the four floats by now.
    if (lua_gettop(L) == 0) return;
    mass_ = LuaMethodArgs::Number(L, 1);
    inertia_ = LuaMethodArgs::Number(L, 2);
    LuaMethodArgs::CheckTable(L, 3, LuaMethodArgs::kPointForm);
    // Derived only after both numbers and the table have passed their checks.
    inverseMass_ = Inverse(mass_);
    inverseInertia_ = Inverse(inertia_);
    centerOfMass_ = LuaToPoint2D(L, 3);
}

int MassProperties::SetMass(lua_State* L) {
    SetMassValue(LuaMethodArgs::Number(L, 1));
    return 0;
}

int MassProperties::GetMass(lua_State* L) {
    lua_pushnumber(L, mass_);
    return 1;
}

int MassProperties::GetInverseMass(lua_State* L) {
    lua_pushnumber(L, inverseMass_);
    return 1;
}

int MassProperties::SetInertia(lua_State* L) {
    SetInertiaValue(LuaMethodArgs::Number(L, 1));
    return 0;
}

int MassProperties::GetInertia(lua_State* L) {
    lua_pushnumber(L, inertia_);
    return 1;
}

int MassProperties::GetInverseInertia(lua_State* L) {
    lua_pushnumber(L, inverseInertia_);
    return 1;
}

int MassProperties::SetCenterOfMass(lua_State* L) {
    LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kPointForm);
    centerOfMass_ = LuaToPoint2D(L, 1);
    return 0;
}

int MassProperties::GetCenterOfMass(lua_State* L) {
    LuaPushPoint2D(L, centerOfMass_);
    return 1;
}

}  // namespace Physics2D
