// Sound objects and the jukebox on OpenAL's null device, which plays sources in real time: waits
// for a sound to end poll with a generous limit and never assert on a duration.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "math/Math_Random.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "sound/Sound_Engine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Sound.h"

namespace Tavrin::testing {
namespace {

// Exercises Sound objects and the jukebox with the real audio files of the source tree, from C++
// and from Lua: sharing of data, playback, placement, saving and loading, cloning, ownership and
// cross-fades. Two clocks run side by side. The device plays in real time, while objects and
// jukeboxes advance only by the seconds a test hands to a tick, an update or a frame, so ends are
// polled for and fades are computed from the updates. The save tests first copy files into
// Resources beside the executable, since that is where a load looks for them.
Core::String Shipped(const char* relative) { return Core::String((std::string(TAVRIN_TEST_SOURCE_DIR) + "/" + relative).c_str()); }

const Core::String kFootstep = Shipped("Resources/Sounds/footstep.ogg");   // 0.16 s
const Core::String kButton = Shipped("Resources/Sounds/button.ogg");       // 0.6 s
const Core::String kGirlFall = Shipped("Resources/Sounds/girl_fall.ogg");  // 3.8 s, streamed
const Core::String kDie = Shipped("Resources/Sounds/die_sfx.ogg");         // 3.6 s
const Core::String kMusic = Shipped("Resources/Sounds/level_bgm.ogg");     // 68 s, streamed

// Polls `done` every few milliseconds for up to ten seconds.
template <class Done>
bool WaitFor(Done done) {
    // 2000 rounds of 5 ms make at least ten seconds of sleep, plus the time `done` itself takes.
    // The call after the loop catches a condition that came true during the last sleep. `done` may
    // therefore run 2001 times, which matters when it has side effects, as in the jukebox's Drive.
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The leading :: is needed because inside Tavrin the plain name Sound finds the class
// Tavrin::Sound before the global namespace Sound that holds the engine. Engine() dereferences the
// game's pointer, so it may be called only while the game has an engine.
class Sounds : public GameFixture {
protected:
    ::Sound::SoundEngine& Engine() const { return *GetGame().GetSoundEngineValue(); }
};

TEST_F(Sounds, SmallFilesShareTheirDataAndLargeOnesStreamEachTheirOwn) {
    Core::RefPtr<Sound> a(TAV_NEW Sound(kFootstep, 0, 10.0f, false, 0.0f, false));
    Core::RefPtr<Sound> b(TAV_NEW Sound(kFootstep, 0, 10.0f, false, 0.0f, false));
    ASSERT_NE(a->GetSoundData(), nullptr);
    // Sharing is checked by address: two objects made from the short footstep file hold the same
    // data, while two made from the 68 s music must differ, because a stream has a reading
    // position of its own.
    EXPECT_EQ(a->GetSoundData(), b->GetSoundData());
    EXPECT_EQ(a->GetFileNameValue(), a->GetSoundData()->GetFileName());
    Core::RefPtr<Sound> c(TAV_NEW Sound(kMusic, 0, 10.0f, false, 0.0f, false));
    Core::RefPtr<Sound> d(TAV_NEW Sound(kMusic, 0, 10.0f, false, 0.0f, false));
    ASSERT_NE(c->GetSoundData(), nullptr);
    EXPECT_NE(c->GetSoundData(), d->GetSoundData());

    // A file that cannot be opened still gives a usable object: no data, an empty name and a
    // refused play. Its volume is kept on the object itself, so the setter and getter work with no
    // instance behind them.
    Core::RefPtr<Sound> missing(TAV_NEW Sound(Shipped("Resources/Sounds/none.ogg"), 0, 10.0f, false, 0.0f, false));
    EXPECT_EQ(missing->GetSoundData(), nullptr);
    EXPECT_TRUE(missing->GetFileNameValue().empty());
    EXPECT_FALSE(missing->PlayValue(false));
    missing->SetVolumeValue(0.5f);
    EXPECT_EQ(missing->GetVolumeValue(), 0.5f);
}

TEST_F(Sounds, ASecondPlayReturnsFalseAndAFinishedEffectIsGivenBackAtTheNextTick) {
    Core::RefPtr<Sound> effect(TAV_NEW Sound(kFootstep, 0, 10.0f, false, 0.0f, false));
    effect->SetVolumeValue(0.25f);
    EXPECT_TRUE(effect->PlayValue(false));
    EXPECT_FALSE(effect->PlayValue(false));
    EXPECT_TRUE(effect->IsPlayingValue());
    ASSERT_NE(effect->GetInstance(), nullptr);
    // The volume was set before there was an instance, so this shows that playing hands the stored
    // 0.25 on to the new one.
    EXPECT_EQ(effect->GetInstance()->GetGain(), 0.25f);
    effect->SetVolumeValue(-1.0f);   // ignored
    EXPECT_EQ(effect->GetVolumeValue(), 0.25f);

    ASSERT_TRUE(WaitFor([&] { return !effect->IsPlayingValue(); }));
    // The object and the engine are asked separately, and both must report the end before the
    // count is taken. The instance is still attached then: finishing alone does not detach it, the
    // object's next Tick does.
    ASSERT_TRUE(WaitFor([&] { return !Engine().IsActive(effect->GetInstance()); }));
    EXPECT_NE(effect->GetInstance(), nullptr);
    // Counted after the end and just before the tick, so that the drop by exactly one can only be
    // this effect's instance being given back.
    const std::size_t instances = Engine().GetInstanceCount();
    effect->Tick(0.016f);
    EXPECT_EQ(effect->GetInstance(), nullptr);
    EXPECT_EQ(Engine().GetInstanceCount(), instances - 1);
    EXPECT_EQ(effect->GetVolumeValue(), 0.25f);
    // Played again, with a new instance.
    EXPECT_TRUE(effect->PlayValue(false));
    EXPECT_NE(effect->GetInstance(), nullptr);
}

TEST_F(Sounds, ModesPlaceTheSourceAtTheListenersDepthOrTheirOwnLayers) {
    Core::RefPtr<Layer> front(TAV_NEW Layer(5.0f));
    Core::RefPtr<Layer> back(TAV_NEW Layer(-20.0f));
    runner_->GetLevel()->AddLayerValue(front);
    runner_->GetLevel()->AddLayerValue(back);
    // The listener sits in the layer at depth 5 and the sounds go into the one at -20, so the
    // depth a source ends up with tells which of the two layers its mode reads.
    Core::RefPtr<Camera> camera(TAV_NEW Camera());
    camera->MakeActiveListenerValue();
    front->AddGameObjectValue(camera.Get());

    Core::RefPtr<Sound> sounds[3];
    for (int mode = 0; mode < 3; ++mode) {
        // Built with an intensity of 10 and then set to 25, so the reference distance can show
        // whether the change has arrived. The music loops, so no source can end before its
        // position is read.
        sounds[mode] = TAV_NEW Sound(kMusic, mode, 10.0f, true, 0.0f, false);
        sounds[mode]->SetPositionXYValue(30.0f, 40.0f);
        sounds[mode]->SetIntensityValue(25.0f);
        back->AddGameObjectValue(sounds[mode].Get());
        ASSERT_TRUE(sounds[mode]->PlayValue(false));
        EXPECT_EQ(sounds[mode]->GetInstance()->IsListenerRelative(), mode == 0);
        // The intensity reaches the instance at the next tick, not at once.
        EXPECT_NE(sounds[mode]->GetInstance()->GetReferenceDistance(), 25.0f);
    }
    // One frame ticks the level's objects, which brings position and intensity to the instances.
    // Mode 0 stays at x 0 and z 0 relative to the listener, mode 1 takes the sound's 30, 40 with
    // the camera's depth 5, and mode 2 takes the same place with its own layer's -20.
    runner_->RunFrame();
    const Math::Vector3 none = sounds[0]->GetInstance()->GetPosition();
    const Math::Vector3 listenerDepth = sounds[1]->GetInstance()->GetPosition();
    const Math::Vector3 ownDepth = sounds[2]->GetInstance()->GetPosition();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(listenerDepth.x, 30.0f);
    EXPECT_EQ(listenerDepth.y, 40.0f);
    EXPECT_EQ(listenerDepth.z, 5.0f);
    EXPECT_EQ(ownDepth.x, 30.0f);
    EXPECT_EQ(ownDepth.z, -20.0f);
    EXPECT_EQ(sounds[2]->GetInstance()->GetReferenceDistance(), 25.0f);

    // A listener camera in no layer gives depth 0 (and no active camera likewise).
    Core::RefPtr<Camera> loose(TAV_NEW Camera());
    // The new camera takes the listener's role from the first one, so the depth of the mode 1
    // source goes from 5 to 0 on the next frame although the sound has not moved.
    loose->MakeActiveListenerValue();
    runner_->RunFrame();
    EXPECT_EQ(sounds[1]->GetInstance()->GetPosition().z, 0.0f);
    for (auto& sound : sounds) sound->StopValue();
}

TEST_F(Sounds, ASoundThatWasPlayingStartsAgainWhenItsSaveLoadsFromTheSoundsFolder) {
    // Saved sounds come back from Resources/Sounds beside the executable.
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
    // The parent must be made before its subfolder. The results are not looked at, because mkdir
    // also fails when an earlier run has left the folder there.
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/Sounds").c_str(), 0755);
    {
        // The braces around the copy close the output stream at their end, so the whole file is on
        // disk before the load below opens it.
        std::ifstream from(kDie.c_str(), std::ios::binary);
        std::ofstream to(folder + "/Sounds/die_sfx.ogg", std::ios::binary);
        to << from.rdbuf();
    }
    Core::RefPtr<Sound> sound(TAV_NEW Sound(kDie, 2, 12.0f, false, 0.0f, false));
    sound->SetVolumeValue(0.5f);
    sound->SetPitchValue(1.5f);
    ASSERT_TRUE(sound->PlayValue(false));
    Core::MemoryFile file;
    // Written while the sound plays, since the record carries that state and the loaded object is
    // expected to be playing. Stopping first would save a silent sound.
    file.WriteObject(sound.Get());
    sound->StopValue();

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<Sound> back(Core::ReadObjectAs<Sound>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(back);
    // Nothing left over means the load consumed exactly what the save wrote. A field added to only
    // one of the two would show here or in the failure flag.
    EXPECT_EQ(in.Remaining(), 0u);
    // The sound was made from the source tree, yet it comes back from the copy beside the
    // executable: the record holds the file's name and not the folder it was first read from.
    EXPECT_EQ(back->GetFileNameValue(), Core::String((folder + "/Sounds/die_sfx.ogg").c_str()));
    EXPECT_EQ(back->GetModeValue(), 2);
    EXPECT_EQ(back->GetIntensityValue(), 12.0f);
    EXPECT_TRUE(back->IsPlayingValue());
    EXPECT_EQ(back->GetVolumeValue(), 0.5f);
    EXPECT_EQ(back->GetPitchValue(), 1.5f);
    back->StopValue();

    // Every shorter record fails without a crash.
    for (std::size_t length = 0; length < file.GetSize(); ++length) {
        // Cuts the record at each length from 0 to one byte short of the whole. The read may give
        // null or an object, and an object may already have started to play, so it is stopped
        // before it is dropped. The cast holds because the record was written from a Sound.
        Core::MemoryFile cut(file.GetData(), length);
        Core::RefPtr<Core::Object> partial(cut.ReadObject());
        if (partial) static_cast<Sound*>(partial.Get())->StopValue();
    }
}

// A sound that lies elsewhere in Resources (the game's music lies in MyJukeBoxes) keeps its path
// below Resources in a save, so that a load finds it again and a second save is the first; one in
// Resources/Sounds keeps its file name alone.
TEST_F(Sounds, ASoundElsewhereInResourcesSavesItsPathBelowResources) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/Sounds").c_str(), 0755);
    mkdir((folder + "/MyJukeBoxes").c_str(), 0755);
    mkdir((folder + "/MyJukeBoxes/JukeBox9").c_str(), 0755);
    for (const std::string& to : {folder + "/MyJukeBoxes/JukeBox9/tune.ogg", folder + "/Sounds/button.ogg"}) {
        std::ifstream from(kButton.c_str(), std::ios::binary);
        // The unnamed output stream is destroyed at the end of this statement, which closes the
        // copy before a Sound opens it.
        std::ofstream(to, std::ios::binary) << from.rdbuf();
    }
    // The paths given to the constructor and the names in the record use backslashes, while the
    // loaded name uses forward slashes as the files on disk do. Opening has to accept the first
    // form and saving has to bring back the second.
    struct Case {
        std::string path;   // as the game's classes name it
        std::string saved;   // the name the record holds
        std::string loaded;   // where the load finds it
    };
    const std::string executable = PAL::GetExecutableDirectory();
    const Case cases[] = {
        {executable + "\\Resources\\MyJukeBoxes\\JukeBox9\\tune.ogg", "MyJukeBoxes\\JukeBox9\\tune.ogg",
         folder + "/MyJukeBoxes/JukeBox9/tune.ogg"},
        {executable + "\\Resources\\Sounds\\button.ogg", "button.ogg", folder + "/Sounds/button.ogg"},
    };
    for (const Case& c : cases) {
        Core::RefPtr<Sound> sound(TAV_NEW Sound(Core::String(c.path.c_str()), 0, 10.0f, true, 0.0f, false));
        ASSERT_NE(sound->GetSoundData(), nullptr) << c.path;
        Core::MemoryFile file;
        sound->Save(file);
        const std::string bytes(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
        std::string record(4, '\0');
        // Builds the name's length as four bytes, lowest first: the 10 characters of button.ogg
        // give 10, 0, 0, 0. Searching for length and name together proves that the record holds
        // exactly this name, as the characters alone would also match the tail of a longer path.
        for (int i = 0; i < 4; ++i) record[static_cast<std::size_t>(i)] = static_cast<char>(c.saved.size() >> (8 * i));
        EXPECT_NE(bytes.find(record + c.saved), std::string::npos) << c.saved;
        // The executable's directory must not appear anywhere in the record, so that a save does
        // not depend on where the program is installed.
        EXPECT_EQ(bytes.find(executable), std::string::npos) << c.path;

        Core::MemoryFile in(file.GetData(), file.GetSize());
        // Save and Load are called directly here, without the object framing of WriteObject and
        // ReadObject, so the reading side must start from an existing, empty Sound.
        Sound back;
        back.Load(in);
        ASSERT_FALSE(in.Fail());
        ASSERT_NE(back.GetSoundData(), nullptr) << c.saved;
        EXPECT_EQ(back.GetFileNameValue(), Core::String(c.loaded.c_str()));
        Core::MemoryFile again;
        // The loaded sound now has its full path with forward slashes. Equal bytes mean that
        // saving shortens it and turns the slashes back, so repeated saving and loading does not
        // change the name.
        back.Save(again);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetData()), again.GetSize()), bytes) << c.saved;
    }
}

TEST_F(Sounds, ASavedNameThatLeavesTheSoundsFolderLoadsNothing) {
    // The names cover steps to a parent folder at the start, in the middle and after an otherwise
    // accepted folder, paths from the root with either slash, an unlisted subfolder and an empty
    // name.
    for (const char* name : {"../secret.ogg", "a/b.ogg", "", "Sounds/../../secret.ogg", "/etc/secret.ogg",
                             "\\etc\\secret.ogg", "MyJukeBoxes\\..\\..\\secret.ogg"}) {
        Core::MemoryFile file;
        // The record is put together by hand so that it can hold a name no save would write. The
        // qualified call writes only the GameObject part, and the Sound fields follow in their
        // saved order and widths. A change to Sound's record must be repeated here, or the load
        // would misread the fields instead of judging the name.
        Sound().GameObject::Save(file);
        Core::WriteString(file, Core::String(name));
        file.WriteI32(0);
        file.WriteF32(0.0f);
        file.WriteU8(0);
        file.WriteF32(1.0f);
        file.WriteF32(1.0f);
        file.WriteF32(10.0f);
        file.WriteU8(0);
        file.WriteU8(1);
        Core::MemoryFile in(file.GetData(), file.GetSize());
        Sound loaded;
        loaded.Load(in);
        EXPECT_EQ(loaded.GetSoundData(), nullptr) << name;
        EXPECT_FALSE(loaded.IsPlayingValue()) << name;
    }
}

TEST_F(Sounds, AClonedSoundIsSilentWithTheSameSettings) {
    Core::RefPtr<Sound> sound(TAV_NEW Sound(kButton, 1, 7.0f, true, 0.0f, false));
    sound->SetNameValue("bell");
    sound->SetPositionXYValue(4.0f, 5.0f);
    sound->SetVolumeValue(0.3f);
    ASSERT_TRUE(sound->PlayValue(false));
    // Cloned while the original plays, so the missing instance shows that playback is not copied.
    // The loaded data is the same object in both, and the settings are equal.
    Core::RefPtr<Sound> copy(static_cast<Sound*>(sound->Clone()));
    EXPECT_EQ(copy->GetInstance(), nullptr);
    EXPECT_EQ(copy->GetSoundData(), sound->GetSoundData());
    EXPECT_EQ(copy->GetNameValue(), "bell");
    EXPECT_EQ(copy->GetPositionValue().y, 5.0f);
    EXPECT_EQ(copy->GetVolumeValue(), 0.3f);
    EXPECT_TRUE(copy->GetLoopingValue());
    EXPECT_EQ(copy->GetModeValue(), 1);
    sound->StopValue();
}

TEST_F(Sounds, ScriptsMakeAndDriveSoundObjects) {
    lua_State* L = GetMainLuaState();
    LuaBinding<Sound>::Register(L);
    // The path goes in as a global instead of being pasted into the script's text, where its
    // characters would need escaping.
    lua_pushstring(L, kButton.c_str());
    lua_setglobal(L, "path");
    // `select("#", ...)` counts the values Play returns, which tells no result at all from a nil.
    // The volume of -1 and the pitch of 0 are refused, so both getters still give 1, while the
    // intensity and the looping flag take their new values.
    ASSERT_EQ(luaL_dostring(L, R"(
        s = Sound:new(path, 1, 5, true)
        name = s:GetFileName()
        results = select("#", s:Play())
        playing = s:IsPlaying()
        s:SetVolume(-1) volume = s:GetVolume()
        s:SetPitch(0) pitch = s:GetPitch()
        s:SetIntensity(3) intensity = s:GetIntensity()
        s:SetLooping(false) looping = s:GetLooping()
        s:Stop()
        empty = Sound:new()
        emptyName = empty:GetFileName()
    )"),
              0)
        << lua_tostring(L, -1);
    // Booleans are tested first because lua_tostring gives null for them, as it does for nil. The
    // text is copied into the std::string before the pop, since Lua may free its own string once
    // the value has left the stack.
    auto text = [L](const char* name) {
        lua_getglobal(L, name);
        std::string value = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                            : lua_tostring(L, -1) ? lua_tostring(L, -1)
                                                  : "<nil>";
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(text("name"), std::string(kButton.c_str()));
    EXPECT_EQ(text("results"), "0");
    EXPECT_EQ(text("playing"), "true");
    EXPECT_EQ(text("volume"), "1");
    EXPECT_EQ(text("pitch"), "1");
    EXPECT_EQ(text("intensity"), "3");
    EXPECT_EQ(text("looping"), "false");
    EXPECT_EQ(text("emptyName"), "");
    // A wrong argument type is the script's argument error, and makes nothing.
    EXPECT_NE(luaL_dostring(L, "Sound:new(path, 'far')"), 0);
    // A failed luaL_dostring leaves its message on the stack, so it is popped to keep the stack
    // level for the calls that follow.
    lua_pop(L, 1);
    // Sounds from `new` are held by their values and by the layer they are handed to.
    for (const char* name : {"s", "empty"}) {
        lua_getglobal(L, name);
        Sound* sound = LuaBinding<Sound>::To(L, -1);
        lua_pop(L, 1);
        ASSERT_NE(sound, nullptr);
        // The layer must take the sound before the global is set to nil. Until then the script's
        // value is what keeps the raw pointer valid.
        layer_->AddGameObjectValue(sound);
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}

// A sound a script makes and never places belongs to its value, as a sprite does: collecting the
// value frees it (LeakSanitizer would name it otherwise), playing or not. One that was placed
// lives on in its layer.
TEST_F(Sounds, AScriptSoundNeverPlacedIsFreedWithItsValue) {
    lua_State* L = GetMainLuaState();
    LuaBinding<Sound>::Register(L);
    lua_pushstring(L, kButton.c_str());
    lua_setglobal(L, "path");
    ASSERT_EQ(luaL_dostring(L, "loose = Sound:new(path) loose:Play() placed = Sound:new(path)"), 0) << lua_tostring(L, -1);
    std::vector<Core::WeakAnchor*> anchors;
    for (const char* name : {"loose", "placed"}) {
        lua_getglobal(L, name);
        Sound* sound = LuaBinding<Sound>::To(L, -1);
        lua_pop(L, 1);
        ASSERT_NE(sound, nullptr);
        anchors.push_back(sound->GetWeakAnchor());
        // The test takes its own reference to the anchor, so that it can still be asked whether
        // its sound lives after the sound has been freed. The references are given back at the
        // end.
        anchors.back()->AddRef();
        if (std::string(name) == "placed") layer_->AddGameObjectValue(sound);
    }
    ASSERT_EQ(luaL_dostring(L, "loose = nil placed = nil"), 0);
    // Setting the globals to nil only makes the values collectable; the full collection here runs
    // their finalisers. The playing, unplaced sound dies with its value, and the placed one is
    // kept by the layer.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_FALSE(anchors[0]->IsAlive());
    EXPECT_TRUE(anchors[1]->IsAlive());
    for (Core::WeakAnchor* anchor : anchors) anchor->Release();
}

// --- the jukebox ---

class JukeBoxes : public Sounds {
protected:
    // Runs updates of `dt` seconds, a few milliseconds of real time apart, until `done`.
    template <class Done>
    bool Drive(JukeBox& jukebox, float dt, Done done) {
        // Each poll updates first and then checks, so `done` sees the state just after an update.
        // With a `dt` of 0.001 even all 2001 polls advance the jukebox by only about two seconds,
        // while at least ten pass in real time.
        return WaitFor([&] {
            jukebox.Update(dt);
            return done();
        });
    }
};

TEST_F(JukeBoxes, UnloadableSongsAreLeftOutOfTheSongsAndOfTheDefaultPlaylist) {
    // The bad path stands in the middle on purpose: the entries close up around it, so the
    // footstep is track 1 and not 2.
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({kButton, Shipped("Resources/Sounds/none.ogg"), kFootstep}));
    EXPECT_EQ(jukebox->GetSongs().size(), 2u);
    ASSERT_NE(jukebox->GetCurrentPlaylist(), nullptr);
    EXPECT_EQ(jukebox->GetCurrentPlaylist()->GetNameValue(), "Default");
    const auto& entries = jukebox->GetCurrentPlaylist()->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].songName, kButton);
    EXPECT_EQ(entries[1].songName, kFootstep);
    // Track -1 asks the jukebox to choose, which without shuffle is the first entry. The failed
    // change of playlist that follows must not disturb the playing track.
    EXPECT_TRUE(jukebox->PlayTrack(-1));
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 0);
    EXPECT_FALSE(jukebox->SetCurrentPlaylistValue("Nothing"));
    EXPECT_TRUE(jukebox->IsPlayingValue());
    jukebox->NextTrackValue();
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 1);
    jukebox->NextTrackValue();   // the last entry: nothing
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 1);
    jukebox->PreviousTrackValue();
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 0);
    jukebox->PreviousTrackValue();
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 0);
    jukebox->StopMusicValue();
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), -1);
}

