/*
 * Checks the four 2D shape classes as scripts see them: their behaviour through a Lua test script,
 * the exact contents of their class tables, and who owns a shape pushed from C++. The fixture
 * registers the bindings in the main state that the base fixture opens, and the tests read results
 * as error text, where an empty string means success.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <lua.hpp>

#include "script/Lua_Shapes2D.h"
#include "script/Lua_TestSupport.h"

namespace {

using LuaTest::RunLua;

class Shapes2D : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the registrations could run with a null L.
        if (HasFatalFailure()) return;
        LuaBinding<Math::Circle2D>::Register(L);
        LuaBinding<Math::Line2D>::Register(L);
        LuaBinding<Math::LineSegment2D>::Register(L);
        LuaBinding<Math::Ray2D>::Register(L);
    }
};

TEST_F(Shapes2D, ScriptClassesPassTheShapeEdgeCases) {
    EXPECT_EQ(LuaTest::RunFileInMain(LuaTest::SourceDir() + "/tests/script/scripts/Shapes2D_test.lua"), "");
}

TEST_F(Shapes2D, ClassTablesHoldTheScriptMethods) {
    struct Case {
        const char* className;
        const char* names;
    };
    const Case cases[] = {
        {"Circle2D", "GetCenter SetCenter GetRadius SetRadius ClassifyToCircle ClassifyToLineSegment"},
        {"Line2D",
         "GetPoint SetPoint GetDirection SetDirection ClassifyToLine Perpendicular Parallel AngleBetween "
         "ClassifyToCircle Tangent ClassifyToRay ClassifyToLineSegment"},
        {"Ray2D",
         "GetOrigin SetOrigin GetDirection SetDirection ClassifyToRay Perpendicular Parallel AngleBetween "
         "ClassifyToCircle Tangent ClassifyToLineSegment ClassifyToLine"},
        {"LineSegment2D",
         "GetPointA SetPointA GetPointB SetPointB ClassifyToLineSegment Perpendicular Parallel Alligned "
         "AngleBetween ClassifyToCircle Tangent ClassifyToRay ClassifyToLine"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.className);
        const std::string name = test.className;
        // First looks up each expected method, then counts the whole table, so an extra entry
        // fails as surely as a missing one. The one added is className: Circle2D has 6 listed
        // names plus new and RegisterFunction, so 9 entries in all.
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

TEST_F(Shapes2D, ShapesTheEngineHandsToScriptsAreCopiesOfTheirOwn) {
    auto circle = std::make_unique<Math::Circle2D>(Math::Vector2D(1, 2), 3);
    LuaBinding<Math::Circle2D>::Push(L, circle.get());
    lua_setglobal(L, "Engine");
    // The engine's circle can go (a vector cleared or grown) while the script keeps its value.
    circle.reset();
    EXPECT_EQ(RunLua(L, "assert(Engine:GetRadius() == 3) Engine:SetRadius(5) assert(Engine:GetRadius() == 5)"), "");
    Math::Circle2D kept(Math::Vector2D(1, 2), 3);
    LuaBinding<Math::Circle2D>::Push(L, kept);
    lua_setglobal(L, "Kept");
    // Dropping both globals and collecting finalizes the script's values while kept still lives on
    // the C++ stack, so a value that pointed at kept would now free memory it does not own.
    EXPECT_EQ(RunLua(L, "Kept:SetRadius(7) Engine, Kept = nil collectgarbage()"), "");
    EXPECT_EQ(kept.radius, 3.0f);
}

}  // namespace
