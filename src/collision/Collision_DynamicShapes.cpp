/*
 * Builds, stores and exposes to scripts the circles, line segments and hot spots of collision
 * frames. A constructor hands the unflipped geometry to SetVariants, which fills the four flip
 * variants with mirror images or plain copies. Saving writes the variants and then the user id,
 * where there is one; loading reads the whole record into locals and adopts it only when no read
 * failed. Scripts reach circle and segment variants through properties, and hot spots through
 * methods that exchange point tables. An existing variant is changed in place, whichever way the
 * change comes.
 */
#include "collision/Collision_DynamicShapes.h"

#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// Mirror images about the frame's origin: horizontally x becomes -x, vertically y becomes -y.
Math::Vector2D Mirror(const Math::Vector2D& point, FlipVariant variant) {
    switch (variant) {
    case kHVFlip: return Math::Vector2D(-point.x, -point.y);
    case kHFlip: return Math::Vector2D(-point.x, point.y);
    case kVFlip: return Math::Vector2D(point.x, -point.y);
    case kNoFlip: break;
    }
    return point;
}

Math::Circle2D Mirror(const Math::Circle2D& circle, FlipVariant variant) {
    return Math::Circle2D(Mirror(circle.center, variant), circle.radius);
}

// A mirrored segment also exchanges its end points.
Math::LineSegment2D Mirror(const Math::LineSegment2D& segment, FlipVariant variant) {
    // The exchange applies to kHVFlip as well. Under kHFlip a segment from (2, 3) to (10, 5)
    // becomes one from (-10, 5) to (-2, 3).
    if (variant == kNoFlip) return segment;
    return Math::LineSegment2D(Mirror(segment.pointB, variant), Mirror(segment.pointA, variant));
}

// What a shape without variants writes in their place.
template <class Geometry>
Geometry ZeroGeometry() {
    return Geometry();
}
template <>
Math::Circle2D ZeroGeometry<Math::Circle2D>() {
    // The radius is given outright, so the bytes written do not depend on what Circle2D's default
    // constructor sets.
    return Math::Circle2D(Math::Vector2D(), 0.0f);
}

}  // namespace

template <class Geometry>
void DynamicShapeVariants<Geometry>::SetVariants(const Geometry& noFlip, bool mirror) {
    // Variants are made by number, which needs the FlipVariant values to run from 0 to
    // kFlipVariantCount - 1 without gaps. When `mirror` is false the four are equal copies, so
    // picking another variant changes nothing.
    for (int variant = 0; variant < kFlipVariantCount; ++variant) {
        const Geometry value = mirror ? Mirror(noFlip, static_cast<FlipVariant>(variant)) : noFlip;
        SetVariant(static_cast<FlipVariant>(variant), value);
    }
}

template <class Geometry>
void DynamicShapeVariants<Geometry>::SaveVariants(Core::File& file) const {
    const Geometry zero = ZeroGeometry<Geometry>();
    // Zero geometry keeps the record length fixed: a circle takes 4 x 12 bytes plus 4 for the id,
    // 52 in all. The file does not tell the two cases apart, so a shape saved without variants
    // loads with four zero ones.
    for (const auto& variant : variants_) (variant ? *variant : zero).Save(file);
}

template <class Geometry>
bool DynamicShapeVariants<Geometry>::ReadVariants(Core::File& file, Geometry (&read)[kFlipVariantCount]) const {
    // Reads in the order SaveVariants writes. It fills the caller's array and not the shape, so a
    // short file is reported before any variant has changed.
    for (Geometry& variant : read)
        if (!variant.Load(file)) return false;
    return true;
}

template <class Geometry>
void DynamicShapeVariants<Geometry>::AdoptVariants(const Geometry (&read)[kFlipVariantCount]) {
    // Going through SetVariant means that loading over a shape in use updates the geometry that
    // script values already refer to.
    for (int variant = 0; variant < kFlipVariantCount; ++variant) SetVariant(static_cast<FlipVariant>(variant), read[variant]);
}

// A variant, once made, is assigned in place for the shape's life: script values refer to it.
template <class Geometry>
void DynamicShapeVariants<Geometry>::SetVariant(FlipVariant variant, const Geometry& value) {
    if (variants_[variant]) *variants_[variant] = value;
    else variants_[variant] = std::make_unique<Geometry>(value);
}

// The template's bodies are in this source file, so other files can link only against the
// instantiations made here. Another geometry type needs its own line and a Mirror overload above.
template class DynamicShapeVariants<Math::Circle2D>;
template class DynamicShapeVariants<Math::LineSegment2D>;
template class DynamicShapeVariants<Math::Vector2D>;

DynamicCollisionCircle::DynamicCollisionCircle(const Math::Circle2D& noFlip, std::int32_t userId, bool mirror)
    : userId_(userId) {
    SetVariants(noFlip, mirror);
}

void DynamicCollisionCircle::Save(Core::File& file) const {
    SaveVariants(file);
    file.WriteI32(userId_);
}

