#pragma once
// The shapes collision frames are made of. Each holds its geometry four times, once per flip
// variant (NoFlip, HVFlip, HFlip, VFlip), so that a flipped object only has to pick a variant.
// Circles and line segments carry a user id that collision results report, so a script can tell
// which part of an object touched what. Hot spots are the points tested against tile maps.
//
// A shape built by a frame always has all four variants; one made by a script's `new` has none.
#include <cstdint>
#include <memory>

#include "collision/Collision_Utilities.h"
#include "core/Core_Object.h"
#include "core/Core_WeakTarget.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

// Record sizes: the four variants in variant order, then the user id where the shape has one.
constexpr std::uint32_t kLineSegmentRecordBytes = 68;
constexpr std::uint32_t kCircleRecordBytes = 52;
constexpr std::uint32_t kHotSpotRecordBytes = 32;

template <class Geometry>
class DynamicShapeVariants : public Core::Base, public Core::WeakTarget {
public:
    DynamicShapeVariants() = default;
    DynamicShapeVariants(const DynamicShapeVariants&) = delete;
    DynamicShapeVariants& operator=(const DynamicShapeVariants&) = delete;
    virtual ~DynamicShapeVariants() = default;

    // A script value of the shape's own class that refers to it (see Core::PushScriptValue).
    using ScriptRoot = DynamicShapeVariants;
    int PushToLua(lua_State* L) { return Core::PushScriptValue(L, this); }

    // Null while the shape has no variants.
    Geometry* GetVariant(FlipVariant variant) const { return variants_[variant].get(); }
    bool HasVariants() const { return variants_[kNoFlip] != nullptr; }
    // All four from the unflipped geometry: copies of it, or its mirror images about the frame's
    // origin when `mirror` is set.
    void SetVariants(const Geometry& noFlip, bool mirror);

protected:
    // A shape without variants writes zero geometry.
    void SaveVariants(Core::File& file) const;
    bool ReadVariants(Core::File& file, Geometry (&read)[kFlipVariantCount]) const;
    void AdoptVariants(const Geometry (&read)[kFlipVariantCount]);

private:
    void SetVariant(FlipVariant variant, const Geometry& value);

    std::unique_ptr<Geometry> variants_[kFlipVariantCount];
};

class DynamicCollisionCircle : public DynamicShapeVariants<Math::Circle2D> {
public:
    DynamicCollisionCircle() = default;
    // Scripts get a shape without variants; the constructor reads no arguments.
    explicit DynamicCollisionCircle(lua_State*) {}
    DynamicCollisionCircle(const Math::Circle2D& noFlip, std::int32_t userId, bool mirror);

    std::int32_t GetUserIdValue() const { return userId_; }
    void SetUserIdValue(std::int32_t userId) { userId_ = userId; }

    void Save(Core::File& file) const;
    // Fresh variants and the user id; false, with nothing changed, when the record is short.
    bool Load(Core::File& file);

    // Script methods.
    int SetUserId(lua_State* L);
    int GetUserId(lua_State* L);

private:
    std::int32_t userId_ = 0;
};

class DynamicCollisionLineSegment : public DynamicShapeVariants<Math::LineSegment2D> {
public:
    DynamicCollisionLineSegment() = default;
    explicit DynamicCollisionLineSegment(lua_State*) {}
    // Mirrored segments also exchange their end points.
    DynamicCollisionLineSegment(const Math::LineSegment2D& noFlip, std::int32_t userId, bool mirror);

    std::int32_t GetUserIdValue() const { return userId_; }
    void SetUserIdValue(std::int32_t userId) { userId_ = userId; }

    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    int SetUserId(lua_State* L);
    int GetUserId(lua_State* L);

private:
    std::int32_t userId_ = 0;
};

class DynamicCollisionHotSpot : public DynamicShapeVariants<Math::Vector2D> {
public:
    DynamicCollisionHotSpot() = default;
    explicit DynamicCollisionHotSpot(lua_State*) {}
    DynamicCollisionHotSpot(const Math::Vector2D& noFlip, bool mirror);

    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    // Script methods: the getters push a point table holding a copy of the variant (nil without
    // variants); the setters copy a point table into it.
    int GetHotSpotNoFlip(lua_State* L);
    int GetHotSpotHVFlip(lua_State* L);
    int GetHotSpotHFlip(lua_State* L);
    int GetHotSpotVFlip(lua_State* L);
    int SetHotSpotNoFlip(lua_State* L);
    int SetHotSpotHVFlip(lua_State* L);
    int SetHotSpotHFlip(lua_State* L);
    int SetHotSpotVFlip(lua_State* L);

private:
    int PushHotSpot(lua_State* L, FlipVariant variant);
    int SetHotSpot(lua_State* L, FlipVariant variant);
};

}  // namespace Collision2D
