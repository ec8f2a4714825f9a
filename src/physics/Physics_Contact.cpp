#include "physics/Physics_Contact.h"

#include <algorithm>
#include <cmath>

#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_ScriptBindings.h"

namespace Physics2D {

namespace {

Math::Vector2D ApplyPoint(const Math::Matrix3x3& matrix, const Math::Vector2D& point) {
    Math::Vector2D result;
    Math::Matrix3x3::TransformPoint(result, matrix, point);
    return result;
}

float Dot6(const float (&row)[6], const RigidBody& body1, const RigidBody& body2) {
    const Math::Vector2D& v1 = body1.GetVelocityRef();
    const Math::Vector2D& v2 = body2.GetVelocityRef();
    return row[0] * v1.x + row[1] * v1.y + row[2] * body1.GetAngularVelocityRadians() + row[3] * v2.x +
           row[4] * v2.y + row[5] * body2.GetAngularVelocityRadians();
}

// How many steps of the bodies' own pull an approach may hold and still be a body at rest.
constexpr float kRestingSteps = 2.0f;

// The speed one step of the bodies' own forces adds along a row (negative: towards each other).
float StepPull(const float (&row)[6], const RigidBody& body1, const RigidBody& body2) {
    const MassProperties& m1 = body1.GetMassPropertiesRef();
    const MassProperties& m2 = body2.GetMassPropertiesRef();
    const Math::Vector2D a1 = body1.GetForce() * m1.GetInverseMass();
    const Math::Vector2D a2 = body2.GetForce() * m2.GetInverseMass();
    const float pull = row[0] * a1.x + row[1] * a1.y + row[2] * body1.GetTorque() * m1.GetInverseInertia() +
                       row[3] * a2.x + row[4] * a2.y + row[5] * body2.GetTorque() * m2.GetInverseInertia();
    return pull * EngineValues::simulationStep;
}

// Whether a contact can move the body at all: the world, and a body without mass, do not give way.
bool GivesWay(const RigidBody& body) { return body.GetMassPropertiesRef().GetInverseMass() != 0.0f; }

}  // namespace

TAV_REGISTER_CLASS(Contact, "Physics2D::Contact", &CreateContact)

Contact::Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& position1,
                 const Math::Vector2D& position2, float penetration, float restitution, float friction, bool tag)
    : point_(point), normal_(normal), position1_(position1), position2_(position2), penetration_(penetration),
      restitution_(restitution), friction_(friction), tag_(tag), depth_(penetration) {
    SetKind(kJointContact, 2);
    flag_ = true;
    normal_.Normalize();
    tangent_ = Math::Vector2D(-normal_.y, normal_.x);
}

Contact::Contact(lua_State*) {}

const char* Contact::GetClassName() const { return "Physics2D::Contact"; }

void Contact::Anchor() {
    if (!HasBodies()) return;
    travel1_ = body1_->GetPositionRef() - position1_;
    travel2_ = body2_->GetPositionRef() - position2_;
}

void Contact::BuildRows() {
    if (!HasBodies() || fixedRowCount_ == 0) return;
    const RigidBody& body1 = *body1_;
    const RigidBody& body2 = *body2_;
    const float infinity = EngineValues::plusInfinity;

    // The contact point moved by each body's own travel; rotation since touching is not followed.
    anchor1_ = point_ + travel1_;
    anchor2_ = point_ + travel2_;
    arm1_ = anchor1_ - body1.GetCenterOfMassRef();
    arm2_ = anchor2_ - body2.GetCenterOfMassRef();
    localAnchor1_ = ApplyPoint(body1.GetInverseMatrixRef(), anchor1_);
    localAnchor2_ = ApplyPoint(body2.GetInverseMatrixRef(), anchor2_);

    const Math::Vector2D& n = normal_;
    const Math::Vector2D& t = tangent_;
    const float normalRow[6] = {n.x, n.y, Math::Cross(arm1_, n), -n.x, -n.y, -Math::Cross(arm2_, n)};
    const float frictionRow[6] = {t.x, t.y, Math::Cross(arm1_, t), -t.x, -t.y, -Math::Cross(arm2_, t)};
    // Negative while the bodies approach. Where the touch goes on from the last step, or a body
    // first touches what does not give way (a floor, a wall), an approach no faster than a couple
    // of steps of their own forces bring is a body resting under a steady pull (met a step late, or
    // set down), not an impact: it is not returned, so no steady force, however strong, makes a
    // resting body bob. A faster approach is an impact and returns the restitution's share, and so
    // does a first touch between two bodies that both give way (one walked into another).
    float approach = Dot6(normalRow, body1, body2);
    if ((continues_ || !GivesWay(body1) || !GivesWay(body2)) && approach < 0.0f &&
        approach >= kRestingSteps * std::min(0.0f, StepPull(normalRow, body1, body2)))
        approach = 0.0f;
    // A held contact still apart may approach by its gap in this step, and bounces only once met.
    const bool apart = held_ && penetration_ < 0.0f;
    const float target = ConstraintSolver::GetProcessPositionPhase() || apart
                             ? penetration_ * EngineValues::inverseSimulationStep
                             : -restitution_ * approach;

    WriteRow(0, normalRow, target, 0.0f, 0.0f, infinity);
    // Friction resists sliding, which only the velocity phase has: a push out of one face must not
    // be held back by another face's friction (a body driven deep into a wall would otherwise stay
    // as deep in the floor, the wall's large push giving its friction the strength to hold it).
    const float friction = ConstraintSolver::GetProcessPositionPhase() ? 0.0f : friction_;
    WriteRow(1, frictionRow, 0.0f, 0.0f, -friction, friction);
    // While solving, the friction row is bounded by the friction coefficient times the normal row's
    // current multiplier.
    WriteFriction(1, 0, std::fabs(friction));
}

