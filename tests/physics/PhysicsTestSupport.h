#pragma once
// Helpers shared by the physics tests: the process-wide physics values put back after each test,
// and byte round trips through the object stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Core_File.h"
#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_RigidBody.h"

namespace PhysicsTest {

// Every test starts and ends with the start-up values of the shared physics state.
class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetShared(); }
    void TearDown() override { ResetShared(); }

    static void ResetShared() {
        Physics2D::EngineValues::Reset();
        Physics2D::RigidBody::SetAngularVelocityLimit(Physics2D::RigidBody::kInitialAngularVelocityLimit);
        Physics2D::ConstraintSolver::SetProcessPositionPhase(false);
    }
};

inline std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Writes `object` through the object stream and answers the bytes.
inline std::vector<std::uint8_t> Stream(Core::Object* object) {
    Core::MemoryFile file;
    file.WriteObject(object);
    return Bytes(file);
}

// Reads one object of class T back from `bytes`; null (with `failed` set) when the read fails.
template <class T>
Core::RefPtr<T> Unstream(const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::RefPtr<T> object(Core::ReadObjectAs<T>(file));
    if (failed) *failed = file.Fail();
    return object;
}

}  // namespace PhysicsTest
