#include "physics/Physics_PhysicsEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <lua.hpp>

#include "core/Core_File.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_ScriptBindings.h"

namespace Physics2D {

namespace {

// The static body of the engine most recently constructed or loaded. Joints read it to tell the
// world from a body; it stays alive while it is the process-wide one.
Core::RefPtr<RigidBody> g_staticBody;

}  // namespace

TAV_REGISTER_CLASS(PhysicsEngine, "Physics2D::PhysicsEngine", &CreatePhysicsEngine)

// ---------------------------------------------------------------------------------------------
// Construction and configuration

PhysicsEngine::PhysicsEngine() { Initialize(); }

// Built like the native engine: without a static body, a joint or contact bound to a missing body
// would have nothing to stand on.
PhysicsEngine::PhysicsEngine(lua_State*) { Initialize(); }

void PhysicsEngine::Initialize() {
    staticBody_ = TAV_NEW RigidBody(MassProperties(0.0f, 0.0f, Math::Vector2D()), kIntegratorEuler, nullptr, nullptr,
                                    nullptr);
    EngineValues::plusInfinity = FLT_MAX;
    g_staticBody = staticBody_;
}

PhysicsEngine::~PhysicsEngine() {
    RemoveAll();
    solver_.Release();
    staticBody_.Release();
}

const char* PhysicsEngine::GetClassName() const { return "Physics2D::PhysicsEngine"; }

Core::Object* CreatePhysicsEngine() { return TAV_NEW PhysicsEngine(); }

void PhysicsEngine::SetAccuracyValue(std::uint32_t iterations) {
    solver_.SetIterations(std::max(iterations, kMinimumIterations));
}

void PhysicsEngine::SetScaleValue(float scale) {
    if (scale != 0.0f) EngineValues::scale = scale;
}

// A step of 0 would freeze every body for good and a negative one run them backwards, so such a
// value is refused rather than stored.
void PhysicsEngine::SetMaximumSimulationStepValue(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) EngineValues::maximumSimulationStep = seconds;
}

float PhysicsEngine::GetPlusInfinityValue() { return EngineValues::plusInfinity; }
float PhysicsEngine::GetMinusInfinityValue() { return -EngineValues::plusInfinity; }
float PhysicsEngine::GetSimulationStepValue() { return EngineValues::simulationStep; }
float PhysicsEngine::GetSimulationInverseStepValue() { return EngineValues::inverseSimulationStep; }
float PhysicsEngine::GetMaximumSimulationStepValue() { return EngineValues::maximumSimulationStep; }
float PhysicsEngine::GetScaleValue() { return EngineValues::scale; }
float PhysicsEngine::GetEpsilonValue() { return EngineValues::epsilon; }
RigidBody* PhysicsEngine::GetStaticBody() { return g_staticBody.Get(); }

void PhysicsEngine::MakeStaticBodyProcessWide() const { g_staticBody = staticBody_; }

// ---------------------------------------------------------------------------------------------
// Bodies

RigidBody* PhysicsEngine::FindRigidBody(std::uint32_t index) const {
    if (index == 0 || index > bodies_.size()) return nullptr;
    return bodies_[index - 1].Get();
}

std::uint32_t PhysicsEngine::AddRigidBodyValue(const Core::RefPtr<RigidBody>& body) {
    if (!body) return 0;
    body->UpdateTransform(false);
    if (freeIndexes_.empty()) {
        bodies_.push_back(body);
        return static_cast<std::uint32_t>(bodies_.size());
    }
    const std::uint32_t index = freeIndexes_.back();
    freeIndexes_.pop_back();
    bodies_[index - 1] = body;
    return index;
}

bool PhysicsEngine::RemoveRigidBodyValue(std::uint32_t index) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    // Kept alive until its joints and contacts have let go of it.
    const Core::RefPtr<RigidBody> removed(body);
    bodies_[index - 1].Release();
    for (const Core::RefPtr<Joint>& joint : joints_) {
        if (joint->GetBody1() == body) {
            joint->SetBody1(staticBody_.Get());
        } else if (joint->GetBody2() == body) {
            joint->SetBody2(staticBody_.Get());
        } else {
            continue;
        }
        // The joint's current relative pose becomes its new reference.
        joint->Anchor();
    }
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [body](const Core::RefPtr<Contact>& contact) {
                                       return contact->GetBody1() == body || contact->GetBody2() == body;
                                   }),
                    contacts_.end());
    freeIndexes_.push_back(index);
    return true;
}

std::uint32_t PhysicsEngine::CloneRigidBodyValue(std::uint32_t index, void* userData) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return 0;
    return AddRigidBodyValue(Core::RefPtr<RigidBody>(TAV_NEW RigidBody(*body, userData)));
}

bool PhysicsEngine::SetMassPropertiesValue(std::uint32_t index, const MassProperties& massProperties) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    body->SetMassPropertiesValue(massProperties);
    return true;
}

bool PhysicsEngine::GetMassPropertiesValue(std::uint32_t index, MassProperties& massProperties) const {
    const RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    massProperties = body->GetMassPropertiesRef();
    return true;
}

