// A game object's own script: loading it from Resources/Scripts, the callbacks the framework
// makes, and script names that must not leave that folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <lua.hpp>

#include "ScriptErrorCapture.h"
#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Sound.h"

namespace Tavrin::testing {
namespace {

// Each callback counts its own calls in a global of its own. The `or 0` lets the first call start
// from nil, and a callback that has not run leaves its global nil, which the tests read back as 0.
const char kCounter[] = R"(
function Constructor() constructed = (constructed or 0) + 1 end
function OnStart() started = (started or 0) + 1 end
function Update(dt) updated = (updated or 0) + 1; lastDt = dt end
function OnEnd() ended = (ended or 0) + 1 end
function Destroy() destroyed = (destroyed or 0) + 1 end
function NetworkLoad() networkLoaded = (networkLoaded or 0) + 1 end
)";

// Gives each test the same counting script twice, once inside Resources/Scripts and once two
// folders above it, together with helpers to build a scripted object and to read the numbers its
// script has kept.
class ObjectScripts : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
        // mkdir makes one level at a time, so Resources has to come before Scripts. The results
        // are ignored because the folders may remain from an earlier test.
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/Scripts").c_str(), 0755);
        // The unnamed stream closes at the end of the statement, so the whole script is on disk
        // before a test loads it.
        std::ofstream(folder + "/Scripts/Counter.lua") << kCounter;
        // A real, valid script outside the folder: when a name that climbs to it loads nothing, a
        // missing file cannot be the reason.
        std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Outside.lua") << kCounter;
    }

    // Reads a number from the global table of the object's own Lua thread, so two objects running
    // the same file are told apart. Answers -1 when the object has no script and 0 when the global
    // is unset or not a number, so an expected 0 also proves that a script is there.
    static double Global(const GameObject& object, const char* name) {
        LuaScript* script = const_cast<GameObject&>(object).GetScriptEngine();
        if (!script) return -1.0;
        lua_State* thread = script->GetThread();
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const double value = lua_isnumber(thread, -1) ? lua_tonumber(thread, -1) : 0.0;
        // Leaves the thread's stack as it was found, since the script's callbacks use the same
        // thread.
        lua_pop(thread, 1);
        return value;
    }

    // The object knows its script's name but has not loaded it; each test calls LoadScript itself.
    // The cast gives the null pointer a type, which picks the constructor taking a lua_State.
    Core::RefPtr<GameObject> Scripted(const char* name) {
        Core::RefPtr<GameObject> object(TAV_NEW GameObject(static_cast<lua_State*>(nullptr)));
        object->SetScriptNameValue(name);
        return object;
    }
};

// OnStart comes with the first tick, which also updates: after two ticks started is 1 and updated
// is 2. The step 0.25 is exact in binary, so it can be compared for equality after passing from
// float to a Lua number.
TEST_F(ObjectScripts, TheLayerDrivesTheCallbacksOfTheObjectsScript) {
    Core::RefPtr<GameObject> object = Scripted("Counter.lua");
    ASSERT_TRUE(object->LoadScript(false));
    EXPECT_EQ(Global(*object, "constructed"), 1.0);
    layer_->AddGameObjectValue(object.Get());
    layer_->UpdateObjects(0.25f);
    layer_->UpdateObjects(0.25f);
    EXPECT_EQ(Global(*object, "started"), 1.0);
    EXPECT_EQ(Global(*object, "updated"), 2.0);
    EXPECT_EQ(Global(*object, "lastDt"), 0.25);
    object->DestroyObject();
    object->DestroyObject();
    // Has to be read before the next tick: that tick detaches the object, and without a script
    // Global would answer -1.
    EXPECT_EQ(Global(*object, "destroyed"), 1.0);
    layer_->UpdateObjects(0.25f);
    EXPECT_EQ(object->GetScriptEngine(), nullptr);   // Detach destroyed the script
}