bool DynamicCollisionCircle::Load(Core::File& file) {
    Math::Circle2D read[kFlipVariantCount];
    std::int32_t userId = 0;
    // The id follows the variants, as in Save. Both reads come before the first change, because a
    // record cut off just before the id must leave the old variants in place too.
    if (!ReadVariants(file, read) || !file.ReadI32(userId)) return false;
    AdoptVariants(read);
    userId_ = userId;
    return true;
}

DynamicCollisionLineSegment::DynamicCollisionLineSegment(const Math::LineSegment2D& noFlip, std::int32_t userId,
                                                         bool mirror)
    : userId_(userId) {
    SetVariants(noFlip, mirror);
}

void DynamicCollisionLineSegment::Save(Core::File& file) const {
    SaveVariants(file);
    file.WriteI32(userId_);
}

bool DynamicCollisionLineSegment::Load(Core::File& file) {
    Math::LineSegment2D read[kFlipVariantCount];
    std::int32_t userId = 0;
    if (!ReadVariants(file, read) || !file.ReadI32(userId)) return false;
    AdoptVariants(read);
    userId_ = userId;
    return true;
}

DynamicCollisionHotSpot::DynamicCollisionHotSpot(const Math::Vector2D& noFlip, bool mirror) {
    SetVariants(noFlip, mirror);
}

void DynamicCollisionHotSpot::Save(Core::File& file) const { SaveVariants(file); }

bool DynamicCollisionHotSpot::Load(Core::File& file) {
    Math::Vector2D read[kFlipVariantCount];
    if (!ReadVariants(file, read)) return false;
    AdoptVariants(read);
    return true;
}

// Script-facing

int DynamicCollisionCircle::SetUserId(lua_State* L) {
    if (lua_gettop(L) >= 1) userId_ = static_cast<std::int32_t>(LuaNumberLow32(L, 1));
    return 0;
}

int DynamicCollisionCircle::GetUserId(lua_State* L) {
    // The id goes out as unsigned: a stored -1 is turned into 4294967295 here, while
    // GetUserIdValue gives C++ callers -1.
    lua_pushnumber(L, static_cast<std::uint32_t>(userId_));
    return 1;
}

int DynamicCollisionLineSegment::SetUserId(lua_State* L) {
    if (lua_gettop(L) >= 1) userId_ = static_cast<std::int32_t>(LuaNumberLow32(L, 1));
    return 0;
}

int DynamicCollisionLineSegment::GetUserId(lua_State* L) {
    lua_pushnumber(L, static_cast<std::uint32_t>(userId_));
    return 1;
}

int DynamicCollisionHotSpot::PushHotSpot(lua_State* L, FlipVariant variant) {
    const Math::Vector2D* point = GetVariant(variant);
    if (!point) {
        lua_pushnil(L);
        return 1;
    }
    LuaPushPoint2D(L, *point);
    return 1;
}

int DynamicCollisionHotSpot::SetHotSpot(lua_State* L, FlipVariant variant) {
    Math::Vector2D* point = GetVariant(variant);
    // Copies into existing geometry and creates none, so on a shape without variants the call does
    // nothing. Creating a single variant would break the rule that a shape has all four or none,
    // which HasVariants relies on when it looks at kNoFlip alone.
    if (point && lua_gettop(L) >= 1) *point = LuaReadPointTable(L, 1);
    return 0;
}

// The method table binds members that take nothing but the lua_State, so each variant needs a
// wrapper with its own name.
int DynamicCollisionHotSpot::GetHotSpotNoFlip(lua_State* L) { return PushHotSpot(L, kNoFlip); }
int DynamicCollisionHotSpot::GetHotSpotHVFlip(lua_State* L) { return PushHotSpot(L, kHVFlip); }
int DynamicCollisionHotSpot::GetHotSpotHFlip(lua_State* L) { return PushHotSpot(L, kHFlip); }
int DynamicCollisionHotSpot::GetHotSpotVFlip(lua_State* L) { return PushHotSpot(L, kVFlip); }
int DynamicCollisionHotSpot::SetHotSpotNoFlip(lua_State* L) { return SetHotSpot(L, kNoFlip); }
int DynamicCollisionHotSpot::SetHotSpotHVFlip(lua_State* L) { return SetHotSpot(L, kHVFlip); }
int DynamicCollisionHotSpot::SetHotSpotHFlip(lua_State* L) { return SetHotSpot(L, kHFlip); }
int DynamicCollisionHotSpot::SetHotSpotVFlip(lua_State* L) { return SetHotSpot(L, kVFlip); }

