#pragma once
// Mass, moment of inertia and centre of mass of a rigid body, with the inverses the integrators
// use. A plain value that scripts see as the class "MassProperties".
#include "core/Core_Object.h"
#include "math/Math_Vector2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Physics2D {

class MassProperties {
public:
    // Zero mass and inertia (an immovable body), centre of mass at the origin.
    MassProperties() = default;
    MassProperties(float mass, float inertia, const Math::Vector2D& centerOfMass);
    // Copies mass, inertia and centre of mass and recomputes both inverses.
    MassProperties(const MassProperties& other);
    // Assignment copies all five values as they stand, inverses included.
    MassProperties& operator=(const MassProperties& other) = default;
    // Script `new`: (mass, inertia, {X, Y}); with fewer than three arguments only the centre of
    // mass is set, to the origin, and mass and inertia stay 0.
    explicit MassProperties(lua_State* L);
    virtual ~MassProperties() = default;

    virtual LuaScript* GetScriptEngine() { return nullptr; }

    float GetMass() const { return mass_; }
    float GetInverseMass() const { return inverseMass_; }
    float GetInertia() const { return inertia_; }
    float GetInverseInertia() const { return inverseInertia_; }
    const Math::Vector2D& GetCenterOfMass() const { return centerOfMass_; }

    // A zero value gives a zero inverse.
    void SetMassValue(float mass);
    void SetInertiaValue(float inertia);
    void SetCenterOfMassValue(const Math::Vector2D& point) { centerOfMass_ = point; }

    // mass, inverse mass, inertia, inverse inertia, centre x, centre y: six floats. Load is all or
    // nothing and answers whether the record was read.
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    // Script methods: arguments from stack index 1, the number of results pushed as the result.
    int SetMass(lua_State* L);
    int GetMass(lua_State* L);
    int GetInverseMass(lua_State* L);
    int SetInertia(lua_State* L);
    int GetInertia(lua_State* L);
    int GetInverseInertia(lua_State* L);
    int SetCenterOfMass(lua_State* L);
    int GetCenterOfMass(lua_State* L);

private:
    float mass_ = 0.0f;
    float inverseMass_ = 0.0f;
    float inertia_ = 0.0f;
    float inverseInertia_ = 0.0f;
    Math::Vector2D centerOfMass_;
};

}  // namespace Physics2D