TEST_F(JukeBoxes, AnEntryWithTwoRepeatsPlaysThreeTimesThenTheNextSongStarts) {
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({kFootstep, kButton}));
    // `repeats` counts the plays after the first, so 2 means three plays, and the counter of
    // repeats done runs through 0, 1 and 2.
    jukebox->GetCurrentPlaylist()->GetEntries()[0].repeats = 2;
    ASSERT_TRUE(jukebox->PlayTrack(0));
    std::vector<std::int32_t> repeats{jukebox->GetRepeatsDone()};
    ASSERT_TRUE(Drive(*jukebox, 0.001f, [&] {
        // Records a value only when it changes, and only while track 0 is current, so that the
        // counter of the next song does not get into the list.
        if (jukebox->GetCurrentTrackValue() == 0 && jukebox->GetRepeatsDone() != repeats.back()) {
            repeats.push_back(jukebox->GetRepeatsDone());
        }
        return jukebox->GetCurrentTrackValue() == 1;
    }));
    EXPECT_EQ(repeats, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(jukebox->GetFadingInstance(), nullptr);   // no cross-fade between repeats
    // The last song ends and, without repeat, the jukebox falls quiet.
    ASSERT_TRUE(Drive(*jukebox, 0.001f, [&] { return jukebox->GetCurrentInstance() == nullptr; }));
    EXPECT_FALSE(jukebox->IsPlayingValue());
    // Running out of songs leaves the last track's index in place, unlike StopMusicValue, which
    // sets it to -1.
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 1);
}

