#include "physics/Physics_ConstraintSolver.h"

#include <algorithm>

#include "core/Core_File.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_RigidBody.h"

namespace Physics2D {

namespace {

// The phase that contacts read when they build their rows.
bool g_positionPhase = false;

constexpr std::uint32_t kOutputWidth = 3;

// The inverse masses of a row's body in Jacobian entry order (x, y, angle); a missing body weighs 0.
void InverseMasses(const RigidBody* body, float (&weights)[3]) {
    if (!body) {
        weights[0] = weights[1] = weights[2] = 0.0f;
        return;
    }
    const MassProperties& mass = body->GetMassPropertiesRef();
    weights[0] = mass.GetInverseMass();
    weights[1] = mass.GetInverseMass();
    weights[2] = mass.GetInverseInertia();
}

// The acceleration a body would take from its own forces and velocity over one step.
void FreeAcceleration(const RigidBody* body, float inverseStep, float (&acceleration)[3]) {
    if (!body) {
        acceleration[0] = acceleration[1] = acceleration[2] = 0.0f;
        return;
    }
    const MassProperties& mass = body->GetMassPropertiesRef();
    acceleration[0] = mass.GetInverseMass() * body->GetForce().x + inverseStep * body->GetVelocityRef().x;
    acceleration[1] = mass.GetInverseMass() * body->GetForce().y + inverseStep * body->GetVelocityRef().y;
    acceleration[2] = mass.GetInverseInertia() * body->GetTorque() + inverseStep * body->GetAngularVelocityRadians();
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Where a row adds into a body's output. A body the engine gave no slot contributes nothing and
// keeps nothing: it gets a zeroed scratch of the caller's.
float* OutputOf(const RigidBody* body, float (&scratch)[3]) {
    if (body) {
        if (float* output = body->GetConstraintAcceleration()) return output;
    }
    scratch[0] = scratch[1] = scratch[2] = 0.0f;
    return scratch;
}

void AddScaled(float* output, const float* weights, float scale) {
    output[0] += weights[0] * scale;
    output[1] += weights[1] * scale;
    output[2] += weights[2] * scale;
}

}  // namespace

void ConstraintSolver::SetPositionPhase(bool positionPhase) {
    positionPhase_ = positionPhase;
    g_positionPhase = positionPhase;
}

bool ConstraintSolver::GetProcessPositionPhase() { return g_positionPhase; }
void ConstraintSolver::SetProcessPositionPhase(bool positionPhase) { g_positionPhase = positionPhase; }

bool ConstraintSolver::ResizeRows(std::uint32_t rows) {
    rowCount_ = rows;
    if (rows <= rowCapacity_) return false;
    rowCapacity_ = rows;
    const std::size_t capacity = rows;
    jacobian_.assign(capacity * kRowWidth, 0.0f);
    weightedJacobian_.assign(capacity * kRowWidth, 0.0f);
    for (FloatArray* array : {&target_, &softness_, &factor_, &rightHandSide_, &lowerBound_, &upperBound_, &lambda_})
        array->assign(capacity, 0.0f);
    records_.clear();
    records_.resize(capacity);
    return true;
}

void ConstraintSolver::Resize(std::uint32_t rows, std::uint32_t bodies) {
    const bool reallocated = ResizeRows(rows);
    bodyCount_ = bodies;
    if (bodies > bodyCapacity_) {
        bodyCapacity_ = bodies;
        output_.assign(static_cast<std::size_t>(bodies) * kOutputWidth, 0.0f);
    }
    if (rowCount_ != 0) {
        const std::size_t rowEntries = static_cast<std::size_t>(rowCount_) * kRowWidth;
        std::fill_n(jacobian_.begin(), rowEntries, 0.0f);
        std::fill_n(weightedJacobian_.begin(), rowEntries, 0.0f);
        for (FloatArray* array : {&target_, &softness_, &lowerBound_, &upperBound_})
            std::fill_n(array->begin(), rowCount_, 0.0f);
        // Multipliers of the same row numbers carry over for the warm start unless storage is new.
        if (reallocated) std::fill(lambda_.begin(), lambda_.end(), 0.0f);
        for (Row& record : records_) {
            record.frictionPartner = -1;
            record.frictionCoefficient = 0.0f;
            record.contact = false;
        }
    }
    if (bodies != 0) std::fill(output_.begin(), output_.end(), 0.0f);
}

void ConstraintSolver::Release() {
    FloatArray().swap(jacobian_);
    FloatArray().swap(weightedJacobian_);
    for (FloatArray* array :
         {&target_, &softness_, &factor_, &rightHandSide_, &lowerBound_, &upperBound_, &lambda_, &output_})
        FloatArray().swap(*array);
    std::vector<Row, Core::PoolAllocator<Row>>().swap(records_);
    std::vector<float*>().swap(rowOutputs_);
    rowCount_ = rowCapacity_ = 0;
    bodyCount_ = bodyCapacity_ = 0;
}

ConstraintSolver::RowWindow ConstraintSolver::GetRowWindow(std::uint32_t first, std::uint32_t count) {
    RowWindow window;
    if (first > rowCount_ || count > rowCount_ - first || count == 0) return window;
    window.jacobian = &jacobian_[static_cast<std::size_t>(first) * kRowWidth];
    window.target = &target_[first];
    window.softness = &softness_[first];
    window.lowerBound = &lowerBound_[first];
    window.upperBound = &upperBound_[first];
    window.records = &records_[first];
    window.count = count;
    return window;
}

ConstraintSolver::Row* ConstraintSolver::GetRecord(std::uint32_t row) {
    return row < rowCount_ ? &records_[row] : nullptr;
}

float* ConstraintSolver::GetOutput(std::uint32_t body) {
    return body < bodyCount_ ? &output_[static_cast<std::size_t>(body) * kOutputWidth] : nullptr;
}

const float* ConstraintSolver::GetJacobian(std::uint32_t row) const {
    return row < rowCount_ ? &jacobian_[static_cast<std::size_t>(row) * kRowWidth] : nullptr;
}

void ConstraintSolver::ComputeRightHandSides() {
    const float inverseStep = EngineValues::inverseSimulationStep;
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        if (positionPhase_) {
            rightHandSide_[r] = inverseStep * target_[r];
            continue;
        }
        float a1[3], a2[3];
        FreeAcceleration(records_[r].body1.Get(), inverseStep, a1);
        FreeAcceleration(records_[r].body2.Get(), inverseStep, a2);
        const float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
        const float dot = j[0] * a1[0] + j[1] * a1[1] + j[2] * a1[2] + j[3] * a2[0] + j[4] * a2[1] + j[5] * a2[2];
        rightHandSide_[r] = inverseStep * target_[r] - dot;
    }
}

void ConstraintSolver::ComputeWeightedRows() {
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        float m1[3], m2[3];
        InverseMasses(records_[r].body1.Get(), m1);
        InverseMasses(records_[r].body2.Get(), m2);
        const float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
        float* w = &weightedJacobian_[static_cast<std::size_t>(r) * kRowWidth];
        for (int i = 0; i < 3; ++i) {
            w[i] = j[i] * m1[i];
            w[3 + i] = j[3 + i] * m2[i];
        }
    }
}

