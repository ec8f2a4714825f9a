#pragma once
// What the arrows' and the falling hazards' destroy rules are written in: lists of collision user
// ids and a range along one axis. Every test reads this frame's collision results of the
// projectile; destroying takes effect once (the framework ignores a second request in the same
// update) and the remaining steps of the update still run. Ranges are measured from where the
// projectile joined its layer, and a projectile exactly on its bound survives.
#include <cstdint>
#include <initializer_list>

namespace Quorrin {

// A short list of collision user ids.
struct UserIds {
    std::int32_t ids[4] = {};
    std::int32_t count = 0;

    constexpr UserIds() = default;
    constexpr UserIds(std::initializer_list<std::int32_t> list) {
        for (std::int32_t id : list) {
            if (count < 4) ids[count++] = id;
        }
    }
};

// Whether `probe` answers true for one of the ids.
template <class Probe>
bool AnyId(const UserIds& list, Probe probe) {
    for (std::int32_t i = 0; i < list.count; ++i) {
        if (probe(list.ids[i])) return true;
    }
    return false;
}

// Where a projectile's range ends, along one axis, counted from its start.
enum class RangeKind : std::uint8_t {
    kNone,    // no range limit
    kBelow,   // destroyed once the coordinate is below start - distance
    kAbove,   // destroyed once the coordinate is above start + distance
};

struct RangeRule {
    RangeKind kind = RangeKind::kNone;
    float distance = 0.0f;

    bool Exceeded(float position, float start) const {
        switch (kind) {
        case RangeKind::kNone: return false;
        case RangeKind::kBelow: return position < start - distance;
        case RangeKind::kAbove: return position > start + distance;
        }
        return false;
    }
};

}  // namespace Quorrin