bool PhysicsEngine::SetRigidBodyPosition(std::uint32_t index, const Math::Vector2D& position) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    body->SetPositionValue(position);
    return true;
}

bool PhysicsEngine::SetRigidBodyOrientationValue(std::uint32_t index, float degrees) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    body->SetOrientationValue(degrees);
    return true;
}

bool PhysicsEngine::SetRigidBodyVelocityValue(std::uint32_t index, const Math::Vector2D& velocity) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    body->SetVelocityValue(velocity * EngineValues::scale);
    return true;
}

bool PhysicsEngine::GetRigidBodyVelocityValue(std::uint32_t index, Math::Vector2D& velocity) const {
    const RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    velocity = body->GetVelocityRef() / EngineValues::scale;
    return true;
}

bool PhysicsEngine::SetRigidBodyAngularVelocityValue(std::uint32_t index, float degreesPerSecond) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    body->SetAngularVelocityValue(degreesPerSecond);
    return true;
}

bool PhysicsEngine::GetRigidBodyAngularVelocityValue(std::uint32_t index, float& degreesPerSecond) const {
    const RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    degreesPerSecond = body->GetAngularVelocityDegrees();
    return true;
}

bool PhysicsEngine::GetRigidBodyCenterOfMassValue(std::uint32_t index, Math::Vector2D& centerOfMass) const {
    const RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    centerOfMass = body->GetCenterOfMassRef();
    return true;
}

bool PhysicsEngine::AddRigidBodyForceValue(std::uint32_t index, const Core::RefPtr<Force>& force,
                                           std::uint32_t& forceIndex) {
    RigidBody* body = FindRigidBody(index);
    if (!body) return false;
    forceIndex = body->AddForceValue(force);
    return true;
}

bool PhysicsEngine::RemoveRigidBodyForceValue(std::uint32_t index, std::uint32_t forceIndex) {
    RigidBody* body = FindRigidBody(index);
    return body && body->RemoveForceValue(forceIndex);
}

bool PhysicsEngine::RemoveAllRigidBodyForcesValue(std::uint32_t index) {
    RigidBody* body = FindRigidBody(index);
    return body && body->RemoveAllForcesValue();
}

// ---------------------------------------------------------------------------------------------
// Constraints

Joint* PhysicsEngine::AddJointValue(std::uint32_t index1, std::uint32_t index2, const Core::RefPtr<Joint>& joint) {
    if (!joint) return nullptr;
    RigidBody* body1 = FindRigidBody(index1);
    RigidBody* body2 = FindRigidBody(index2);
    joint->SetBody1(BodyOrStatic(body1));
    joint->SetBody2(BodyOrStatic(body2));
    if (!body1 && !body2) return nullptr;
    joint->GetBody1()->UpdateTransform(false);
    joint->GetBody2()->UpdateTransform(false);
    joint->Anchor();
    joints_.push_back(joint);
    return joint.Get();
}

void PhysicsEngine::RemoveJointValue(const Joint* joint) {
    const auto found = std::find_if(joints_.begin(), joints_.end(),
                                    [joint](const Core::RefPtr<Joint>& entry) { return entry.Get() == joint; });
    if (found != joints_.end()) joints_.erase(found);
}

Contact* PhysicsEngine::AddContactValue(std::uint32_t index1, std::uint32_t index2,
                                        const Core::RefPtr<Contact>& contact) {
    if (!contact) return nullptr;
    RigidBody* body1 = FindRigidBody(index1);
    RigidBody* body2 = FindRigidBody(index2);
    contact->SetBody1(BodyOrStatic(body1));
    contact->SetBody2(BodyOrStatic(body2));
    if (!body1) contact->SetPosition1(Math::Vector2D());
    if (!body2) contact->SetPosition2(Math::Vector2D());
    if (!body1 && !body2) return nullptr;
    contact->Anchor();
    contacts_.push_back(contact);
    return contact.Get();
}

void PhysicsEngine::RemoveContactValue(const Contact* contact) {
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [contact](const Core::RefPtr<Contact>& entry) { return entry.Get() == contact; }),
                    contacts_.end());
}

// ---------------------------------------------------------------------------------------------
// Phases

void PhysicsEngine::BeginPhase(float dt) {
    const float maximum = EngineValues::maximumSimulationStep;
    EngineValues::simulationStep = dt > maximum ? maximum : dt;
    EngineValues::inverseSimulationStep = dt == 0.0f ? 0.0f : 1.0f / EngineValues::simulationStep;
}

