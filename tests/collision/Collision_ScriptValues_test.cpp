// Script values of collision objects that their owners destroy while scripts still hold them: every
// pushable class, destroyed the way its owner destroys it, then used through the old value.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <lua.hpp>

#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBindings.h"
#include "collision/CollisionTestSupport.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using LuaTest::RunLua;
using Math::Vector2D;

// The map has one tile and one used cell entry, which gives the cases below a tile 0 and a cell at
// (0, 0) to hold on to.
const char kMapText[] =
    "C: 4\nR: 3\nDim: 32\nTile count: 1\n\n"
    "Tile 0\nNbr: 1\nDurations: 1\nImage index: 7\nId: 3\n\n"
    "Cell count: 1\n(0,0,0)\n";

// Owns an engine with one layer beside the script state. Its members are public because the cases'
// functions reach them through a reference.
class ScriptValues : public CollisionTest::CollisionScriptTest {
public:
    void SetUp() override {
        CollisionTest::CollisionScriptTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // noticed here before the script state is used.
        if (HasFatalFailure()) return;
        LuaBinding<CollisionLayer>::Register(L);
        LuaBinding<CollisionEngine>::Register(L);
        LuaBinding<Cell>::Register(L);
        LuaBinding<Tile>::Register(L);
        ASSERT_EQ(RunLua(L, "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end"), "");
        engine_ = std::make_unique<CollisionEngine>();
        engine_->AddLayer();
    }

    void TearDown() override {
        // This reverses SetUp: the engine was built after the base class was set up, so it goes
        // before the base class is torn down.
        engine_.reset();
        CollisionTest::CollisionScriptTest::TearDown();
    }

    // For the cases' lambdas, which reach the fixture through a reference.
    lua_State* State() const { return L; }
    std::string MakeFile(const std::string& name, const std::string& text) { return CollisionTest::ContentFile(name, text); }
    template <class T>
    T* GlobalOf(const char* name) {
        return Global<T>(name);
    }

    template <class T>
    void SetGlobal(const char* name, T* object) {
        // Push leaves the script value on the stack and lua_setfield pops it, so the stack is
        // level again.
        LuaBinding<T>::Push(L, object);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }

    // An object added to layer 0; answers the id its owner removes it by.
    CollisionObjectId Add(MainCollisionObject* object) {
        // An id of 0 stands for a refused object. The cases destroy an added object through the
        // engine by this id and do not delete it themselves.
        const CollisionObjectId id = engine_->AddObject(object, 0, Vector2D(10, 10));
        EXPECT_NE(id, 0u);
        return id;
    }

    // The error text of `code`, which must fail naming `className`.
    void ExpectGone(const std::string& code, const char* className) {
        SCOPED_TRACE(code);
        const std::string error = RunLua(L, code);
        // Code that runs without an error gives an empty string, in which nothing is found, so a
        // value that still works after its object is gone fails here as well.
        EXPECT_NE(error.find(std::string("the ") + className + " no longer exists"), std::string::npos) << error;
    }

    // Can be null within a test: the CollisionEngine case destroys it, and the loop over the cases
    // builds a new one.
    std::unique_ptr<CollisionEngine> engine_;
};

// One pushable class: `push` leaves the object as global V (and any part of it as global Part)
// and answers how its owner destroys it.
struct Case {
    // Has to match both tostring(V) and the class named in the error text.
    const char* className;
    // Called while the owners are alive. The function it returns runs later, after the value has
    // been seen to work, so that creation and destruction can be told apart.
    std::function<std::function<void()>(ScriptValues&)> push;
    const char* method;     // called through the old value
    // Must begin with "return ", because the loop cuts off those seven characters to make an
    // assignment from the same text.
    const char* property;   // read through the old value, or null for a class without properties
    const char* part;       // the class of global Part, or null
};

// A call through global Part, a shape of class `part`.
std::string PartCall(const char* part) {
    // Any class other than Circle2D is taken to be a line segment, which holds for the two part
    // classes the cases use.
    return std::string(part) == "Circle2D" ? "return Part:GetRadius()" : "return Part:GetPointA()";
}

