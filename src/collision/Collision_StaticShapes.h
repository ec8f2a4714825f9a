#pragma once
// Static circles and line segments: immovable collision objects of a layer (walls, floors,
// round obstacles), owned by the layer they were given to and tested against dynamic objects.
//
// Each class numbers its objects with one process-wide serial counter that starts at 1: every
// constructor (default, script and copy) takes the counter's value and increments it. Removing
// all layers resets it to 1, and loading a static restores it from the record, so serial ids
// handed out after a load continue from the saved value. Collision results name a static by
// its serial id plus its kind's base.
#include <cstdint>
#include <memory>

#include "collision/Collision_Object.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

// kind, geometry, counter, serial id, user id, z byte, tested flag.
constexpr std::uint32_t kStaticCircleRecordBytes = 30;
constexpr std::uint32_t kStaticLineSegmentRecordBytes = 34;

template <class Geometry>
class StaticCollisionShape : public MainCollisionObject {
public:
    StaticCollisionShape& operator=(const StaticCollisionShape&) = delete;
    ~StaticCollisionShape() override = default;

    void Save(Core::File& file) const override;
    // Fails, with the object and the counter unchanged, on a short record, another kind or a
    // counter below 1.
    bool Load(Core::File& file) override;

    // World geometry; null until set.
    Geometry* GetGeometry() const { return geometry_.get(); }
    // Copies the values into the static's own geometry, which it makes when it has none.
    void SetGeometry(const Geometry& geometry);

    std::uint32_t GetSerialId() const { return serialId_; }
    std::int32_t GetUserIdValue() const { return userId_; }
    void SetUserIdValue(std::int32_t userId) { userId_ = userId; }
    // The collision group looked up in a dynamic object's can-collide table; 255 stays 255.
    std::uint8_t GetZCollisionValue() const { return zCollision_; }
    void SetZCollisionValue(std::uint8_t z) { zCollision_ = z; }
    // Set by the layer pass so that a static lying in several grid cells is tested once.
    std::uint8_t GetTested() const { return tested_; }
    void SetTested(std::uint8_t tested) { tested_ = tested; }

    static void ResetSerialCounter() { nextSerialId_ = 1; }
    static std::int32_t GetSerialCounter() { return nextSerialId_; }

    // Script methods shared by both classes.
    int GetId(lua_State* L);
    int SetUserId(lua_State* L);
    int GetUserId(lua_State* L);
    int SetZCollision(lua_State* L);
    int GetZ_Collision(lua_State* L);

protected:
    explicit StaticCollisionShape(std::int32_t kind);
    // Copies kind, owner, z byte, user id and tested flag, with geometry of its own and a new serial id.
    StaticCollisionShape(const StaticCollisionShape& other);

    int SetGeometryFromScript(lua_State* L);
    int PushGeometry(lua_State* L);

private:
    static std::uint32_t TakeSerialId();

    static std::int32_t nextSerialId_;

    std::unique_ptr<Geometry> geometry_;
    std::uint32_t serialId_;
    std::int32_t userId_ = 0;
    std::uint8_t zCollision_ = 0;
    std::uint8_t tested_ = 0;
};

class StaticCollisionCircle : public StaticCollisionShape<Math::Circle2D> {
public:
    StaticCollisionCircle() : StaticCollisionShape(kStaticCircleKind) {}
    // The same as the default constructor; it reads no arguments.
    explicit StaticCollisionCircle(lua_State*) : StaticCollisionCircle() {}
    StaticCollisionCircle(const StaticCollisionCircle& other) = default;

    MainCollisionObject* Clone() const override { return new StaticCollisionCircle(*this); }

    Math::Circle2D* GetCircleValue() const { return GetGeometry(); }
    void SetCircleValue(const Math::Circle2D& circle) { SetGeometry(circle); }

    // Script methods.
    int SetCircle(lua_State* L);
    int GetCircle(lua_State* L);
};

class StaticCollisionLineSegment : public StaticCollisionShape<Math::LineSegment2D> {
public:
    StaticCollisionLineSegment() : StaticCollisionShape(kStaticLineSegmentKind) {}
    explicit StaticCollisionLineSegment(lua_State*) : StaticCollisionLineSegment() {}
    StaticCollisionLineSegment(const StaticCollisionLineSegment& other) = default;

    MainCollisionObject* Clone() const override { return new StaticCollisionLineSegment(*this); }

    Math::LineSegment2D* GetLineSegmentValue() const { return GetGeometry(); }
    void SetLineSegmentValue(const Math::LineSegment2D& segment) { SetGeometry(segment); }

    int SetLineSegment(lua_State* L);
    int GetLineSegment(lua_State* L);
};

extern template class StaticCollisionShape<Math::Circle2D>;
extern template class StaticCollisionShape<Math::LineSegment2D>;

}  // namespace Collision2D
