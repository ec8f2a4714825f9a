/*
 * Turns the geometry between two bodies into rows for the constraint solver. Constructors store
 * parameters and the kind; Anchor converts world geometry to body-local form and notes the
 * starting angle; CountRows settles how many rows the phase needs; BuildRows derives the world
 * geometry again and passes the rows to WriteRow, which fills the joint's window. Each step uses
 * fields left by the one before, so the order matters. Apart from the motor's, a row's target is a
 * velocity that removes part of a position error within a step. Save and Load handle the shared
 * fields and leave the rest to each kind.
 */
#include "physics/Physics_Joint.h"

#include <cmath>
#include <lua.hpp>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "math/Math_Matrix3x3.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_Converters.h"

namespace Physics2D {

namespace {

Math::Vector2D ApplyPoint(const Math::Matrix3x3& matrix, const Math::Vector2D& point) {
    Math::Vector2D result;
    Math::Matrix3x3::TransformPoint(result, matrix, point);
    return result;
}

// For axes and offsets between centres, which have a direction but no place; anchors go through
// ApplyPoint.
Math::Vector2D ApplyDirection(const Math::Matrix3x3& matrix, const Math::Vector2D& direction) {
    Math::Vector2D result;
    Math::Matrix3x3::TransformVector(result, matrix, direction);
    return result;
}

// A missing number reads as 0, like any value that is not a number.
float NumberArg(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

// The relative angle of the bodies in degrees, as the orientations give it.
float AngleBetween(const RigidBody& body1, const RigidBody& body2) {
    // Not wrapped here. GetRelativeAngle wraps the difference for the nail family, while the
    // slider and the fixed joint use it as it is.
    return body2.GetOrientationDegrees() - body1.GetOrientationDegrees();
}

// A row that drives body 1's angle against body 2's.
constexpr float kAngularRow[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};

}  // namespace

// The strings repeat what the GetClassName overrides below return; a renamed class needs both
// changed together.
TAV_REGISTER_CLASS(JointNail, "Physics2D::JointNail", &CreateJointNail)
TAV_REGISTER_CLASS(JointHinge, "Physics2D::JointHinge", &CreateJointHinge)
TAV_REGISTER_CLASS(JointSpring, "Physics2D::JointSpring", &CreateJointSpring)
TAV_REGISTER_CLASS(JointSlider, "Physics2D::JointSlider", &CreateJointSlider)
TAV_REGISTER_CLASS(JointFixed, "Physics2D::JointFixed", &CreateJointFixed)
TAV_REGISTER_CLASS(JointAngularMotor, "Physics2D::JointAngularMotor", &CreateJointAngularMotor)

// ---------------------------------------------------------------------------------------------
// Joint

Joint::~Joint() {
    body2_.Release();
    body1_.Release();
}

float Joint::ClampCoefficient(float coefficient) {
    // Written as a negated test so that NaN, for which > is false, takes this branch too. -0.2
    // gives 0 and 1.5 gives 1.
    if (!(coefficient > 0.0f)) return 0.0f;
    return coefficient > 1.0f ? 1.0f : coefficient;
}

// The null test keeps a missing body from matching a missing static body.
bool Joint::IsStatic(const RigidBody* body) { return body && body == PhysicsEngine::GetStaticBody(); }

void Joint::WriteRow(std::uint32_t r, const float (&jacobian)[6], float target, float softness, float lowerBound,
                     float upperBound) {
    // Also drops the row while no window with storage has been set. Jacobian rows lie back to
    // back, kRowWidth floats each, while target, softness and bounds hold one entry per row.
    // Entries 0 to 2 of a row belong to body 1 (x, y, angle) and 3 to 5 to body 2.
    if (r >= rowWindow_.count || !rowWindow_.jacobian) return;
    float* row = rowWindow_.jacobian + static_cast<std::size_t>(r) * ConstraintSolver::kRowWidth;
    for (std::uint32_t i = 0; i < ConstraintSolver::kRowWidth; ++i) row[i] = jacobian[i];
    rowWindow_.target[r] = target;
    rowWindow_.softness[r] = softness;
    rowWindow_.lowerBound[r] = lowerBound;
    rowWindow_.upperBound[r] = upperBound;
}

void Joint::WriteFriction(std::uint32_t r, std::int32_t partner, float coefficient) {
    if (r >= rowWindow_.count || !rowWindow_.records) return;
    rowWindow_.records[r].frictionPartner = partner;
    rowWindow_.records[r].frictionCoefficient = coefficient;
}

// The order and widths here are what Load reads back, so a field added to one needs the same place
// in the other. The kind's fields come last, which lets each class extend the record without
// moving the shared part.
void Joint::Save(Core::File& file) {
    file.WriteI32(type_);
    file.WriteU32(fixedRowCount_);
    file.WriteU32(rowCount_);
    file.WriteBool(active_);
    file.WriteF32(coefficient_);
    file.WriteBool(ConstraintSolver::GetProcessPositionPhase());
    file.WriteBool(flag_);
    file.WriteObject(body1_.Get());
    file.WriteObject(body2_.Get());
    SaveKind(file);
}

// Everything is read into locals and assigned only once nothing can fail any more. The anchored
// geometry and reference angle come from the record, so Load does not call Anchor.
void Joint::Load(Core::File& file) {
    std::int32_t type = 0;
    std::uint32_t fixedRowCount = 0;
    std::uint32_t rowCount = 0;
    bool active = false;
    float coefficient = 0.0f;
    bool positionPhase = false;
    bool flag = false;
    if (!file.ReadI32(type) || !file.ReadU32(fixedRowCount) || !file.ReadU32(rowCount) || !file.ReadBool(active) ||
        !file.ReadF32(coefficient) || !file.ReadBool(positionPhase) || !file.ReadBool(flag)) {
        file.SetFailed();
        return;
    }
    // The rows decide how much solver storage the engine allocates and how many rows the joint
    // writes, so only the class's own shape, or the empty one, is taken.
    const bool empty = type == kJointEmpty && fixedRowCount == 0;
    const bool ownKind = type == GetRecordType() && fixedRowCount == GetRecordRowCount();
    // The one row above the fixed count is the nail family's limit row: a nail with 2 fixed rows
    // may have been saved with 3, but not with 4. The sum cannot overflow, because by then the
    // fixed count is known to be 0 or the class's own.
    if ((!empty && !ownKind) || rowCount > fixedRowCount + 1) {
        file.SetFailed();
        return;
    }
    // Held here until the whole record has been read; the object stream keeps what it made alive
    // meanwhile.
    Core::RefPtr<RigidBody> body1(Core::ReadObjectAs<RigidBody>(file));
    if (file.Fail()) return;
    Core::RefPtr<RigidBody> body2(Core::ReadObjectAs<RigidBody>(file));
    if (file.Fail()) return;
    // The last step that can fail. It relies on each LoadKind reading all its values before it
    // assigns a member; otherwise a short record would leave the joint half changed.
    if (!LoadKind(file)) {
        file.SetFailed();
        return;
    }
    type_ = type;
    fixedRowCount_ = fixedRowCount;
    rowCount_ = rowCount;
    active_ = active;
    coefficient_ = coefficient;
    flag_ = flag;
    body1_ = body1;
    body2_ = body2;
    ConstraintSolver::SetProcessPositionPhase(positionPhase);
}

// ---------------------------------------------------------------------------------------------
// Nail family

JointNail::JointNail(const Math::Vector2D& point, float coefficient) { Initialize(point, coefficient); }

JointNail::JointNail(lua_State* L) { Initialize(LuaToPoint2D(L, 1), NumberArg(L, 2)); }

// Resets the kind, axis, spring values and angle limit, so the hinge and spring constructors call
// it first and set their own values afterwards. Called last, it would turn them back into plain
// nails. Both anchors start at the same world point, so the joint begins without a gap.
void JointNail::Initialize(const Math::Vector2D& point, float coefficient) {
    SetKind(kJointNail, 2);
    axis_ = Math::Vector2D(1.0f, 0.0f);
    stiffness_ = 0.0f;
    damping_ = 0.0f;
    angleLimit_ = kDefaultAngleLimit;
    coefficient_ = ClampCoefficient(coefficient);
    anchor1_ = point;
    anchor2_ = point;
    flag_ = false;
}

JointHinge::JointHinge(const Math::Vector2D& point, float angleLimit, float coefficient) {
    Initialize(point, coefficient);
    SetKind(kJointHinge, 2);
    angleLimit_ = angleLimit;
}

JointHinge::JointHinge(lua_State* L) {
    if (lua_gettop(L) < 3 || !lua_istable(L, 1)) return;
    Initialize(LuaToPoint2D(L, 1), NumberArg(L, 3));
    SetKind(kJointHinge, 2);
    angleLimit_ = NumberArg(L, 2);
}

JointSpring::JointSpring(const Math::Vector2D& point, const Math::Vector2D& axis, float stiffness, float damping,
                         float coefficient) {
    Initialize(point, coefficient);
    stiffness_ = stiffness;
    damping_ = damping;
    SetKind(kJointSpring, 2);
    axis_ = axis;
}

JointSpring::JointSpring(lua_State* L) {
    if (lua_gettop(L) < 5 || !lua_istable(L, 1)) return;
    Initialize(LuaToPoint2D(L, 1), NumberArg(L, 5));
    stiffness_ = NumberArg(L, 3);
    damping_ = NumberArg(L, 4);
    SetKind(kJointSpring, 2);
    axis_ = LuaToVector2D(L, 2);
}

// Works from the world axis and anchors, which BuildRows keeps current. Anchoring again after a
// body has been replaced therefore starts from where the joint is now, and the angle limit counts
// from the present angle.
void JointNail::Anchor() {
    if (!HasBodies()) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    // Against the world the axis stays a world direction; between two bodies it turns with body 1.
    localAxis_ = (IsStatic(&body1) || IsStatic(&body2)) ? axis_ : ApplyDirection(body1.GetInverseMatrixRef(), axis_);
    // BuildRows takes the normal and tangent from this axis and expects unit length; a longer one
    // would scale the rows and their targets.
    localAxis_.Normalize();
    localAnchor1_ = ApplyPoint(body1.GetInverseMatrixRef(), anchor1_);
    localAnchor2_ = ApplyPoint(body2.GetInverseMatrixRef(), anchor2_);
    referenceAngle_ = AngleBetween(body1, body2);
}

float JointNail::GetRelativeAngle() const {
    if (!HasBodies()) return 0.0f;
    // The remainder keeps the dividend's sign, so the result lies strictly between -360 and 360.
    return std::fmod(AngleBetween(*body1_, *body2_) - referenceAngle_, 360.0f);
}

int JointNail::LimitState(float& excess) const {
    excess = 0.0f;
    // An empty joint has no limit to keep.
    if (fixedRowCount_ == 0 || !HasBodies()) return 0;
    const float angle = GetRelativeAngle();
    // The margin makes the row appear just before the limit. With a limit of 45, an angle of
    // 44.995 already answers 1 with an excess of -0.005, and 46 answers 1 with an excess of 1.
    // With the default of 360 the row appears only within 0.01 degrees of a full turn. For a limit
    // below 0.01 both tests can hold, and the lower side wins.
    if (angle < kLimitMargin - angleLimit_) {
        excess = angle + angleLimit_;
        return -1;
    }
    if (angle > angleLimit_ - kLimitMargin) {
        excess = angle - angleLimit_;
        return 1;
    }
    return 0;
}

// Has to run before BuildRows in each phase, because the bodies may have turned since the last
// one. An empty joint ends with 0 rows.
void JointNail::CountRows() {
    limitState_ = LimitState(limitExcess_);
    rowCount_ = fixedRowCount_ + (limitState_ != 0 ? 1 : 0);
}

void JointNail::BuildRows() {
    if (!HasBodies() || fixedRowCount_ == 0) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    const float step = EngineValues::simulationStep;
    const float inverseStep = EngineValues::inverseSimulationStep;
    const float infinity = EngineValues::plusInfinity;

    // The bodies have moved since anchoring, so the world axis and anchors are worked out afresh
    // from the local ones.
    axis_ = (IsStatic(&body1) || IsStatic(&body2)) ? localAxis_ : ApplyDirection(body1.GetRotationMatrixRef(), localAxis_);
    anchor1_ = ApplyPoint(body1.GetMatrixRef(), localAnchor1_);
    anchor2_ = ApplyPoint(body2.GetMatrixRef(), localAnchor2_);
    const Math::Vector2D n = axis_;
    // The normal turned by 90 degrees: (1, 0) gives (0, 1). Together the two rows cover both
    // directions of the plane.
    const Math::Vector2D t(-n.y, n.x);
    normal_ = n;
    tangent_ = t;
    arm1_ = anchor1_ - body1.GetCenterOfMassRef();
    arm2_ = anchor2_ - body2.GetCenterOfMassRef();

    // Multiplied by the velocities, a row gives the speed of anchor 1 minus that of anchor 2 along
    // its direction. The cross products add what each body's spin contributes at its anchor.
    const float normalRow[6] = {n.x, n.y, Math::Cross(arm1_, n), -n.x, -n.y, -Math::Cross(arm2_, n)};
    const float tangentRow[6] = {t.x, t.y, Math::Cross(arm1_, t), -t.x, -t.y, -Math::Cross(arm2_, t)};

    // The share of the error to remove per step, as a rate. With a coefficient of 0.2 and a step
    // of 0.01 this is 20, so a gap of 0.05 asks for a speed of 1.
    const float e = coefficient_ * inverseStep;
    float e0 = e;
    float s0 = 0.0f;
    // Replaces the coefficient on the normal row only; the tangent row stays rigid. With a step of
    // 0.01, stiffness 100 and damping 1, k is 1 and m is 2, so half the gap is to be removed per
    // step and the softness is 0.5. Damping without stiffness has no effect.
    if (stiffness_ != 0.0f) {
        const float k = step * stiffness_;
        const float m = k + damping_;
        // A spring whose stiffness and damping cancel has no softness to speak of: it holds like a
        // nail.
        if (m != 0.0f) {
            e0 = (k / m) * inverseStep;
            s0 = 1.0f / m;
        }
    }
    const Math::Vector2D d = anchor2_ - anchor1_;
    // From here on arm1_ holds the gap between the anchors, not the lever arm, so the rows that
    // need the arm have to be formed above. GetArm1 and SaveKind see the gap.
    arm1_ = d;

    WriteRow(0, normalRow, e0 * Math::Dot(d, n), s0, -infinity, infinity);
    WriteRow(1, tangentRow, e * Math::Dot(d, t), 0.0f, -infinity, infinity);
    if (limitState_ != 0 && rowCount_ > fixedRowCount_) {
        // The excess is in degrees and the row works in radians. An excess of 1 degree with e at
        // 20 gives about 0.35 radians per second. The one-sided bounds below let the row push the
        // angle back inside the limit but never hold it there.
        const float target = e * limitExcess_ * Math::kDegreesToRadians;
        if (limitState_ < 0) {
            WriteRow(2, kAngularRow, target, 0.0f, -infinity, 0.0f);
        } else {
            WriteRow(2, kAngularRow, target, 0.0f, 0.0f, infinity);
        }
    }
}

void JointNail::SaveKind(Core::File& file) {
    normal_.Save(file);
    tangent_.Save(file);
    localAxis_.Save(file);
    axis_.Save(file);
    file.WriteF32(stiffness_);
    file.WriteF32(damping_);
    file.WriteF32(angleLimit_);
    localAnchor1_.Save(file);
    localAnchor2_.Save(file);
    anchor1_.Save(file);
    anchor2_.Save(file);
    arm1_.Save(file);
    arm2_.Save(file);
    file.WriteF32(referenceAngle_);
}

bool JointNail::LoadKind(Core::File& file) {
    // The array positions follow the order in SaveKind: four vectors, three floats, six vectors,
    // one float.
    Math::Vector2D head[4];
    float stiffness = 0.0f, damping = 0.0f, angleLimit = 0.0f, referenceAngle = 0.0f;
    Math::Vector2D anchors[6];
    for (Math::Vector2D& vector : head)
        if (!vector.Load(file)) return false;
    if (!file.ReadF32(stiffness) || !file.ReadF32(damping) || !file.ReadF32(angleLimit)) return false;
    for (Math::Vector2D& vector : anchors)
        if (!vector.Load(file)) return false;
    if (!file.ReadF32(referenceAngle)) return false;
    normal_ = head[0];
    tangent_ = head[1];
    localAxis_ = head[2];
    axis_ = head[3];
    stiffness_ = stiffness;
    damping_ = damping;
    angleLimit_ = angleLimit;
    localAnchor1_ = anchors[0];
    localAnchor2_ = anchors[1];
    anchor1_ = anchors[2];
    anchor2_ = anchors[3];
    arm1_ = anchors[4];
    arm2_ = anchors[5];
    referenceAngle_ = referenceAngle;
    // Not part of the record. Until CountRows runs again, BuildRows writes no limit row, even if
    // the loaded row count includes one.
    limitState_ = 0;
    limitExcess_ = 0.0f;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Slider

JointSlider::JointSlider(const Math::Vector2D& axis, float coefficient) : axis_(axis) {
    coefficient_ = ClampCoefficient(coefficient);
    SetKind(kJointSlider, 2);
}

JointSlider::JointSlider(lua_State* L) {
    if (lua_gettop(L) < 2 || !lua_istable(L, 1)) return;
    axis_ = LuaToVector2D(L, 1);
    coefficient_ = ClampCoefficient(NumberArg(L, 2));
    SetKind(kJointSlider, 2);
}

void JointSlider::Anchor() {
    if (!HasBodies()) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    localAxis_ = ApplyDirection(body1.GetInverseMatrixRef(), axis_);
    localAxis_.Normalize();
    // The offset between the centres is kept in body 1's frame, so it can later be turned with
    // body 1 and compared with the current one.
    offset_ = body2.GetCenterOfMassRef() - body1.GetCenterOfMassRef();
    localOffset_ = ApplyDirection(body1.GetInverseMatrixRef(), offset_);
    referenceAngle_ = AngleBetween(body1, body2);
}

void JointSlider::BuildRows() {
    if (!HasBodies() || fixedRowCount_ == 0) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    const float e = coefficient_ * EngineValues::inverseSimulationStep;
    const float infinity = EngineValues::plusInfinity;

    // The perpendicular row acts at the midpoint between the centres of mass, with the same
    // angular entry on both bodies.
    const Math::Vector2D m = (body2.GetCenterOfMassRef() - body1.GetCenterOfMassRef()) * 0.5f;
    offset_ = m;
    const Math::Vector2D a = ApplyDirection(body1.GetRotationMatrixRef(), localAxis_);
    const Math::Vector2D p(-a.y, a.x);
    axis_ = p;
    // Body 2's arm to the midpoint is -m and its half of the row is negated, so the signs cancel.
    // With centres at (0, 0) and (4, 0) and the axis (1, 0), m is (2, 0), p is (0, 1) and the row
    // is 0, 1, 2, 0, -1, 2.
    const float mp = Math::Cross(m, p);
    const float perpendicularRow[6] = {p.x, p.y, mp, -p.x, -p.y, mp};

    offset_ = m * 2.0f;
    // Not wrapped: a body that has turned by 370 degrees is driven back by 370.
    const float angle = AngleBetween(body1, body2) - referenceAngle_;
    error_ = offset_ - ApplyDirection(body1.GetMatrixRef(), localOffset_);

    WriteRow(0, kAngularRow, e * angle * Math::kDegreesToRadians, 0.0f, -infinity, infinity);
    // The dot product keeps only the part of the error across the axis. Drift along the axis is
    // the joint's free movement and is not corrected.
    WriteRow(1, perpendicularRow, e * Math::Dot(p, error_), 0.0f, -infinity, infinity);
}

void JointSlider::SaveKind(Core::File& file) {
    localAxis_.Save(file);
    axis_.Save(file);
    localOffset_.Save(file);
    offset_.Save(file);
    error_.Save(file);
    file.WriteF32(referenceAngle_);
}

bool JointSlider::LoadKind(Core::File& file) {
    Math::Vector2D vectors[5];
    float referenceAngle = 0.0f;
    // Reads in SaveKind's order and assigns nothing until the whole set is in, as Load requires.
    for (Math::Vector2D& vector : vectors)
        if (!vector.Load(file)) return false;
    if (!file.ReadF32(referenceAngle)) return false;
    localAxis_ = vectors[0];
    axis_ = vectors[1];
    localOffset_ = vectors[2];
    offset_ = vectors[3];
    error_ = vectors[4];
    referenceAngle_ = referenceAngle;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Fixed

JointFixed::JointFixed(float coefficient) {
    coefficient_ = ClampCoefficient(coefficient);
    SetKind(kJointFixed, 3);
}

JointFixed::JointFixed(lua_State* L) {
    if (lua_gettop(L) < 1) return;
    coefficient_ = ClampCoefficient(NumberArg(L, 1));
    SetKind(kJointFixed, 3);
}

void JointFixed::Anchor() {
    if (!HasBodies()) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    offset_ = body2.GetCenterOfMassRef() - body1.GetCenterOfMassRef();
    localOffset_ = ApplyDirection(body1.GetInverseMatrixRef(), offset_);
    referenceAngle_ = AngleBetween(body1, body2);
}

void JointFixed::BuildRows() {
    if (!HasBodies() || fixedRowCount_ == 0) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    const float e = coefficient_ * EngineValues::inverseSimulationStep;
    const float infinity = EngineValues::plusInfinity;

    // The anchored offset as body 1's present orientation places it. A spin w moves a point at r
    // by (-w * r.y, w * r.x), which gives the angular entries below: for r = (3, 1) they are -1
    // and 3.
    const Math::Vector2D r = ApplyDirection(body1.GetRotationMatrixRef(), localOffset_);
    error_ = r;
    // The rotational coupling of the two linear rows sits on body 2's angle.
    const float xRow[6] = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, -r.y};
    const float yRow[6] = {0.0f, 1.0f, 0.0f, 0.0f, -1.0f, r.x};
    offset_ = body2.GetCenterOfMassRef() - body1.GetCenterOfMassRef();
    // How far body 2's centre has strayed from its anchored place beside body 1. A positive x
    // error asks body 1 to move towards +x relative to body 2, which closes it. The bounds are
    // infinite, so the rows hold in both directions.
    error_ = offset_ - ApplyDirection(body1.GetMatrixRef(), localOffset_);
    const float angle = AngleBetween(body1, body2) - referenceAngle_;

    WriteRow(0, xRow, e * error_.x, 0.0f, -infinity, infinity);
    WriteRow(1, yRow, e * error_.y, 0.0f, -infinity, infinity);
    WriteRow(2, kAngularRow, e * angle * Math::kDegreesToRadians, 0.0f, -infinity, infinity);
}

void JointFixed::SaveKind(Core::File& file) {
    localOffset_.Save(file);
    offset_.Save(file);
    error_.Save(file);
    file.WriteF32(referenceAngle_);
}

bool JointFixed::LoadKind(Core::File& file) {
    Math::Vector2D vectors[3];
    float referenceAngle = 0.0f;
    for (Math::Vector2D& vector : vectors)
        if (!vector.Load(file)) return false;
    if (!file.ReadF32(referenceAngle)) return false;
    localOffset_ = vectors[0];
    offset_ = vectors[1];
    error_ = vectors[2];
    referenceAngle_ = referenceAngle;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Angular motor

JointAngularMotor::JointAngularMotor(float speed, float maxTorque) : speed_(speed), maxTorque_(maxTorque) {
    SetKind(kJointAngularMotor, 1);
}

JointAngularMotor::JointAngularMotor(lua_State* L) {
    if (lua_gettop(L) < 2) return;
    speed_ = NumberArg(L, 1);
    maxTorque_ = NumberArg(L, 2);
    SetKind(kJointAngularMotor, 1);
}

void JointAngularMotor::BuildRows() {
    if (!HasBodies() || fixedRowCount_ == 0) return;
    // The speed is the target itself, with no error or coefficient involved, which is why the
    // motor needs no Anchor. A speed of 0 makes it a brake that resists relative turning with up
    // to maxTorque_. The torque has to be 0 or more, or the lower bound would lie above the upper.
    WriteRow(0, kAngularRow, speed_, 0.0f, -maxTorque_, maxTorque_);
}

void JointAngularMotor::SaveKind(Core::File& file) {
    file.WriteF32(speed_);
    file.WriteF32(maxTorque_);
}

bool JointAngularMotor::LoadKind(Core::File& file) {
    float speed = 0.0f, maxTorque = 0.0f;
    // Both values are read before either is assigned, so a short record leaves the motor as it
    // was.
    if (!file.ReadF32(speed) || !file.ReadF32(maxTorque)) return false;
    speed_ = speed;
    maxTorque_ = maxTorque;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Class names and create functions

const char* JointNail::GetClassName() const { return "Physics2D::JointNail"; }
const char* JointHinge::GetClassName() const { return "Physics2D::JointHinge"; }
const char* JointSpring::GetClassName() const { return "Physics2D::JointSpring"; }
const char* JointSlider::GetClassName() const { return "Physics2D::JointSlider"; }
const char* JointFixed::GetClassName() const { return "Physics2D::JointFixed"; }
const char* JointAngularMotor::GetClassName() const { return "Physics2D::JointAngularMotor"; }

Core::Object* CreateJointNail() { return TAV_NEW JointNail(); }
Core::Object* CreateJointHinge() { return TAV_NEW JointHinge(); }
Core::Object* CreateJointSpring() { return TAV_NEW JointSpring(); }
Core::Object* CreateJointSlider() { return TAV_NEW JointSlider(); }
// The fixed joint has no default constructor, so it starts as type 5 with three rows where the
// others start empty. A successful Load replaces the coefficient.
Core::Object* CreateJointFixed() { return TAV_NEW JointFixed(JointFixed::kRegistryCoefficient); }
Core::Object* CreateJointAngularMotor() { return TAV_NEW JointAngularMotor(); }

// ---------------------------------------------------------------------------------------------
// Script interface

int Joint::SetActive(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // Expects a number: lua_tonumber gives 0 for a boolean, so true switches the joint off just as
    // 0 does. A call without arguments changes nothing.
    active_ = lua_tonumber(L, 1) != 0.0;
    return 0;
}

int Joint::IsActive(lua_State* L) {
    // Lua treats the number 0 as true, so scripts have to compare the answer with 0 or 1.
    lua_pushnumber(L, active_ ? 1 : 0);
    return 1;
}

// The limit has no state of its own to report; scripts get the same answer as IsActive.
int Joint::IsLimit(lua_State* L) { return IsActive(L); }

// A joint that has not been added to an engine has no bodies and pushes nil.
int Joint::GetBody1(lua_State* L) { return PushBodyValue(L, body1_.Get()); }
int Joint::GetBody2(lua_State* L) { return PushBodyValue(L, body2_.Get()); }

}  // namespace Physics2D
