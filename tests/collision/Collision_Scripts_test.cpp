/*
 * Drives the collision classes through their Lua bindings and checks the results on the C++
 * objects behind the script values. A test runs a piece of script, fetches the object a global
 * refers to with Global, and compares its variants, counts or saved bytes with expected values.
 * The fixture gives each test a script point maker and one frame, seen as `frame` in Lua and as
 * `frame_` here. Collecting a script value frees neither a frame, a static nor an actor, so the
 * tests delete those objects themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "collision/CollisionTestSupport.h"

namespace {

using namespace Collision2D;
using CollisionTest::SavedBytes;
using CollisionTest::ScriptPath;
using LuaTest::RunLua;
using Math::Vector2D;

class CollisionScripts : public CollisionTest::CollisionScriptTest {
protected:
    void SetUp() override {
        CollisionTest::CollisionScriptTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with a Lua state that may not be ready.
        if (HasFatalFailure()) return;
        // The serial counters belong to the classes and outlive a test; resetting them lets a test
        // expect ids from 1 whatever ran before it.
        StaticCollisionCircle::ResetSerialCounter();
        StaticCollisionLineSegment::ResetSerialCounter();
        ASSERT_EQ(RunLua(L,
                         "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end\n"
                         "frame = CollisionFrame()\n"),
                  "");
        // Borrows the very object the script global refers to, so a change made by script is seen
        // through this pointer at once.
        frame_ = Global<CollisionFrame>("frame");
        ASSERT_NE(frame_, nullptr);
    }

    void TearDown() override {
        // Frames and statics belong to the engine side, never to their script values.
        delete frame_;
        // The base part goes last because the frame was made through its Lua state. A test that
        // has handed its frame on leaves frame_ null, and deleting null does nothing.
        CollisionTest::CollisionScriptTest::TearDown();
    }

    // Calls frame:AddCollisionData or another method with the argument list `arguments`.
    void Call(const std::string& code) { ASSERT_EQ(RunLua(L, code), "") << code; }

    // Owned by the fixture until a test gives the frame to an animation; that test must then set
    // this to null.
    CollisionFrame* frame_ = nullptr;
};

TEST_F(CollisionScripts, ClassTablesHoldTheirScriptMethods) {
    struct Case {
        const char* className;
        // Method names separated by spaces; the script below splits them at white space.
        const char* names;
    };
    const Case cases[] = {
        {"TavRect", ""},
        {"CollisionFrame", "AddCollisionData SetBoundingRectangle"},
        {"CollisionAnimation", "AddCollisionFrame"},
        {"CollisionActor", "AddCollisionAnimation"},
        {"DynamicCollisionCircle", "SetUserId GetUserId"},
        {"DynamicCollisionLineSegment", "SetUserId GetUserId"},
        {"DynamicCollisionHotSpot",
         "GetHotSpotNoFlip GetHotSpotHVFlip GetHotSpotHFlip GetHotSpotVFlip SetHotSpotNoFlip SetHotSpotHVFlip "
         "SetHotSpotHFlip SetHotSpotVFlip"},
        {"StaticCollisionCircle", "SetZCollision SetCircle GetCircle GetId SetUserId GetUserId GetZ_Collision"},
        {"StaticCollisionLineSegment",
         "SetZCollision SetLineSegment GetLineSegment GetId SetUserId GetUserId GetZ_Collision"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.className);
        const std::string name = test.className;
        // Checks both directions: each listed name is a function, and the table holds nothing
        // else. CollisionFrame lists 2 names, and new and RegisterFunction make 4; className is
        // the one entry that is not a function, so pairs must count 5.
        EXPECT_EQ(RunLua(L,
                         "local expected = 0\n"
                         "for method in ('" + std::string(test.names) + " new RegisterFunction'):gmatch('%S+') do\n"
                         "  assert(type(" + name + "[method]) == 'function', method) expected = expected + 1\n"
                         "end\n"
                         "local count = 0 for _ in pairs(" + name + ") do count = count + 1 end\n"
                         "assert(count == expected + 1 and " + name + ".className == '" + name + "')\n"),
                  "");
    }
}

TEST_F(CollisionScripts, ShapeAndStaticClassesPassTheirEdgeCases) {
    EXPECT_EQ(LuaTest::RunFileInMain(ScriptPath("CollisionShapes_test.lua")), "");
    // Global looks objects up by global name, so the two entries of the script's table are first
    // given names of their own.
    Call("a, b = statics[1], statics[2]");
    delete Global<StaticCollisionCircle>("a");
    delete Global<StaticCollisionLineSegment>("b");
}

TEST_F(CollisionScripts, AnActorBuiltByScriptEqualsTheSameActorBuiltInCode) {
    ASSERT_EQ(LuaTest::RunFileInMain(ScriptPath("BuildActor.lua")), "");
    CollisionActor* scripted = Global<CollisionActor>("builtActor");
    ASSERT_NE(scripted, nullptr);
    CollisionActor* coded = CollisionTest::BuildTwoAnimationActor();
    // Comparing whole records covers every saved field in one step, including the order of
    // animations, frames and shapes.
    EXPECT_EQ(SavedBytes(*scripted), SavedBytes(*coded));
    // The script values are gone; the actor and everything in it stay.
    Call("builtActor = nil collectgarbage('collect')");
    EXPECT_EQ(scripted->FindFrame(1, 2)->GetLineSegmentCount(), 3);
    // Both actors came from new objects that no script value frees, so they are released together
    // here.
    DeleteCollisionActors({scripted, coded});
}

// With four arguments the second one decides: a point makes a line segment, a number makes a
// circle of that radius. Two arguments make a hot spot.
TEST_F(CollisionScripts, AddCollisionDataTellsItsFormsByTheArguments) {
    Call("frame:AddCollisionData(P(1, 2), P(5, 6), 7, true)");
    ASSERT_EQ(frame_->GetLineSegmentCount(), 1);
    EXPECT_EQ(frame_->GetLineSegment(0)->GetUserIdValue(), 7);
    // Mirroring a segment also exchanges its ends: (1, 2)-(5, 6) flipped horizontally has ends
    // (-1, 2) and (-5, 6), and the second of these becomes pointA.
    EXPECT_EQ(frame_->GetLineSegment(0)->GetVariant(kHFlip)->pointA, Vector2D(-5, 6));

    Call("frame:AddCollisionData(P(1, 2), 10, 7, true)");
    ASSERT_EQ(frame_->GetCircleCount(), 1);
    EXPECT_EQ(frame_->GetCircle(0)->GetVariant(kVFlip)->radius, 10.0f);
    EXPECT_EQ(frame_->GetCircle(0)->GetVariant(kVFlip)->center, Vector2D(1, -2));

    // A nil written out still counts as an argument, so this is the form with two arguments, and
    // nil reads as false for the mirror flag.
    Call("frame:AddCollisionData(P(3, 4), nil)");
    ASSERT_EQ(frame_->GetHotSpotCount(), 1);
    EXPECT_EQ(*frame_->GetHotSpot(0)->GetVariant(kHFlip), Vector2D(3, 4));   // not mirrored

    // A missing coordinate reads as 0; the user id keeps its low 32 bits.
    Call("frame:AddCollisionData({ X = 3 }, 4, 2 ^ 32 - 1, false)");
    EXPECT_EQ(frame_->GetCircle(1)->GetVariant(kNoFlip)->center, Vector2D(3, 0));
    // 2 ^ 32 - 1 has all 32 low bits set, which is -1 as a signed 32-bit number.
    EXPECT_EQ(frame_->GetCircle(1)->GetUserIdValue(), -1);

    // A count that names no form, or a point, end or user id of the wrong type, raises the argument
    // error at the script's line and adds nothing.
    const struct {
        const char* arguments;
        const char* error;
    } unusable[] = {
        {"P(1, 2), P(5, 6), 7", "takes 2 or 4 arguments: got 3"},
        {"P(1, 2), P(5, 6), 7, true, 9", "takes 2 or 4 arguments: got 5"},
        {"P(1, 2)", "takes 2 or 4 arguments: got 1"},
        {"", "takes 2 or 4 arguments: got 0"},
        {"0, 0", "bad argument #1 to 'AddCollisionData' (point {X = x, Y = y} expected, got number)"},
        {"'1, 2', P(5, 6), 7, true", "bad argument #1 to 'AddCollisionData' (point {X = x, Y = y} expected, got string)"},
        {"P(1, 2), '5, 6', 7, true",
         "bad argument #2 to 'AddCollisionData' (point b {X = x, Y = y} or radius expected, got string)"},
        {"P(1, 2), 10, 'wall', true", "bad argument #3 to 'AddCollisionData' (user id number expected, got string)"},
        {"P(1, 2), P(5, 6), nil, true", "bad argument #3 to 'AddCollisionData' (user id number expected, got nil)"},
    };
    for (const auto& row : unusable) {
        const std::string error = RunLua(L, "frame:AddCollisionData(" + std::string(row.arguments) + ")");
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix: the chunk name and line of the script, not a place in the binding.
        EXPECT_EQ(error.rfind("test:1: ", 0), 0u) << row.arguments << ": " << error;
        EXPECT_NE(error.find(row.error), std::string::npos) << row.arguments << ": " << error;
    }
    // The totals are those of the four valid calls above: one segment, two circles and one hot
    // spot.
    EXPECT_EQ(frame_->GetLineSegmentCount(), 1);
    EXPECT_EQ(frame_->GetCircleCount(), 2);
    EXPECT_EQ(frame_->GetHotSpotCount(), 1);
}

TEST_F(CollisionScripts, SetBoundingRectangleMirrorsUnlessTold) {
    Call("frame:SetBoundingRectangle(TavRect(10, -5, 20, -30))");
    // The flip in both directions negates all four values and exchanges the outer pair and the
    // inner pair: 10, -5, 20, -30 becomes 30, -20, 5, -10. The exchange keeps each pair of
    // opposite sides in order.
    EXPECT_EQ(frame_->GetBoundingRectangle(kHVFlip), TavRect(30, -20, 5, -10));
    Call("frame:SetBoundingRectangle(TavRect(1, 2, 3, 4), false)");
    EXPECT_EQ(frame_->GetBoundingRectangle(kHVFlip), TavRect(1, 2, 3, 4));
    EXPECT_EQ(frame_->GetBoundingRectangle(kNoFlip), TavRect(1, 2, 3, 4));

    // Anything but a TavRect first raises the argument error and leaves the rectangle as it was.
    for (const char* arguments : {"", "{ top = 5 }", "Circle2D()", "0, 0, 1, 1"}) {
        const std::string error = RunLua(L, "frame:SetBoundingRectangle(" + std::string(arguments) + ")");
        EXPECT_EQ(error.rfind("test:1: bad argument #1 to 'SetBoundingRectangle' (TavRect expected, got ", 0), 0u)
            << arguments << ": " << error;
    }
    EXPECT_EQ(frame_->GetBoundingRectangle(kVFlip), TavRect(1, 2, 3, 4));

    // Past the rectangle and the flag, arguments are ignored, as a Lua function ignores them.
    Call("frame:SetBoundingRectangle(TavRect(5, 5, 5, 5), false, 1)");
    EXPECT_EQ(frame_->GetBoundingRectangle(kVFlip), TavRect(5, 5, 5, 5));
}

TEST_F(CollisionScripts, AnimationsAndActorsTakeOnlyObjectsOfTheirClass) {
    // Objects of another class, a missing argument and a frame added a second time are passed over
    // without an error, unlike the bad arguments of AddCollisionData. Call would fail the test if
    // one of these lines raised.
    Call("animation = CollisionAnimation() actor = CollisionActor()\n"
         "animation:AddCollisionFrame(frame) animation:AddCollisionFrame(frame)\n"
         "animation:AddCollisionFrame(TavRect(1, 2, 3, 4)) animation:AddCollisionFrame(actor)\n"
         "animation:AddCollisionFrame()\n"
         "actor:AddCollisionAnimation(frame) actor:AddCollisionAnimation(animation)\n");
    auto* animation = Global<CollisionAnimation>("animation");
    auto* actor = Global<CollisionActor>("actor");
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 1);
    EXPECT_EQ(animation->GetFrame(0), frame_);
    EXPECT_EQ(actor->GetAnimationCount(), 1);
    // A wrong object before the dot is different from a wrong argument: calling the animation's
    // method on a frame does raise.
    EXPECT_NE(RunLua(L, "CollisionAnimation.AddCollisionFrame(frame, frame)"), "");
    // The actor now holds the animation and the animation holds the frame, so deleting the actor
    // releases all three. Without this line TearDown would delete the frame again.
    frame_ = nullptr;
    DeleteCollisionActor(actor);
}

TEST_F(CollisionScripts, VariantPropertiesReferToTheShapesOfTheFrame) {
    frame_->AddCircle(Vector2D(3, 4), 2, 1, true);
    frame_->AddLineSegment(Vector2D(1, 2), Vector2D(5, 6), 2, true);
    frame_->AddHotSpot(Vector2D(-7, 2), true);
    frame_->GetCircle(0)->PushToLua(L);
    // lua_setfield pops the pushed value, so the stack is level again before the next shape is
    // pushed.
    lua_setfield(L, LUA_GLOBALSINDEX, "circle");
    frame_->GetLineSegment(0)->PushToLua(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "segment");
    frame_->GetHotSpot(0)->PushToLua(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "spot");

    // The script changes some variants and reads others, which shows that a variant is changed
    // alone: after new values for circleNoFlip and circleHFlip, circleHVFlip still has its centre
    // at (-3, -4).
    Call("circle.circleNoFlip:SetRadius(3)\n"
         "circle.circleHFlip = Circle2D(P(8, 9), 4)\n"
         "assert(circle:GetUserId() == 1)\n"
         "local c = circle.circleHVFlip:GetCenter() assert(c.X == -3 and c.Y == -4)\n"
         "segment.lineSegmentVFlip = LineSegment2D(P(0, 0), P(1, 1))\n"
         "local a = segment.lineSegmentHFlip:GetPointA() assert(a.X == -5 and a.Y == 6)\n"
         "local h = spot:GetHotSpotHFlip() assert(h.X == 7 and h.Y == 2 and h.className == 'Point2D')\n"
         "spot:SetHotSpotVFlip(P(9, 9))\n"
         "spot:SetHotSpotHVFlip(5)\n"
         "spot:SetHotSpotNoFlip()\n");
    EXPECT_EQ(frame_->GetCircle(0)->GetVariant(kNoFlip)->radius, 3.0f);
    EXPECT_EQ(frame_->GetCircle(0)->GetVariant(kHFlip)->center, Vector2D(8, 9));
    EXPECT_EQ(frame_->GetCircle(0)->GetVariant(kHFlip)->radius, 4.0f);
    EXPECT_EQ(frame_->GetLineSegment(0)->GetVariant(kVFlip)->pointB, Vector2D(1, 1));
    EXPECT_EQ(*frame_->GetHotSpot(0)->GetVariant(kVFlip), Vector2D(9, 9));
    // An argument that is not a point sets (0, 0), while a call with no argument leaves the hot
    // spot as it was, as the next line shows.
    EXPECT_EQ(*frame_->GetHotSpot(0)->GetVariant(kHVFlip), Vector2D(0, 0));
    EXPECT_EQ(*frame_->GetHotSpot(0)->GetVariant(kNoFlip), Vector2D(-7, 2));
}

TEST_F(CollisionScripts, SerialIdsCountScriptMadeStaticsLikeAnyOther) {
    // The call form and new draw from the same counter, and segments have a counter of their own,
    // so the first line gets 1 after three circles.
    Call("s1, s2, s3 = StaticCollisionCircle(), StaticCollisionCircle(), StaticCollisionCircle:new()\n"
         "assert(s1:GetId() == 1 and s2:GetId() == 2 and s3:GetId() == 3)\n"
         "line = StaticCollisionLineSegment() assert(line:GetId() == 1)\n");
    StaticCollisionCircle* second = Global<StaticCollisionCircle>("s2");
    ASSERT_NE(second, nullptr);
    // A clone is a new static with an id of its own: the three circles took 1 to 3, so it gets 4,
    // not the 2 of its source.
    std::unique_ptr<MainCollisionObject> copy(second->Clone());
    EXPECT_EQ(static_cast<StaticCollisionCircle*>(copy.get())->GetSerialId(), 4u);
    for (const char* name : {"s1", "s2", "s3"}) delete Global<StaticCollisionCircle>(name);
    delete Global<StaticCollisionLineSegment>("line");
}

TEST_F(CollisionScripts, FramesOutliveTheirScriptValuesAndRectanglesDoNot) {
    Call("local f = CollisionFrame() keep = f r = TavRect(1, 2, 3, 4)");
    // The pointer must be fetched while the global still exists; after the collection there is no
    // script value left to find the frame by.
    CollisionFrame* kept = Global<CollisionFrame>("keep");
    ASSERT_NE(kept, nullptr);
    // The rectangle made by the script belongs to its value; collecting it frees it (a leak
    // would show under the leak sanitizer), while the frame must stay usable.
    Call("keep = nil r = nil collectgarbage('collect')");
    kept->AddHotSpot(Vector2D(1, 1), false);
    EXPECT_EQ(kept->GetHotSpotCount(), 1);
    // No script value refers to the frame any more, so this is its only release.
    delete kept;
}

}  // namespace
