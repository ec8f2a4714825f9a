#pragma once
// The process-wide values that every physics engine shares: the step of the phase being run, the
// world scale, the speed below which bodies stop, the bound of unlimited constraint rows and the
// largest step. Bodies and the constraint solver read them; the engine sets them and keeps them in
// its saved record.
#include <cfloat>

namespace Physics2D {

class EngineValues {
public:
    // Bound of rows whose multiplier is not limited.
    static float plusInfinity;
    // Step of the current phase and its inverse (0 when the frame's dt is 0).
    static float simulationStep;
    static float inverseSimulationStep;
    static float maximumSimulationStep;
    // Bodies multiply their accumulated forces and torques by it; the engine's velocity services
    // convert with it.
    static float scale;
    // Speeds at or below it are zeroed when a body integrates.
    static float epsilon;

    static constexpr float kInitialMaximumSimulationStep = 0.02f;
    static constexpr float kInitialScale = 1.0f;
    static constexpr float kInitialEpsilon = 1e-10f;

    // Back to the values at start-up.
    static void Reset();
};

}  // namespace Physics2D