void PhysicsEngine::CollectActiveConstraints(bool positionPhase) {
    activeConstraints_.clear();
    activeMembers_.clear();
    const auto collect = [this](Joint* constraint) {
        activeConstraints_.push_back(Core::RefPtr<Joint>(constraint));
        activeMembers_.insert(constraint);
    };
    if (!positionPhase) {
        for (const Core::RefPtr<Joint>& joint : joints_)
            if (joint->IsActive() && joint->HasBodies()) collect(joint.Get());
        for (const Core::RefPtr<Contact>& contact : contacts_)
            if (contact->IsActive() && contact->HasBodies()) collect(contact.Get());
        return;
    }

    bodySet_.clear();
    bodySetMembers_.clear();
    const auto reach = [this](RigidBody* body) {
        bodySet_.push_back(body);
        bodySetMembers_.insert(body);
    };
    for (const Core::RefPtr<Contact>& contact : contacts_) {
        if (!contact->IsActive() || !contact->HasBodies()) continue;
        RigidBody* body1 = contact->GetBody1();
        RigidBody* body2 = contact->GetBody2();
        // Both are looked up before either is added.
        const bool known1 = bodySetMembers_.count(body1) != 0;
        const bool known2 = bodySetMembers_.count(body2) != 0;
        if (!known1) reach(body1);
        if (!known2) reach(body2);
        collect(contact.Get());
    }

    // Every newly reached body may connect joints that were passed over, so the scan starts again
    // from the first joint after each one.
    std::size_t j = 0;
    while (j < joints_.size()) {
        Joint* joint = joints_[j].Get();
        bool restart = false;
        if (joint->IsActive() && joint->HasBodies()) {
            for (std::size_t k = 0; k < bodySet_.size() && !restart; ++k) {
                const RigidBody* reached = bodySet_[k];
                RigidBody* other = nullptr;
                if (reached == joint->GetBody1()) {
                    other = joint->GetBody2();
                } else if (reached == joint->GetBody2()) {
                    other = joint->GetBody1();
                } else {
                    continue;
                }
                if (activeMembers_.count(joint) == 0) collect(joint);
                if (bodySetMembers_.count(other) == 0) {
                    reach(other);
                    restart = true;
                }
            }
        }
        j = restart ? 0 : j + 1;
    }
}

std::uint32_t PhysicsEngine::CollectConstraintBodies() {
    constraintBodies_.clear();
    constraintBodyMembers_.clear();
    std::uint32_t added = 0;
    const auto add = [this, &added](RigidBody* body) {
        constraintBodies_.push_back(Core::RefPtr<RigidBody>(body));
        constraintBodyMembers_.insert(body);
        ++added;
    };
    for (const Core::RefPtr<Joint>& constraint : activeConstraints_) {
        RigidBody* body1 = constraint->GetBody1();
        RigidBody* body2 = constraint->GetBody2();
        const bool known1 = constraintBodyMembers_.count(body1) != 0;
        const bool known2 = constraintBodyMembers_.count(body2) != 0;
        if (!known1) add(body1);
        if (!known2) add(body2);
    }
    return added;
}

void PhysicsEngine::PrepareRows(std::uint32_t bodies) {
    std::uint32_t rows = 0;
    for (const Core::RefPtr<Joint>& constraint : activeConstraints_) {
        constraint->CountRows();
        rows += constraint->GetRowCount();
    }
    solver_.Resize(rows, bodies);
    solver_.SetGround(staticBody_.Get());
    std::uint32_t row = 0;
    for (const Core::RefPtr<Joint>& constraint : activeConstraints_) {
        for (std::uint32_t r = 0; r < constraint->GetRowCount(); ++r, ++row) {
            ConstraintSolver::Row* record = solver_.GetRecord(row);
            record->body1 = constraint->GetBody1();
            record->body2 = constraint->GetBody2();
            record->contact = constraint->GetType() == kJointContact;
        }
    }
}

void PhysicsEngine::BuildConstraintRows() {
    std::uint32_t first = 0;
    for (const Core::RefPtr<Joint>& constraint : activeConstraints_) {
        const std::uint32_t count = constraint->GetRowCount();
        if (count == 0) continue;
        constraint->SetRowWindow(solver_.GetRowWindow(first, count));
        constraint->BuildRows();
        constraint->SetRowWindow(ConstraintSolver::RowWindow());
        // Constraints name their friction partners by their own row numbers.
        for (std::uint32_t r = 0; r < count; ++r) {
            ConstraintSolver::Row* record = solver_.GetRecord(first + r);
            const std::int32_t partner = record->frictionPartner;
            record->frictionPartner =
                partner >= 0 && static_cast<std::uint32_t>(partner) < count ? static_cast<std::int32_t>(first) + partner : -1;
        }
        first += count;
    }
}

void PhysicsEngine::AssignOutputs() {
    for (std::size_t k = 0; k < constraintBodies_.size(); ++k)
        constraintBodies_[k]->SetConstraintAcceleration(solver_.GetOutput(static_cast<std::uint32_t>(k)));
}

// Bodies that were not integrated (the static body, a body removed meanwhile) must not keep an
// address in the solver's storage, which the next phase may reallocate.
void PhysicsEngine::TakeAwayOutputs() {
    for (const Core::RefPtr<RigidBody>& body : constraintBodies_) body->SetConstraintAcceleration(nullptr);
}

