#pragma once
// Projected Gauss-Seidel solver of the constraint rows that joints and contacts write. For each row
// it finds one multiplier within the row's bounds, and for each body taking part it accumulates the
// acceleration (x, y, angular) that the rows impose on it. The engine owns one solver, sizes it
// before each phase, lets the constraints write their rows through windows on its storage, gives
// each body the address of its output and calls Solve.
#include <cstdint>
#include <vector>

#include "core/Core_Memory.h"
#include "core/Core_Object.h"

namespace Core {
class File;
}

namespace Physics2D {

class RigidBody;

class ConstraintSolver {
public:
    static constexpr std::uint32_t kInitialIterations = 75;
    static constexpr float kInitialRelaxation = 1.0f;
    // Entries of a Jacobian row: body 1 x, y, angle, body 2 x, y, angle.
    static constexpr std::uint32_t kRowWidth = 6;
    // Most sweeps a saved record may ask for.
    static constexpr std::uint32_t kMaxLoadedIterations = 100000;

    // Per row: the two bodies, and the friction partner (a row number, -1 for none) whose current
    // multiplier times the coefficient bounds this row.
    struct Row {
        Core::RefPtr<RigidBody> body1;
        Core::RefPtr<RigidBody> body2;
        std::int32_t frictionPartner = -1;
        float frictionCoefficient = 0.0f;
        // A contact's row (its normal or its friction): only these take part in the stack pass.
        bool contact = false;
    };

    // Where one constraint writes its rows: row r of the window is row first + r of the solver.
    // Empty (count 0, null pointers) when the range lies outside the current rows.
    struct RowWindow {
        float* jacobian = nullptr;   // count x kRowWidth
        float* target = nullptr;
        float* softness = nullptr;
        float* lowerBound = nullptr;
        float* upperBound = nullptr;
        Row* records = nullptr;
        std::uint32_t count = 0;
    };

    ConstraintSolver() = default;
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    void SetIterations(std::uint32_t iterations) { iterations_ = iterations; }
    std::uint32_t GetIterations() const { return iterations_; }
    bool GetWarmStart() const { return warmStart_; }
    float GetRelaxation() const { return relaxation_; }
    // The three saved settings at once (a loaded engine takes them from its record).
    void SetSettings(std::uint32_t iterations, bool warmStart, float relaxation) {
        iterations_ = iterations;
        warmStart_ = warmStart;
        relaxation_ = relaxation;
    }

    // Sets this solver's phase and the phase that every contact reads.
    void SetPositionPhase(bool positionPhase);
    bool IsPositionPhase() const { return positionPhase_; }
    static bool GetProcessPositionPhase();
    // Joint records carry the process-wide flag and overwrite it when they are loaded.
    static void SetProcessPositionPhase(bool positionPhase);

    // Prepares a phase of `rows` rows and `bodies` bodies: storage grows when needed (never shrinks;
    // growing drops the old contents), the rows' Jacobians, targets, softness and bounds are zeroed,
    // friction partners cleared, and every output zeroed. Multipliers stay unless storage grew, for
    // the warm start. The records' bodies are left for the engine to overwrite.
    void Resize(std::uint32_t rows, std::uint32_t bodies);
    // Computes the multipliers and the outputs from the rows (nothing happens without rows). Reads
    // the step and its inverse of the current phase from the engine values. When a ground body is
    // set, the sweeps are followed by the stack pass (see SolveStacks).
    void Solve();
    // The immovable body that stacks rest on (the engine's static body); null turns the stack pass off.
    void SetGround(const RigidBody* ground) { ground_ = ground; }
    // Frees every array.
    void Release();

    std::uint32_t GetRowCount() const { return rowCount_; }
    std::uint32_t GetRowCapacity() const { return rowCapacity_; }
    std::uint32_t GetBodyCount() const { return bodyCount_; }
    std::uint32_t GetBodyCapacity() const { return bodyCapacity_; }

    RowWindow GetRowWindow(std::uint32_t first, std::uint32_t count);
    // The record of a current row, or null.
    Row* GetRecord(std::uint32_t row);
    // The three output floats of body slot `body` (below the body count), or null.
    float* GetOutput(std::uint32_t body);
    // The multiplier of a current row (0 for any other).
    float GetLambda(std::uint32_t row) const { return row < rowCount_ ? lambda_[row] : 0.0f; }
    // The Jacobian of a current row as the last Solve left it (scaled by the row's factor), or null.
    const float* GetJacobian(std::uint32_t row) const;

    // int32 iterations, uint8 warm start, float32 relaxation. Rows, multipliers and outputs are not
    // saved. Load answers false (and fails the file) for a negative or excessive iteration count.
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

private:
    using FloatArray = std::vector<float, Core::PoolAllocator<float>>;

    bool ResizeRows(std::uint32_t rows);
    void ComputeRightHandSides();
    void ComputeWeightedRows();
    void ApplyWarmStart();
    bool HeldScale(std::uint32_t r, int fixed, float& scale) const;
    void SolveStacks();
    void TakeRowOutputs();
    bool SolveRow(std::uint32_t r, int fixedBody, float scale);

    std::uint32_t iterations_ = kInitialIterations;
    bool warmStart_ = false;
    float relaxation_ = kInitialRelaxation;
    FloatArray jacobian_;
    FloatArray weightedJacobian_;
    std::uint32_t rowCount_ = 0;
    std::uint32_t rowCapacity_ = 0;
    std::vector<Row, Core::PoolAllocator<Row>> records_;
    FloatArray target_;
    FloatArray softness_;
    FloatArray factor_;
    FloatArray rightHandSide_;
    FloatArray lowerBound_;
    FloatArray upperBound_;
    FloatArray lambda_;
    FloatArray output_;
    std::uint32_t bodyCount_ = 0;
    std::uint32_t bodyCapacity_ = 0;
    bool positionPhase_ = false;
    const RigidBody* ground_ = nullptr;
    // Stack pass scratch: per row, which body (1 or 2) is held still, 0 for none, -1 when the row
    // stays out of the pass; and the factor that rescales the row's step to the held body.
    std::vector<int> stackFixed_;
    std::vector<float> stackScale_;
    // Per row, the outputs of its two bodies, taken once a Solve (null for a body without one): the
    // sweeps step every row some hundred times over.
    std::vector<float*> rowOutputs_;
};

}  // namespace Physics2D
