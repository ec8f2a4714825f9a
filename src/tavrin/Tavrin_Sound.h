#pragma once
// The game object that plays one sound file: effects, ambient loops and level music placed in a
// level like any other object. It loads its file through the sound engine (small files whole,
// files of 256 KiB of PCM or more as streams), makes its engine instance on the first play,
// follows its own position when it is positional, and gives the instance back at the first tick
// after the sound has finished, so the next play makes a new one.
//
// The data and instance are plain pointers into the game's sound engine, which frees every one of
// them at a level switch; a sound object is therefore a level's object only.
//
// Saved sounds store the file's name alone and reload it from Resources/Sounds.
#include <cstdint>

#include "core/Core_String.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Sound {
class SoundData;
class SoundEngine;
class SoundInstance;
}  // namespace Sound

namespace Tavrin {

class Sound : public GameObject {
    friend struct SoundScript;   // its script methods
public:
    // Files whose PCM data is this large or larger stream.
    static constexpr std::uint32_t kStreamLimit = 262144;
    static constexpr float kScriptIntensity = 10.0f;

    // Positional modes.
    enum Mode : std::int32_t { kNotPositional = 0, kAtListenerDepth = 1, kAtLayerDepth = 2 };

    Sound() = default;
    Sound(const Core::String& path, std::int32_t mode, float intensity, bool looping, float introFraction,
          bool preload);
    // A script's `new`: path, mode (0), intensity (10), looping (false), intro fraction (0),
    // preload (false) from argument 1 on; with no arguments nothing is loaded.
    explicit Sound(lua_State* L);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound() override = default;

    static Core::Object* Create();
    const char* GetClassName() const override { return "Tavrin::Sound"; }
    std::size_t GetSize() const override { return sizeof(Sound); }
    // A new silent sound of the same file and settings, name and position.
    Core::Object* Clone() const override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void DestroyObject() override;
    void NetworkSyncSend(Core::File& file) override;
    void NetworkSyncReceive(Core::File& file) override;
    void Tick(float dt) override;

    void LoadFile(const Core::String& path, std::int32_t mode, float intensity, bool looping, float introFraction,
                  bool preload);
    // False without an instance or when it is playing already.
    bool PlayValue(bool restart);
    void StopValue();
    void PauseValue();
    void RewindValue();
    bool IsPlayingValue() const;
    // Below 0 is ignored.
    void SetVolumeValue(float volume);
    float GetVolumeValue() const;
    // 0 or less is ignored.
    void SetPitchValue(float pitch);
    float GetPitchValue() const;
    void SetLoopingValue(bool looping);
    bool GetLoopingValue() const { return looping_ != 0; }
    // Handed to the instance at the next tick.
    void SetIntensityValue(float intensity) { intensity_ = intensity; }
    float GetIntensityValue() const { return intensity_; }
    const Core::String& GetFileNameValue() const { return path_; }
    std::int32_t GetModeValue() const { return mode_; }
    float GetIntroFractionValue() const { return introFraction_; }
    bool GetPreloadValue() const { return preload_ != 0; }
    ::Sound::SoundData* GetSoundData() const { return data_; }
    ::Sound::SoundInstance* GetInstance() const { return instance_; }

private:
    static ::Sound::SoundEngine* Engine();

    ::Sound::SoundData* data_ = nullptr;          // owned by the sound engine
    ::Sound::SoundInstance* instance_ = nullptr;  // owned by the sound engine
    Core::String path_;
    std::uint8_t looping_ = 0;
    float introFraction_ = 0.0f;
    std::int32_t mode_ = kNotPositional;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float intensity_ = kScriptIntensity;
    std::uint8_t preload_ = 0;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

// A sound made by a script's `new` belongs to its value, as a sprite does: a layer it is added to
// holds it too, and one never placed is freed with its value.
template <>
const char* const LuaBinding<Tavrin::Sound>::className;
template <>
const MethodRecord<Tavrin::Sound> LuaBinding<Tavrin::Sound>::methods[];
template <>
const LuaTableBase LuaBinding<Tavrin::Sound>::tableBase;
extern template class LuaBinding<Tavrin::Sound>;
