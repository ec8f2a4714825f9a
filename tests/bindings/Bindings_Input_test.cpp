/*
 * Runs Lua scripts against the keyboard and mouse bindings and checks what the scripts see of the
 * devices behind them. In the first two tests C++ puts a device into a known state, pushes it as a
 * Lua global and lets RunLua execute assertions; an empty result means the script finished, other
 * text is the error that stopped it. The third test lets scripts construct the devices themselves.
 * Keyboard state moves only at Update, so the order of source changes, updates and scripts
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <lua.hpp>

#include "bindings/Bindings_Input.h"
#include "script/Lua_TestSupport.h"

namespace {

using LuaTest::RunLua;

class InputScripts : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // bindings would be registered on a state that may not be ready.
        if (HasFatalFailure()) return;
        LuaBinding<Input::KeyboardImp>::Register(L);
        LuaBinding<Input::MouseImp>::Register(L);
    }
};

TEST_F(InputScripts, KeyboardMethodsReportTheRecordsOfEngineKeys) {
    Input::ScriptedKeyStateSource keys;
    Core::RefPtr<Input::KeyboardImp> keyboard(TAV_NEW Input::KeyboardImp());
    keyboard->SetStateSource(&keys);
    keyboard->StopSettling();
    keys.SetEngineKeyDown(53, true);   // A
    keyboard->Update();
    LuaBinding<Input::KeyboardImp>::Push(L, keyboard.Get());
    lua_setglobal(L, "K");

    // Key 500 and key -1 answer false, and the character of key 500 is 0, whereas a call without a
    // key returns no value at all: select('#') counts results, so it tells nothing from nil.
    EXPECT_EQ(RunLua(L,
                     "assert(K:IsPressed(53) and K:IsTriggered(53) and K:IsDown(53) and not K:IsUp(53))\n"
                     "assert(K:AnyKey() and K:GetPressed() == 53 and K:GetTriggered() == 53)\n"
                     "assert(K:GetKeyAsChar(53) == string.byte('a') and K:GetKeyAsChar(27) == 32)\n"
                     "assert(K:IsPressed(53.9))   -- read as an integer\n"
                     "assert(K:IsPressed(500) == false and K:IsPressed(-1) == false and K:GetKeyAsChar(500) == 0)\n"
                     "for _, name in ipairs({ 'IsPressed', 'IsTriggered', 'IsDown', 'IsUp', 'GetKeyAsChar' }) do\n"
                     "  assert(select('#', K[name](K)) == 0, name .. ' without a key')\n"
                     "end\n"),
              "");
    EXPECT_NE(RunLua(L, "K:IsPressed('A')").find("number expected"), std::string::npos);
    // Called with a dot, 53 lands in the place of the object, so the class check fails before a
    // key is read.
    EXPECT_NE(RunLua(L, "K.IsPressed(53)").find("KeyboardImp expected"), std::string::npos);

    keyboard->Update();   // still down: no longer triggered
    // The source is released but the keyboard has not polled it yet: key 53 still reads as pressed
    // until the next Update.
    keys.SetEngineKeyDown(53, false);
    EXPECT_EQ(RunLua(L, "assert(K:IsPressed(53) and not K:IsTriggered(53) and select('#', K:GetTriggered()) == 0)"), "");
    keyboard->Update();
    EXPECT_EQ(RunLua(L, "assert(K:IsUp(53) and not K:AnyKey() and select('#', K:GetPressed()) == 0)"), "");
}

TEST_F(InputScripts, MouseMethodsReportPositionFlagsAndButtons) {
    Core::RefPtr<Input::MouseImp> mouse(Input::CreatePlaybackMouse());
    // Zeroed first, so buttons 1 and 2 read as not pressed and only the bytes set below count.
    std::uint8_t snapshot[Input::kMouseSnapshotSize] = {};
    snapshot[0] = 1;   // left button: pressed, triggered, held, down
    snapshot[1] = 1;
    snapshot[2] = 1;
    snapshot[3] = 1;
    snapshot[Input::kSnapshotXOffset] = 10;
    snapshot[Input::kSnapshotYOffset] = 20;
    snapshot[Input::kSnapshotInWindowOffset] = 1;
    snapshot[Input::kSnapshotMovedOffset] = 1;
    snapshot[Input::kSnapshotCursorVisibleOffset] = 1;
    ASSERT_TRUE(mouse->ImportSnapshot(snapshot, sizeof(snapshot)));
    LuaBinding<Input::MouseImp>::Push(L, mouse.Get());
    lua_setglobal(L, "M");

    // Button 3 is compared with false because "not" would also accept nil.
    EXPECT_EQ(RunLua(L,
                     "local p = M:GetPosition()\n"
                     "assert(p.className == 'Point2D' and p.X == 10 and p.Y == 20)\n"
                     "assert(M:GetPositionX() == 10 and M:GetPositionY() == 20)\n"
                     "assert(M:IsInWindow() and M:IsMoved() and M:IsCursorVisible())\n"
                     "assert(M:IsPressed(0) and M:IsTriggered(0) and M:IsDown(0) and not M:IsUp(0))\n"
                     "assert(not M:IsPressed(1) and not M:IsPressed(2) and M:IsPressed(3) == false)\n"
                     "for _, name in ipairs({ 'IsPressed', 'IsTriggered', 'IsDown', 'IsUp' }) do\n"
                     "  assert(select('#', M[name](M)) == 0, name .. ' without a button')\n"
                     "end\n"),
              "");
    EXPECT_NE(RunLua(L, "M.GetPosition()").find("MouseImp expected"), std::string::npos);
    EXPECT_NE(RunLua(L, "M:IsDown({})").find("number expected"), std::string::npos);
}

TEST_F(InputScripts, DevicesMadeByScriptsAreFreshAndGoWithTheirValues) {
    // Both ways to construct are used, the call and new. The closing collection makes Lua finalize
    // values inside the test.
    EXPECT_EQ(RunLua(L,
                     "for i = 1, 50 do\n"
                     "  local k, m = KeyboardImp(), MouseImp:new()\n"
                     "  assert(getmetatable(k) == KeyboardImp and getmetatable(m) == MouseImp)\n"
                     "  assert(not k:AnyKey() and select('#', k:GetPressed()) == 0)\n"
                     "  local p = m:GetPosition() assert(p.X == 0 and p.Y == 0 and not m:IsPressed(0))\n"
                     "end\n"
                     "collectgarbage()\n"),
              "");
    EXPECT_EQ(Input::GetKeyboard(), nullptr) << "a script's keyboard is not the polled one";
    EXPECT_EQ(Input::GetMouse(), nullptr);
}

}  // namespace
