/*
 * Plays one sound file for a level object, standing between scripts, saves and network syncs on
 * one side and the sound engine on the other. LoadFile takes the settings and asks the engine for
 * the data, PlayValue makes an engine instance from it when there is none, and Tick positions that
 * instance and gives it back once the engine calls it inactive. Volume, pitch and looping are kept
 * in fields and also passed to a live instance, so they outlast it. Save and Load, and likewise
 * the two network methods, depend on the same fields in the same order.
 */
#include "tavrin/Tavrin_Sound.h"

#include "tavrin/Tavrin_ScriptClone.h"

#include "tavrin/Tavrin_ScriptClasses.h"

#include <algorithm>
#include <string>

#include <lua.hpp>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "gui/Gui_Paths.h"
#include "math/Math_Vector3.h"
#include "script/Lua_Converters.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "sound/Sound_Engine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {

// The part of a path after its last separator, either kind.
Core::String FileNameOf(const Core::String& path) {
    // Either separator counts, whichever comes last: "a/b\c.wav" gives "c.wav", and a path with no
    // separator is returned whole.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == Core::String::npos ? path : path.SubstringFrom(cut + 1);
}

// Resources/Sounds/<name>, or empty unless the name is a plain file name.
std::string SoundsPath(const Core::String& name) {
    if (name.empty() || name.find('/') != Core::String::npos || name.find('\\') != Core::String::npos) {
        return std::string();
    }
    Game* game = Game::GetInstance();
    const std::string folder =
        Core::ToNativePath(std::string(game ? game->GetDirectoryValue().c_str() : "") + "\\Resources\\Sounds");
    const std::string joined = Core::JoinContained(folder, std::string(name.c_str()));
    // An empty join result means the name was not accepted; it is passed on as empty rather than
    // resolved, because an empty path stands for no file.
    return joined.empty() ? joined : Core::ResolvePath(joined);
}

// The name a save keeps for a sound file: its file name when the file lies directly in
// Resources/Sounds (or outside Resources), read back from Resources/Sounds; a file elsewhere inside
// Resources (the game's music lies in MyJukeBoxes) keeps its path below Resources, written with
// backslashes, for a load could not find it by its file name and would bring the level back silent.
Core::String SavedSoundName(const Core::String& path) {
    const Core::String below = GUI::ToSavedResourcePath(path);
    if (below == path) return FileNameOf(path);
    std::string relative = below.ToStd();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    const std::size_t cut = relative.rfind('\\');
    if (cut == std::string::npos || relative.compare(0, cut, "Sounds") == 0 || !Core::IsContainedName(relative)) {
        return FileNameOf(path);
    }
    return Core::String(relative.c_str());
}

// Where a saved sound name points: a plain name in Resources/Sounds, a contained path below
// Resources; empty for anything else, which then stays silent.
std::string SavedSoundPath(const Core::String& name) {
    if (IsPlainResourceName(name)) return SoundsPath(name);
    if (!Core::IsContainedName(name.ToStd())) return std::string();
    return ContainedResourceFile(ResourceFolder() + "\\" + name);
}

}  // namespace

TAV_REGISTER_CLASS(Sound, "Tavrin::Sound", &Sound::Create)

Sound::Sound(const Core::String& path, std::int32_t mode, float intensity, bool looping, float introFraction,
             bool preload) {
    LoadFile(path, mode, intensity, looping, introFraction, preload);
}

Sound::Sound(lua_State* L) : GameObject(L) {
    const int count = L ? lua_gettop(L) : 0;
    if (count == 0) return;
    const Core::String path(LuaMethodArgs::Text(L, 1));
    const std::int32_t mode = count >= 2 ? LuaNumberToInt(LuaMethodArgs::Number64(L, 2)) : kNotPositional;
    const float intensity = count >= 3 ? static_cast<float>(LuaMethodArgs::Number64(L, 3)) : kScriptIntensity;
    bool looping = false, preload = false;
    if (count >= 4) {
        // luaL_checktype raises a Lua error for a value that is not a boolean, so 0, 1 or nil
        // given here ends the call instead of being read as a flag.
        luaL_checktype(L, 4, LUA_TBOOLEAN);
        looping = lua_toboolean(L, 4) != 0;
    }
    const float introFraction = count >= 5 ? static_cast<float>(LuaMethodArgs::Number64(L, 5)) : 0.0f;
    if (count >= 6) {
        luaL_checktype(L, 6, LUA_TBOOLEAN);
        preload = lua_toboolean(L, 6) != 0;
    }
    LoadFile(path, mode, intensity, looping, introFraction, preload);
}