TEST_F(JukeBoxes, OneSongWithShuffleAndRepeatStartsAgainAfterEachEnd) {
    // A fixed seed makes the shuffle's choices the same on every run.
    Math::SeedRandom(7);
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({kFootstep}));
    jukebox->SetShuffleValue(true);
    jukebox->SetRepeatValue(true);
    ASSERT_TRUE(jukebox->PlayTrack(-1));
    int starts = 0;
    float last = 0.0f;
    ASSERT_TRUE(Drive(*jukebox, 0.001f, [&] {
        // With a single song the track index stays 0, so a new start shows only as the elapsed
        // time falling back. Three falls mean that the song has been started four times.
        if (jukebox->GetElapsed() < last) ++starts;
        last = jukebox->GetElapsed();
        return starts >= 3;
    }));
    EXPECT_TRUE(jukebox->IsPlayingValue());
    EXPECT_EQ(jukebox->GetCurrentTrackValue(), 0);
    jukebox->StopMusicValue();
}

TEST_F(JukeBoxes, WithAThreeSecondFadeTheNextTrackStartsThreeSecondsBeforeTheEnd) {
    // girl_fall lasts 3.799 s: with updates of 0.1 s it plays long enough in real time while the
    // fades run on the updates' clock.
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({kGirlFall, kMusic}));
    jukebox->SetFadeTimeValue(3.0f);
    ASSERT_TRUE(jukebox->PlayTrack(0));
    const float duration = static_cast<float>(jukebox->GetSongs()[0]->GetDuration());
    ASSERT_GT(duration, 3.5f);
    EXPECT_EQ(jukebox->GetCurrentInstance()->GetGain(), 0.0f);
    EXPECT_FLOAT_EQ(jukebox->GetFadeInRate(), 1.0f / 3.0f);
    float played = 0.0f;
    // With 3.799 s, seven updates leave 3.099 s and the eighth leaves 2.999 s, so the switch is
    // due when `played` reaches 0.8. The bound on `played` ends the loop if no switch comes.
    while (jukebox->GetCurrentTrackValue() == 0 && played < duration) {
        jukebox->Update(0.1f);
        played += 0.1f;
    }
    ASSERT_EQ(jukebox->GetCurrentTrackValue(), 1);
    // The switch comes at the first update with at most 3 s left.
    EXPECT_GE(played, duration - 3.0f - 1e-4f);
    EXPECT_LT(played, duration - 3.0f + 0.1f);
    ::Sound::SoundInstance* fading = jukebox->GetFadingInstance();
    ASSERT_NE(fading, nullptr);
    // The old track fades from its gain to silence over the time it has left.
    const float remaining = duration - played;
    // The update that switched tracks has already taken one fade step. The rate is negative, so
    // subtracting 0.1 s of it adds that step back and gives the gain at which the fade began.
    const float startGain = fading->GetGain() - jukebox->GetFadeOutRate() * 0.1f;
    EXPECT_NEAR(jukebox->GetFadeOutRate(), -startGain / remaining, 1e-4f);
    // The new one rose by one step from 0.
    EXPECT_NEAR(jukebox->GetCurrentInstance()->GetGain(), 0.1f / 3.0f, 1e-5f);

    std::vector<float> rising, falling;
    for (int i = 0; i < 40 && jukebox->GetFadingInstance(); ++i) {
        jukebox->Update(0.1f);
        rising.push_back(jukebox->GetCurrentInstance()->GetGain());
        if (jukebox->GetFadingInstance()) falling.push_back(jukebox->GetFadingInstance()->GetGain());
    }
    EXPECT_EQ(jukebox->GetFadingInstance(), nullptr);
    // Gone at its own end: about remaining / 0.1 updates, never later.
    EXPECT_LE(falling.size(), static_cast<std::size_t>(remaining / 0.1f) + 1);
    // About 2.999 s remain, which makes 29 whole steps of 0.1 s. The two bounds accept from 27 to
    // 30 recorded gains, leaving room for rounding and for the update that removes the instance
    // and so records nothing.
    EXPECT_GE(falling.size() + 2, static_cast<std::size_t>(remaining / 0.1f));
    for (std::size_t i = 1; i < falling.size(); ++i) EXPECT_LT(falling[i], falling[i - 1]);
    // The new track reaches the volume 3 s after it started and stays there.
    for (int i = 0; i < 30; ++i) jukebox->Update(0.1f);
    // Some 60 steps of a thirtieth would add up to about 2, so a gain of 1 also shows that the
    // rise stops at the volume.
    EXPECT_FLOAT_EQ(jukebox->GetCurrentInstance()->GetGain(), 1.0f);
    jukebox->StopMusicValue();
}

