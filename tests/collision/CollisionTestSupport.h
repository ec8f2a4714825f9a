#pragma once
// Helpers shared by the collision tests: record bytes, and a script state with the collision
// classes registered and the collision library script loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_TestSupport.h"

namespace CollisionTest {

// A content file the scripts read, written under Resources/CollisionTests/<test> beside the test
// executable; answers its name as a script gives it (from the executable's folder, backslashes).
inline std::string ContentFile(const std::string& name, const std::string& text) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = std::string(test->test_suite_name()) + "_" + test->name();
    const std::string native = std::string(PAL::GetExecutableDirectory()) + "/Resources/CollisionTests/" + folder;
    std::filesystem::create_directories(native);
    std::ofstream(native + "/" + name, std::ios::binary) << text;
    return "Resources\\CollisionTests\\" + folder + "\\" + name;
}

inline std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

template <class Record>
std::vector<std::uint8_t> SavedBytes(const Record& record) {
    Core::MemoryFile file;
    record.Save(file);
    return BytesOf(file);
}

// Two animations of one and three frames, every frame different (scripts/BuildActor.lua builds the
// same one through the script classes).
inline Collision2D::CollisionActor* BuildTwoAnimationActor() {
    using namespace Collision2D;
    using Math::Vector2D;
    auto* actor = new CollisionActor;
    int serial = 0;
    for (int frames : {1, 3}) {
        auto* animation = new CollisionAnimation;
        for (int f = 0; f < frames; ++f) {
            auto* frame = new CollisionFrame;
            const float k = static_cast<float>(++serial);
            frame->SetBoundingRectangleValue(TavRect(10 * k, -5, 5 + k, -10), f % 2 == 0);
            for (int i = 0; i <= f; ++i) {
                const float fi = static_cast<float>(i);
                frame->AddLineSegment(Vector2D(k, fi), Vector2D(fi, -k), 100 * serial + i, true);
                frame->AddCircle(Vector2D(-k, fi), 2 + k, -(100 * serial + i), i % 2 == 1);
            }
            if (f != 1) frame->AddHotSpot(Vector2D(k, 3), true);
            animation->AddFrame(frame);
        }
        actor->AddAnimation(animation);
    }
    return actor;
}

struct ActorDeleter {
    void operator()(Collision2D::CollisionActor* actor) const { Collision2D::DeleteCollisionActor(actor); }
};
// An actor owned by a test, deleted with its animations and frames.
using ActorPtr = std::unique_ptr<Collision2D::CollisionActor, ActorDeleter>;

// One animation per entry of `frameCounts` with that many frames; `fill` (animation, frame, the
// frame) gives each frame its rectangle and shapes.
template <class Fill>
ActorPtr BuildActor(std::initializer_list<int> frameCounts, Fill fill) {
    ActorPtr actor(new Collision2D::CollisionActor);
    int a = 0;
    for (int frames : frameCounts) {
        auto* animation = new Collision2D::CollisionAnimation;
        for (int f = 0; f < frames; ++f) {
            auto* frame = new Collision2D::CollisionFrame;
            fill(a, f, *frame);
            animation->AddFrame(frame);
        }
        actor->AddAnimation(animation);
        ++a;
    }
    return actor;
}

// An actor of one frame that has only the bounding rectangle `rectangle` (the same in every variant).
inline ActorPtr BoxActor(const Collision2D::TavRect& rectangle) {
    return BuildActor({1}, [&rectangle](int, int, Collision2D::CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(rectangle, false);
    });
}

// Places `object` with its previous pose (old) and its pose now, and runs its pass start.
inline void Move(Collision2D::DynamicObject& object, const Math::Vector2D& from, float fromAngle,
                 const Math::Vector2D& to, float toAngle) {
    object.SetOldPositionValue(from);
    object.SetOldOrientationValue(fromAngle);
    object.SetPositionValue(to);
    object.SetOrientationValue(toAngle);
    object.UpdateShapes();
}

inline std::string ScriptPath(const std::string& name) {
    return LuaTest::SourceDir() + "/tests/collision/scripts/" + name;
}

// The shape, rectangle and collision script classes, with the library script that defines the
// result constructors and the array functions.
class CollisionScriptTest : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        if (HasFatalFailure()) return;
        LuaBinding<Math::Circle2D>::Register(L);
        LuaBinding<Math::LineSegment2D>::Register(L);
        LuaBinding<Collision2D::TavRect>::Register(L);
        LuaBinding<Collision2D::CollisionFrame>::Register(L);
        LuaBinding<Collision2D::CollisionAnimation>::Register(L);
        LuaBinding<Collision2D::CollisionActor>::Register(L);
        LuaBinding<Collision2D::DynamicCollisionCircle>::Register(L);
        LuaBinding<Collision2D::DynamicCollisionLineSegment>::Register(L);
        LuaBinding<Collision2D::DynamicCollisionHotSpot>::Register(L);
        LuaBinding<Collision2D::StaticCollisionCircle>::Register(L);
        LuaBinding<Collision2D::StaticCollisionLineSegment>::Register(L);
        LuaBinding<Collision2D::DynamicObject>::Register(L);
        LuaBinding<Collision2D::TileMap>::Register(L);
        ASSERT_EQ(LuaTest::RunFileInMain(ScriptPath("CollisionLibrary.lua")), "");
    }

    // The object of class T held by the global `name`, or null.
    template <class T>
    T* Global(const char* name) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        T* object = LuaBinding<T>::To(L, -1);
        lua_pop(L, 1);
        return object;
    }
};

}  // namespace CollisionTest
