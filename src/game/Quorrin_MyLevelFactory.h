#pragma once
// The game's levels come from a script: the level factory runs Resources\Scripts\LevelFactory.Lua
// and answers the game's questions by calling its global functions GetLevelsCount, CreateLevel,
// GetLevelIndexFromName and Reset, each in protected mode in the script's own thread.
//
// Whatever the script answers is checked: an error, a missing function or an answer of the wrong
// type is a failure (no levels, no level, an unknown name), never a level the script did not
// make. Every level switch runs the file afresh in a new script; the script it replaces is
// destroyed once none of the factory's calls runs in it (a call that makes a level may lead to a
// reset while it runs), and the last one with the factory.
#include <cstdint>
#include <vector>

#include "core/Core_String.h"
#include "tavrin/Tavrin_LevelFactory.h"

class LuaScript;
struct lua_State;

namespace Quorrin {

class MyLevelFactory : public Tavrin::LevelFactory {
public:
    // The script's place under the executable's folder.
    static constexpr const char* kScriptPath = "\\Resources\\Scripts\\LevelFactory.Lua";

    MyLevelFactory();
    // The factory over another script file (a path under the executable's folder, as kScriptPath).
    explicit MyLevelFactory(const char* scriptPath);
    MyLevelFactory(const MyLevelFactory&) = delete;
    MyLevelFactory& operator=(const MyLevelFactory&) = delete;
    ~MyLevelFactory() override;

    const char* GetClassName() const override { return "MyLevelFactory"; }
    std::size_t GetSize() const override { return sizeof(MyLevelFactory); }

    std::uint32_t GetLevelsCount() override;
    // The level the script's CreateLevel answers. A second answer, a string, names the level's
    // script under Resources\Scripts, which is then run (its Constructor builds the level).
    // No level (null) is named once: the script's error, or what the script answered instead;
    // a level that was made but cannot be played is cleared first.
    Core::RefPtr<Tavrin::Level> CreateLevel(std::uint32_t index) override;
    // A fresh script runs the file, then its Reset.
    void Reset() override;
    // True with the index for a name the script knows (a number from 0 on); an unknown name (-1),
    // an error or an answer that is not a number is false and leaves `index` alone.
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override;

    // A fresh script runs the file, without Reset: after the script host has been restarted (a
    // saved game's load), the factory's old script is gone with the old state. False when the
    // file does not run.
    bool Reload();

    LuaScript* GetScript() const { return script_; }

private:
    // Calls the global `name` with the `arguments` values on top of the thread's stack and leaves
    // its `results` results there; false (with the stack as it was before the arguments) on any
    // failure.
    bool Call(const char* name, int arguments, int results = 1);
    lua_State* Thread() const;
    void ReleaseReplacedScripts();
    // Clears a level the script made but the factory does not answer; answers no level.
    static Core::RefPtr<Tavrin::Level> Dropped(Tavrin::Level& level);

    Core::String path_;
    LuaScript* script_ = nullptr;          // the one answering; one of scripts_
    std::vector<LuaScript*> scripts_;      // owned: the one answering and those replaced while a call ran
    int callsRunning_ = 0;
};

}  // namespace Quorrin