TEST_F(JukeBoxes, AZeroFadeNeverDividesAndGivesTheOldTrackBackAtOnce) {
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({kButton, kFootstep}));
    ASSERT_TRUE(jukebox->PlayTrack(0));
    const std::size_t instances = Engine().GetInstanceCount();
    // Stopping right after the start: gain 0 over a fade of 0.
    jukebox->StopMusicValue();
    // Checked with no update in between: with no fade the stop itself must give the instance back,
    // and the later update must cope with having none.
    EXPECT_EQ(jukebox->GetFadingInstance(), nullptr);
    EXPECT_EQ(Engine().GetInstanceCount(), instances - 1);
    jukebox->Update(0.016f);
    EXPECT_EQ(jukebox->GetCurrentInstance(), nullptr);

    // A replaced track with a fade of 0 goes too, and the new one is at the volume at once.
    ASSERT_TRUE(jukebox->PlayTrack(0));
    // This update lifts the first track from gain 0 to the full volume, so the replacement is
    // tried from a sounding track, where the stop above began from silence.
    jukebox->Update(0.016f);
    ASSERT_TRUE(jukebox->PlayTrack(1));
    EXPECT_EQ(jukebox->GetFadingInstance(), nullptr);
    jukebox->Update(0.016f);
    EXPECT_EQ(jukebox->GetCurrentInstance()->GetGain(), 1.0f);
    jukebox->StopMusicValue();
}