// An error in an object's Update is heard each time it is raised, naming the script and the call,
// and written once with its count; the object goes on being updated.
TEST_F(ObjectScripts, AnErrorInTheObjectsUpdateIsHeardOncePerCallAndWrittenOnce) {
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/Raises.lua")
        << "function Update(dt) updated = (updated or 0) + 1; error('the object cannot go on') end\n";
    Core::RefPtr<GameObject> object = Scripted("Raises.lua");
    ASSERT_TRUE(object->LoadScript(false));
    layer_->AddGameObjectValue(object.Get());
    ScriptErrorCapture errors;
    layer_->UpdateObjects(0.25f);
    // Stops the test here if nothing was heard, because the next lines index into the vector.
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].where, "Raises.lua: Update");
    EXPECT_NE(errors.reports[0].text.find("the object cannot go on"), std::string::npos) << errors.reports[0].text;
    ASSERT_EQ(errors.reported.size(), 1u);
    EXPECT_EQ(errors.reported[0].rfind("Raises.lua: Update: ", 0), 0u) << errors.reported[0];
    layer_->UpdateObjects(0.25f);
    EXPECT_EQ(errors.reports.size(), 2u);
    EXPECT_EQ(errors.reported.size(), 1u);
    EXPECT_EQ(Global(*object, "updated"), 2.0);
    // Writes the total for errors that came again. The count includes the first one, already
    // written: two ticks give "2 times in all", as a second line.
    ReportRepeatedScriptErrors();
    ASSERT_EQ(errors.reported.size(), 2u);
    EXPECT_EQ(errors.reported[1], "Raises.lua: Update: Resources/Scripts/Raises.lua:1: the same error 2 times in all");
}

// A sound object's script hears "Update" twice a frame; a failing one is still heard once a frame
// (and written once).
TEST_F(ObjectScripts, ASoundsTwiceCalledUpdateIsReportedOncePerFrame) {
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/SoundRaises.lua")
        << "function Update(dt) updated = (updated or 0) + 1; error('the sound cannot go on') end\n";
    Core::RefPtr<Sound> sound(TAV_NEW Sound());
    sound->SetScriptNameValue("SoundRaises.lua");
    sound->SetScriptEnabledValue(true);   // as the script constructor Sound.new does
    ASSERT_TRUE(sound->LoadScript(false));
    ScriptErrorCapture errors;
    // After frame n the script has run 2n times, but n errors are heard and one line is written:
    // at frame 2 that is 4 calls, 2 reports and 1 line.
    for (int frame = 1; frame <= 2; ++frame) {
        sound->Tick(0.25f);
        EXPECT_EQ(Global(*sound, "updated"), 2.0 * frame);
        ASSERT_EQ(errors.reports.size(), static_cast<std::size_t>(frame));
        EXPECT_EQ(errors.reported.size(), 1u);
        EXPECT_EQ(errors.reports.back().where, "SoundRaises.lua: Update");
    }
}

// The first object's Constructor runs and the second's, loaded with true, does not. The second
// reads 0 although the first already holds 1, so the two do not share globals.
TEST_F(ObjectScripts, ASecondObjectReusesTheCompiledChunkWithItsOwnGlobals) {
    Core::RefPtr<GameObject> first = Scripted("Counter.lua");
    Core::RefPtr<GameObject> second = Scripted("Counter.lua");
    ASSERT_TRUE(first->LoadScript(false));
    ASSERT_TRUE(second->LoadScript(true));
    EXPECT_EQ(Global(*first, "constructed"), 1.0);
    EXPECT_EQ(Global(*second, "constructed"), 0.0);
    EXPECT_NE(first->GetScriptEngine(), second->GetScriptEngine());
}

// From Resources/Scripts, two steps up reach the Outside.lua that SetUp wrote. The same climb is
// tried with backslashes, next to an absolute path and an empty name.
TEST_F(ObjectScripts, ScriptNamesThatLeaveTheScriptsFolderLoadNothing) {
    for (const char* name : {"../../Outside.lua", "/etc/passwd", "", "..\\..\\Outside.lua"}) {
        SCOPED_TRACE(name);
        Core::RefPtr<GameObject> object = Scripted(name);
        EXPECT_FALSE(object->LoadScript(false));
        EXPECT_EQ(object->GetScriptEngine(), nullptr);
    }
}

