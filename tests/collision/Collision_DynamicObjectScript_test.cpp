// The "DynamicObject" script methods and their edge cases.
#include <gtest/gtest.h>

#include "CollisionTestSupport.h"
#include "collision/Collision_Engine.h"

namespace {

using namespace Collision2D;
using LuaTest::RunLua;
using Math::Vector2D;

// Gives the tests an actor as the global `actor`, a new object as the global `object`, and the
// helper P(x, y) that makes a point. The same object is reached from C++ through object_, so a
// test can change it on one side and read it on the other.
class DynamicObjectScripts : public CollisionTest::CollisionScriptTest {
protected:
    void SetUp() override {
        CollisionTest::CollisionScriptTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so this one has to stop
        // by itself before using a script state that may not be ready.
        if (HasFatalFailure()) return;
        actor_.reset(CollisionTest::BuildTwoAnimationActor());
        LuaBinding<CollisionActor>::Push(L, actor_.get());
        lua_setfield(L, LUA_GLOBALSINDEX, "actor");
        ASSERT_EQ(RunLua(L,
                         "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end\n"
                         "object = DynamicObject()\n"),
                  "");
        object_ = Global<DynamicObject>("object");
        ASSERT_NE(object_, nullptr);
    }

    // object_ is still null if SetUp stopped early, and deleting null does nothing. The actor is
    // freed later, with the fixture's members, so it outlives the object bound to it.
    void TearDown() override {
        // Dynamic objects belong to the engine side, never to their script values.
        delete object_;
        CollisionTest::CollisionScriptTest::TearDown();
    }