Core::Object* Sound::Create() { return TAV_NEW Sound(); }

// The sounds a saved game's check reads are thrown away with it: they reach no sound engine, so
// the check loads no sound data and starts no voice (the read for real, after the running level
// is torn down, plays them).
::Sound::SoundEngine* Sound::Engine() {
    Game* game = Game::GetInstance();
    return game && !Game::IsCheckingSavedGame() ? game->GetSoundEngineValue() : nullptr;
}

void Sound::LoadFile(const Core::String& path, std::int32_t mode, float intensity, bool looping, float introFraction,
                     bool preload) {
    preload_ = preload ? 1 : 0;
    ::Sound::SoundEngine* engine = Engine();
    ::Sound::SoundData* data = nullptr;
    if (engine) {
        data = engine->FindLoadedSound(path, introFraction);
        if (!data) {
            // An intro fraction or the preload flag asks for a plain load whatever the size; with
            // introFraction 0 and preload false the engine may stream instead, with 262144 bytes
            // as the limit.
            data = (introFraction != 0.0f || preload) ? engine->LoadSound(path, introFraction)
                                                      : engine->LoadSoundOrStream(path, kStreamLimit);
        }
    }
    data_ = data;
    // path_ takes the file name the engine reports, and only when data was obtained: after a
    // failed load, or with no engine, it keeps its former value.
    if (data_) path_ = data_->GetFileName();
    introFraction_ = introFraction;
    intensity_ = intensity;
    looping_ = looping ? 1 : 0;
    mode_ = mode;
    // Volume and pitch start again at 1 with every load, which is why Clone and Load set them
    // after this call and not before.
    volume_ = 1.0f;
    pitch_ = 1.0f;
    instance_ = nullptr;
}

bool Sound::PlayValue(bool restart) {
    ::Sound::SoundEngine* engine = Engine();
    if (!engine) return false;
    // The restart flag matters only for an instance that already exists, which is then stopped
    // before it is played again; with no instance a new one is made either way.
    if (!instance_) {
        instance_ = engine->CreateInstance(data_, mode_ == kNotPositional, looping_ != 0);
    } else if (restart) {
        engine->Stop(instance_);
    }
    if (!instance_) return false;
    // The kept volume and pitch are applied at each play, so values set while no instance existed
    // take effect here. A positional sound gets its place from Tick, not here.
    if (volume_ >= 0.0f) instance_->SetGain(volume_);
    if (pitch_ > 0.0f) instance_->SetPitch(pitch_);
    instance_->SetLooping(looping_ != 0);
    return engine->Play(instance_);
}

void Sound::StopValue() {
    if (::Sound::SoundEngine* engine = Engine(); engine && instance_) engine->Stop(instance_);
}

void Sound::PauseValue() {
    if (::Sound::SoundEngine* engine = Engine(); engine && instance_) engine->Pause(instance_);
}

void Sound::RewindValue() {
    if (::Sound::SoundEngine* engine = Engine(); engine && instance_) engine->Rewind(instance_);
}

bool Sound::IsPlayingValue() const {
    ::Sound::SoundEngine* engine = Engine();
    return engine && instance_ && engine->IsPlaying(instance_);
}

void Sound::SetVolumeValue(float volume) {
    // The negated test also turns away NaN, since any ordering comparison with it is false; a test
    // for volume < 0 would let it through.
    if (!(volume >= 0.0f)) return;
    volume_ = volume;
    if (instance_) instance_->SetGain(volume);
}

float Sound::GetVolumeValue() const { return instance_ ? instance_->GetGain() : volume_; }

void Sound::SetPitchValue(float pitch) {
    if (!(pitch > 0.0f)) return;
    pitch_ = pitch;
    if (instance_) instance_->SetPitch(pitch);
}

float Sound::GetPitchValue() const { return instance_ ? instance_->GetPitch() : pitch_; }

void Sound::SetLoopingValue(bool looping) {
    looping_ = looping ? 1 : 0;
    if (instance_) instance_->SetLooping(looping);
}

// Stopping is needed because the defaulted destructor does not touch the instance, which belongs
// to the engine and could play on after the object.
void Sound::DestroyObject() {
    GameObject::DestroyObject();
    StopValue();
}

