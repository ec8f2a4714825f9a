// The layer's static-collision text reader over damaged input: an accepted text gives at most the
// shapes a collision layer holds, each with finite values; a refused one gives nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tavrin/Tavrin_Layer.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Finite(const Math::Vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavrin::StaticCollisionText shapes;
    if (!Tavrin::ParseStaticCollisionText(reinterpret_cast<const char*>(data), size, shapes)) {
        Require(shapes.segments.empty() && shapes.circles.empty());
        return 0;
    }
    Require(shapes.segments.size() <= static_cast<std::size_t>(Tavrin::kMaxStaticCollisionShapes));
    Require(shapes.circles.size() <= static_cast<std::size_t>(Tavrin::kMaxStaticCollisionShapes));
    for (const auto& segment : shapes.segments) Require(Finite(segment.a) && Finite(segment.b));
    for (const auto& circle : shapes.circles) Require(Finite(circle.center) && std::isfinite(circle.radius));
    return 0;
}
