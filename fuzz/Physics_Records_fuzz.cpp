// The physics records of a saved game over damaged input: rigid bodies with their forces and
// integrators through the object stream, and the solver settings. Whatever loads is then driven
// through a few steps, copied and saved again. The first byte picks what is read.
#include <cstdint>
#include <vector>

#include "core/Core_File.h"
#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_RigidBody.h"

namespace {

void Exercise(Physics2D::RigidBody& body) {
    for (int i = 0; i < 3; ++i) {
        body.AccumulateForces(0.02f);
        body.Integrate(0.02f);
    }
    body.UpdateTransform(true);
    Core::RefPtr<Physics2D::RigidBody> copy(TAV_NEW Physics2D::RigidBody(body, nullptr));
    copy->UpdateTransform(false);
    copy->AccumulateForces(0.02f);
    copy->Integrate(0.02f);
    body.AddForceValue(Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce()));
    body.RemoveAllForcesValue();
    Core::MemoryFile out;
    out.WriteObject(&body);
}

void ReadStream(Core::File& file) {
    std::vector<Core::RefPtr<Core::Object>> held;
    for (int i = 0; i < 4 && !file.Fail(); ++i) held.emplace_back(file.ReadObject());
    for (const auto& object : held) {
        if (auto* body = dynamic_cast<Physics2D::RigidBody*>(object.Get())) Exercise(*body);
        if (auto* solver = dynamic_cast<Physics2D::ODESolver*>(object.Get())) solver->Step(0.02f);
        if (auto* force = dynamic_cast<Physics2D::Force*>(object.Get())) force->Update(0.02f);
    }
}

void ReadSettingsAndForces(Core::File& file) {
    Physics2D::ConstraintSolver solver;
    if (!solver.Load(file)) return;
    Core::RefPtr<Physics2D::RigidBody> body(
        TAV_NEW Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr));
    body->GetForces().Load(file);
    Exercise(*body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t kind = data[0];
    Core::MemoryFile file(data + 1, size - 1);
    Physics2D::EngineValues::Reset();
    Physics2D::RigidBody::SetAngularVelocityLimit(Physics2D::RigidBody::kInitialAngularVelocityLimit);
    if ((kind & 1) == 0) {
        ReadStream(file);
    } else {
        ReadSettingsAndForces(file);
    }
    return 0;
}
