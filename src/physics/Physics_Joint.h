#pragma once
// Constraints between two rigid bodies. A joint never moves a body itself: in every phase that
// collects it, the engine lets it count its rows and then write them (a Jacobian row, a target, a
// softness and bounds per row) into its window on the constraint solver's storage. Six kinds
// exist here: nail, hinge and spring (one family), slider, fixed and angular motor; the contact
// uses the same base.
//
// A joint takes effect once the engine has bound its two bodies (the engine's static body stands
// in for a missing one) and anchored it, recording its geometry relative to the bodies.
#include <cstdint>

#include "core/Core_Object.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_RigidBody.h"

struct lua_State;

namespace Physics2D {

enum JointType : std::int32_t {
    kJointEmpty = 0,
    kJointNail = 1,
    kJointHinge = 2,
    kJointSpring = 3,
    kJointSlider = 4,
    kJointFixed = 5,
    kJointAngularMotor = 6,
    kJointContact = 7,
};

class Joint : public Core::Object {
public:
    // Most rows any constraint writes (a nail family joint past its angle limit).
    static constexpr std::uint32_t kMaxRows = 3;

    Joint() = default;
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    ~Joint() override;

    // Records the joint's geometry relative to its bodies. Run by the engine when the joint is added
    // and when one of its bodies is replaced by the static body.
    virtual void Anchor() {}
    // Sets the rows of the current phase; by default the rows the joint always has.
    virtual void CountRows() { rowCount_ = fixedRowCount_; }
    // Writes the counted rows through the window. Only called when rowCount is not 0; a row beyond
    // the window is never written.
    virtual void BuildRows() = 0;

    std::int32_t GetType() const { return type_; }
    std::uint32_t GetFixedRowCount() const { return fixedRowCount_; }
    std::uint32_t GetRowCount() const { return rowCount_; }
    bool IsActive() const { return active_; }
    void SetActiveValue(bool active) { active_ = active; }
    float GetCoefficient() const { return coefficient_; }
    bool GetFlag() const { return flag_; }

    RigidBody* GetBody1() const { return body1_.Get(); }
    RigidBody* GetBody2() const { return body2_.Get(); }
    void SetBody1(RigidBody* body) { body1_ = body; }
    void SetBody2(RigidBody* body) { body2_ = body; }
    // Both bodies bound; a joint without them writes no rows and is never collected.
    bool HasBodies() const { return body1_ && body2_; }

    void SetRowWindow(const ConstraintSolver::RowWindow& window) { rowWindow_ = window; }
    const ConstraintSolver::RowWindow& GetRowWindow() const { return rowWindow_; }

    // Coefficients are error-reduction factors in [0, 1]; NaN reads as 0.
    static float ClampCoefficient(float coefficient);

    // int32 type, uint32 fixed rows, uint32 rows, uint8 active, float32 coefficient, uint8 the
    // process-wide position-phase flag, uint8 flag, body 1 and body 2 through the object stream;
    // then the kind's own fields. Loading overwrites the process-wide position-phase flag. Load
    // fails the file for a type and row count that do not belong to the class (an empty joint has
    // type 0 and no rows) and for body references that are not bodies, and then changes nothing.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Script methods; their table is registered with no script class.
    int SetActive(lua_State* L);
    int IsActive(lua_State* L);
    int IsLimit(lua_State* L);
    int GetBody1(lua_State* L);
    int GetBody2(lua_State* L);

protected:
    // Type and the rows the kind always has, as a successful constructor sets them.
    void SetKind(std::int32_t type, std::uint32_t fixedRowCount) {
        type_ = type;
        fixedRowCount_ = fixedRowCount;
    }
    // The type a record of this class may carry besides 0, and its rows.
    virtual std::int32_t GetRecordType() const = 0;
    virtual std::uint32_t GetRecordRowCount() const = 0;
    virtual void SaveKind(Core::File& file) = 0;
    // Reads the kind's fields into the joint; false when the record ends early.
    virtual bool LoadKind(Core::File& file) = 0;

    // True when `body` is the engine's static body.
    static bool IsStatic(const RigidBody* body);

