#include "physics/Physics_EngineValues.h"

namespace Physics2D {

// Rows are bounded by plus infinity from the start, so that no row is pinned at 0 before the first
// engine exists.
float EngineValues::plusInfinity = FLT_MAX;
float EngineValues::simulationStep = 0.0f;
float EngineValues::inverseSimulationStep = 0.0f;
float EngineValues::maximumSimulationStep = EngineValues::kInitialMaximumSimulationStep;
float EngineValues::scale = EngineValues::kInitialScale;
float EngineValues::epsilon = EngineValues::kInitialEpsilon;

void EngineValues::Reset() {
    plusInfinity = FLT_MAX;
    simulationStep = 0.0f;
    inverseSimulationStep = 0.0f;
    maximumSimulationStep = kInitialMaximumSimulationStep;
    scale = kInitialScale;
    epsilon = kInitialEpsilon;
}

}  // namespace Physics2D
