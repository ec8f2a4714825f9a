#pragma once
// Helpers shared by the script host and binding tests: a fresh main state with the test library
// loaded, message boxes answered by a hook, and small Lua and file utilities.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "pal/PAL_MessageBox.h"
#include "script/Lua_ScriptEngine.h"

namespace LuaTest {

inline std::string SourceDir() {
    const char* dir = std::getenv("TAVRIN_SOURCE_DIR");
#ifdef TAVRIN_TEST_SOURCE_DIR
    if (!dir) dir = TAVRIN_TEST_SOURCE_DIR;
#endif
    return dir ? dir : "";
}

// The library script defining CreatePoint, CreateVector and CreateColor.
inline std::string LibraryScript() { return SourceDir() + "/tests/script/scripts/Library.lua"; }

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs Lua source in `L`; an empty string on success, else the error text. The stack is restored.
inline std::string RunLua(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "(error without a message)";
    }
    lua_settop(L, top);
    return error;
}

// Loads and runs a file in the main state, as the game runs its library scripts.
inline std::string RunFileInMain(const std::string& path) {
    lua_State* L = GetMainLuaState();
    const int top = lua_gettop(L);
    std::string error;
    if (LoadScriptSource(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) error = lua_tostring(L, -1);
    lua_settop(L, top);
    return error;
}

// Answers every message box (with the first button) and keeps what it was asked to show.
class MessageBoxCapture {
public:
    MessageBoxCapture() {
        PAL::SetMessageBoxHook([this](const PAL::MessageBoxRequest& request) {
            boxes.push_back(request);
            return 0;
        });
    }
    ~MessageBoxCapture() { PAL::SetMessageBoxHook(nullptr); }
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    std::vector<PAL::MessageBoxRequest> boxes;
};

// A main state with the test library, and a folder for the test's files. Scripts still listed at
// the end are destroyed before the state closes.
class ScriptingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SourceDir().empty()) << "TAVRIN_SOURCE_DIR must name the source tree";
        InitScripting();
        L = GetMainLuaState();
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(RunFileInMain(LibraryScript()), "");
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = ::testing::TempDir() + "lua_" + test->test_suite_name() + "_" + test->name();
        std::string command = "mkdir -p '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    void TearDown() override {
        const std::vector<LuaScript*> scripts = GetScripts();
        for (LuaScript* script : scripts) DestroyScript(script);
        ShutdownScripting();
    }

    // A file of the test's folder holding `text`; returns its path.
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = folder_ + "/" + name;
        WriteFile(path, text);
        return path;
    }

    // Runs `code` as a script of its own and returns the script.
    LuaScript* ScriptFrom(const std::string& name, const std::string& code) {
        LuaScript* script = CreateScript();
        EXPECT_EQ(script->Run(File(name, code).c_str()), 0) << name;
        return script;
    }

    lua_State* L = nullptr;
    std::string folder_;
};

}  // namespace LuaTest