void ConstraintSolver::ApplyWarmStart() {
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        const float* w = &weightedJacobian_[static_cast<std::size_t>(r) * kRowWidth];
        float scratch1[3], scratch2[3];
        AddScaled(OutputOf(records_[r].body1.Get(), scratch1), w, lambda_[r]);
        AddScaled(OutputOf(records_[r].body2.Get(), scratch2), w + 3, lambda_[r]);
    }
}

void ConstraintSolver::Solve() {
    if (rowCount_ == 0) return;
    const float inverseStep = EngineValues::inverseSimulationStep;

    ComputeRightHandSides();
    for (std::uint32_t r = 0; r < rowCount_; ++r) softness_[r] = softness_[r] * inverseStep;
    ComputeWeightedRows();

    if (warmStart_) {
        for (std::uint32_t r = 0; r < rowCount_; ++r) lambda_[r] = lambda_[r] * 0.9f;
        ApplyWarmStart();
    } else {
        std::fill_n(lambda_.begin(), rowCount_, 0.0f);
    }

    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
        const float* w = &weightedJacobian_[static_cast<std::size_t>(r) * kRowWidth];
        float d = 0.0f;
        for (std::uint32_t i = 0; i < kRowWidth; ++i) d += j[i] * w[i];
        d += softness_[r];
        float k = d == 0.0f ? 0.0f : relaxation_ / d;
        for (std::uint32_t i = 0; i < kRowWidth; ++i) j[i] = k * j[i];
        rightHandSide_[r] = k * rightHandSide_[r];
        factor_[r] = k * softness_[r];
    }

    TakeRowOutputs();
    // A sweep that moves nothing has reached a fixed point: every later one would do exactly the
    // same, the friction bounds included (they follow multipliers that no longer change).
    for (std::uint32_t sweep = 0; sweep < iterations_; ++sweep) {
        bool moved = false;
        for (std::uint32_t r = 0; r < rowCount_; ++r) moved |= SolveRow(r, 0, 1.0f);
        if (!moved) break;
    }

    if (ground_) SolveStacks();
}

