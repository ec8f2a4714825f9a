#pragma once
// The small types every part of the collision engine shares: the rectangle, the packed object id,
// the flip variants, and the count reader with which every collision record loader checks its lists.
//
// World coordinates have y growing upwards, so a well-formed rectangle has bottom <= top and
// left <= right. Angles are degrees.
#include <cstdint>

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

class TavRect {
public:
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    TavRect() = default;
    TavRect(float topValue, float leftValue, float rightValue, float bottomValue)
        : top(topValue), left(leftValue), right(rightValue), bottom(bottomValue) {}
    // Scripts pass top, left, right and bottom; with fewer than four arguments the rectangle is zero.
    explicit TavRect(lua_State* L);

    bool operator==(const TavRect& other) const {
        return top == other.top && left == other.left && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const TavRect& other) const { return !(*this == other); }

    // Four float32: top, left, right, bottom.
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    // Inclusive on every side: rectangles that only touch at an edge or a corner overlap.
    static bool Overlaps(const TavRect& a, const TavRect& b);
    // `out` is always the common part; true only when it is at least one whole unit wide and high.
    static bool Intersection(const TavRect& a, const TavRect& b, TavRect& out);
    static void Union(const TavRect& a, const TavRect& b, TavRect& out);
};

// Turns `local`, given about an object's reference point, by `angle` degrees and moves it to (x, y).
// Only exactly 0 and 360 copy without turning, so -360 and 720 come back turned (up to rounding).
void WorldRectangle(const TavRect& local, TavRect& out, float x, float y, float angle);

// Every piece of frame geometry exists once per flip state, always in this order.
enum FlipVariant : int { kNoFlip = 0, kHVFlip = 1, kHFlip = 2, kVFlip = 3 };
constexpr int kFlipVariantCount = 4;

FlipVariant ChooseFlipVariant(bool horizontal, bool vertical);

// The mirror images of a frame's rectangle about the frame's origin, kept well-formed.
TavRect MirrorRectangle(const TavRect& noFlip, FlipVariant variant);

// Bits 0-15: kind base + slot in the layer's array of that kind; bits 16-23: the object's z byte
// when the id was made; bits 24-31: the collision layer's index. 0 names no object.
using CollisionObjectId = std::uint32_t;

enum CollisionObjectKind : std::int32_t {
    kNoCollisionKind = -1,
    kDynamicObjectKind = 0,
    kStaticCircleKind = 2,
    kStaticLineSegmentKind = 3,
    kTileMapKind = 6,
};

// Slot 0 of every array is never used, so a value equal to a base names no object.
constexpr std::int32_t kStaticCircleBase = 535;
constexpr std::int32_t kStaticLineSegmentBase = 3535;
constexpr std::int32_t kReservedKind4Base = 6535;   // kinds 4 and 5 have no objects
constexpr std::int32_t kReservedKind5Base = 7535;
constexpr std::int32_t kTileMapBase = 8535;
constexpr std::int32_t kDynamicObjectBase = 9535;

// The value is not masked to 16 bits: callers keep it below 65,536.
CollisionObjectId PackCollisionId(std::int32_t value, std::uint8_t layer, std::uint8_t z);
void UnpackCollisionId(CollisionObjectId id, std::uint16_t& value, std::uint8_t& layer, std::uint8_t& z);
// The kind and slot an id's value names; false (and kind -1, slot 0) for 0, a base, a value below
// 535 or a reserved value.
bool DecodeCollisionValue(std::uint16_t value, std::int32_t& kind, std::int32_t& slot);

// Truncated towards zero and held in the int32 range; NaN gives 0. Cell lookups take world
// coordinates from scripts and saved games, which may be far outside any grid or map.
std::int32_t TruncateToInt32(double value);

// Reads an int32 count of records of at least `minRecordBytes` each. A negative count, or one that
// the rest of the file cannot hold, fails the file and the read.
bool ReadRecordCount(Core::File& file, std::int32_t& count, std::uint32_t minRecordBytes);

}  // namespace Collision2D