TEST_F(JukeBoxes, ASavedJukeBoxReloadsItsSongsAndRestartsItsTrack) {
    // Songs are saved from their Resources folder on and reloaded beside the executable.
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/Sounds").c_str(), 0755);
    for (const char* name : {"button.ogg", "footstep.ogg"}) {
        std::ifstream from(Shipped((std::string("Resources/Sounds/") + name).c_str()).c_str(), std::ios::binary);
        std::ofstream to(folder + "/Sounds/" + name, std::ios::binary);
        to << from.rdbuf();
    }
    const Core::String button((folder + "/Sounds/button.ogg").c_str());
    const Core::String footstep((folder + "/Sounds/footstep.ogg").c_str());
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({button, footstep}));
    Playlist* second = jukebox->CreatePlaylist("Second");
    // The entry holds both the song's name and a pointer into this jukebox's songs. A loaded entry
    // must point into the loaded jukebox's own songs instead, which the comparison with the
    // reloaded song checks below.
    second->AddEntry(footstep, jukebox->GetSongs()[1], 3);
    ASSERT_TRUE(jukebox->SetCurrentPlaylistValue("Second"));
    jukebox->SetRepeatValue(true);
    jukebox->SetFadeTimeValue(0.5f);
    ASSERT_TRUE(jukebox->PlayTrack(0));
    Core::MemoryFile file;
    file.WriteObject(jukebox.Get());
    jukebox->StopMusicValue();

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<JukeBox> back(Core::ReadObjectAs<JukeBox>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(back);
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(back->GetSongs().size(), 2u);
    EXPECT_EQ(back->GetSongs()[0]->GetFileName(), button);
    EXPECT_TRUE(back->GetRepeatValue());
    EXPECT_EQ(back->GetFadeTimeValue(), 0.5f);
    // A fresh "Default", then the saved playlists, the current one among them.
    EXPECT_EQ(back->GetPlaylistCount(), 3u);
    ASSERT_NE(back->GetCurrentPlaylist(), nullptr);
    EXPECT_EQ(back->GetCurrentPlaylist()->GetNameValue(), "Second");
    ASSERT_EQ(back->GetCurrentPlaylist()->GetEntries().size(), 1u);
    EXPECT_EQ(back->GetCurrentPlaylist()->GetEntries()[0].repeats, 3);
    EXPECT_EQ(back->GetCurrentPlaylist()->GetEntries()[0].song, back->GetSongs()[1]);
    EXPECT_EQ(back->GetCurrentTrackValue(), 0);
    EXPECT_TRUE(back->IsPlayingValue());
    back->StopMusicValue();

    for (std::size_t length = 0; length < file.GetSize(); ++length) {
        Core::MemoryFile cut(file.GetData(), length);
        // A jukebox read from a cut record may already have restarted its track, so any that comes
        // back is stopped before it is released.
        Core::RefPtr<Core::Object> partial(cut.ReadObject());
        if (partial) static_cast<JukeBox*>(partial.Get())->StopMusicValue();
    }
}

