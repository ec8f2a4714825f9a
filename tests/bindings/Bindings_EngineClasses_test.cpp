// The one registration list of the engine's script classes, and creation by name as saved games
// and network snapshots use it. Linked whole, like the program, so every class's registrar runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <lua.hpp>

#include "bindings/Bindings_EngineClasses.h"
#include "core/Core_Object.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_Classes.h"

namespace {

// Objects are made by name below: the classes must be linked and registered.
[[maybe_unused]] const bool kClassesRegistered = (RegisterTavrinClasses(), true);

using LuaTest::RunLua;

// Gives each test a script state with the engine's classes registered in it, without starting a
// game.
class EngineClasses : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, not this one. Without the
        // check, registration would go on with a state that may not exist.
        if (HasFatalFailure()) return;
        Bindings::RegisterEngineScriptClasses(L);
    }
};

// Looks each name up in the globals and checks that its table carries that same name, so a class
// entered under another's name is caught. The two totals count function entries except `new` and
// `RegisterFunction`: a method added to or removed from GameObject or Layer means changing 111 or
// 27 here.
TEST_F(EngineClasses, EveryBuiltClassHasItsTableAndNoNameRepeats) {
    EXPECT_EQ(RunLua(L, R"(
        local names = {"Object", "Circle2D", "Line2D", "LineSegment2D", "Ray2D", "TavRect", "CollisionFrame",
            "CollisionAnimation", "CollisionActor", "DynamicObject", "CollisionTileMap", "DynamicCollisionCircle",
            "DynamicCollisionLineSegment", "DynamicCollisionHotSpot", "StaticCollisionCircle",
            "StaticCollisionLineSegment", "CollisionEngine", "MassProperties", "GravityForce", "ConstantForce",
            "DragForce", "JointNail", "JointHinge", "JointSpring", "JointSlider", "JointFixed", "JointAngularMotor",
            "Contact", "PhysicsEngine", "KeyboardImp", "MouseImp", "Layer", "GameObject", "Level", "HUD", "Control"}
        for _, name in ipairs(names) do
            local class = _G[name]
            assert(type(class) == "table", name)
            assert(class.className == name and class.new ~= nil and class.RegisterFunction ~= nil, name)
        end
        assert(type(HUD.Get) == "function", "the HUD library joins the class table")
        assert(GUI ~= nil, "the GUI library")
        local o = Object()
        assert(getmetatable(o) == Object and tostring(o) == "Object")
        assert(GameObject.SetPosition ~= nil and GameObject.ChangeNetworkOwner ~= nil)
        assert(GameObject.SaveNetworkData == nil and GameObject.Clone == nil)
        local count = 0
        for name, value in pairs(GameObject) do
            if type(value) == "function" and name ~= "new" and name ~= "RegisterFunction" then count = count + 1 end
        end
        assert(count == 111, "GameObject methods: " .. count)
        count = 0
        for name, value in pairs(Layer) do
            if type(value) == "function" and name ~= "new" and name ~= "RegisterFunction" then count = count + 1 end
        end
        assert(count == 27, "Layer methods: " .. count)
    )"),
              "");
}

TEST(ClassRegistry, CreatesEngineClassesByNameAndNeverEntersAnUnknownName) {
    Core::ClassRegistry& registry = Core::ClassRegistry::Get();
    // Taken before any lookup, to be compared at the end: neither a creation nor a miss may add an
    // entry.
    const std::size_t size = registry.Size();
    for (const char* name : {"Tavrin::GameObject", "Physics2D::RigidBody", "Tavrin::Layer", "Object"}) {
        SCOPED_TRACE(name);
        // The RefPtr takes the new object and frees it at the end of each pass.
        Core::RefPtr<Core::Object> object(Core::CreateObjectByName(name));
        ASSERT_TRUE(object);
        // The name an object reports must be the key it was made by, or a saved object could not
        // be created again from its stored name.
        EXPECT_STREQ(object->GetClassName(), name);
    }
    // These are near misses: script names without their namespace, a wrong namespace, the empty
    // string and an unknown class. "GameObject" is a script class, yet only "Tavrin::GameObject"
    // creates one. Find comes after the failed creation, so an entry left behind by that attempt
    // would be seen.
    for (const char* name : {"Circle2D", "Math::Circle2D", "GameObject", "", "Tavrin::NoSuchClass"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Core::CreateObjectByName(name), nullptr);
        EXPECT_EQ(registry.Find(name), nullptr);
    }
    // A null name is a miss like the others. It is tried on the creation function alone, outside
    // the loop, which also passes its names to Find.
    EXPECT_EQ(Core::CreateObjectByName(nullptr), nullptr);
    EXPECT_EQ(registry.Size(), size);
}

}  // namespace