    // RunLua answers the error text, empty on success. A failure here ends Call but not the test
    // that called it.
    void Call(const std::string& code) { ASSERT_EQ(RunLua(L, code), "") << code; }
    // Evaluates the expression into the global `result` and reads it as a number. Nil and booleans
    // read as 0, which is why conditions are written as "and 1 or 0". It returns a value, so it
    // can't use the ASSERT macros.
    double Number(const std::string& expression) {
        EXPECT_EQ(RunLua(L, "result = " + expression), "") << expression;
        lua_getfield(L, LUA_GLOBALSINDEX, "result");
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    CollisionTest::ActorPtr actor_;
    DynamicObject* object_ = nullptr;
};

TEST_F(DynamicObjectScripts, ZAndCanCollideKeepTheLowByte) {
    // 255 is not kept as a z value and becomes 254. The low byte is taken first: 511 is 255 in its
    // low byte and so also ends as 254, and 258 below addresses flag 2.
    Call("object:SetZCollision(255)");
    EXPECT_EQ(object_->GetZCollisionValue(), 254);
    Call("object:SetZCollision(511)");
    EXPECT_EQ(object_->GetZCollisionValue(), 254);
    Call("object:SetZCollision(7)");
    EXPECT_EQ(object_->GetZCollisionValue(), 7);
    Call("object:SetCanCollid(258, true)");
    EXPECT_EQ(object_->CanCollideWith(2), 1);
    EXPECT_EQ(Number("object:GetCanCollid(2) and 1 or 0"), 1);
    Call("object:SetCanCollid(2)");   // too few arguments: nothing
    EXPECT_EQ(object_->CanCollideWith(2), 1);
}

TEST_F(DynamicObjectScripts, AddCollisionDataBindsTheGivenAnimationAndFrame) {
    struct Case {
        const char* call;
        int animation, frame;
    };
    // An animation or frame that is left out counts as 0. The pointers are compared, so the object
    // must refer to the actor's own frame and not to a copy.
    for (const Case& c : {Case{"object:AddCollisionData(actor)", 0, 0}, Case{"object:AddCollisionData(actor, 1)", 1, 0},
                          Case{"object:AddCollisionData(actor, 1, 2)", 1, 2}}) {
        Call(c.call);
        EXPECT_EQ(object_->GetCurrentFrame(), actor_->FindFrame(c.animation, c.frame)) << c.call;
    }
    Call("object:AddCollisionData(42)");   // not an actor: nothing
    EXPECT_EQ(object_->GetCurrentFrame(), actor_->FindFrame(1, 2));
}

TEST_F(DynamicObjectScripts, PoseSettersAndFrameChoice) {
    Call("object:SetPosition(P(3, 4))");
    Call("object:SetOldPosition(P(1, 2))");
    Call("object:SetOrientation(30) object:SetOldOrientation(10)");
    EXPECT_EQ(object_->GetPosition(), Vector2D(3, 4));
    EXPECT_EQ(object_->GetOldPosition(), Vector2D(1, 2));
    EXPECT_EQ(object_->GetOrientation(), 30.0f);
    EXPECT_EQ(object_->GetOldOrientation(), 10.0f);
    Call("object:AddCollisionData(actor, 1, 0)");
    Call("object:SetCurrentCollisionFrame(1, 2, true)");   // three arguments: nothing
    // UpdateShapes runs before both checks, so the index of 0 here shows that the short call was
    // ignored and not merely that a new choice was waiting to be applied.
    object_->UpdateShapes();
    EXPECT_EQ(object_->GetFrameIndex(), 0);
    Call("object:SetCurrentCollisionFrame(1, 2, true, false)");
    object_->UpdateShapes();
    EXPECT_EQ(object_->GetFrameIndex(), 2);
    EXPECT_TRUE(object_->GetFlipHorizontal());
    Call("object:SetUpdateOnIdle(true) object:SetCollisionType(true) object:SetCollisionThickness(2.5)");
    EXPECT_EQ(object_->GetUpdateOnIdleValue(), 1);
    EXPECT_EQ(object_->GetCollisionTypeValue(), kGeometryCollision);
    EXPECT_EQ(object_->GetCollisionThicknessValue(), 2.5f);
    Call("object:SetBoundingRectangleCheckingTileMap(false)");
    EXPECT_EQ(Number("object:GetBoundingRectangleCheckingTileMap() and 1 or 0"), 0);
}

TEST_F(DynamicObjectScripts, ListsAndRectanglesReadTheCurrentFrame) {
    Call("lines = object:GetLineSegments()");   // no frame: nothing pushed
    EXPECT_EQ(Number("lines == nil and 1 or 0"), 1);
    Call("object:AddCollisionData(actor, 1, 2)");
    Call("object:SetCurrentCollisionFrame(1, 2, false, false)");
    object_->SetPositionValue(Vector2D(10, 0));
    object_->UpdateShapes();
    // Frame 2 of animation 1 is built with f = 2, which gives it segments and circles for i = 0 to
    // 2, three of each, and one hot spot because f is not 1.
    EXPECT_EQ(Number("#object:GetLineSegments()"), 3);
    EXPECT_EQ(Number("#object:GetCircles()"), 3);
    EXPECT_EQ(Number("#object:GetHotSpots()"), 1);
    EXPECT_EQ(Number("#object:GetCurrentLineSegments()"), static_cast<double>(object_->GetCurrentLineSegmentArray()->size()));
    EXPECT_EQ(Number("#object:GetCurrentHotSpots()"), static_cast<double>(object_->GetCurrentHotSpotArray()->size()));
    // The index keeps its low byte, 300 - 256 = 44, so the script must read what the engine reads
    // for 44.
    EXPECT_EQ(Number("object:GetCurrentHotSpot(300).X"), object_->GetCurrentHotSpotValue(44).x);
    const TavRect before = object_->GetCurrentBoundingRectangleValue();
    Call("rect = object:GetCurrentBoundingRectangle()");
    // Moving the object changes its own rectangle, so `rect` can still equal `before` only if the
    // script was given a copy. The global keeps that copy alive through the collection, and also
    // after the pop below.
    object_->SetPositionValue(Vector2D(500, 500));
    object_->UpdateShapes();
    Call("collectgarbage()");
    lua_getfield(L, LUA_GLOBALSINDEX, "rect");
    const TavRect* kept = LuaBinding<TavRect>::To(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, before);
}

TEST_F(DynamicObjectScripts, EngineMethodsCheckTheirIdsAndLayerNumbers) {
    LuaBinding<CollisionEngine>::Register(L);
    CollisionEngine engine;
    // Starts from no layers, so that the one added next is number 0, which the calls below use.
    engine.RemoveAllLayers();
    engine.AddLayer();
    auto* dynamic = new DynamicObject;
    dynamic->InitCollisionActor(actor_.get(), 0, 0);
    const CollisionObjectId id = engine.AddObject(dynamic, 0, {});
    // The engine is a local and is gone before TearDown, while the global still refers to it, so
    // scripts may use it only within this test body.
    LuaBinding<CollisionEngine>::Push(L, &engine);
    lua_setfield(L, LUA_GLOBALSINDEX, "engine");
    lua_pushnumber(L, id);
    lua_setfield(L, LUA_GLOBALSINDEX, "id");

    Call("engine:SetDynamicObjectCanCollid(id, 3, true)");
    EXPECT_EQ(dynamic->CanCollideWith(3), 1);
    // The second call leaves out the flag, which is taken as false and switches the setting off
    // again. This differs from SetCanCollid on an object, where too few arguments change nothing.
    Call("engine:SetDynamicObjectUpdateOnIdle(id, true) engine:SetDynamicObjectUpdateOnIdle(id)");
    EXPECT_EQ(dynamic->GetUpdateOnIdleValue(), 0);
    Call("engine:SetDynamicObjectCollisionThickness(id, 4)");
    EXPECT_EQ(Number("engine:GetDynamicObjectCollisionThickness(id)"), 4.0);
    // No static segment was added, yet the number is 1 while the list is empty, so the number
    // can't be taken as the count of segments.
    EXPECT_EQ(Number("engine:GetStaticLineSegmentsNumber(0)"), 1);
    EXPECT_EQ(Number("#engine:GetStaticLineSegments(0)"), 0);
    // The z value sits in bits 16 to 23 of an id, so adding 5 * 65536 raises it by 5. The object's
    // own z was not set to 5, so the answer comes from the id itself.
    EXPECT_EQ(Number("engine:GetObjectZCollision(id + 5 * 65536)"), 5);
    Call("engine:SetMaximumInterpolationValue(1)");
    // What setting 1 leaves behind is read but not asserted, and is set again after the check with
    // 2. The cast to int keeps the script text a plain integer.
    const double before = Number("engine:GetMaximumInterpolationValue()");
    Call("engine:SetMaximumInterpolationValue(2)");
    EXPECT_EQ(Number("engine:GetMaximumInterpolationValue()"), 2);
    Call("engine:SetMaximumInterpolationValue(" + std::to_string(static_cast<int>(before)) + ")");
    // Garbage and stale ids and unknown layers do nothing and read as nothing.
    for (const char* id : {"0", "-1", "2^40", "0/0", "id + 200 * 2^24", "id + 1"}) {
        // The text is pasted into the calls, so "id" in it means the Lua global, not this loop
        // variable. The list covers zero, a negative, a number beyond 32 bits, not-a-number,
        // another layer in the top byte (200 * 2^24) and the next slot, which is unused.
        const std::string v = id;
        Call("engine:SetDynamicObjectCanCollid(" + v + ", 1, true) engine:SetObjectZCollision(" + v + ", 3)");
        EXPECT_EQ(Number("engine:ObjectInCollision(" + v + ") and 1 or 0"), 0) << id;
        EXPECT_EQ(Number("engine:GetDynamicObjectCollisionThickness(" + v + ")"), 0) << id;
        // The results are not looked at; these calls pass if they raise no script error.
        Call("engine:GetDynamicObjectLineSegments(" + v + ")");
        Call("engine:GetCurrentDynamicObjectHotSpots(" + v + ")");
        Call("engine:SetObjectBoundingRectangle(" + v + ", TavRect(1, 2, 3, 4))");
    }
    EXPECT_EQ(Number("engine:GetStaticCirclesNumber(7) == nil and 1 or 0"), 1);
    // The loop tried to set flag 1 through every bad id, so a 0 here shows that none of them
    // reached the live object.
    EXPECT_EQ(dynamic->CanCollideWith(1), 0);
    // `dynamic` is not deleted by the test, because it went to the engine with AddObject. The
    // layers are removed while the actor it is bound to still exists.
    engine.RemoveAllLayers();
}

}  // namespace