TEST_F(JukeBoxes, TheLevelUpdatesItsJukeBoxAndStopsItWhenCleared) {
    Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox({kButton}));
    runner_->GetLevel()->SetJukeBoxValue(jukebox.Get());
    ASSERT_TRUE(jukebox->PlayTrack(0));
    EXPECT_EQ(jukebox->GetCurrentInstance()->GetGain(), 0.0f);
    runner_->RunFrame();
    // With no fade the level's update set the gain to the volume.
    EXPECT_EQ(jukebox->GetCurrentInstance()->GetGain(), 1.0f);
    // Clearing takes the jukebox off the level and stops its music. The test's own reference keeps
    // the object alive, so its state can still be read.
    runner_->GetLevel()->Clear();
    EXPECT_EQ(runner_->GetLevel()->GetJukeBoxValue(), nullptr);
    EXPECT_EQ(jukebox->GetCurrentInstance(), nullptr);
    EXPECT_FALSE(jukebox->IsPlayingPlaylist());
}

TEST_F(JukeBoxes, ScriptsMakeJukeBoxesFromPathsAndDriveThem) {
    lua_State* L = GetMainLuaState();
    LuaBinding<JukeBox>::Register(L);
    lua_pushstring(L, kButton.c_str());
    lua_setglobal(L, "song");
    // The second path does not exist, yet the jukebox is made with the song that loads. A negative
    // fade time becomes 0, PlayMusic starts at track 0, and stopping sets the track to -1.
    ASSERT_EQ(luaL_dostring(L, R"(
        box = JukeBox:new(song, song .. ".missing")
        box:SetFadeTime(-2)
        fade = box:GetFadeTime()
        found = box:SetCurrentPlaylist("Default")
        missing = box:SetCurrentPlaylist("Other")
        box:PlayMusic()
        track = box:GetCurrentTrack()
        box:SetMusicVolume(0.5)
        box:StopMusic()
        after = box:GetCurrentTrack()
    )"),
              0)
        << lua_tostring(L, -1);
    auto number = [L](const char* name) {
        lua_getglobal(L, name);
        // Booleans are converted separately because lua_tonumber gives 0 for true as well as for
        // false.
        const double value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(number("fade"), 0.0);
    EXPECT_EQ(number("found"), 1.0);
    EXPECT_EQ(number("missing"), 0.0);
    EXPECT_EQ(number("track"), 0.0);
    EXPECT_EQ(number("after"), -1.0);
    EXPECT_NE(luaL_dostring(L, "JukeBox:new(1, {})"), 0);   // not paths: the argument error
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, "box");
    // With the global cleared, this collects the jukebox inside the test, while the fixture and
    // its sound engine are still there.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

}  // namespace
}  // namespace Tavrin::testing
