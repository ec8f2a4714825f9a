#pragma once
// One process-wide pseudo-random generator behind the gameplay random helpers. It yields 15-bit
// values, 0..32767, whatever the C library's rand does, and the same sequence for the same seed
// on every build, so seeded levels and replays repeat exactly. Main thread only.
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

namespace Math {

constexpr int kRandomMax = 32767;

void SeedRandom(unsigned seed);
// The next raw value, 0..kRandomMax. Every helper below except SeedRandom draws exactly one.
int NextRandomValue();

// An integer in [0, |n|] carrying the sign of n; x.5 rounds down, so both ends are half as likely.
int RandomInt(int n);
// Between a and b inclusive, in either order.
int RandomIntBetween(int a, int b);
// a + r * (b - a), r in [0, 1] with both ends reachable.
float RandomFloat(float a, float b);
// A point on the segment from a to b.
Vector2D RandomPointBetween(const Vector2D& a, const Vector2D& b);
// A colour on the line between a and b: one fraction shared by all four channels.
Color RandomColorBetween(const Color& a, const Color& b);

}  // namespace Math
