#pragma once
// Tolerances and angle factors shared by every math type. All math is single precision and every
// angle that crosses an interface is in degrees.

namespace Math {

// Lengths, determinants, cross and dot products closer to zero than this count as zero.
constexpr float Epsilon = 0.0005f;

// The engine converts with these single-precision factors, not with exact pi; results depend on it.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kHalfDegreesToRadians = 0.008726646f;
constexpr float kRadiansToDegrees = 57.29578f;

// True when centre - tolerance <= value <= centre + tolerance.
inline bool InRange(float value, float centre, float tolerance) {
    return centre - tolerance <= value && value <= centre + tolerance;
}

}  // namespace Math