TEST_F(ScriptValues, UsingAValueWhoseObjectItsOwnerDestroyedRaisesAnErrorNamingTheClass) {
    ActorPtr actor;
    const auto buildActor = [&actor] {
        // The frame gets one circle, one line segment and one hot spot, so index 0 of each kind
        // exists for the cases that push a part of the actor.
        actor = CollisionTest::BuildActor({1}, [](int, int, CollisionFrame& frame) {
            frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), false);
            frame.AddCircle(Vector2D(1, 2), 3, 1, true);
            frame.AddLineSegment(Vector2D(0, 0), Vector2D(4, 0), 2, true);
            frame.AddHotSpot(Vector2D(5, 5), true);
        });
        return actor->GetAnimation(0)->GetFrame(0);
    };
    // A tile map read from a file, added to the layer, which removes it with its tiles and cells.
    const auto addMap = [](ScriptValues& test, TileMap** map) {
        const std::string path = test.MakeFile("map.txt", kMapText);
        // The path stands in a Lua long string, [[...]], where backslashes are not escapes.
        EXPECT_EQ(RunLua(test.State(), "Map = CollisionTileMap() Map:ReadInformation([[" + path + "]])"), "");
        *map = test.GlobalOf<TileMap>("Map");
        // The global is dropped before the layer takes the map; the checks go through V, which the
        // case sets afterwards.
        EXPECT_EQ(RunLua(test.State(), "Map = nil"), "");
        return test.Add(*map);
    };

    const Case cases[] = {
        {"DynamicObject",
         [](ScriptValues& test) -> std::function<void()> {
             auto* object = new DynamicObject();
             const CollisionObjectId id = test.Add(object);
             test.SetGlobal("V", object);
             // The id is captured by value, as it is a local of a function that has returned by
             // the time the object is removed.
             return [&test, id] { test.engine_->RemoveObject(id); };
         },
         "V:SetZCollision(1)", nullptr, nullptr},
        {"StaticCollisionCircle",
         [](ScriptValues& test) -> std::function<void()> {
             auto* circle = new StaticCollisionCircle();
             // The radius of 2 lets the script confirm that Part refers to this circle's shape
             // before the object is destroyed.
             circle->SetGeometry(Math::Circle2D(Vector2D(1, 1), 2));
             const CollisionObjectId id = test.Add(circle);
             test.SetGlobal("V", circle);
             // Part is a shape belonging to V. It has to become unusable together with V, even
             // though the script holds it as a value of its own.
             EXPECT_EQ(RunLua(test.State(), "Part = V.circle assert(Part:GetRadius() == 2)"), "");
             return [&test, id] { test.engine_->RemoveObject(id); };
         },
         "V:SetZCollision(1)", "return V.circle", "Circle2D"},
        {"StaticCollisionLineSegment",
         [](ScriptValues& test) -> std::function<void()> {
             auto* segment = new StaticCollisionLineSegment();
             segment->SetGeometry(Math::LineSegment2D(Vector2D(0, 0), Vector2D(3, 4)));
             const CollisionObjectId id = test.Add(segment);
             test.SetGlobal("V", segment);
             // The part is fetched through a method here, while the property check below reads it
             // as a field, so both ways to the segment are used.
             EXPECT_EQ(RunLua(test.State(), "Part = V:GetLineSegment() assert(Part:GetPointB().Y == 4)"), "");
             return [&test, id] { test.engine_->RemoveObject(id); };
         },
         "V:SetZCollision(1)", "return V.lineSegment", "LineSegment2D"},
        {"CollisionTileMap",
         [&addMap](ScriptValues& test) -> std::function<void()> {
             TileMap* map = nullptr;
             const CollisionObjectId id = addMap(test, &map);
             test.SetGlobal("V", map);
             return [&test, id] { test.engine_->RemoveObject(id); };
         },
         "V:Width()", nullptr, nullptr},
        {"Cell",
         [&addMap](ScriptValues& test) -> std::function<void()> {
             TileMap* map = nullptr;
             const CollisionObjectId id = addMap(test, &map);
             // The cell belongs to the map and has no id in the engine, so it can only be
             // destroyed by removing the map.
             test.SetGlobal("V", map->GetCellAt(0, 0));
             return [&test, id] { test.engine_->RemoveObject(id); };
         },
         "V:Id()", "return V.isUsed", nullptr},
        {"Tile",
         [&addMap](ScriptValues& test) -> std::function<void()> {
             TileMap* map = nullptr;
             const CollisionObjectId id = addMap(test, &map);
             test.SetGlobal("V", map->GetTile(0));
             return [&test, id] { test.engine_->RemoveObject(id); };
         },
         "V:CurrentId()", "return V.isActivated", nullptr},
        {"CollisionLayer",
         [](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", test.engine_->GetLayer(0));
             // This leaves the engine alive but without layers; the loop adds one again for the
             // next case.
             return [&test] { test.engine_->RemoveAllLayers(); };
         },
         "V:GetCirclesNumber()", nullptr, nullptr},
        {"CollisionEngine",
         [](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", test.engine_.get());
             // Destroys the fixture's own engine, so the next case needs a new one.
             return [&test] { test.engine_.reset(); };
         },
         "V:GetMaximumInterpolationValue()", nullptr, nullptr},
        {"CollisionActor",
         [&actor](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", actor.get());
             // The actor is owned by the test's ActorPtr and not by the engine. Resetting it also
             // destroys the animation, the frame and the frame's shapes, which the cases below
             // rely on.
             return [&actor] { actor.reset(); };
         },
         "V:AddCollisionAnimation()", nullptr, nullptr},
        {"CollisionAnimation",
         [&actor](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", actor->GetAnimation(0));
             return [&actor] { actor.reset(); };
         },
         "V:AddCollisionFrame()", nullptr, nullptr},
        {"CollisionFrame",
         [&actor](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", actor->GetAnimation(0)->GetFrame(0));
             return [&actor] { actor.reset(); };
         },
         "V:SetBoundingRectangle(TavRect(1, 2, 3, 4))", nullptr, nullptr},
        {"DynamicCollisionCircle",
         [&actor](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", actor->GetAnimation(0)->GetFrame(0)->GetCircle(0));
             // Part is taken from the flipped shape, while the property check reads the unflipped
             // one, so two shapes of the same circle are covered.
             EXPECT_EQ(RunLua(test.State(), "Part = V.circleHFlip assert(Part:GetRadius() == 3)"), "");
             return [&actor] { actor.reset(); };
         },
         "V:GetUserId()", "return V.circleNoFlip", "Circle2D"},
        {"DynamicCollisionLineSegment",
         [&actor](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", actor->GetAnimation(0)->GetFrame(0)->GetLineSegment(0));
             EXPECT_EQ(RunLua(test.State(), "Part = V.lineSegmentNoFlip assert(Part:GetPointB().X == 4)"), "");
             return [&actor] { actor.reset(); };
         },
         "V:GetUserId()", "return V.lineSegmentNoFlip", "LineSegment2D"},
        {"DynamicCollisionHotSpot",
         [&actor](ScriptValues& test) -> std::function<void()> {
             test.SetGlobal("V", actor->GetAnimation(0)->GetFrame(0)->GetHotSpot(0));
             return [&actor] { actor.reset(); };
         },
         "V:GetHotSpotNoFlip()", nullptr, nullptr},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.className);
        // Some cases destroy the engine or its layers, so both are restored before the next case
        // needs layer 0.
        if (!engine_) {
            engine_ = std::make_unique<CollisionEngine>();
            engine_->AddLayer();
        }
        if (engine_->GetLayerCount() == 0) engine_->AddLayer();
        // A new actor is built for each case, also for those that do not use it, because the
        // previous round ended by destroying it.
        buildActor();
        // Values left from the previous case would otherwise be checked in place of ones this case
        // failed to set.
        ASSERT_EQ(RunLua(L, "V, Part = nil"), "");
        const std::function<void()> destroy = test.push(*this);
        ASSERT_EQ(RunLua(L, std::string("assert(tostring(V) == '") + test.className + "')"), "");
        // The same call must succeed first; only then does its failure after destroy() show that
        // the missing object is the cause.
        EXPECT_EQ(RunLua(L, test.method), "") << "the value works while its object lives";

        destroy();
        ExpectGone(test.method, test.className);
        if (test.property) {
            ExpectGone(test.property, test.className);
            // Cutting the seven characters of "return " turns "return V.circle" into "V.circle =
            // nil", so writing through the dead value is tested as well as reading.
            ExpectGone(std::string(test.property).replace(0, 7, "") + " = nil", test.className);
        }
        if (test.part) ExpectGone(PartCall(test.part), test.part);
        // Registering a function needs the object too, so it must be refused like an ordinary
        // method call.
        ExpectGone("V:RegisterFunction('Anything')", test.className);
        // With both globals cleared, the collection can take the dead values, and doing so must
        // not raise an error although their objects are already gone.
        EXPECT_EQ(RunLua(L, "V, Part = nil collectgarbage()"), "");
        // Covers the cases whose destroy function left the actor alive.
        actor.reset();
    }
}