// The script's "Update" runs twice per frame: once in the game object's tick, once here. A
// failing "Update" is reported once per frame all the same.
void Sound::Tick(float dt) {
    {
        const ScriptErrorBatch oneReportPerFrame;
        GameObject::Tick(dt);
        Update(dt);
    }
    // Tested after the script has run, because Update may have made the instance with Play; it
    // then gets its distance and position in this same tick.
    if (!instance_) return;
    instance_->SetReferenceDistance(intensity_);
    const Math::Vector2D& position = GetPositionValue();
    // x and y come from the object, z from the active listener or the layer's Z order, with 0
    // standing in when either is missing. Other modes leave the instance's position alone.
    if (mode_ == kAtListenerDepth) {
        const Camera* listener = Camera::GetActiveListener();
        instance_->SetPosition(Math::Vector3(position.x, position.y, listener ? listener->GetListenerDepth() : 0.0f));
    } else if (mode_ == kAtLayerDepth) {
        const Layer* layer = GetLayerValue();
        instance_->SetPosition(Math::Vector3(position.x, position.y, layer ? layer->GetZOrderValue() : 0.0f));
    }
    ::Sound::SoundEngine* engine = Engine();
    // The field values remain when the instance goes, so the next PlayValue builds a new one with
    // the same volume, pitch and looping.
    if (engine && !engine->IsActive(instance_)) {
        engine->DestroyInstance(instance_);
        instance_ = nullptr;
    }
}

Core::Object* Sound::Clone() const {
    Sound* copy = TAV_NEW Sound();
    // LoadFile lets the copy find the data the engine already holds for this path, and leaves it
    // without an instance even when the source is playing.
    copy->LoadFile(path_, mode_, intensity_, looping_ != 0, introFraction_, preload_ != 0);
    copy->SetVolumeValue(GetVolumeValue());
    copy->SetPitchValue(GetPitchValue());
    copy->SetNameValue(GetNameValue());
    copy->SetPositionValue(GetPositionValue());
    // The source's script hears of the copy, with the source as the argument.
    Sound& self = const_cast<Sound&>(*this);
    if (IsScriptEnabled() && self.ScriptCanRun()) {
        self.PushToLua(self.GetScriptThread());
        self.CallScript("OnClone", 1);
    }
    return copy;
}

void Sound::Save(Core::File& file) {
    GameObject::Save(file);
    Core::WriteString(file, SavedSoundName(path_));
    file.WriteI32(mode_);
    file.WriteF32(introFraction_);
    file.WriteU8(preload_);
    file.WriteF32(GetVolumeValue());
    file.WriteF32(GetPitchValue());
    file.WriteF32(intensity_);
    file.WriteU8(looping_);
    // The playing state is a single flag; how far the sound has got is not written, so a loaded
    // sound begins with a new instance.
    file.WriteU8(IsPlayingValue() ? 1 : 0);
}

void Sound::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.Fail()) return;
    Core::String name;
    Core::ReadString(file, name);
    std::int32_t mode = 0;
    float introFraction = 0.0f, volume = 1.0f, pitch = 1.0f, intensity = kScriptIntensity;
    std::uint8_t preload = 0, looping = 0, playing = 0;
    // The whole record is read into locals first. If it is cut short, the GameObject part is
    // already loaded, but the sound's own settings stay as they were.
    if (file.Fail() || !file.ReadI32(mode) || !file.ReadF32(introFraction) || !file.ReadU8(preload) ||
        !file.ReadF32(volume) || !file.ReadF32(pitch) || !file.ReadF32(intensity) || !file.ReadU8(looping) ||
        !file.ReadU8(playing)) {
        return;
    }
    // Only a plain name directly inside Resources/Sounds, or a contained path below Resources,
    // loads; anything else stays silent.
    const std::string path = SavedSoundPath(name);
    LoadFile(Core::String(path.c_str()), mode, intensity, looping != 0, introFraction, preload != 0);
    SetVolumeValue(volume);
    SetPitchValue(pitch);
    if (playing) PlayValue(false);
}

// File name, mode and intro fraction are not sent: the receiver's sound keeps its own, and the
// sync carries the remaining settings and the playing flag.
void Sound::NetworkSyncSend(Core::File& file) {
    GameObject::NetworkSyncSend(file);
    file.WriteF32(GetVolumeValue());
    file.WriteF32(GetPitchValue());
    file.WriteF32(intensity_);
    file.WriteU8(looping_);
    file.WriteU8(IsPlayingValue() ? 1 : 0);
}