void ConstraintSolver::TakeRowOutputs() {
    rowOutputs_.resize(static_cast<std::size_t>(rowCount_) * 2);
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        const Row& record = records_[r];
        rowOutputs_[2 * r] = record.body1 ? record.body1->GetConstraintAcceleration() : nullptr;
        rowOutputs_[2 * r + 1] = record.body2 ? record.body2->GetConstraintAcceleration() : nullptr;
    }
}

// One projected Gauss-Seidel step of row r. With fixedBody 1 or 2 that body is held still: it
// keeps its output, and the step, scaled by `scale`, is the one the other body alone would need.
// A body without an output reads as still and keeps nothing. The outputs are the ones
// TakeRowOutputs took. Answers whether the step moved anything: a step of exactly 0 leaves the
// multiplier and the outputs as they were.
bool ConstraintSolver::SolveRow(std::uint32_t r, int fixedBody, float scale) {
    static constexpr float kStill[3] = {0.0f, 0.0f, 0.0f};
    float* const out1 = rowOutputs_[2 * static_cast<std::size_t>(r)];
    float* const out2 = rowOutputs_[2 * static_cast<std::size_t>(r) + 1];
    const float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
    const float* w = &weightedJacobian_[static_cast<std::size_t>(r) * kRowWidth];

    float delta = rightHandSide_[r] - factor_[r] * lambda_[r] - Dot3(j, out1 ? out1 : kStill) -
                  Dot3(j + 3, out2 ? out2 : kStill);
    delta *= scale;
    const std::int32_t partner = records_[r].frictionPartner;
    // The partner (a contact's normal row) comes first, so its multiplier is this sweep's.
    if (partner >= 0 && static_cast<std::uint32_t>(partner) < rowCount_) {
        upperBound_[r] = lambda_[partner] * records_[r].frictionCoefficient;
        lowerBound_[r] = -upperBound_[r];
    }
    float next = lambda_[r] + delta;
    if (next < lowerBound_[r]) {
        next = lowerBound_[r];
        delta = next - lambda_[r];
    } else if (next > upperBound_[r]) {
        next = upperBound_[r];
        delta = next - lambda_[r];
    }
    // Adding a step of 0 could only turn a -0 into a 0.
    if (delta == 0.0f) return false;
    lambda_[r] = next;
    if (fixedBody != 1 && out1) AddScaled(out1, w, delta);
    if (fixedBody != 2 && out2) AddScaled(out2, w + 3, delta);
    return true;
}

// How much larger row r's step is with body `fixed` (1 or 2) held still than with both free: the
// ratio of its effective masses. False when either is not positive (nothing there to scale).
bool ConstraintSolver::HeldScale(std::uint32_t r, int fixed, float& scale) const {
    const float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
    const float* w = &weightedJacobian_[static_cast<std::size_t>(r) * kRowWidth];
    const float both = Dot3(j, w) + Dot3(j + 3, w + 3) + factor_[r];
    const float moving = (fixed == 1 ? Dot3(j + 3, w + 3) : Dot3(j, w)) + factor_[r];
    if (!(moving > 0.0f) || !(both > 0.0f)) return false;
    scale = both / moving;
    return true;
}