void PhysicsEngine::Advance(float dt) {
    BeginPhase(dt);
    CollectActiveConstraints(false);
    const std::uint32_t bodies = CollectConstraintBodies();
    PrepareRows(bodies);
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (RigidBody* body = bodies_[i].Get()) body->AccumulateForces(EngineValues::simulationStep);
    BuildConstraintRows();
    AssignOutputs();
    solver_.Solve();
    // A callback may change the slots while a body integrates, so each slot is read afresh and
    // its body held meanwhile.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const Core::RefPtr<RigidBody> body = bodies_[i];
        if (!body) continue;
        body->Integrate(EngineValues::simulationStep);
        body->SetConstraintAcceleration(nullptr);
    }
    TakeAwayOutputs();
    constraintBodies_.clear();
    constraintBodyMembers_.clear();
}

namespace {

// Where a contact's point is now, carried by its first body's travel since they touched.
Math::Vector2D PointNow(const Contact& contact) {
    return contact.GetPoint() + (contact.GetBody1()->GetPositionRef() - contact.GetPosition1());
}

// Whether a contact's bodies have slid along each other by no more than kHeldContactSlide since
// they touched: past that they may be beyond the end of what held them.
bool SlidWithinHold(const Contact& contact) {
    const Math::Vector2D slid = (contact.GetBody2()->GetPositionRef() - contact.GetPosition2()) -
                                (contact.GetBody1()->GetPositionRef() - contact.GetPosition1());
    return std::fabs(Math::Dot(slid, contact.GetTangent())) <= PhysicsEngine::kHeldContactSlide;
}

// The way a contact pushes `body` (zero when the body is not one of its two).
Math::Vector2D PushOn(const Contact& contact, const RigidBody* body) {
    if (contact.GetBody1() == body) return contact.GetNormal();
    if (contact.GetBody2() == body) return Math::Vector2D(-contact.GetNormal().x, -contact.GetNormal().y);
    return Math::Vector2D();
}

// Two pushes on one body go the same way when they are less than 90 degrees apart. A floor's
// contact does not go the way of a new wall contact: kept beside it, it would go on holding the
// body up where nothing does.
bool SameWay(const Math::Vector2D& push, const Math::Vector2D& other) { return Math::Dot(push, other) > 0.0f; }

// Whether a new contact reports an earlier one's place again: the same two bodies, in the same
// order, pushing the same way, within kContactPlace of it where the first body has carried it.
bool SamePlace(const Contact& old, const Contact& touch) {
    return old.HasBodies() && touch.HasBodies() && old.GetBody1() == touch.GetBody1() &&
           old.GetBody2() == touch.GetBody2() && SameWay(old.GetNormal(), touch.GetNormal()) &&
           (PointNow(touch) - PointNow(old)).Length() <= PhysicsEngine::kContactPlace;
}

// Whether a contact presses `body` towards its partner (the way `towards`): it pushes the body
// within 45 degrees of that way, from the body's other side. Two bodies side by side on a floor,
// whose bottom corners the pass may find touching, do not press each other into it.
bool PressesTowards(const Contact& contact, const RigidBody& body, const Math::Vector2D& towards) {
    return Math::Dot(PushOn(contact, &body), towards) > PhysicsEngine::kHeldContactPress &&
           Math::Dot(contact.GetPoint() - body.GetCenterOfMassRef(), towards) < 0.0f;
}

}  // namespace