void Sound::NetworkSyncReceive(Core::File& file) {
    GameObject::NetworkSyncReceive(file);
    if (file.Fail()) return;
    float volume = 1.0f, pitch = 1.0f, intensity = kScriptIntensity;
    std::uint8_t looping = 0, playing = 0;
    if (!file.ReadF32(volume) || !file.ReadF32(pitch) || !file.ReadF32(intensity) || !file.ReadU8(looping) ||
        !file.ReadU8(playing)) {
        return;
    }
    SetLoopingValue(looping != 0);
    intensity_ = intensity;
    SetVolumeValue(volume);
    SetPitchValue(pitch);
    if (playing) {
        // Syncs may arrive repeatedly, so a sound already playing is left to run; restarting it at
        // each one would keep throwing it back to its start.
        if (!IsPlayingValue()) PlayValue(true);
    } else {
        StopValue();
    }
}

// --- script methods ---

int SoundScript::GetFileName(Sound& self, lua_State* L) {
    lua_pushstring(L, self.path_.c_str());
    return 1;
}

int SoundScript::Play(Sound& self, lua_State* L) {
    // Any Lua value except nil and false asks for a restart; a missing argument does not.
    self.PlayValue(lua_gettop(L) >= 1 && lua_toboolean(L, 1));
    return 0;
}

int SoundScript::Stop(Sound& self, lua_State*) {
    self.StopValue();
    return 0;
}

int SoundScript::Pause(Sound& self, lua_State*) {
    self.PauseValue();
    return 0;
}

int SoundScript::Rewind(Sound& self, lua_State*) {
    self.RewindValue();
    return 0;
}

int SoundScript::IsPlaying(Sound& self, lua_State* L) {
    lua_pushboolean(L, self.IsPlayingValue());
    return 1;
}

int SoundScript::SetVolume(Sound& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetVolumeValue(static_cast<float>(LuaMethodArgs::Number64(L, 1)));
    return 0;
}

int SoundScript::GetVolume(Sound& self, lua_State* L) {
    lua_pushnumber(L, self.GetVolumeValue());
    return 1;
}

int SoundScript::SetPitch(Sound& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetPitchValue(static_cast<float>(LuaMethodArgs::Number64(L, 1)));
    return 0;
}

int SoundScript::GetPitch(Sound& self, lua_State* L) {
    lua_pushnumber(L, self.GetPitchValue());
    return 1;
}

int SoundScript::SetIntensity(Sound& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetIntensityValue(static_cast<float>(LuaMethodArgs::Number64(L, 1)));
    return 0;
}

int SoundScript::GetIntensity(Sound& self, lua_State* L) {
    lua_pushnumber(L, self.intensity_);
    return 1;
}

int SoundScript::SetLooping(Sound& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetLoopingValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int SoundScript::GetLooping(Sound& self, lua_State* L) {
    lua_pushboolean(L, self.looping_ != 0);
    return 1;
}

}  // namespace Tavrin

using SoundObject = Tavrin::Sound;

template <>
const char* const LuaBinding<SoundObject>::className = "Sound";
// GameObject's records, then its own.
template <>
const LuaTableBase LuaBinding<SoundObject>::tableBase =
    LuaInheritTable<SoundObject, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerAndCollidedDataMethods);
// SaveNetworkData and LoadNetworkData are GameObject functions wrapped to take a Sound. The record
// of two nulls marks the end and must stay last.
template <>
const MethodRecord<SoundObject> LuaBinding<SoundObject>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<SoundObject, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<SoundObject, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {"GetFileName", &Tavrin::SoundScript::GetFileName},
    {"Play", &Tavrin::SoundScript::Play},
    {"Stop", &Tavrin::SoundScript::Stop},
    {"Pause", &Tavrin::SoundScript::Pause},
    {"Rewind", &Tavrin::SoundScript::Rewind},
    {"IsPlaying", &Tavrin::SoundScript::IsPlaying},
    {"SetVolume", &Tavrin::SoundScript::SetVolume},
    {"GetVolume", &Tavrin::SoundScript::GetVolume},
    {"SetPitch", &Tavrin::SoundScript::SetPitch},
    {"GetPitch", &Tavrin::SoundScript::GetPitch},
    {"SetIntensity", &Tavrin::SoundScript::SetIntensity},
    {"GetIntensity", &Tavrin::SoundScript::GetIntensity},
    {"SetLooping", &Tavrin::SoundScript::SetLooping},
    {"GetLooping", &Tavrin::SoundScript::GetLooping},
    {"Clone", &Tavrin::CloneForScript<SoundObject>},
    {nullptr, nullptr},
};
template class LuaBinding<SoundObject>;