// Sequential steps hand a heavy body's push on to a light one under it only in proportion to their
// masses: a heavy box landing on a light body standing on the floor would need hundreds of sweeps
// to be stopped by the floor through it, and meanwhile drives it into the floor. So after the sweeps, the
// contacts are solved once more from the ground up (shock propagation): first the rows against the
// ground, then the contacts that press a body bearing on the ground into it, with that body held
// still, so the body on top is stopped by it as by the ground. Held is only a body whose ground
// contact bears load and only against a contact pushing it into that ground; nothing else changes.
void ConstraintSolver::SolveStacks() {
    struct Bearing {
        const RigidBody* body;
        float x, y;  // the way the ground pushes it
    };
    std::vector<Bearing> bearings;
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        const Row& record = records_[r];
        if (!record.contact || record.frictionPartner >= 0 || lambda_[r] <= 0.0f) continue;
        const bool ground1 = record.body1.Get() == ground_;
        const bool ground2 = record.body2.Get() == ground_;
        if (ground1 == ground2) continue;
        const float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
        if (ground2)
            bearings.push_back({record.body1.Get(), j[0], j[1]});
        else
            bearings.push_back({record.body2.Get(), j[3], j[4]});
    }
    if (bearings.empty()) return;
    const auto pressedIntoGround = [&bearings](const RigidBody* body, float x, float y) {
        for (const Bearing& bearing : bearings)
            if (bearing.body == body && bearing.x * x + bearing.y * y < 0.0f) return true;
        return false;
    };

    stackFixed_.assign(rowCount_, -1);
    stackScale_.assign(rowCount_, 1.0f);
    std::vector<const RigidBody*> onStacks;
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        const Row& record = records_[r];
        if (!record.contact || record.frictionPartner >= 0) continue;
        if (record.body1.Get() == ground_ || record.body2.Get() == ground_) continue;
        const float* j = &jacobian_[static_cast<std::size_t>(r) * kRowWidth];
        const bool held1 = pressedIntoGround(record.body1.Get(), j[0], j[1]);
        const bool held2 = pressedIntoGround(record.body2.Get(), j[3], j[4]);
        if (held1 == held2) continue;
        const int fixed = held1 ? 1 : 2;
        if (!HeldScale(r, fixed, stackScale_[r])) continue;
        stackFixed_[r] = fixed;
        onStacks.push_back(record.body1.Get());
        onStacks.push_back(record.body2.Get());
    }
    if (onStacks.empty()) return;
    const auto onStack = [&onStacks](const RigidBody* body) {
        return std::find(onStacks.begin(), onStacks.end(), body) != onStacks.end();
    };
    // A contact's friction row follows its normal row; the ground rows of the stacks' bodies join.
    for (std::uint32_t r = 0; r < rowCount_; ++r) {
        const Row& record = records_[r];
        if (!record.contact) continue;
        const std::int32_t partner = record.frictionPartner;
        if (partner >= 0) {
            if (static_cast<std::uint32_t>(partner) < rowCount_) {
                stackFixed_[r] = stackFixed_[partner];
                if (stackFixed_[r] > 0 && !HeldScale(r, stackFixed_[r], stackScale_[r])) stackFixed_[r] = -1;
            }
            continue;
        }
        if (record.body1.Get() == ground_ && onStack(record.body2.Get())) stackFixed_[r] = 0;
        if (record.body2.Get() == ground_ && onStack(record.body1.Get())) stackFixed_[r] = 0;
    }

    for (std::uint32_t sweep = 0; sweep < iterations_; ++sweep) {
        bool moved = false;
        for (std::uint32_t r = 0; r < rowCount_; ++r)
            if (stackFixed_[r] == 0) moved |= SolveRow(r, 0, 1.0f);
        for (std::uint32_t r = 0; r < rowCount_; ++r)
            if (stackFixed_[r] > 0) moved |= SolveRow(r, stackFixed_[r], stackScale_[r]);
        if (!moved) break;
    }
}

void ConstraintSolver::Save(Core::File& file) const {
    file.WriteI32(static_cast<std::int32_t>(iterations_));
    file.WriteBool(warmStart_);
    file.WriteF32(relaxation_);
}

bool ConstraintSolver::Load(Core::File& file) {
    std::int32_t iterations = 0;
    bool warmStart = false;
    float relaxation = 0.0f;
    if (!file.ReadI32(iterations) || !file.ReadBool(warmStart) || !file.ReadF32(relaxation)) return false;
    // A forged count would stall every frame in its sweeps.
    if (iterations < 0 || static_cast<std::uint32_t>(iterations) > kMaxLoadedIterations) {
        file.SetFailed();
        return false;
    }
    iterations_ = static_cast<std::uint32_t>(iterations);
    warmStart_ = warmStart;
    relaxation_ = relaxation;
    return true;
}

}  // namespace Physics2D