// What a body keeps touching from one step to the next, on the physics side. The pass reports this
// step's contacts; then each contact of the last step is decided once, and becomes one of these:
// - Kept at its place: a new contact of the same two bodies reports its place again (pushing the
//   same way, within kContactPlace of it).
// - Kept while it still touches: no new contact reports its place (a corner a hair off its floor),
//   but a new contact pushes one of its bodies, other than the static body, the same way; and its
//   bodies have neither come apart there by more than kKeptContactGap nor slid along each other by
//   more than kHeldContactSlide since they touched.
// - Held with its gap: its bodies have come apart (the rebound of a push out lifted a box off the
//   one under it), nothing this step touches the two that way, another contact presses one of them
//   towards the other, and they have not slid along each other by more than kHeldContactSlide. It
//   lets them come together by the gap and no further, in this position phase and the next
//   velocity phase, so a body landing on a pile does not drive it into the ground.
// - Let go, otherwise.
// The kept ones are chosen for each new contact in the order the pass reported them: each takes up
// to maxKeptPerContact of its own place and as many still touching elsewhere, in their order, and
// none takes any once maxKeptContacts are kept. So every place the pass reports keeps its own
// history, and a box resting on two corners keeps both alike. A kept contact makes its new one a
// touch that goes on, not an impact. The contacts no new one keeps are then held or let go: one
// that could be either kept or held is kept. The solver takes the new contacts, then the kept
// ones, then the held ones.
void PhysicsEngine::CarryContacts() {
    keptContacts_.clear();
    const RigidBody* world = staticBody_.Get();
    const std::size_t fresh = contacts_.size();
    carried_.assign(previousContacts_.size(), Carried());
    // Whether no new contact reports an earlier one's place again and it still stands for a touch,
    // found when first asked.
    const auto stillTouching = [&](std::size_t g) {
        std::int8_t& known = carried_[g].stillTouching;
        if (known != Carried::kUnknown) return known != 0;
        const Contact& old = *previousContacts_[g];
        bool touching = old.HasBodies();
        for (std::size_t d = 0; d < fresh && touching; ++d) touching = !SamePlace(old, *contacts_[d]);
        touching = touching && SlidWithinHold(old) && old.CurrentDepth() >= -kKeptContactGap;
        known = touching ? 1 : 0;
        return touching;
    };
    std::uint32_t kept = 0;
    for (std::size_t d = 0; d < fresh && kept < maxKeptContacts_; ++d) {
        Contact& touch = *contacts_[d];
        std::uint32_t atItsPlace = 0, elsewhere = 0;
        for (std::size_t g = 0;
             g < previousContacts_.size() && (atItsPlace < maxKeptPerContact_ || elsewhere < maxKeptPerContact_);
             ++g) {
            if (carried_[g].becomes != Carried::kUndecided) continue;
            Contact& old = *previousContacts_[g];
            const bool sameFirst = old.GetBody1() == touch.GetBody1() && touch.GetBody1() != world;
            const bool sameSecond = old.GetBody2() == touch.GetBody2() && touch.GetBody2() != world;
            std::uint32_t* count = nullptr;
            if ((sameFirst || sameSecond) && SameWay(old.GetNormal(), touch.GetNormal())) {
                if (SamePlace(old, touch)) count = &atItsPlace;
                else if (stillTouching(g)) count = &elsewhere;
            }
            if (!count || *count >= maxKeptPerContact_) continue;
            const float depth = old.ReAnchor();
            // A held contact kept again keeps the gap it has now, and so does one whose bodies have
            // come apart since: the push out lets them come together by that gap, and a touch left
            // behind (the floor under a box thrown up a slope) does not hold the box inside a face
            // it has been driven into (the ceiling at the slope's top).
            if (old.IsHeld() || depth < old.GetPenetration()) old.SetPenetration(depth);
            touch.MarkContinuing();
            keptContacts_.push_back(previousContacts_[g]);
            carried_[g].becomes = count == &atItsPlace ? Carried::kKeptAtItsPlace : Carried::kKeptTouching;
            ++kept;
            ++*count;
        }
    }
    contacts_.insert(contacts_.end(), keptContacts_.begin(), keptContacts_.end());

    // Whether no contact of this step, new or kept, touches an earlier contact's two bodies the same
    // way, and another presses one of them towards the other.
    const std::size_t reported = contacts_.size();
    const auto pressedTogether = [&](const Contact& old) {
        const RigidBody* one = old.GetBody1();
        const RigidBody* two = old.GetBody2();
        const Math::Vector2D way = old.GetNormal();
        bool pressed = false;
        for (std::size_t c = 0; c < reported; ++c) {
            const Contact& now = *contacts_[c];
            const bool samePair = (now.GetBody1() == one && now.GetBody2() == two) ||
                                  (now.GetBody1() == two && now.GetBody2() == one);
            if (samePair) {
                if (SameWay(PushOn(now, one), way)) return false;
                continue;
            }
            if (one != world && PressesTowards(now, *one, Math::Vector2D(-way.x, -way.y))) pressed = true;
            if (two != world && PressesTowards(now, *two, way)) pressed = true;
        }
        return pressed;
    };
    for (std::size_t g = 0; g < previousContacts_.size(); ++g) {
        Carried::Becomes& becomes = carried_[g].becomes;
        if (becomes != Carried::kUndecided) continue;
        becomes = Carried::kLetGo;
        const Core::RefPtr<Contact>& old = previousContacts_[g];
        // Held only while they are apart: one the pass no longer finds though they would still
        // touch has changed its shape (a body gone past a corner), and is let go.
        if (!old->IsActive() || !old->HasBodies() || !SlidWithinHold(*old) || !(old->CurrentDepth() < 0.0f))
            continue;
        if (!pressedTogether(*old)) continue;
        old->SetPenetration(old->ReAnchor());
        old->Hold();
        contacts_.push_back(old);
        becomes = Carried::kHeld;
    }
}

void PhysicsEngine::ResolveContacts(float dt) {
    BeginPhase(dt);
    solver_.SetPositionPhase(true);
    previousContacts_ = contacts_;
    contacts_.clear();
    if (contactListUpdate_) contactListUpdate_(this, contactListUpdateData_);

    CarryContacts();
    previousContacts_.clear();

    CollectActiveConstraints(true);
    const std::uint32_t bodies = CollectConstraintBodies();
    PrepareRows(bodies);
    for (const Core::RefPtr<RigidBody>& body : bodies_)
        if (body) body->ClearForceAndTorque();
    BuildConstraintRows();
    AssignOutputs();
    solver_.Solve();

    // The correction moves only the pose fields; it outlasts the next integration through the
    // owner's callback, which hands the pose back to the body's setters.
    const float squaredStep = EngineValues::simulationStep * EngineValues::simulationStep;
    for (std::size_t k = 0; k < constraintBodies_.size(); ++k) {
        const Core::RefPtr<RigidBody> body = constraintBodies_[k];
        const float* output = body->GetConstraintAcceleration();
        if (!output) continue;
        body->GetPositionRef().x += squaredStep * output[0];
        body->GetPositionRef().y += squaredStep * output[1];
        body->GetOrientationRef() += squaredStep * output[2];
        body->SetConstraintAcceleration(nullptr);
        body->UpdateTransform(true);
    }
    TakeAwayOutputs();

    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const Core::RefPtr<Contact> contact = contacts_[i];
        const float depth = contact->ReAnchor();
        // A held contact keeps its gap, which the correction may have closed or not.
        contact->SetPenetration(contact->IsHeld() ? depth : contact->Separation());
    }
    solver_.SetPositionPhase(false);
}