float Contact::Separation() {
    if (!HasBodies()) return 0.0f;
    currentAnchor1_ = ApplyPoint(body1_->GetMatrixRef(), localAnchor1_);
    currentAnchor2_ = ApplyPoint(body2_->GetMatrixRef(), localAnchor2_);
    currentGap_ = currentAnchor2_ - currentAnchor1_;
    gap_ = anchor2_ - anchor1_;
    // Anchors that have passed each other are apart.
    if (Math::Dot(gap_, currentGap_) <= 0.0f) return 0.0f;
    const float along = Math::Dot(currentGap_, normal_);
    return along >= 0.0f ? along : 0.0f;
}

float Contact::CurrentDepth() const {
    if (!HasBodies()) return 0.0f;
    // The normal points from body 2 towards body 1: they come together as body 2 moves along it
    // and body 1 against it.
    const Math::Vector2D moved1 = body1_->GetPositionRef() - position1_ - travel1_;
    const Math::Vector2D moved2 = body2_->GetPositionRef() - position2_ - travel2_;
    return depth_ + Math::Dot(moved2 - moved1, normal_);
}

float Contact::ReAnchor() {
    if (!HasBodies()) return depth_;
    depth_ = CurrentDepth();
    Anchor();
    return depth_;
}

void Contact::SaveKind(Core::File& file) {
    for (const Math::Vector2D* vector :
         {&point_, &normal_, &tangent_, &position1_, &position2_, &travel1_, &travel2_, &gap_, &currentGap_})
        vector->Save(file);
    Math::Vector2D().Save(file);
    file.WriteF32(0.0f);
    file.WriteF32(0.0f);
    for (const Math::Vector2D* vector : {&localAnchor1_, &localAnchor2_, &anchor1_, &anchor2_, &currentAnchor1_,
                                         &currentAnchor2_, &arm1_, &arm2_})
        vector->Save(file);
    file.WriteF32(penetration_);
    file.WriteF32(restitution_);
    file.WriteF32(friction_);
    file.WriteBool(tag_);
}

bool Contact::LoadKind(Core::File& file) {
    Math::Vector2D head[9];
    Math::Vector2D reserved;
    float reservedFloats[2] = {};
    Math::Vector2D anchors[8];
    float penetration = 0.0f, restitution = 0.0f, friction = 0.0f;
    bool tag = false;
    for (Math::Vector2D& vector : head)
        if (!vector.Load(file)) return false;
    if (!reserved.Load(file) || !file.ReadF32(reservedFloats[0]) || !file.ReadF32(reservedFloats[1])) return false;
    for (Math::Vector2D& vector : anchors)
        if (!vector.Load(file)) return false;
    if (!file.ReadF32(penetration) || !file.ReadF32(restitution) || !file.ReadF32(friction) || !file.ReadBool(tag))
        return false;
    Math::Vector2D* const headFields[9] = {&point_, &normal_, &tangent_, &position1_, &position2_,
                                           &travel1_, &travel2_, &gap_, &currentGap_};
    for (int i = 0; i < 9; ++i) *headFields[i] = head[i];
    Math::Vector2D* const anchorFields[8] = {&localAnchor1_, &localAnchor2_, &anchor1_, &anchor2_,
                                             &currentAnchor1_, &currentAnchor2_, &arm1_, &arm2_};
    for (int i = 0; i < 8; ++i) *anchorFields[i] = anchors[i];
    penetration_ = penetration;
    // The record keeps no depth apart from its penetration: a loaded contact counts from that.
    depth_ = penetration;
    restitution_ = restitution;
    friction_ = friction;
    tag_ = tag;
    return true;
}

Core::Object* CreateContact() { return TAV_NEW Contact(); }

}  // namespace Physics2D
