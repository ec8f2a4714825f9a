#pragma once
// The six built-in emitter shapes. Each answers every request from its geometry (dt is not used)
// with the engine's random helpers, drawing in a fixed order so seeded runs repeat:
// - PointEmitter: from its position, at an angle between its minimum and maximum (degrees);
// - LineEmitter: from a point of the segment A-B, along the segment's normal (-d.y, d.x);
// - CircleEmitter: from a point of the circle, outward;
// - DiskEmitter: from a point of the disk, outward; the distance from the centre is uniform, so
//   particles crowd toward the centre;
// - RectangleEmitter: from a point of one side, outward; the side is RandomInt(3), so sides 0 and
//   3 (top and left) come half as often as sides 1 and 2;
// - FilledRectangleEmitter: from a point inside, outward from a side drawn as for the outline.
// They are small enough to share one file.
#include "math/Math_Vector2D.h"
#include "tavrin/Tavrin_ParticleEmitter.h"

namespace Tavrin {

class PointEmitter : public ParticleEmitter {
public:
    PointEmitter() = default;
    PointEmitter(const Math::Vector2D& position, float minAngle, float maxAngle)
        : minAngle_(minAngle), maxAngle_(maxAngle), position_(position) {}
    // Position (table {X, Y}; anything else gives (0, 0)), minimum and maximum angle.
    explicit PointEmitter(lua_State* L);
    PointEmitter(const PointEmitter&) = default;
    TAVRIN_DECLARE_EMITTER(PointEmitter)

    void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) override;
    const Math::Vector2D& GetPosition() const { return position_; }
    float GetMinAngle() const { return minAngle_; }
    float GetMaxAngle() const { return maxAngle_; }

protected:
    void SaveShape(Core::File& file) const override;
    void LoadShape(Core::File& file) override;

private:
    float minAngle_ = 0.0f;
    float maxAngle_ = 360.0f;
    Math::Vector2D position_;
};

class LineEmitter : public ParticleEmitter {
public:
    LineEmitter() = default;
    LineEmitter(const Math::Vector2D& a, const Math::Vector2D& b) : a_(a), b_(b) {}
    // Points A and B (tables {X, Y}).
    explicit LineEmitter(lua_State* L);
    LineEmitter(const LineEmitter&) = default;
    TAVRIN_DECLARE_EMITTER(LineEmitter)

    void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) override;
    const Math::Vector2D& GetA() const { return a_; }
    const Math::Vector2D& GetB() const { return b_; }

protected:
    void SaveShape(Core::File& file) const override;
    void LoadShape(Core::File& file) override;

private:
    Math::Vector2D a_;
    Math::Vector2D b_;
};

// The circle and the disk share their fields and record.
class RoundEmitter : public ParticleEmitter {
public:
    const Math::Vector2D& GetCenter() const { return center_; }
    float GetRadius() const { return radius_; }

protected:
    RoundEmitter() = default;
    RoundEmitter(const Math::Vector2D& center, float radius) : center_(center), radius_(radius) {}
    // Centre (table {X, Y}) and radius.
    explicit RoundEmitter(lua_State* L);
    RoundEmitter(const RoundEmitter&) = default;
    void SaveShape(Core::File& file) const override;
    void LoadShape(Core::File& file) override;

    Math::Vector2D center_;
    float radius_ = 100.0f;
};

class CircleEmitter : public RoundEmitter {
public:
    CircleEmitter() = default;
    CircleEmitter(const Math::Vector2D& center, float radius) : RoundEmitter(center, radius) {}
    explicit CircleEmitter(lua_State* L) : RoundEmitter(L) {}
    CircleEmitter(const CircleEmitter&) = default;
    TAVRIN_DECLARE_EMITTER(CircleEmitter)

    void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) override;
};

class DiskEmitter : public RoundEmitter {
public:
    DiskEmitter() = default;
    DiskEmitter(const Math::Vector2D& center, float radius) : RoundEmitter(center, radius) {}
    explicit DiskEmitter(lua_State* L) : RoundEmitter(L) {}
    DiskEmitter(const DiskEmitter&) = default;
    TAVRIN_DECLARE_EMITTER(DiskEmitter)

    void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) override;
};

// The outline and the filled rectangle share their corners and record. Corners from x, y, width
// w and height h: c0 = (x, y), c1 = (x + w, y), c2 = (x + w, y + h), c3 = (x, y + h).
class BoxEmitter : public ParticleEmitter {
public:
    const Math::Vector2D& GetCorner(int index) const { return corners_[index & 3]; }

protected:
    BoxEmitter() : BoxEmitter(0.0f, 0.0f, 100.0f, 100.0f) {}
    BoxEmitter(float x, float y, float width, float height);
    // x, y, width and height, each optional.
    explicit BoxEmitter(lua_State* L);
    BoxEmitter(const BoxEmitter&) = default;
    void SaveShape(Core::File& file) const override;
    void LoadShape(Core::File& file) override;
    // The outward direction of side 0 (top, toward -y), 1 (right), 2 (bottom) or 3 (left).
    static Math::Vector2D SideDirection(int side);
    void Place(float x, float y, float width, float height);

    Math::Vector2D corners_[4];
};

class RectangleEmitter : public BoxEmitter {
public:
    RectangleEmitter() = default;
    RectangleEmitter(float x, float y, float width, float height) : BoxEmitter(x, y, width, height) {}
    explicit RectangleEmitter(lua_State* L) : BoxEmitter(L) {}
    RectangleEmitter(const RectangleEmitter&) = default;
    TAVRIN_DECLARE_EMITTER(RectangleEmitter)

    void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) override;
};

class FilledRectangleEmitter : public BoxEmitter {
public:
    FilledRectangleEmitter() = default;
    FilledRectangleEmitter(float x, float y, float width, float height) : BoxEmitter(x, y, width, height) {}
    explicit FilledRectangleEmitter(lua_State* L) : BoxEmitter(L) {}
    FilledRectangleEmitter(const FilledRectangleEmitter&) = default;
    TAVRIN_DECLARE_EMITTER(FilledRectangleEmitter)

    void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) override;
};

}  // namespace Tavrin

#define TAVRIN_DECLARE_EMITTER_BINDING(Class)                                \
    template <>                                                              \
    const char* const LuaBinding<Tavrin::Class>::className;                  \
    template <>                                                              \
    const MethodRecord<Tavrin::Class> LuaBinding<Tavrin::Class>::methods[];  \
    extern template class LuaBinding<Tavrin::Class>;

TAVRIN_DECLARE_EMITTER_BINDING(PointEmitter)
TAVRIN_DECLARE_EMITTER_BINDING(LineEmitter)
TAVRIN_DECLARE_EMITTER_BINDING(CircleEmitter)
TAVRIN_DECLARE_EMITTER_BINDING(DiskEmitter)
TAVRIN_DECLARE_EMITTER_BINDING(RectangleEmitter)
TAVRIN_DECLARE_EMITTER_BINDING(FilledRectangleEmitter)