void PhysicsEngine::RemoveAll() {
    TakeAwayOutputs();
    bodies_.clear();
    freeIndexes_.clear();
    constraintBodies_.clear();
    joints_.clear();
    contacts_.clear();
    bodySet_.clear();
    keptContacts_.clear();
    previousContacts_.clear();
    activeConstraints_.clear();
    bodySetMembers_.clear();
    activeMembers_.clear();
    constraintBodyMembers_.clear();
}

// ---------------------------------------------------------------------------------------------
// Record

void PhysicsEngine::Save(Core::File& file) {
    file.WriteI32(kRecordTag);
    file.WriteObject(staticBody_.Get());
    file.WriteU32(static_cast<std::uint32_t>(freeIndexes_.size()));
    for (auto index = freeIndexes_.rbegin(); index != freeIndexes_.rend(); ++index) file.WriteU32(*index);
    file.WriteU32(static_cast<std::uint32_t>(bodies_.size()));
    for (const Core::RefPtr<RigidBody>& body : bodies_) file.WriteObject(body.Get());
    file.WriteU32(static_cast<std::uint32_t>(constraintBodies_.size()));
    for (const Core::RefPtr<RigidBody>& body : constraintBodies_) file.WriteObject(body.Get());
    file.WriteU32(static_cast<std::uint32_t>(joints_.size()));
    for (const Core::RefPtr<Joint>& joint : joints_) file.WriteObject(joint.Get());
    solver_.Save(file);
    file.WriteU32(maxKeptContacts_);
    file.WriteU32(maxKeptPerContact_);
    file.WriteF32(EngineValues::plusInfinity);
    file.WriteF32(EngineValues::simulationStep);
    file.WriteF32(EngineValues::inverseSimulationStep);
    file.WriteF32(EngineValues::maximumSimulationStep);
    file.WriteF32(EngineValues::scale);
    file.WriteF32(EngineValues::epsilon);
}

namespace {

// A count of entries of at least `entryBytes` bytes each that the rest of the file can hold.
bool ReadCount(Core::File& file, std::uint32_t entryBytes, std::uint32_t& count) {
    if (!file.ReadU32(count)) return false;
    if (count > PhysicsEngine::kMaxRecordEntries ||
        static_cast<std::uint64_t>(count) * entryBytes > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    return true;
}

}  // namespace

void PhysicsEngine::Load(Core::File& file) {
    // Everything is read aside first; the engine changes only once the whole record is sound. The
    // object stream keeps what it made alive while the read lasts.
    std::int32_t tag = 0;
    if (!file.ReadI32(tag)) return;
    const Core::RefPtr<RigidBody> staticBody(Core::ReadObjectAs<RigidBody>(file));
    if (file.Fail()) return;
    if (!staticBody) {
        file.SetFailed();
        return;
    }

    std::uint32_t freeCount = 0;
    if (!ReadCount(file, 4, freeCount)) return;
    std::vector<std::uint32_t> freeIndexes(freeCount);
    for (std::uint32_t& index : freeIndexes)
        if (!file.ReadU32(index)) return;

    std::uint32_t slotCount = 0;
    if (!ReadCount(file, 1, slotCount)) return;
    List<RigidBody> bodies;
    bodies.reserve(slotCount);
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        bodies.emplace_back(Core::ReadObjectAs<RigidBody>(file));
        if (file.Fail()) return;
    }
    // A free index must name a distinct empty slot, or adding a body would write outside the slots
    // or over a body.
    std::vector<bool> freed(slotCount, false);
    for (const std::uint32_t index : freeIndexes) {
        if (index == 0 || index > slotCount || bodies[index - 1] || freed[index - 1]) {
            file.SetFailed();
            return;
        }
        freed[index - 1] = true;
    }

    std::uint32_t constraintBodyCount = 0;
    if (!ReadCount(file, 1, constraintBodyCount)) return;
    List<RigidBody> constraintBodies;
    constraintBodies.reserve(constraintBodyCount);
    for (std::uint32_t i = 0; i < constraintBodyCount; ++i) {
        constraintBodies.emplace_back(Core::ReadObjectAs<RigidBody>(file));
        if (file.Fail()) return;
        if (!constraintBodies.back()) {
            file.SetFailed();
            return;
        }
    }

    std::uint32_t jointCount = 0;
    if (!ReadCount(file, 1, jointCount)) return;
    List<Joint> joints;
    joints.reserve(jointCount);
    for (std::uint32_t i = 0; i < jointCount; ++i) {
        joints.emplace_back(Core::ReadObjectAs<Joint>(file));
        if (file.Fail()) return;
        // An engine binds every joint it holds.
        if (!joints.back() || !joints.back()->HasBodies()) {
            file.SetFailed();
            return;
        }
    }

