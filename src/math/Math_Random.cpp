#include "math/Math_Random.h"

#include <cstdint>

namespace Math {

namespace {

// A linear congruential generator whose bits 16..30 are the value: the classic 15-bit rand.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
constexpr std::uint32_t kUnseededState = 1u;   // as if seeded with 1, like an unseeded rand

std::uint32_t s_state = kUnseededState;

// value / 32767 in double precision, stored as a float: 0 and 1 are both reachable.
float NextFraction() {
    return static_cast<float>(static_cast<double>(NextRandomValue()) / static_cast<double>(kRandomMax));
}

// The signed rounding rule of RandomInt, widened so that no |n| overflows.
std::int64_t ScaledDraw(std::int64_t n) {
    const std::int64_t sign = n < 0 ? -1 : 1;
    const std::int64_t magnitude = n < 0 ? -n : n;
    const float x = NextFraction() * static_cast<float>(magnitude);
    std::int64_t whole = static_cast<std::int64_t>(x);
    // Only a remainder above one half rounds up; an exact half stays down.
    if (x - static_cast<float>(whole) > 0.5f) ++whole;
    // float(|n|) can round above |n| for the largest ints.
    if (whole > magnitude) whole = magnitude;
    return sign * whole;
}

}  // namespace

void SeedRandom(unsigned seed) { s_state = seed; }

int NextRandomValue() {
    s_state = s_state * kMultiplier + kIncrement;
    return static_cast<int>((s_state >> 16) & static_cast<std::uint32_t>(kRandomMax));
}

int RandomInt(int n) { return static_cast<int>(ScaledDraw(n)); }

int RandomIntBetween(int a, int b) {
    const std::int64_t span = static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
    return static_cast<int>(static_cast<std::int64_t>(a) + ScaledDraw(span));
}

float RandomFloat(float a, float b) {
    const float r = NextFraction();
    const float difference = b - a;
    const float scaled = r * difference;
    return a + scaled;
}

Vector2D RandomPointBetween(const Vector2D& a, const Vector2D& b) {
    const float r = NextFraction();
    const Vector2D difference = b - a;
    const Vector2D scaled = difference * r;
    return a + scaled;
}

Color RandomColorBetween(const Color& a, const Color& b) {
    const float r = NextFraction();
    auto channel = [r](float from, float to) {
        const float difference = to - from;
        const float scaled = difference * r;
        return from + scaled;
    };
    return Color(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

}  // namespace Math
