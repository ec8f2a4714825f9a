// The physics engine's record in a saved game over damaged input: the engine with its static body,
// free indexes, body slots, constraint bodies and joints, read through the object stream. Whatever
// loads is driven through both phases with a contact, has a body removed and re-added, and is
// saved again. An even first byte reads an engine, an odd one a lone joint or contact.
#include <cstdint>
#include <vector>

#include "core/Core_File.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"

namespace {

void AddGroundContact(Physics2D::PhysicsEngine* engine, void*) {
    Core::RefPtr<Physics2D::Contact> contact(TAV_NEW Physics2D::Contact(
        Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(0.0f, 0.5f), Math::Vector2D(), 0.1f,
        0.3f, 0.5f, true));
    engine->AddContactValue(1, 0, contact);
}

void Exercise(Physics2D::PhysicsEngine& engine) {
    engine.SetContactListUpdate(&AddGroundContact);
    // A forged record may ask for many sweeps; a few are enough to reach every row.
    engine.SetAccuracyValue(10);
    for (int frame = 0; frame < 3; ++frame) {
        engine.Advance(0.016f);
        engine.ResolveContacts(0.016f);
    }
    if (Physics2D::RigidBody* body = engine.FindRigidBody(1)) {
        const Core::RefPtr<Physics2D::RigidBody> held(body);
        engine.RemoveRigidBodyValue(1);
        engine.AddRigidBodyValue(held);
    }
    engine.AddJointValue(1, 2, Core::RefPtr<Physics2D::Joint>(TAV_NEW Physics2D::JointFixed(0.5f)));
    engine.Advance(0.016f);
    engine.ResolveContacts(0.016f);
    Core::MemoryFile out;
    out.WriteObject(&engine);
    engine.RemoveAll();
}

void ReadEngine(Core::File& file) {
    Core::RefPtr<Physics2D::PhysicsEngine> engine(Core::ReadObjectAs<Physics2D::PhysicsEngine>(file));
    if (engine) Exercise(*engine);
}

void ReadJoint(Core::File& file) {
    Core::RefPtr<Physics2D::Joint> joint(Core::ReadObjectAs<Physics2D::Joint>(file));
    if (!joint) return;
    Core::RefPtr<Physics2D::PhysicsEngine> engine(TAV_NEW Physics2D::PhysicsEngine());
    Core::RefPtr<Physics2D::RigidBody> body(TAV_NEW Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr));
    engine->AddRigidBodyValue(body);
    // Its loaded bodies stay as they are unless the engine binds new ones.
    if (joint->HasBodies()) {
        joint->CountRows();
        Physics2D::ConstraintSolver solver;
        solver.Resize(joint->GetRowCount(), 0);
        joint->SetRowWindow(solver.GetRowWindow(0, joint->GetRowCount()));
        if (joint->GetRowCount() != 0) joint->BuildRows();
        joint->SetRowWindow(Physics2D::ConstraintSolver::RowWindow());
    }
    if (auto* contact = dynamic_cast<Physics2D::Contact*>(joint.Get())) {
        engine->AddContactValue(1, 0, Core::RefPtr<Physics2D::Contact>(contact));
    } else {
        engine->AddJointValue(1, 0, joint);
    }
    Exercise(*engine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t kind = data[0];
    Core::MemoryFile file(data + 1, size - 1);
    Physics2D::EngineValues::Reset();
    Physics2D::ConstraintSolver::SetProcessPositionPhase(false);
    if ((kind & 1) == 0) {
        ReadEngine(file);
    } else {
        ReadJoint(file);
    }
    return 0;
}