    ConstraintSolver settings;
    if (!settings.Load(file)) return;
    std::uint32_t maxKept = 0, maxKeptPerContact = 0;
    float values[6] = {};
    if (!file.ReadU32(maxKept) || !file.ReadU32(maxKeptPerContact)) return;
    for (float& value : values)
        if (!file.ReadF32(value)) return;
    // The engine never writes a maximum step that would freeze or reverse time.
    const float maximumStep = values[3];
    if (!std::isfinite(maximumStep) || maximumStep <= 0.0f) {
        file.SetFailed();
        return;
    }

    TakeAwayOutputs();
    staticBody_ = staticBody;
    g_staticBody = staticBody;
    freeIndexes_.clear();
    for (const std::uint32_t index : freeIndexes) freeIndexes_.push_front(index);
    bodies_ = std::move(bodies);
    constraintBodies_.insert(constraintBodies_.end(), constraintBodies.begin(), constraintBodies.end());
    joints_.insert(joints_.end(), joints.begin(), joints.end());
    solver_.SetSettings(settings.GetIterations(), settings.GetWarmStart(), settings.GetRelaxation());
    maxKeptContacts_ = maxKept;
    maxKeptPerContact_ = maxKeptPerContact;
    EngineValues::plusInfinity = values[0];
    EngineValues::simulationStep = values[1];
    EngineValues::inverseSimulationStep = values[2];
    EngineValues::maximumSimulationStep = values[3];
    EngineValues::scale = values[4];
    EngineValues::epsilon = values[5];
}

// ---------------------------------------------------------------------------------------------
// Script interface