    // Writes row r of the window; a row outside the window is dropped.
    void WriteRow(std::uint32_t r, const float (&jacobian)[6], float target, float softness, float lowerBound,
                  float upperBound);
    // Friction partner (a row number within this constraint) and coefficient of row r.
    void WriteFriction(std::uint32_t r, std::int32_t partner, float coefficient);

    std::int32_t type_ = kJointEmpty;
    std::uint32_t fixedRowCount_ = 0;
    std::uint32_t rowCount_ = 0;
    bool active_ = true;
    ConstraintSolver::RowWindow rowWindow_;
    float coefficient_ = 0.0f;
    bool flag_ = false;
    Core::RefPtr<RigidBody> body1_;
    Core::RefPtr<RigidBody> body2_;
};

// Nail: holds an anchor point of each body together in both directions, and keeps the relative
// angle within +-angleLimit degrees of the anchored one (360 by default, so effectively unlimited).
// The hinge is a nail set up with a narrower limit; the spring pulls the anchors together along
// its axis as a spring-damper and holds them along the tangent.
class JointNail : public Joint {
public:
    static constexpr float kDefaultAngleLimit = 360.0f;
    // Degrees inside the limit at which the limit row already appears.
    static constexpr float kLimitMargin = 0.01f;

    // Empty (type 0, no rows), for the object stream.
    JointNail() = default;
    JointNail(const Math::Vector2D& point, float coefficient);
    // Script `new` with ({X, Y} point, coefficient); no count check.
    explicit JointNail(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(JointNail); }

    void Anchor() override;
    void CountRows() override;
    void BuildRows() override;

    // Type 1 with two rows, axis (1, 0), no stiffness or damping, angle limit 360, the coefficient
    // clamped and both anchors at `point`.
    void Initialize(const Math::Vector2D& point, float coefficient);

    const Math::Vector2D& GetNormal() const { return normal_; }
    const Math::Vector2D& GetTangent() const { return tangent_; }
    const Math::Vector2D& GetLocalAxis() const { return localAxis_; }
    const Math::Vector2D& GetAxis() const { return axis_; }
    float GetStiffness() const { return stiffness_; }
    float GetDamping() const { return damping_; }
    float GetAngleLimit() const { return angleLimit_; }
    const Math::Vector2D& GetLocalAnchor1() const { return localAnchor1_; }
    const Math::Vector2D& GetLocalAnchor2() const { return localAnchor2_; }
    const Math::Vector2D& GetAnchor1() const { return anchor1_; }
    const Math::Vector2D& GetAnchor2() const { return anchor2_; }
    const Math::Vector2D& GetArm1() const { return arm1_; }
    const Math::Vector2D& GetArm2() const { return arm2_; }
    float GetReferenceAngle() const { return referenceAngle_; }
    // Relative angle past the anchored one in degrees, wrapped into (-360, 360).
    float GetRelativeAngle() const;

protected:
    std::int32_t GetRecordType() const override { return kJointNail; }
    std::uint32_t GetRecordRowCount() const override { return 2; }
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

    // -1 below the limit, +1 above it, 0 inside; `excess` is how far past it the angle lies.
    int LimitState(float& excess) const;

