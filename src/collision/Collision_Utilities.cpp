/*
 * Does the rectangle arithmetic, id packing and number checks for collision code, keeping no state
 * between calls. A frame's rectangle can be mirrored for its flip state, then turned and moved
 * into the world, ready for the overlap and intersection tests. An id is unpacked first; its low
 * 16 bits are then decoded into a kind and a slot.
 */
#include "collision/Collision_Utilities.h"

#include <cmath>

#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"
#include "math/Math_Common.h"

namespace Collision2D {

void TavRect::Save(Core::File& file) const {
    file.WriteF32(top);
    file.WriteF32(left);
    file.WriteF32(right);
    file.WriteF32(bottom);
}

bool TavRect::Load(Core::File& file) {
    // Read into a local first, so a file that ends after two fields leaves this rectangle as it
    // was.
    TavRect read;
    if (!file.ReadF32(read.top) || !file.ReadF32(read.left) || !file.ReadF32(read.right) || !file.ReadF32(read.bottom))
        return false;
    *this = read;
    return true;
}

bool TavRect::Overlaps(const TavRect& a, const TavRect& b) {
    const bool horizontal = (b.right >= a.left && b.right <= a.right) || (b.left >= a.left && b.left <= a.right) ||
                            (a.left >= b.left && a.right <= b.right);
    const bool vertical = (b.bottom >= a.bottom && b.bottom <= a.top) || (b.top >= a.bottom && b.top <= a.top) ||
                          (a.top <= b.top && a.bottom >= b.bottom);
    return horizontal && vertical;
}

bool TavRect::Intersection(const TavRect& a, const TavRect& b, TavRect& out) {
    TavRect common;
    // With y growing upwards the lower top bounds the common part. Spans 0..4 and 6..10 give left
    // 6 and right 4, a width of -2, so the result is false and out is inverted.
    common.top = std::fmin(a.top, b.top);
    common.left = std::fmax(a.left, b.left);
    common.right = std::fmin(a.right, b.right);
    common.bottom = std::fmax(a.bottom, b.bottom);
    out = common;
    // Truncated towards zero: a common part thinner than one whole unit does not count.
    return std::trunc(common.right - common.left) > 0.0f && std::trunc(common.top - common.bottom) > 0.0f;
}

// Covers the gap between the two as well: spans 0..2 and 8..10 give 0..10.
void TavRect::Union(const TavRect& a, const TavRect& b, TavRect& out) {
    TavRect joined;
    joined.top = std::fmax(a.top, b.top);
    joined.left = std::fmin(a.left, b.left);
    joined.right = std::fmax(a.right, b.right);
    joined.bottom = std::fmin(a.bottom, b.bottom);
    out = joined;
}

void WorldRectangle(const TavRect& local, TavRect& out, float x, float y, float angle) {
    TavRect placed = local;
    if (angle != 0.0f && angle != 360.0f) {
        const float radians = angle * Math::kDegreesToRadians;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        // The result is the upright box around the turned corners. Width 4 and height 2 from the
        // origin, turned by 90 degrees, give left -2, right 0, bottom 0 and top 4, up to rounding.
        const float corners[4][2] = {
            {local.right, local.top}, {local.left, local.top}, {local.left, local.bottom}, {local.right, local.bottom}};
        // The extremes are searched from these fixed starting values.
        placed = TavRect(-99999.0f, 99999.0f, -99999.0f, 99999.0f);
        for (const auto& corner : corners) {
            const float turnedX = corner[0] * cosine - corner[1] * sine;
            const float turnedY = corner[0] * sine + corner[1] * cosine;
            if (turnedX < placed.left) placed.left = turnedX;
            if (turnedX > placed.right) placed.right = turnedX;
            if (turnedY < placed.bottom) placed.bottom = turnedY;
            if (turnedY > placed.top) placed.top = turnedY;
        }
    }
    placed.left += x;
    placed.right += x;
    placed.top += y;
    placed.bottom += y;
    out = placed;
}

FlipVariant ChooseFlipVariant(bool horizontal, bool vertical) {
    if (horizontal && vertical) return kHVFlip;
    if (horizontal) return kHFlip;
    if (vertical) return kVFlip;
    return kNoFlip;
}

// Negating an axis swaps its edges: left 2 and right 5 flipped horizontally become left -5 and
// right -2.
TavRect MirrorRectangle(const TavRect& r, FlipVariant variant) {
    switch (variant) {
    case kHVFlip: return TavRect(-r.bottom, -r.right, -r.left, -r.top);
    case kHFlip: return TavRect(r.top, -r.right, -r.left, r.bottom);
    case kVFlip: return TavRect(-r.bottom, r.left, r.right, -r.top);
    case kNoFlip: break;
    }
    return r;
}

CollisionObjectId PackCollisionId(std::int32_t value, std::uint8_t layer, std::uint8_t z) {
    // Widened before the shift, because a layer of 128 or more would otherwise reach an int's sign
    // bit. Value 9540 (0x2544), layer 2 and z 7 give 0x02072544.
    return static_cast<std::uint32_t>(value) | static_cast<std::uint32_t>(layer) << 24 |
           static_cast<std::uint32_t>(z) << 16;
}

void UnpackCollisionId(CollisionObjectId id, std::uint16_t& value, std::uint8_t& layer, std::uint8_t& z) {
    value = static_cast<std::uint16_t>(id & 0xFFFFu);
    layer = static_cast<std::uint8_t>(id >> 24);
    z = static_cast<std::uint8_t>((id >> 16) & 0xFFu);
}

bool DecodeCollisionValue(std::uint16_t value, std::int32_t& kind, std::int32_t& slot) {
    kind = kNoCollisionKind;
    slot = 0;
    std::int32_t base = 0;
    std::int32_t found = kNoCollisionKind;
    // Strict comparisons leave the bases out: 9535 fails, while 9540 gives kind 0, slot 5. Values
    // from 6535 to 8535 match no branch.
    if (value > kDynamicObjectBase) {
        base = kDynamicObjectBase;
        found = kDynamicObjectKind;
    } else if (value > kTileMapBase && value < kDynamicObjectBase) {
        base = kTileMapBase;
        found = kTileMapKind;
    } else if (value > kStaticLineSegmentBase && value < kReservedKind4Base) {
        base = kStaticLineSegmentBase;
        found = kStaticLineSegmentKind;
    } else if (value > kStaticCircleBase && value < kStaticLineSegmentBase) {
        base = kStaticCircleBase;
        found = kStaticCircleKind;
    } else {
        return false;
    }
    kind = found;
    slot = value - base;
    return true;
}

std::int32_t TruncateToInt32(double value) {
    // NaN and out-of-range values are settled before the cast, which is undefined for them.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

bool ReadRecordCount(Core::File& file, std::int32_t& count, std::uint32_t minRecordBytes) {
    std::int32_t read = 0;
    if (!file.ReadI32(read)) return false;
    // Multiplied in 64 bits so that a huge count cannot wrap: 1000 records of 16 bytes need 16000
    // bytes left. A minimum of 0 counts as 1, which keeps the count bounded by the file.
    const std::uint64_t needed = static_cast<std::uint64_t>(read < 0 ? 0 : read) * (minRecordBytes ? minRecordBytes : 1);
    if (read < 0 || needed > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    count = read;
    return true;
}

// Script-facing

TavRect::TavRect(lua_State* L) {
    if (lua_gettop(L) < 4) return;
    float values[4];
    for (int index = 1; index <= 4; ++index) {
        // Numeric strings pass too, as lua_isnumber accepts them.
        if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
        values[index - 1] = static_cast<float>(lua_tonumber(L, index));
    }
    top = values[0];
    left = values[1];
    right = values[2];
    bottom = values[3];
}

}  // namespace Collision2D

template <>
const char* const LuaBinding<Collision2D::TavRect>::className = "TavRect";
template <>
const MethodRecord<Collision2D::TavRect> LuaBinding<Collision2D::TavRect>::methods[] = {{nullptr, nullptr}};
template <>
const PropertyRecord LuaBinding<Collision2D::TavRect>::properties[] = {
    {"top", &LuaCheckFloatArg3, &LuaPushFloatField, offsetof(Collision2D::TavRect, top)},
    {"left", &LuaCheckFloatArg3, &LuaPushFloatField, offsetof(Collision2D::TavRect, left)},
    {"right", &LuaCheckFloatArg3, &LuaPushFloatField, offsetof(Collision2D::TavRect, right)},
    {"bottom", &LuaCheckFloatArg3, &LuaPushFloatField, offsetof(Collision2D::TavRect, bottom)},
    {nullptr, nullptr, nullptr, 0},
};
