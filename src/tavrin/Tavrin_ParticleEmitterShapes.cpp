/*
 * Gives each emitter shape its random start point and direction, its record in saved games and its
 * script binding. A shape is built from numbers or from script arguments, and later requests only
 * read its fields and draw random values. These overrides do not consult the script, so a shape's
 * script still gets its Update call but does not decide where particles start. Saving and loading
 * enter through the base class, which handles the script's part first and then calls SaveShape or
 * LoadShape, so both must agree on the order of the floats.
 */
#include "tavrin/Tavrin_ParticleEmitterShapes.h"

#include <cmath>

#include <lua.hpp>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "math/Math_Random.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

// (The registration is not the first word of a line: the class list is read from the uses below.)
#define TAVRIN_IMPLEMENT_EMITTER(Class, name)                                         \
    ::Core::Object* Class::Create() { return TAV_NEW Class(); }                       \
    const char* Class::GetClassName() const { return name; }                          \
    ::Core::Object* Class::Clone() const { return CloneEmitter(*this); }              \
    /* registered */ TAV_REGISTER_CLASS(Class, name, &Class::Create)

namespace Tavrin {

// The shared bases RoundEmitter and BoxEmitter get no line here and so no registered name. Each
// concrete class needs its own, because Clone copies the static type of *this: an inherited Clone
// would yield only the parent's part of the object.
TAVRIN_IMPLEMENT_EMITTER(PointEmitter, "Tavrin::PointEmitter")
TAVRIN_IMPLEMENT_EMITTER(LineEmitter, "Tavrin::LineEmitter")
TAVRIN_IMPLEMENT_EMITTER(CircleEmitter, "Tavrin::CircleEmitter")
TAVRIN_IMPLEMENT_EMITTER(DiskEmitter, "Tavrin::DiskEmitter")
TAVRIN_IMPLEMENT_EMITTER(RectangleEmitter, "Tavrin::RectangleEmitter")
TAVRIN_IMPLEMENT_EMITTER(FilledRectangleEmitter, "Tavrin::FilledRectangleEmitter")

namespace {

// A full turn in radians, for the round shapes; PointEmitter keeps its angles in degrees and
// converts them.
constexpr float kTwoPi = 6.2831855f;

using LuaMethodArgs::Has;
using LuaMethodArgs::Number;

// Reads a shape record into temporaries; the caller stores them only when every float read.
bool ReadFloats(Core::File& file, float* values, int count) {
    // Stops at the first failed read and leaves the remaining elements unset, so callers must not
    // use the array after false.
    for (int i = 0; i < count; ++i)
        if (!file.ReadF32(values[i])) return false;
    return true;
}

void WritePoint(Core::File& file, const Math::Vector2D& point) {
    file.WriteF32(point.x);
    file.WriteF32(point.y);
}

}  // namespace

// --- point ---

PointEmitter::PointEmitter(lua_State* L) : ParticleEmitter(L) {
    // An argument left out keeps the default of its field, so a script that gives only a position
    // emits over 0 to 360 degrees.
    if (Has(L, 1)) position_ = LuaToPoint2D(L, 1);
    if (Has(L, 2)) minAngle_ = Number(L, 2);
    if (Has(L, 3)) maxAngle_ = Number(L, 3);
}

void PointEmitter::GetPositionAndDirection(float, Math::Vector2D& origin, Math::Vector2D& direction) {
    origin = position_;
    // The limits stay in degrees and only the drawn angle is converted: 90 becomes about 1.571
    // radians and the direction about (0, 1). Cosine and sine already give unit length, so no
    // Normalize is needed.
    const float angle = Math::RandomFloat(minAngle_, maxAngle_) * Math::kDegreesToRadians;
    direction = Math::Vector2D(std::cos(angle), std::sin(angle));
}

void PointEmitter::SaveShape(Core::File& file) const {
    WritePoint(file, position_);
    file.WriteF32(minAngle_);
    file.WriteF32(maxAngle_);
}

void PointEmitter::LoadShape(Core::File& file) {
    float values[4];
    // Values arrive as x, y, minimum, maximum, the order SaveShape writes. A short record returns
    // before the first assignment and keeps the old shape whole.
    if (!ReadFloats(file, values, 4)) return;
    position_ = Math::Vector2D(values[0], values[1]);
    minAngle_ = values[2];
    maxAngle_ = values[3];
}

// --- line ---

LineEmitter::LineEmitter(lua_State* L) : ParticleEmitter(L) {
    if (Has(L, 1)) a_ = LuaToPoint2D(L, 1);
    if (Has(L, 2)) b_ = LuaToPoint2D(L, 2);
}

// A segment of length 0 keeps the zero direction: Normalize leaves vectors that short alone.
void LineEmitter::GetPositionAndDirection(float, Math::Vector2D& origin, Math::Vector2D& direction) {
    const float t = Math::RandomFloat(0.0f, 1.0f);
    // For A = (0, 0), B = (10, 0) and t = 0.25, the origin is (2.5, 0) and the normal (0, 10)
    // shortens to (0, 1). Swapping A and B flips the side the particles fly to.
    const Math::Vector2D d = b_ - a_;
    origin = a_ + d * t;
    direction = Math::Vector2D(-d.y, d.x);
    direction.Normalize();
}

void LineEmitter::SaveShape(Core::File& file) const {
    WritePoint(file, a_);
    WritePoint(file, b_);
}

void LineEmitter::LoadShape(Core::File& file) {
    float values[4];
    if (!ReadFloats(file, values, 4)) return;
    a_ = Math::Vector2D(values[0], values[1]);
    b_ = Math::Vector2D(values[2], values[3]);
}

// --- circle and disk ---

RoundEmitter::RoundEmitter(lua_State* L) : ParticleEmitter(L) {
    if (Has(L, 1)) center_ = LuaToPoint2D(L, 1);
    if (Has(L, 2)) radius_ = Number(L, 2);
}

void RoundEmitter::SaveShape(Core::File& file) const {
    // The record holds nothing that tells a circle from a disk, so the reader must already have an
    // object of the right class.
    WritePoint(file, center_);
    file.WriteF32(radius_);
}

void RoundEmitter::LoadShape(Core::File& file) {
    float values[3];
    if (!ReadFloats(file, values, 3)) return;
    center_ = Math::Vector2D(values[0], values[1]);
    radius_ = values[2];
}

void CircleEmitter::GetPositionAndDirection(float, Math::Vector2D& origin, Math::Vector2D& direction) {
    const float angle = Math::RandomFloat(0.0f, kTwoPi);
    // One unit vector serves both the offset and the direction. With radius 0 every particle
    // starts at the centre, yet still has a direction.
    const Math::Vector2D unit(std::cos(angle), std::sin(angle));
    origin = center_ + unit * radius_;
    direction = unit;
}

// The radius is drawn before the angle.
void DiskEmitter::GetPositionAndDirection(float, Math::Vector2D& origin, Math::Vector2D& direction) {
    // Half of the particles fall within half the radius, which is only a quarter of the disk's
    // area.
    const float distance = Math::RandomFloat(0.0f, radius_);
    const float angle = Math::RandomFloat(0.0f, kTwoPi);
    const Math::Vector2D unit(std::cos(angle), std::sin(angle));
    origin = center_ + unit * distance;
    direction = unit;
}

// --- rectangles ---

BoxEmitter::BoxEmitter(float x, float y, float width, float height) { Place(x, y, width, height); }

void BoxEmitter::Place(float x, float y, float width, float height) {
    // The corner order is a rule the other box methods rely on: side numbers and the spans of the
    // filled rectangle are read from it. Place(10, 20, 100, 50) gives (10, 20), (110, 20), (110,
    // 70), (10, 70).
    corners_[0] = Math::Vector2D(x, y);
    corners_[1] = Math::Vector2D(x + width, y);
    corners_[2] = Math::Vector2D(x + width, y + height);
    corners_[3] = Math::Vector2D(x, y + height);
}

BoxEmitter::BoxEmitter(lua_State* L) : ParticleEmitter(L) {
    // Each missing argument falls back on its own: a script passing only x = 5 gets the box 5, 0,
    // 100, 100.
    float values[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    for (int i = 0; i < 4; ++i)
        if (Has(L, i + 1)) values[i] = Number(L, i + 1);
    Place(values[0], values[1], values[2], values[3]);
}

Math::Vector2D BoxEmitter::SideDirection(int side) {
    // Fixed directions, not derived from the corners; they point outward for a positive width and
    // height.
    static const Math::Vector2D kDirections[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    return kDirections[side & 3];
}

void BoxEmitter::SaveShape(Core::File& file) const {
    for (const Math::Vector2D& corner : corners_) WritePoint(file, corner);
}

void BoxEmitter::LoadShape(Core::File& file) {
    float values[8];
    if (!ReadFloats(file, values, 8)) return;
    // Corner i takes values 2i and 2i + 1, so corner 2 comes from values 4 and 5.
    for (int i = 0; i < 4; ++i) corners_[i] = Math::Vector2D(values[2 * i], values[2 * i + 1]);
}

// Side k runs from corner k to corner k + 1.
void RectangleEmitter::GetPositionAndDirection(float, Math::Vector2D& origin, Math::Vector2D& direction) {
    const int side = Math::RandomInt(3);
    const float t = Math::RandomFloat(0.0f, 1.0f);
    const Math::Vector2D& start = corners_[side];
    // The mask closes the outline: side 3 ends at corner (3 + 1) & 3 = 0. On the default box, side
    // 1 with t = 0.25 starts a particle at (100, 25), flying toward (1, 0).
    const Math::Vector2D& end = corners_[(side + 1) & 3];
    origin = start + (end - start) * t;
    direction = SideDirection(side);
}

void FilledRectangleEmitter::GetPositionAndDirection(float, Math::Vector2D& origin, Math::Vector2D& direction) {
    // The side is drawn before x and y although it is used last; moving this line would change
    // what a seeded run produces. It is independent of the position, so a particle near the left
    // edge may fly right.
    const int side = Math::RandomInt(3);
    const float x = Math::RandomFloat(corners_[0].x, corners_[1].x);
    const float y = Math::RandomFloat(corners_[0].y, corners_[3].y);
    origin = Math::Vector2D(x, y);
    direction = SideDirection(side);
}

}  // namespace Tavrin

// Every emitter class offers the same six methods; the six shapes share the base's.
#define TAVRIN_EMITTER_BINDING(Class)                                                                          \
    template <>                                                                                                \
    const char* const LuaBinding<Tavrin::Class>::className = #Class;                                           \
    template <>                                                                                                \
    const MethodRecord<Tavrin::Class> LuaBinding<Tavrin::Class>::methods[] = {                                 \
        {"ObjectFunction", &LuaBaseFunction<Tavrin::Class, Tavrin::ParticleEmitter, &Tavrin::ParticleEmitterScript::LuaObjectFunction>},      \
        {"GetPositionAndDirection",                                                                            \
         &LuaBaseFunction<Tavrin::Class, Tavrin::ParticleEmitter, &Tavrin::ParticleEmitterScript::LuaGetPositionAndDirection>},               \
        {"Clone", &Tavrin::CloneEmitterForScript<Tavrin::Class>},                                              \
        {"SetScript", &LuaBaseFunction<Tavrin::Class, Tavrin::ParticleEmitter, &Tavrin::ParticleEmitterScript::LuaSetScript>},                \
        {"RunScript", &LuaBaseFunction<Tavrin::Class, Tavrin::ParticleEmitter, &Tavrin::ParticleEmitterScript::LuaRunScript>},                \
        {"AddManagedObject", &LuaBaseFunction<Tavrin::Class, Tavrin::ParticleEmitter, &Tavrin::ParticleEmitterScript::LuaAddManagedObject>},  \
        {nullptr, nullptr},                                                                                    \
    };                                                                                                         \
    template class LuaBinding<Tavrin::Class>;

// These stand outside the namespace because LuaBinding is a global template. Scripts see the bare
// class name, such as "PointEmitter", while the class registry uses "Tavrin::PointEmitter".
TAVRIN_EMITTER_BINDING(PointEmitter)
TAVRIN_EMITTER_BINDING(LineEmitter)
TAVRIN_EMITTER_BINDING(CircleEmitter)
TAVRIN_EMITTER_BINDING(DiskEmitter)
TAVRIN_EMITTER_BINDING(RectangleEmitter)
TAVRIN_EMITTER_BINDING(FilledRectangleEmitter)