    Math::Vector2D normal_;
    Math::Vector2D tangent_;
    Math::Vector2D localAxis_;
    Math::Vector2D axis_;
    float stiffness_ = 0.0f;
    float damping_ = 0.0f;
    float angleLimit_ = kDefaultAngleLimit;
    Math::Vector2D localAnchor1_;
    Math::Vector2D localAnchor2_;
    Math::Vector2D anchor1_;
    Math::Vector2D anchor2_;
    Math::Vector2D arm1_;
    Math::Vector2D arm2_;
    float referenceAngle_ = 0.0f;
    // What CountRows decided, so that BuildRows writes exactly the rows that were counted.
    int limitState_ = 0;
    float limitExcess_ = 0.0f;
};

class JointHinge : public JointNail {
public:
    JointHinge() = default;
    JointHinge(const Math::Vector2D& point, float angleLimit, float coefficient);
    // Script `new` with ({X, Y} point, angle limit in degrees, coefficient): needs three arguments
    // and a table first, else the joint stays empty.
    explicit JointHinge(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(JointHinge); }

protected:
    std::int32_t GetRecordType() const override { return kJointHinge; }
};

class JointSpring : public JointNail {
public:
    JointSpring() = default;
    // The axis is normalised when the joint is anchored.
    JointSpring(const Math::Vector2D& point, const Math::Vector2D& axis, float stiffness, float damping,
                float coefficient);
    // Script `new` with ({X, Y} point, {X, Y} axis, stiffness, damping, coefficient): needs five
    // arguments and a table first, else the joint stays empty.
    explicit JointSpring(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(JointSpring); }

protected:
    std::int32_t GetRecordType() const override { return kJointSpring; }
};

// Keeps the bodies' relative orientation and lets them move relative to each other only along
// the axis.
class JointSlider : public Joint {
public:
    JointSlider() = default;
    JointSlider(const Math::Vector2D& axis, float coefficient);
    // Script `new` with ({X, Y} axis, coefficient): needs two arguments and a table first.
    explicit JointSlider(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(JointSlider); }

    void Anchor() override;
    void BuildRows() override;

    const Math::Vector2D& GetLocalAxis() const { return localAxis_; }
    const Math::Vector2D& GetAxis() const { return axis_; }
    const Math::Vector2D& GetLocalOffset() const { return localOffset_; }
    const Math::Vector2D& GetOffset() const { return offset_; }
    const Math::Vector2D& GetError() const { return error_; }
    float GetReferenceAngle() const { return referenceAngle_; }

protected:
    std::int32_t GetRecordType() const override { return kJointSlider; }
    std::uint32_t GetRecordRowCount() const override { return 2; }
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    Math::Vector2D localAxis_;
    Math::Vector2D axis_;
    Math::Vector2D localOffset_;
    Math::Vector2D offset_;
    Math::Vector2D error_;
    float referenceAngle_ = 0.0f;
};

// Holds the bodies' relative position and orientation.
class JointFixed : public Joint {
public:
    // What the class registry's create function uses.
    static constexpr float kRegistryCoefficient = 0.7f;

    explicit JointFixed(float coefficient);
    // Script `new` with (coefficient): needs one argument.
    explicit JointFixed(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(JointFixed); }

    void Anchor() override;
    void BuildRows() override;

    const Math::Vector2D& GetLocalOffset() const { return localOffset_; }
    const Math::Vector2D& GetOffset() const { return offset_; }
    const Math::Vector2D& GetError() const { return error_; }
    float GetReferenceAngle() const { return referenceAngle_; }

protected:
    std::int32_t GetRecordType() const override { return kJointFixed; }
    std::uint32_t GetRecordRowCount() const override { return 3; }
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    Math::Vector2D localOffset_;
    Math::Vector2D offset_;
    Math::Vector2D error_;
    float referenceAngle_ = 0.0f;
};

// Drives body 1's angular velocity minus body 2's towards `speed` (radians per second) with at
// most `maxTorque`.
class JointAngularMotor : public Joint {
public:
    JointAngularMotor() = default;
    JointAngularMotor(float speed, float maxTorque);
    // Script `new` with (speed, maximum torque): needs two arguments.
    explicit JointAngularMotor(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(JointAngularMotor); }

    void BuildRows() override;

    float GetSpeed() const { return speed_; }
    float GetMaxTorque() const { return maxTorque_; }

protected:
    std::int32_t GetRecordType() const override { return kJointAngularMotor; }
    std::uint32_t GetRecordRowCount() const override { return 1; }
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    float speed_ = 0.0f;
    float maxTorque_ = 0.0f;
};

// Create functions of the class registry: empty joints for the object stream (the fixed joint
// with coefficient 0.7).
Core::Object* CreateJointNail();
Core::Object* CreateJointHinge();
Core::Object* CreateJointSpring();
Core::Object* CreateJointSlider();
Core::Object* CreateJointFixed();
Core::Object* CreateJointAngularMotor();

}  // namespace Physics2D