namespace {

// The argument truncated towards zero; kNoIndex for a value outside the 32-bit range, so that a
// negative or huge index names no body and no force.
constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

std::uint32_t IndexArg(lua_State* L, int index) {
    const double value = std::trunc(static_cast<double>(lua_tonumber(L, index)));
    if (!(value >= 0.0 && value < 4294967295.0)) return kNoIndex;
    return static_cast<std::uint32_t>(value);
}

float NumberArg(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

int PushResult(lua_State* L, bool result) {
    lua_pushnumber(L, result ? 1 : 0);
    return 1;
}

// A joint of any kind held by a script value, or null.
Joint* ToScriptJoint(lua_State* L, int index) {
    if (Joint* joint = LuaBinding<JointNail>::To(L, index)) return joint;
    if (Joint* joint = LuaBinding<JointHinge>::To(L, index)) return joint;
    if (Joint* joint = LuaBinding<JointSpring>::To(L, index)) return joint;
    if (Joint* joint = LuaBinding<JointSlider>::To(L, index)) return joint;
    if (Joint* joint = LuaBinding<JointFixed>::To(L, index)) return joint;
    if (Joint* joint = LuaBinding<JointAngularMotor>::To(L, index)) return joint;
    return LuaBinding<Contact>::To(L, index);
}

// Sets "X" and "Y" of the table at `index`.
void FillVectorTable(lua_State* L, int index, const Math::Vector2D& vector) {
    lua_pushnumber(L, vector.x);
    lua_setfield(L, index, "X");
    lua_pushnumber(L, vector.y);
    lua_setfield(L, index, "Y");
}

}  // namespace

int PhysicsEngine::DoNothing(lua_State*) { return 0; }

int PhysicsEngine::AddRigidBody(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (RigidBody* body = ToScriptBody(L, 1)) AddRigidBodyValue(Core::RefPtr<RigidBody>(body));
    return 0;
}

int PhysicsEngine::RemoveRigidBody(lua_State* L) {
    RemoveRigidBodyValue(IndexArg(L, 1));
    return 0;
}

int PhysicsEngine::AddJoint(lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    Joint* added = AddJointValue(IndexArg(L, 1), IndexArg(L, 2), Core::RefPtr<Joint>(ToScriptJoint(L, 3)));
    // No script class is named "Joint", so the value is opaque; nil when the joint was not added.
    return LuaBinding<Joint>::Push(L, added);
}

int PhysicsEngine::RemoveJoint(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (const Joint* joint = ToScriptJoint(L, 1)) RemoveJointValue(joint);
    return 0;
}

int PhysicsEngine::AddContact(lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    Contact* added = AddContactValue(IndexArg(L, 1), IndexArg(L, 2), Core::RefPtr<Contact>(LuaBinding<Contact>::To(L, 3)));
    // nil when the contact was not added.
    return LuaBinding<Contact>::Push(L, added);
}

int PhysicsEngine::RemoveContact(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (const Contact* contact = LuaBinding<Contact>::To(L, 1)) RemoveContactValue(contact);
    return 0;
}

// nil for an index that names no body.
int PhysicsEngine::GetRigidBody(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    return PushBodyValue(L, FindRigidBody(IndexArg(L, 1)));
}

// An empty slot keeps its key with false, so the keys stay the indexes.
int PhysicsEngine::GetRigidBodyList(lua_State* L) {
    lua_checkstack(L, 4);
    lua_newtable(L);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (bodies_[i]) {
            PushBodyValue(L, bodies_[i].Get());
        } else {
            lua_pushboolean(L, 0);
        }
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int PhysicsEngine::SetMassProperties(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const MassProperties* properties = LuaBinding<MassProperties>::To(L, 2);
    return PushResult(L, properties && SetMassPropertiesValue(IndexArg(L, 1), *properties));
}

int PhysicsEngine::GetMassProperties(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    MassProperties* properties = LuaBinding<MassProperties>::To(L, 2);
    return PushResult(L, properties && GetMassPropertiesValue(IndexArg(L, 1), *properties));
}

int PhysicsEngine::SetRigidBodyOrientation(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    return PushResult(L, SetRigidBodyOrientationValue(IndexArg(L, 1), NumberArg(L, 2)));
}

// Vectors are {X, Y} tables: the setter reads one, the getters fill the one they are given.
// Anything else leaves the body alone and answers 0.
int PhysicsEngine::SetRigidBodyVelocity(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    if (!lua_istable(L, 2)) return PushResult(L, false);
    return PushResult(L, SetRigidBodyVelocityValue(IndexArg(L, 1), LuaToVector2D(L, 2)));
}

int PhysicsEngine::GetRigidBodyVelocity(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    Math::Vector2D velocity;
    const bool found = lua_istable(L, 2) && GetRigidBodyVelocityValue(IndexArg(L, 1), velocity);
    if (found) FillVectorTable(L, 2, velocity);
    return PushResult(L, found);
}

int PhysicsEngine::SetRigidBodyAngularVelocity(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    return PushResult(L, SetRigidBodyAngularVelocityValue(IndexArg(L, 1), NumberArg(L, 2)));
}

int PhysicsEngine::GetRigidBodyCenterOfMass(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    Math::Vector2D centerOfMass;
    const bool found = lua_istable(L, 2) && GetRigidBodyCenterOfMassValue(IndexArg(L, 1), centerOfMass);
    if (found) FillVectorTable(L, 2, centerOfMass);
    return PushResult(L, found);
}

int PhysicsEngine::RemoveRigidBodyForce(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    return PushResult(L, RemoveRigidBodyForceValue(IndexArg(L, 1), IndexArg(L, 2)));
}

int PhysicsEngine::RemoveAllRigidBodyForces(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    return PushResult(L, RemoveAllRigidBodyForcesValue(IndexArg(L, 1)));
}

int PhysicsEngine::Update(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Advance(NumberArg(L, 1));
    return 0;
}

int PhysicsEngine::PostCollisionUpdate(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    ResolveContacts(NumberArg(L, 1));
    return 0;
}

int PhysicsEngine::Reset(lua_State*) {
    RemoveAll();
    return 0;
}

int PhysicsEngine::GetPlusInfinity(lua_State* L) {
    lua_pushnumber(L, GetPlusInfinityValue());
    return 1;
}

int PhysicsEngine::GetMinusInfinity(lua_State* L) {
    lua_pushnumber(L, GetMinusInfinityValue());
    return 1;
}

int PhysicsEngine::GetSimulationStep(lua_State* L) {
    lua_pushnumber(L, GetSimulationStepValue());
    return 1;
}

int PhysicsEngine::GetSimulationInverseStep(lua_State* L) {
    lua_pushnumber(L, GetSimulationInverseStepValue());
    return 1;
}

int PhysicsEngine::SetMaximumSimulationStep(lua_State* L) {
    SetMaximumSimulationStepValue(NumberArg(L, 1));
    return 0;
}

int PhysicsEngine::GetMaximumSimulationStep(lua_State* L) {
    lua_pushnumber(L, GetMaximumSimulationStepValue());
    return 1;
}

int PhysicsEngine::SetAccuracy(lua_State* L) {
    const double count = std::trunc(static_cast<double>(lua_tonumber(L, 1)));
    // Negative counts (and NaN) give the minimum; counts beyond 32 bits the largest.
    std::uint32_t iterations = 0;
    if (count >= 4294967295.0) {
        iterations = 0xFFFFFFFFu;
    } else if (count > 0.0) {
        iterations = static_cast<std::uint32_t>(count);
    }
    SetAccuracyValue(iterations);
    return 0;
}

int PhysicsEngine::GetAccuracy(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(GetAccuracyValue()));
    return 1;
}

int PhysicsEngine::SetScale(lua_State* L) {
    SetScaleValue(NumberArg(L, 1));
    return 0;
}

int PhysicsEngine::GetScale(lua_State* L) {
    lua_pushnumber(L, GetScaleValue());
    return 1;
}

int PhysicsEngine::GetEpsilon(lua_State* L) {
    lua_pushnumber(L, GetEpsilonValue());
    return 1;
}

// nil before any engine exists.
int PhysicsEngine::GetStaticBody(lua_State* L) {
    return PushBodyValue(L, GetStaticBody());
}

}  // namespace Physics2D
