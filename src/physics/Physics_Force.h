#pragma once
// Forces applied to one rigid body for a limited or unlimited time: a constant force (at the
// centre of mass, a pure torque, or at a point with its torque), gravity (the body's mass times a
// direction and magnitude) and drag (against the linear and angular velocity).
#include <cstdint>

#include "core/Core_Object.h"
#include "math/Math_Vector2D.h"

namespace Physics2D {

class RigidBody;
class Forces;

enum ForceKind : std::int32_t { kForceConstant = 0, kForceGravity = 1, kForceDrag = 2 };

class Force : public Core::Object {
public:
    // `point` is the world application point; a time to live of 0 or less means unlimited.
    Force(const Math::Vector2D& point, const Math::Vector2D& vector, float timeToLive, std::int32_t kind);
    // Copies the point, the vector, the age and the time to live; the copy is on no body.
    Force(const Force& other);
    ~Force() override = default;

    // A new force of the same kind with the same settings, on no body.
    Force* Clone() const override = 0;

    // Binds the force to `body` and fixes its application point in body coordinates.
    void Initialize(RigidBody* body);
    // Ages the force by dt, follows the body's pose and evaluates; answers whether it still lives
    // (a force contributes in the update in which it dies).
    bool Update(float dt);
    // Writes the evaluated force and torque of this kind.
    virtual void Evaluate(float dt) = 0;

    const Math::Vector2D& GetPosition() const { return position_; }
    void SetPositionValue(const Math::Vector2D& point) { position_ = point; }
    const Math::Vector2D& GetVector() const { return vector_; }
    RigidBody* GetBody() const { return body_; }
    const Math::Vector2D& GetLocalPosition() const { return localPosition_; }
    const Math::Vector2D& GetLever() const { return lever_; }
    float GetTime() const { return time_; }
    float GetTimeToLive() const { return timeToLive_; }
    void SetTimeToLiveValue(float timeToLive) { timeToLive_ = timeToLive; }
    const Math::Vector2D& GetEvaluatedForce() const { return evaluatedForce_; }
    float GetEvaluatedTorque() const { return evaluatedTorque_; }
    std::int32_t GetKind() const { return kind_; }

    // position, vector, local position, lever, time, time to live, evaluated force and torque, then
    // the kind's own fields. The body is not in the record; the container binds it again.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Script methods (the table of the base class is not registered with the script interface).
    int Initialize(lua_State* L);
    int Evaluate(lua_State* L);
    int Update(lua_State* L);
    int SetPosition(lua_State* L);
    int GetPosition(lua_State* L);
    int GetVector(lua_State* L);
    int GetBody(lua_State* L);
    int GetTime(lua_State* L);
    int SetTimeToLive(lua_State* L);
    int GetTimeToLive(lua_State* L);
    int GetEvaluatedForce(lua_State* L);
    int GetEvaluatedTorque(lua_State* L);

protected:
    friend class Forces;
    // A copied body places each cloned force where the original acts.
    friend class RigidBody;

    // Kind-specific parts of the record; Load answers whether its fields were read.
    virtual void SaveKind(Core::File& file) = 0;
    virtual bool LoadKind(Core::File& file) = 0;
    // Binds a loaded force to its body again while keeping its saved body-space point.
    void Rebind(RigidBody* body) { body_ = body; }

    Math::Vector2D position_;
    Math::Vector2D vector_;
    RigidBody* body_ = nullptr;
    Math::Vector2D localPosition_;
    Math::Vector2D lever_;
    float time_ = 0.0f;
    float timeToLive_ = 0.0f;
    Math::Vector2D evaluatedForce_;
    float evaluatedTorque_ = 0.0f;
    std::int32_t kind_ = kForceConstant;
};

class ConstantForce : public Force {
public:
    enum Mode : std::int32_t { kAtCenterOfMass = 0, kPureTorque = 1, kAtPoint = 2 };

    ConstantForce() : ConstantForce(Math::Vector2D(), 0.0f) {}
    // A force at the centre of mass.
    ConstantForce(const Math::Vector2D& vector, float timeToLive);
    // In mode kPureTorque the torque is vector.x; in kAtPoint `point` is the world application point.
    ConstantForce(const Math::Vector2D& point, const Math::Vector2D& vector, float timeToLive, std::int32_t mode);
    ConstantForce(const ConstantForce& other) = default;
    // Script `new`: see the forms in the .cpp.
    explicit ConstantForce(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(ConstantForce); }
    ConstantForce* Clone() const override;

    void Evaluate(float dt) override;
    std::int32_t GetMode() const { return mode_; }

protected:
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    std::int32_t mode_ = kAtCenterOfMass;
};

class GravityForce : public Force {
public:
    static constexpr float kDefaultMagnitude = 9.8f;

    // Straight down at 9.8.
    GravityForce() : GravityForce(Math::Vector2D(0.0f, -1.0f), kDefaultMagnitude) {}
    // `direction` is normalised; the force never expires.
    GravityForce(const Math::Vector2D& direction, float magnitude);
    GravityForce(const GravityForce& other) = default;
    // Script `new` with ({X, Y} direction, magnitude).
    explicit GravityForce(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(GravityForce); }
    GravityForce* Clone() const override;

    void Evaluate(float dt) override;
    const Math::Vector2D& GetDirection() const { return direction_; }
    float GetMagnitude() const { return magnitude_; }
    // A pull that grows stays one force on its body.
    void SetMagnitude(float magnitude) { magnitude_ = magnitude; }

protected:
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    Math::Vector2D direction_;
    float magnitude_ = kDefaultMagnitude;
};

class DragForce : public Force {
public:
    DragForce() : DragForce(0.0f, 0.0f) {}
    DragForce(float linearDrag, float angularDrag);
    DragForce(const DragForce& other) = default;
    // Script `new` with (linear drag, angular drag).
    explicit DragForce(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(DragForce); }
    DragForce* Clone() const override;

    void Evaluate(float dt) override;
    float GetLinearDrag() const { return linearDrag_; }
    float GetAngularDrag() const { return angularDrag_; }

protected:
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.0f;
};

// Create functions of the class registry.
Core::Object* CreateConstantForce();
Core::Object* CreateGravityForce();
Core::Object* CreateDragForce();

// The force held by a script value of any force class, or null.
Force* ToScriptForce(lua_State* L, int index);

}  // namespace Physics2D
