// The 2D tests the collision engine runs most: segment against segment, segment against circle.
#include <benchmark/benchmark.h>

#include <vector>

#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Random.h"

namespace {

// Reseeding on every call starts each benchmark from the same seed. The second end lies within 20
// units of the first on each axis, so segments are short and may reach outside the 0 to 100
// square.
std::vector<Math::LineSegment2D> Segments(std::size_t count) {
    Math::SeedRandom(7);
    std::vector<Math::LineSegment2D> segments;
    for (std::size_t i = 0; i < count; ++i) {
        const Math::Vector2D a(Math::RandomFloat(0.0f, 100.0f), Math::RandomFloat(0.0f, 100.0f));
        const Math::Vector2D b(a.x + Math::RandomFloat(-20.0f, 20.0f), a.y + Math::RandomFloat(-20.0f, 20.0f));
        segments.emplace_back(a, b);
    }
    return segments;
}

void BM_SegmentSegmentIntersect(benchmark::State& state) {
    const auto segments = Segments(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        Math::Vector2D crossing;
        Math::LineSegment2D overlap;
        const auto& a = segments[i & 1023];
        // The masks wrap the indices and need exactly 1024 segments, a power of two. i = 0 pairs 0
        // with 3, and i = 146 pairs 146 with 1025 & 1023 = 1. The two indices differ by 6i + 3,
        // which is odd, so no segment meets itself.
        const auto& b = segments[(i * 7 + 3) & 1023];
        benchmark::DoNotOptimize(a.IntersectLineSegment(b, crossing, overlap));
        ++i;
    }
}

void BM_SegmentSegmentClassify(benchmark::State& state) {
    const auto segments = Segments(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Math::ClassifyLineSegments(segments[i & 1023], segments[(i * 7 + 3) & 1023]));
        ++i;
    }
}

void BM_SegmentCircleIntersect(benchmark::State& state) {
    const auto segments = Segments(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& s = segments[i & 1023];
        // Built inside the timed loop, so its construction is part of the figure.
        const Math::Circle2D circle(segments[(i * 7 + 3) & 1023].pointA, 8.0f);
        Math::Vector2D points[2];
        benchmark::DoNotOptimize(s.IntersectCircle(circle, points));
        ++i;
    }
}

}  // namespace

BENCHMARK(BM_SegmentSegmentIntersect);
BENCHMARK(BM_SegmentSegmentClassify);
BENCHMARK(BM_SegmentCircleIntersect);