// The circles and segments a dynamic object has this frame live in vectors that clear and grow;
// scripts get copies of their own, which stay usable after the object is gone.
TEST_F(ScriptValues, CurrentShapesOfADynamicObjectAreCopies) {
    ActorPtr actor = CollisionTest::BuildActor({1}, [](int, int, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), false);
        frame.AddCircle(Vector2D(1, 2), 3, 1, false);
        frame.AddLineSegment(Vector2D(0, 0), Vector2D(4, 0), 2, false);
    });
    // This object is not given to an engine, so the test owns it and destroys it itself.
    auto object = std::make_unique<DynamicObject>();
    object->InitCollisionActor(actor.get(), 0, 0);
    // The move gives the object its current shapes, which the script asks for next; the actor has
    // to be set before it.
    CollisionTest::Move(*object, Vector2D(0, 0), 0, Vector2D(0, 0), 0);
    SetGlobal("O", object.get());
    ASSERT_EQ(RunLua(L, "Circles = O:GetCurrentCircles() Segments = O:GetCurrentLineSegments()\n"
                        "assert(#Circles == 1 and #Segments == 1)"),
              "");
    // The object goes before the actor it was initialised with, and with both gone the shapes can
    // only come from the script's copies.
    object.reset();
    actor.reset();
    EXPECT_EQ(RunLua(L, "assert(Circles[1]:GetRadius() == 3 and Segments[1]:GetPointB().X == 4)"), "");
    // The object's own value still follows the usual rule: only the shapes were copied.
    ExpectGone("O:GetCurrentCircles()", "DynamicObject");
}

}  // namespace