// Sender and copy carry the same name in each case, so a refusal comes from the name itself and
// not from a mismatch between the two.
TEST_F(ObjectScripts, APeerMayOnlyNameAnExistingScriptInTheScriptsFolder) {
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {{"Counter.lua", true}, {"../Outside.lua", false}, {"Missing.lua", false}, {"Sub/Counter.lua", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::RefPtr<GameObject> source = Scripted(c.name);
        // A record as a peer sends it: script enabled and loaded on the sender's side.
        Core::MemoryFile record;
        Core::RefPtr<GameObject> sender(TAV_NEW GameObject());
        sender->SetScriptEnabledValue(true);
        sender->SetScriptNameValue(c.name);
        sender->NetworkSave(record);
        std::vector<std::uint8_t> bytes(record.GetData(), record.GetData() + record.GetSize());
        // This sender never loaded its script, so the flag is set by hand. It has to stay the last
        // byte of the network record: a field written after it would be changed here instead.
        bytes.back() = 1;   // the script-loaded byte
        Core::MemoryFile in(bytes.data(), bytes.size());
        // The copy is a clone of the receiver's own template, which names the same script.
        Core::RefPtr<GameObject> copy(TAV_NEW GameObject());
        copy->SetScriptNameValue(c.name);
        copy->NetworkLoad(in);
        EXPECT_EQ(copy->GetScriptEngine() != nullptr, c.loads);
        EXPECT_EQ(copy->IsScriptLoaded(), c.loads);
        if (c.loads) {
            EXPECT_EQ(Global(*copy, "networkLoaded"), 1.0);
        }
    }
}

// The record names Counter.lua, which exists and loads when the copy has the same name. Here the
// copy has no name or a different one, and the record must not replace it.
TEST_F(ObjectScripts, APeerCannotNameAnotherScriptThanTheCopysOwn) {
    Core::RefPtr<GameObject> sender(TAV_NEW GameObject());
    sender->SetScriptEnabledValue(true);
    sender->SetScriptNameValue("Counter.lua");
    Core::MemoryFile record;
    sender->NetworkSave(record);
    std::vector<std::uint8_t> bytes(record.GetData(), record.GetData() + record.GetSize());
    bytes.back() = 1;   // the script-loaded byte
    for (const char* own : {"", "Other.lua"}) {
        SCOPED_TRACE(own);
        // A new reader for each copy, because NetworkLoad moves through the one it is given.
        Core::MemoryFile in(bytes.data(), bytes.size());
        Core::RefPtr<GameObject> copy(TAV_NEW GameObject());
        copy->SetScriptNameValue(own);
        copy->NetworkLoad(in);
        EXPECT_EQ(copy->GetScriptEngine(), nullptr);
        EXPECT_FALSE(copy->IsScriptLoaded());
    }
}

TEST_F(ObjectScripts, AnObjectSavedWithItsScriptLoadsItAgain) {
    Core::RefPtr<GameObject> object = Scripted("Counter.lua");
    ASSERT_TRUE(object->LoadScript(false));
    Core::MemoryFile file;
    file.WriteObject(object.Get());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<GameObject> back(Core::ReadObjectAs<GameObject>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(back);
    // Nothing left over means the reader took exactly the bytes the writer produced.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(back->IsScriptLoaded());
    // The count is 1 and not 2, so Constructor did not run on top of a value carried over from the
    // saved object.
    EXPECT_EQ(Global(*back, "constructed"), 1.0);
}

// The clone has a script engine of its own, still suspended, rather than sharing the original's.
// An object without a script gives a clone without one.
TEST_F(ObjectScripts, ACloneGetsAFreshScriptThatHasNotRunYet) {
    Core::RefPtr<GameObject> object = Scripted("Counter.lua");
    ASSERT_TRUE(object->LoadScript(false));
    Core::RefPtr<GameObject> copy(static_cast<GameObject*>(object->Clone()));
    ASSERT_NE(copy->GetScriptEngine(), nullptr);
    EXPECT_NE(copy->GetScriptEngine(), object->GetScriptEngine());
    EXPECT_TRUE(copy->GetScriptEngine()->IsSuspended());
    Core::RefPtr<GameObject> plain(TAV_NEW GameObject());
    Core::RefPtr<GameObject> plainCopy(static_cast<GameObject*>(plain->Clone()));
    EXPECT_EQ(plainCopy->GetScriptEngine(), nullptr);
}

}  // namespace
}  // namespace Tavrin::testing
