#pragma once
// A level's music player. It plays the songs of its current playlist one after another through the
// sound engine, never more than two at once: the current track and the previous one fading out.
// An entry can repeat a number of times before the next starts (the same voice again, no
// cross-fade); at the end of the list the jukebox falls quiet, or starts over with repeat on; with
// shuffle it picks, with the engine's own random numbers, a song not yet played in this pass;
// songs cross-fade over the fade time, the next track starting that long before the current ends.
//
// Every jukebox has the playlist "Default" with its songs in the order given. The songs and the
// voices belong to the sound engine, which frees them at the level switch; the jukebox only points
// at them. Fades never divide by a zero length: a voice that has no time left to fade in is given
// back at once.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"

struct lua_State;

namespace Sound {
class SoundData;
class SoundEngine;
class SoundInstance;
}  // namespace Sound

namespace Tavrin {

class JukeBox;

class Playlist : public Core::Object {
public:
    struct Entry {
        Core::String songName;              // the path as the song was loaded
        ::Sound::SoundData* song = nullptr;  // one of the owner's songs
        std::int32_t repeats = 0;            // further plays after the first
        std::uint8_t played = 0;             // finished during the current pass
    };

    Playlist() = default;
    Playlist(const Core::String& name, JukeBox* owner) : name_(name), owner_(owner) {}

    static Core::Object* Create();
    const char* GetClassName() const override { return "Tavrin::Playlist"; }
    std::size_t GetSize() const override { return sizeof(Playlist); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void AddEntry(const Core::String& songName, ::Sound::SoundData* song, std::int32_t repeats);
    std::vector<Entry>& GetEntries() { return entries_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }
    const Core::String& GetNameValue() const { return name_; }
    JukeBox* GetOwner() const { return owner_; }
    void ClearOwner() { owner_ = nullptr; }
    bool AllPlayed() const;
    void ClearPlayed();

private:
    std::vector<Entry> entries_;
    Core::String name_;
    JukeBox* owner_ = nullptr;   // the jukebox that lists this playlist; not counted
};

class JukeBox : public Core::Object {
    friend struct JukeBoxScript;   // its script methods
public:
    // Songs of this many PCM bytes or more stream.
    static constexpr std::uint32_t kStreamLimit = 262144;

    JukeBox();
    explicit JukeBox(const std::vector<Core::String>& paths);
    // A script's `new`: every argument is a file path.
    explicit JukeBox(lua_State* L);
    JukeBox(const JukeBox&) = delete;
    JukeBox& operator=(const JukeBox&) = delete;
    ~JukeBox() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "Tavrin::JukeBox"; }
    std::size_t GetSize() const override { return sizeof(JukeBox); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Loads the songs (unloadable files are left out) and makes a fresh "Default" playlist.
    void Initialize(const std::vector<Core::String>& paths);
    // The per-frame step, called by the level after its layers.
    void Update(float dt);
    // Starts a track of the current playlist; out of range means the first (or, with shuffle, a
    // random unplayed one).
    bool PlayTrack(std::int32_t index);
    // Fades the current track out and stops.
    void StopMusicValue();
    bool SetCurrentPlaylistValue(const Core::String& name);
    Playlist* FindPlaylist(const Core::String& name) const;
    Playlist* CreatePlaylist(const Core::String& name);
    void PauseMusicValue();
    void RewindMusicValue();
    bool IsPlayingValue() const;
    // Only while a track plays: the volume, reached over `fadeTime` seconds (at once for 0).
    void SetMusicVolumeValue(float volume, float fadeTime);
    float GetMusicVolumeValue() const;
    void SetRepeatValue(bool repeat) { repeat_ = repeat ? 1 : 0; }
    bool GetRepeatValue() const { return repeat_ != 0; }
    void SetShuffleValue(bool shuffle) { shuffle_ = shuffle ? 1 : 0; }
    bool GetShuffleValue() const { return shuffle_ != 0; }
    // Negative values become 0.
    void SetFadeTimeValue(float seconds) { fadeTime_ = seconds > 0.0f ? seconds : 0.0f; }
    float GetFadeTimeValue() const { return fadeTime_; }
    std::int32_t GetCurrentTrackValue() const { return currentTrack_; }
    void NextTrackValue();
    void PreviousTrackValue();

    const std::vector<::Sound::SoundData*>& GetSongs() const { return songs_; }
    std::size_t GetPlaylistCount() const { return playlists_.size(); }
    Playlist* GetCurrentPlaylist() const { return currentPlaylist_; }
    ::Sound::SoundInstance* GetCurrentInstance() const { return current_; }
    ::Sound::SoundInstance* GetFadingInstance() const { return fading_; }
    bool IsPlayingPlaylist() const { return playing_ != 0; }
    float GetElapsed() const { return elapsed_; }
    std::int32_t GetRepeatsDone() const { return repeatsDone_; }
    float GetFadeInRate() const { return fadeInRate_; }
    float GetFadeOutRate() const { return fadeOutRate_; }

private:
    static ::Sound::SoundEngine* Engine();
    void GiveBack(::Sound::SoundInstance*& instance);
    // The current voice starts fading out over `remaining` seconds; with no time left, or no
    // gain to lose, it is given back at once.
    void FadeOutCurrent(float remaining);
    void SetVolumeFade(float volume, float fadeTime, float fromGain);
    bool HasRepeatsLeft() const;
    void ChooseNextTrack();
    std::int32_t RandomUnplayed() const;

    std::vector<::Sound::SoundData*> songs_;
    std::vector<Core::RefPtr<Playlist>> playlists_;
    Playlist* currentPlaylist_ = nullptr;   // held by playlists_
    std::int32_t currentTrack_ = -1;
    std::int32_t repeatsDone_ = 0;
    ::Sound::SoundInstance* current_ = nullptr;
    ::Sound::SoundInstance* fading_ = nullptr;
    std::uint8_t playing_ = 0;
    std::uint8_t repeat_ = 0;
    std::uint8_t shuffle_ = 0;
    float volume_ = 1.0f;
    float fadeTime_ = 0.0f;
    float fadeInRate_ = 0.0f;
    float fadeOutRate_ = 0.0f;
    float elapsed_ = 0.0f;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

template <>
const char* const LuaBinding<Tavrin::JukeBox>::className;
template <>
const MethodRecord<Tavrin::JukeBox> LuaBinding<Tavrin::JukeBox>::methods[];
extern template class LuaBinding<Tavrin::JukeBox>;