namespace {

// The variant properties: the script value refers to the variant itself, so changing it through
// its methods changes the collision shape; assigning a shape copies its values in. A shape
// without variants reads nil and ignores assignments.
template <class Shape, class Geometry, FlipVariant Variant>
int PushVariantProperty(lua_State* L, void* object) {
    auto* shape = static_cast<Shape*>(object);
    // There is no null test because the nil for a shape without variants comes from passing Push
    // the null pointer.
    return LuaBinding<Geometry>::Push(L, shape->GetVariant(Variant), *shape);
}

template <class Shape, class Geometry, FlipVariant Variant>
int SetVariantProperty(lua_State* L, void* object) {
    const Geometry* value = LuaBinding<Geometry>::To(L, 3);
    // The type is checked before the variant is looked up, so a wrong value raises the error even
    // on a shape that would ignore the assignment.
    if (!value) return LuaArgTypeError(L, 3, LuaBinding<Geometry>::className);
    if (Geometry* variant = static_cast<Shape*>(object)->GetVariant(Variant)) *variant = *value;
    return 0;
}

template <class Shape, class Geometry, FlipVariant Variant>
constexpr PropertyRecord VariantProperty(const char* name) {
    // The setter stands before the getter. Both have the same signature, so swapping them would
    // compile without complaint.
    return {name, &SetVariantProperty<Shape, Geometry, Variant>, &PushVariantProperty<Shape, Geometry, Variant>, 0};
}

}  // namespace

}  // namespace Collision2D

using Collision2D::DynamicCollisionCircle;
using Collision2D::DynamicCollisionHotSpot;
using Collision2D::DynamicCollisionLineSegment;
using Collision2D::VariantProperty;

template <>
const char* const LuaBinding<DynamicCollisionCircle>::className = "DynamicCollisionCircle";
template <>
const MethodRecord<DynamicCollisionCircle> LuaBinding<DynamicCollisionCircle>::methods[] = {
    {"SetUserId", &LuaMemberMethod<DynamicCollisionCircle, &DynamicCollisionCircle::SetUserId>},
    {"GetUserId", &LuaMemberMethod<DynamicCollisionCircle, &DynamicCollisionCircle::GetUserId>},
    {nullptr, nullptr},
};
// Each name's ending must agree with the variant in its template arguments, as nothing checks the
// pairing. The array carries no length, so the null record has to stay last.
template <>
const PropertyRecord LuaBinding<DynamicCollisionCircle>::properties[] = {
    VariantProperty<DynamicCollisionCircle, Math::Circle2D, Collision2D::kNoFlip>("circleNoFlip"),
    VariantProperty<DynamicCollisionCircle, Math::Circle2D, Collision2D::kHVFlip>("circleHVFlip"),
    VariantProperty<DynamicCollisionCircle, Math::Circle2D, Collision2D::kHFlip>("circleHFlip"),
    VariantProperty<DynamicCollisionCircle, Math::Circle2D, Collision2D::kVFlip>("circleVFlip"),
    {nullptr, nullptr, nullptr, 0},
};

template <>
const char* const LuaBinding<DynamicCollisionLineSegment>::className = "DynamicCollisionLineSegment";
template <>
const MethodRecord<DynamicCollisionLineSegment> LuaBinding<DynamicCollisionLineSegment>::methods[] = {
    {"SetUserId", &LuaMemberMethod<DynamicCollisionLineSegment, &DynamicCollisionLineSegment::SetUserId>},
    {"GetUserId", &LuaMemberMethod<DynamicCollisionLineSegment, &DynamicCollisionLineSegment::GetUserId>},
    {nullptr, nullptr},
};
template <>
const PropertyRecord LuaBinding<DynamicCollisionLineSegment>::properties[] = {
    VariantProperty<DynamicCollisionLineSegment, Math::LineSegment2D, Collision2D::kNoFlip>("lineSegmentNoFlip"),
    VariantProperty<DynamicCollisionLineSegment, Math::LineSegment2D, Collision2D::kHVFlip>("lineSegmentHVFlip"),
    VariantProperty<DynamicCollisionLineSegment, Math::LineSegment2D, Collision2D::kHFlip>("lineSegmentHFlip"),
    VariantProperty<DynamicCollisionLineSegment, Math::LineSegment2D, Collision2D::kVFlip>("lineSegmentVFlip"),
    {nullptr, nullptr, nullptr, 0},
};

template <>
const char* const LuaBinding<DynamicCollisionHotSpot>::className = "DynamicCollisionHotSpot";
// Hot spot values are point tables, which are copies. A script that changes a table it got from a
// getter must pass it back to the matching setter before the shape changes.
template <>
const MethodRecord<DynamicCollisionHotSpot> LuaBinding<DynamicCollisionHotSpot>::methods[] = {
    {"GetHotSpotNoFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::GetHotSpotNoFlip>},
    {"GetHotSpotHVFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::GetHotSpotHVFlip>},
    {"GetHotSpotHFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::GetHotSpotHFlip>},
    {"GetHotSpotVFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::GetHotSpotVFlip>},
    {"SetHotSpotNoFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::SetHotSpotNoFlip>},
    {"SetHotSpotHVFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::SetHotSpotHVFlip>},
    {"SetHotSpotHFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::SetHotSpotHFlip>},
    {"SetHotSpotVFlip", &LuaMemberMethod<DynamicCollisionHotSpot, &DynamicCollisionHotSpot::SetHotSpotVFlip>},
    {nullptr, nullptr},
};
