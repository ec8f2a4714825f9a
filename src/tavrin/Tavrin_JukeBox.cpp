/*
 * Plays music from named playlists, one track after another with fades between them, and offers
 * this to Lua scripts. Initialize loads the songs and builds a first playlist; PlayTrack and
 * ChooseNextTrack put a new voice in current_, while the outgoing one moves to fading_. Update has
 * to be called regularly with the time passed: it moves both gains, notices the end of a track and
 * starts the next. Voices come from the sound engine and go back to it through GiveBack. Save and
 * Load use one fixed field order, with songs before playlists, because playlist entries are
 * matched to loaded songs by file name.
 */
#include "tavrin/Tavrin_JukeBox.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <lua.hpp>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "math/Math_Random.h"
#include "sound/Sound_Engine.h"
#include "tavrin/Tavrin_Game.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {

// The name under which a script can select the playlist that Initialize builds.
constexpr char kDefaultPlaylist[] = "Default";

// A song path as saved: from its last "resources" folder on (the lower-case spelling first, as
// the game always did), with backslashes; empty when the path has no such folder.
Core::String SavedSongPath(const Core::String& path) {
    std::string text(path.c_str());
    // Both searches look for a backslash, so the separators are unified first. For example
    // "C:/game/resources/music/a.ogg" is saved as "\resources\music\a.ogg", which does not depend
    // on where the game is installed.
    std::replace(text.begin(), text.end(), '/', '\\');
    std::size_t cut = text.rfind("\\resources");
    if (cut == std::string::npos) cut = text.rfind("\\Resources");
    return cut == std::string::npos ? Core::String() : Core::String(text.substr(cut).c_str());
}

// The executable's folder + a saved song path, or empty unless the path stays inside its
// Resources folder.
Core::String LoadedSongPath(const Core::String& saved) {
    // The steps below look for forward slashes. Leading ones are then removed, so that the rest is
    // a relative path that can be joined to the game's folder.
    std::string text = Core::ToNativePath(std::string(saved.c_str()));
    while (!text.empty() && text[0] == '/') text.erase(0, 1);
    const std::size_t slash = text.find('/');
    std::string first = text.substr(0, slash);
    // Lower case is used only for the comparison; the path itself keeps its spelling. The unsigned
    // char parameter matters, since std::tolower is undefined for negative values.
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
    // A bare "resources" without a slash names the folder and no song, so it is refused too. An
    // empty saved path ends here as well, because its first part is empty.
    if (first != "resources" || slash == std::string::npos) return Core::String();
    Game* game = Game::GetInstance();
    // Without a game the current folder serves as the base. An empty result from the join means
    // the path was refused, and it is passed on as an empty string.
    const std::string joined = Core::JoinContained(game ? std::string(game->GetDirectoryValue().c_str()) : ".", text);
    return Core::String(joined.empty() ? "" : Core::ResolvePath(joined).c_str());
}

}  // namespace

TAV_REGISTER_CLASS(JukeBox, "Tavrin::JukeBox", &JukeBox::Create)
TAV_REGISTER_CLASS(Playlist, "Tavrin::Playlist", &Playlist::Create)

// --- playlists ---

Core::Object* Playlist::Create() { return TAV_NEW Playlist(); }

// Repeats are extra plays after the first: 2 means the song is heard three times. Negative values
// count as 0.
void Playlist::AddEntry(const Core::String& songName, ::Sound::SoundData* song, std::int32_t repeats) {
    entries_.push_back(Entry{songName, song, repeats < 0 ? 0 : repeats, 0});
}

// Also true for an empty list, so callers that go on to pick an entry have to test for emptiness
// separately.
bool Playlist::AllPlayed() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.played != 0; });
}

void Playlist::ClearPlayed() {
    for (Entry& entry : entries_) entry.played = 0;
}

// The played marks are not written, so a loaded playlist begins a new round. The order of the
// fields must match Load.
void Playlist::Save(Core::File& file) {
    Core::WriteString(file, name_);
    file.WriteObject(owner_);
    file.WriteI32(static_cast<std::int32_t>(entries_.size()));
    for (const Entry& entry : entries_) {
        Core::WriteString(file, entry.songName);
        file.WriteI32(entry.repeats);
    }
}

void Playlist::Load(Core::File& file) {
    // Everything is read into locals and stored at the end, so a read that fails halfway leaves
    // the playlist as it was.
    Core::String name;
    Core::ReadString(file, name);
    if (file.Fail()) return;
    // The owner comes before the entries because its songs are needed to match them. JukeBox::Load
    // has its songs in place before it reads its playlists.
    JukeBox* owner = Core::ReadObjectAs<JukeBox>(file);
    std::int32_t count = 0;
    if (file.Fail() || !file.ReadI32(count)) return;
    // Each entry takes at least eight bytes.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining() / 8) {
        // With 40 bytes left a count of 5 passes and 6 is refused, so a damaged count cannot drive
        // the loop far beyond the data.
        file.SetFailed();
        return;
    }
    std::vector<Entry> entries;
    for (std::int32_t i = 0; i < count; ++i) {
        Core::String songName;
        std::int32_t repeats = 0;
        Core::ReadString(file, songName);
        if (file.Fail() || !file.ReadI32(repeats)) return;
        // Without an owner the entry is dropped, but only after its fields were read, so the file
        // position stays right for what follows.
        if (!owner) continue;
        for (::Sound::SoundData* song : owner->GetSongs()) {
            // The first song with the same file name is taken. An entry without a match is left
            // out, so the loaded list can be shorter than the saved count.
            if (song && song->GetFileName() == songName) {
                entries.push_back(Entry{songName, song, repeats < 0 ? 0 : repeats, 0});
                break;
            }
        }
    }
    name_ = name;
    owner_ = owner;
    entries_ = std::move(entries);
}

// --- the jukebox ---

JukeBox::JukeBox() { Initialize({}); }

JukeBox::JukeBox(const std::vector<Core::String>& paths) { Initialize(paths); }

// Treats each value on the stack as a song path. A null state gives a jukebox without songs.
JukeBox::JukeBox(lua_State* L) {
    std::vector<Core::String> paths;
    const int count = L ? lua_gettop(L) : 0;
    for (int i = 1; i <= count; ++i) {
        // luaL_checktype converts nothing: a number raises a Lua error here instead of being taken
        // as text. After it lua_tostring cannot return null.
        luaL_checktype(L, i, LUA_TSTRING);
        paths.emplace_back(lua_tostring(L, i));
    }
    Initialize(paths);
}

// Playlists are reference counted and may outlive the jukebox, so their pointer back to it is
// cleared. A playlist that names another owner is left alone.
JukeBox::~JukeBox() {
    for (const Core::RefPtr<Playlist>& playlist : playlists_) {
        if (playlist && playlist->GetOwner() == this) playlist->ClearOwner();
    }
}

Core::Object* JukeBox::Create() { return TAV_NEW JukeBox(); }

// A jukebox a saved game's check reads is thrown away with it: it reaches no sound engine, so the
// check loads no song and starts no track (the read for real, after the running level is torn
// down, does).
::Sound::SoundEngine* JukeBox::Engine() {
    // The engine is looked up on each call and not stored, and it can be null, so callers have to
    // test it before use.
    Game* game = Game::GetInstance();
    return game && !Game::IsCheckingSavedGame() ? game->GetSoundEngineValue() : nullptr;
}

void JukeBox::Initialize(const std::vector<Core::String>& paths) {
    songs_.clear();
    if (::Sound::SoundEngine* engine = Engine()) {
        for (const Core::String& path : paths) {
            // A song that fails to load is not stored, so songs_ holds no null pointers and the
            // loop below can use them untested. Without an engine songs_ stays empty and so does
            // the first playlist.
            if (::Sound::SoundData* song = engine->LoadSoundOrStream(path, kStreamLimit)) songs_.push_back(song);
        }
    }
    // This has to come before CreatePlaylist, which chooses a current playlist only when there is
    // none. When Load calls, the old pointer refers to a playlist already removed from the list.
    currentPlaylist_ = nullptr;
    currentTrack_ = -1;
    repeatsDone_ = 0;
    Playlist* playlist = CreatePlaylist(kDefaultPlaylist);
    // Walking the paths and not the songs keeps the caller's order. The break allows one entry per
    // path: a, b, a gives three entries, where matching every loaded song could add the repeated
    // one twice over.
    for (const Core::String& path : paths) {
        for (::Sound::SoundData* song : songs_) {
            if (song->GetFileName() == path) {
                playlist->AddEntry(path, song, 0);
                break;
            }
        }
    }
    volume_ = 1.0f;
    current_ = nullptr;
    fading_ = nullptr;
    fadeTime_ = 0.0f;
    playing_ = 0;
    fadeInRate_ = 0.0f;
    repeat_ = 0;
    shuffle_ = 0;
    elapsed_ = 0.0f;
}

// The list holds a reference and the caller gets a borrowed pointer. The first playlist becomes
// the current one. Names are not checked for duplicates; FindPlaylist returns the earliest match.
Playlist* JukeBox::CreatePlaylist(const Core::String& name) {
    Core::RefPtr<Playlist> playlist(TAV_NEW Playlist(name, this));
    playlists_.push_back(playlist);
    if (!currentPlaylist_) currentPlaylist_ = playlist.Get();
    return playlist.Get();
}

Playlist* JukeBox::FindPlaylist(const Core::String& name) const {
    for (const Core::RefPtr<Playlist>& playlist : playlists_) {
        if (playlist->GetNameValue() == name) return playlist.Get();
    }
    return nullptr;
}

// Takes the pointer by reference so that the caller's member is cleared along with the voice, also
// when there is no engine. A null pointer is accepted, so callers need no test.
void JukeBox::GiveBack(::Sound::SoundInstance*& instance) {
    if (!instance) return;
    if (::Sound::SoundEngine* engine = Engine()) engine->DestroyInstance(instance);
    instance = nullptr;
}

void JukeBox::FadeOutCurrent(float remaining) {
    // Only one voice can fade out at a time, so one still fading is cut off to make room.
    GiveBack(fading_);
    fading_ = current_;
    current_ = nullptr;
    if (!fading_) return;
    // No time left to fade in: the voice goes now rather than with a rate of infinity or NaN.
    if (!(remaining > 0.0f)) {
        fadeOutRate_ = 0.0f;
        GiveBack(fading_);
        return;
    }
    // The rate is gain per second and negative: a gain of 0.8 with 2 seconds left gives -0.4. A
    // voice that is already silent gets a rate of zero, which Update takes as a sign to give it
    // back.
    fadeOutRate_ = -fading_->GetGain() / remaining;
}

void JukeBox::SetVolumeFade(float volume, float fadeTime, float fromGain) {
    volume_ = volume;
    // Going from 0.2 to 1.0 in 4 seconds gives 0.2 per second; a lower target gives a negative
    // rate. A rate of 0 tells Update to set the volume at once, and that is what no fade time
    // leads to.
    fadeInRate_ = fadeTime > 0.0f ? (volume - fromGain) / fadeTime : 0.0f;
}

std::int32_t JukeBox::RandomUnplayed() const {
    const std::vector<Playlist::Entry>& entries = currentPlaylist_->GetEntries();
    const std::int32_t count = static_cast<std::int32_t>(entries.size());
    std::int32_t index = 0;
    // Draws until it meets an unplayed entry. The list must not be empty, as the remainder would
    // divide by zero, and at least one entry must be unplayed or the loop would not end. Both
    // callers clear the marks first when all are set.
    do {
        index = Math::NextRandomValue() % count;
    } while (entries[static_cast<std::size_t>(index)].played);
    return index;
}

bool JukeBox::PlayTrack(std::int32_t index) {
    if (!currentPlaylist_ || currentPlaylist_->GetEntries().empty()) return false;
    std::vector<Playlist::Entry>& entries = currentPlaylist_->GetEntries();
    const std::int32_t count = static_cast<std::int32_t>(entries.size());
    if (currentPlaylist_->AllPlayed()) currentPlaylist_->ClearPlayed();
    // Any index outside the list, such as the -1 of a script call without a track, means the
    // jukebox chooses: a random unplayed entry with shuffle, otherwise the first.
    if (index < 0 || index >= count) index = shuffle_ ? RandomUnplayed() : 0;
    Playlist::Entry& entry = entries[static_cast<std::size_t>(index)];
    // A track asked for by number counts as unplayed again until it ends, when ChooseNextTrack
    // marks it.
    entry.played = 0;

    // Starting the song that is already current restarts it: both voices go at once, so it is not
    // faded against itself. Any other song fades the old voice out over the fade time.
    if (current_ && current_->GetSoundData() == entry.song) {
        GiveBack(fading_);
        GiveBack(current_);
    } else {
        FadeOutCurrent(fadeTime_);
    }
    ::Sound::SoundEngine* engine = Engine();
    // The old voice has been released or set fading by now, so false does not mean that the former
    // track goes on.
    if (!engine) return false;
    current_ = engine->CreateInstance(entry.song, true, false);
    if (!current_ || !engine->Play(current_)) return false;
    // The voice begins silent. With volume 1 and a fade time of 2 seconds it rises by 0.5 per
    // second; without a fade time the next Update sets the full volume.
    current_->SetGain(0.0f);
    SetVolumeFade(volume_, fadeTime_, 0.0f);
    currentTrack_ = index;
    repeatsDone_ = 0;
    elapsed_ = 0.0f;
    playing_ = 1;
    return true;
}

// The voice moves to fading_, so Update must keep running for the music to die away. With the
// track at -1, NextTrackValue begins again at the first entry.
void JukeBox::StopMusicValue() {
    FadeOutCurrent(fadeTime_);
    if (currentPlaylist_) currentPlaylist_->ClearPlayed();
    repeatsDone_ = 0;
    playing_ = 0;
    elapsed_ = 0.0f;
    currentTrack_ = -1;
}

bool JukeBox::HasRepeatsLeft() const {
    if (!currentPlaylist_ || currentTrack_ < 0) return false;
    const std::vector<Playlist::Entry>& entries = currentPlaylist_->GetEntries();
    // The track number can come from a saved game or outlast a change to the list, so it is
    // checked before it is used as an index.
    if (currentTrack_ >= static_cast<std::int32_t>(entries.size())) return false;
    return entries[static_cast<std::size_t>(currentTrack_)].repeats > repeatsDone_;
}

// After the current track has ended or begun its cross-fade: marks it played and starts the next.
void JukeBox::ChooseNextTrack() {
    if (!currentPlaylist_) return;
    std::vector<Playlist::Entry>& entries = currentPlaylist_->GetEntries();
    const std::int32_t count = static_cast<std::int32_t>(entries.size());
    if (count == 0) return;
    if (currentTrack_ >= 0 && currentTrack_ < count) entries[static_cast<std::size_t>(currentTrack_)].played = 1;
    if (currentPlaylist_->AllPlayed()) {
        if (!repeat_) return;   // the list is done: the jukebox falls quiet
        currentPlaylist_->ClearPlayed();
    }
    // In list order the step from -1 leads to entry 0. The marks matter to the random choice but
    // not to this one.
    std::int32_t next = shuffle_ ? RandomUnplayed() : currentTrack_ + 1;
    // With three entries, index 2 is followed by 3, which becomes 0 when repeat is on. Without
    // repeat the music ends there, even if it began in the middle and earlier entries were never
    // played.
    if (repeat_ && next >= count) next = 0;
    if (next < 0 || next >= count) return;
    const Playlist::Entry& entry = entries[static_cast<std::size_t>(next)];
    // When the next entry is the same song, as in a repeating list of one, the outgoing voice is
    // given back before the new one is made.
    if (fading_ && fading_->GetSoundData() == entry.song) GiveBack(fading_);
    ::Sound::SoundEngine* engine = Engine();
    if (!engine) return;
    current_ = engine->CreateInstance(entry.song, true, false);
    // The track number and time change only once the new voice plays.
    if (current_ && engine->Play(current_)) {
        current_->SetGain(0.0f);
        SetVolumeFade(volume_, fadeTime_, 0.0f);
        elapsed_ = 0.0f;
        currentTrack_ = next;
    }
}

// First decides what becomes of the current track, then moves the gains. The order lets a voice
// started in this call begin its fade in the same call.
void JukeBox::Update(float dt) {
    ::Sound::SoundEngine* engine = Engine();
    if (!engine) return;
    if (!current_) {
        elapsed_ = 0.0f;
    } else if (!engine->IsActive(current_)) {
        // A voice that has ended while playing_ is off is given back, and no next track is chosen.
        if (!playing_) {
            GiveBack(current_);
            return;
        }
        if (HasRepeatsLeft()) {
            // A repeat plays the same voice again, without a cross-fade.
            ++repeatsDone_;
            engine->Play(current_);
            current_->SetGain(volume_);
            elapsed_ = 0.0f;
            return;
        }
        repeatsDone_ = 0;
        // The ended voice goes back before ChooseNextTrack overwrites current_, or its pointer
        // would be lost.
        GiveBack(current_);
        elapsed_ = 0.0f;
        ChooseNextTrack();
    } else if (playing_ && engine->IsPlaying(current_)) {
        // Time counts only while the engine reports the voice as playing, so a voice that is
        // active but not playing does not move towards its cross-fade.
        elapsed_ += dt;
        // With repeats left there is no early fade: the voice runs to its end, and the branch for
        // ended voices plays it again.
        if (!HasRepeatsLeft()) {
            const float duration = current_->GetSoundData() ? static_cast<float>(current_->GetSoundData()->GetDuration()) : 0.0f;
            const float remaining = duration - elapsed_;
            // For a song of 180 seconds and a fade time of 5 this becomes true at 175 seconds,
            // leaving 5 for the fade. Without a fade time it waits for the full duration.
            if (remaining <= fadeTime_) {
                // Cross-fade: the current track fades out to silence at its own end.
                FadeOutCurrent(remaining);
                elapsed_ = 0.0f;
                repeatsDone_ = 0;
                ChooseNextTrack();
            }
        }
    }

    if (current_) {
        if (fadeInRate_ == 0.0f) {
            current_->SetGain(volume_);
        } else {
            float gain = current_->GetGain() + fadeInRate_ * dt;
            // The limit depends on the direction, so the gain stops exactly at the target. At 0.45
            // with a rate of 0.4 and a step of 0.25 seconds the sum is 0.55, which a volume of 0.5
            // holds at 0.5.
            gain = fadeInRate_ > 0.0f ? std::min(gain, volume_) : std::max(gain, volume_);
            current_->SetGain(gain);
        }
    }
    if (fading_) {
        // The same song is not left sounding in two voices; the fading one goes.
        if (current_ && current_->GetSoundData() == fading_->GetSoundData()) {
            GiveBack(fading_);
            return;
        }
        // Without a negative rate the gain would never reach zero, so the voice is given back now.
        if (fadeOutRate_ >= 0.0f) {
            GiveBack(fading_);
            return;
        }
        // The raw sum decides whether the fade is over, while the voice gets a value of at least
        // 0. From 0.05 a step of -0.1 sets silence and gives the voice back.
        const float gain = fading_->GetGain() + fadeOutRate_ * dt;
        fading_->SetGain(std::max(gain, 0.0f));
        if (gain <= 0.0f) {
            fadeOutRate_ = 0.0f;
            GiveBack(fading_);
        }
    }
}

bool JukeBox::SetCurrentPlaylistValue(const Core::String& name) {
    Playlist* found = FindPlaylist(name);
    if (!found) return false;
    // Runs before the switch, so that the played marks of the old playlist are the ones cleared.
    // An unknown name has returned by now and leaves the music running. The new playlist is only
    // selected; PlayTrack has to start it.
    StopMusicValue();
    currentTrack_ = -1;
    repeatsDone_ = 0;
    if (currentPlaylist_) currentPlaylist_->ClearPlayed();
    currentPlaylist_ = found;
    return true;
}

// The voice is kept and playing_ is not changed, so a pause is not treated as a stop.
void JukeBox::PauseMusicValue() {
    if (::Sound::SoundEngine* engine = Engine(); engine && current_) engine->Pause(current_);
}

void JukeBox::RewindMusicValue() {
    if (::Sound::SoundEngine* engine = Engine(); engine && current_) engine->Rewind(current_);
    // The clock must go back with the voice. Rewound after 100 seconds without this, the track
    // would begin its cross-fade about 100 seconds early.
    elapsed_ = 0.0f;
}

// Asks the engine about the actual voice; playing_ can be set while nothing sounds.
bool JukeBox::IsPlayingValue() const {
    ::Sound::SoundEngine* engine = Engine();
    return engine && current_ && engine->IsPlaying(current_);
}

void JukeBox::SetMusicVolumeValue(float volume, float fadeTime) {
    if (!current_) return;
    // The fade starts from the gain at this moment, so a change in the middle of another fade goes
    // on without a jump. Without a current voice volume_ is left unchanged as well.
    SetVolumeFade(volume, fadeTime, current_->GetGain());
}

// This is the momentary gain and not the target, so during a fade it lies in between.
float JukeBox::GetMusicVolumeValue() const { return current_ ? current_->GetGain() : 0.0f; }

void JukeBox::NextTrackValue() {
    if (!currentPlaylist_) return;
    // Steps in list order whatever shuffle and repeat say, and does nothing on the last entry.
    if (currentTrack_ + 1 < static_cast<std::int32_t>(currentPlaylist_->GetEntries().size())) PlayTrack(currentTrack_ + 1);
}

void JukeBox::PreviousTrackValue() {
    if (!currentPlaylist_) return;
    // Does nothing on the first entry, or after a stop, when the track is -1.
    if (currentTrack_ - 1 >= 0) PlayTrack(currentTrack_ - 1);
}

void JukeBox::Save(Core::File& file) {
    file.WriteI32(static_cast<std::int32_t>(songs_.size()));
    // A song outside a resources folder is written as an empty string, which keeps the count
    // right; Load leaves it out.
    for (::Sound::SoundData* song : songs_) Core::WriteString(file, SavedSongPath(song->GetFileName()));
    file.WriteI32(static_cast<std::int32_t>(playlists_.size()));
    for (const Core::RefPtr<Playlist>& playlist : playlists_) file.WriteObject(playlist.Get());
    file.WriteObject(currentPlaylist_);
    file.WriteI32(currentTrack_);
    file.WriteI32(repeatsDone_);
    file.WriteU8(playing_);
    file.WriteU8(repeat_);
    file.WriteU8(shuffle_);
    file.WriteF32(volume_);
    file.WriteF32(fadeTime_);
    file.WriteF32(fadeInRate_);
    file.WriteF32(fadeOutRate_);
    file.WriteF32(elapsed_);
    // Written apart from playing_, as it tells whether the voice was really sounding. Load
    // restarts the track on this value.
    file.WriteU8(IsPlayingValue() ? 1 : 0);
}

void JukeBox::Load(Core::File& file) {
    std::int32_t songCount = 0;
    if (!file.ReadI32(songCount)) return;
    if (songCount < 0 || static_cast<std::uint64_t>(songCount) > file.Remaining() / 4) {
        file.SetFailed();
        return;
    }
    std::vector<Core::String> paths;
    for (std::int32_t i = 0; i < songCount; ++i) {
        Core::String saved;
        Core::ReadString(file, saved);
        if (file.Fail()) return;
        // A path that would leave the Resources folder loads nothing and is left out.
        const Core::String path = LoadedSongPath(saved);
        if (!path.empty()) paths.push_back(path);
    }
    playlists_.clear();
    // Clears the songs but not the playlists, hence the clear before it. The songs must be loaded
    // before the playlists are read, because Playlist::Load looks for its entries among them.
    Initialize(paths);
    std::int32_t playlistCount = 0;
    if (!file.ReadI32(playlistCount)) return;
    if (playlistCount < 0 || static_cast<std::uint64_t>(playlistCount) > file.Remaining() / 4) {
        file.SetFailed();
        return;
    }
    for (std::int32_t i = 0; i < playlistCount; ++i) {
        Playlist* playlist = Core::ReadObjectAs<Playlist>(file);
        if (file.Fail()) return;
        // Null objects are left out, since FindPlaylist uses each playlist without a test.
        if (playlist) playlists_.push_back(Core::RefPtr<Playlist>(playlist));
    }
    Playlist* current = Core::ReadObjectAs<Playlist>(file);
    if (file.Fail()) return;
    // Only a playlist of this jukebox can be the current one.
    for (const Core::RefPtr<Playlist>& playlist : playlists_) {
        // Without a match the playlist chosen by Initialize stays current.
        if (playlist.Get() == current) currentPlaylist_ = current;
    }
    // Read into locals first, so a file that ends early leaves the values that Initialize set.
    std::int32_t track = -1, repeatsDone = 0;
    std::uint8_t playing = 0, repeat = 0, shuffle = 0, wasPlaying = 0;
    float volume = 1.0f, fadeTime = 0.0f, fadeInRate = 0.0f, fadeOutRate = 0.0f, elapsed = 0.0f;
    if (!file.ReadI32(track) || !file.ReadI32(repeatsDone) || !file.ReadU8(playing) || !file.ReadU8(repeat) ||
        !file.ReadU8(shuffle) || !file.ReadF32(volume) || !file.ReadF32(fadeTime) || !file.ReadF32(fadeInRate) ||
        !file.ReadF32(fadeOutRate) || !file.ReadF32(elapsed) || !file.ReadU8(wasPlaying)) {
        return;
    }
    currentTrack_ = track;
    repeatsDone_ = repeatsDone;
    playing_ = playing;
    repeat_ = repeat;
    shuffle_ = shuffle;
    volume_ = volume;
    SetFadeTimeValue(fadeTime);
    fadeInRate_ = fadeInRate;
    fadeOutRate_ = fadeOutRate;
    elapsed_ = elapsed;
    // The track starts from its beginning with a new fade-in. When it starts, PlayTrack resets the
    // time and the repeat count, so the loaded ones remain only if it does not. A track number
    // outside the list makes PlayTrack choose one.
    if (wasPlaying) PlayTrack(currentTrack_);
}

// --- script methods ---

int JukeBoxScript::PlayMusic(JukeBox& self, lua_State* L) {
    // Tracks count from 0, unlike Lua lists. Whether the track started is not reported to the
    // script.
    self.PlayTrack(lua_gettop(L) >= 1 ? LuaMethodArgs::Integer(L, 1) : -1);
    return 0;
}

int JukeBoxScript::SetCurrentPlaylist(JukeBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    lua_pushboolean(L, self.SetCurrentPlaylistValue(LuaMethodArgs::Text(L, 1)));
    return 1;
}

int JukeBoxScript::StopMusic(JukeBox& self, lua_State*) {
    self.StopMusicValue();
    return 0;
}

int JukeBoxScript::PauseMusic(JukeBox& self, lua_State*) {
    self.PauseMusicValue();
    return 0;
}

int JukeBoxScript::RewindMusic(JukeBox& self, lua_State*) {
    self.RewindMusicValue();
    return 0;
}

int JukeBoxScript::IsPlaying(JukeBox& self, lua_State* L) {
    lua_pushboolean(L, self.IsPlayingValue());
    return 1;
}

int JukeBoxScript::SetMusicVolume(JukeBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const float volume = static_cast<float>(LuaMethodArgs::Number64(L, 1));
    // Without a second argument the fade time is 0, so the volume changes at the next Update.
    const float fadeTime = lua_gettop(L) >= 2 ? static_cast<float>(LuaMethodArgs::Number64(L, 2)) : 0.0f;
    self.SetMusicVolumeValue(volume, fadeTime);
    return 0;
}

int JukeBoxScript::GetMusicVolume(JukeBox& self, lua_State* L) {
    lua_pushnumber(L, self.GetMusicVolumeValue());
    return 1;
}

int JukeBoxScript::SetRepeat(JukeBox& self, lua_State* L) {
    // Lua truth applies: only nil and false switch repeat off, while the number 0 switches it on.
    // SetShuffle reads its argument the same way.
    if (lua_gettop(L) >= 1) self.SetRepeatValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int JukeBoxScript::GetRepeat(JukeBox& self, lua_State* L) {
    lua_pushboolean(L, self.repeat_ != 0);
    return 1;
}

int JukeBoxScript::SetShuffle(JukeBox& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetShuffleValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int JukeBoxScript::GetShuffle(JukeBox& self, lua_State* L) {
    lua_pushboolean(L, self.shuffle_ != 0);
    return 1;
}

int JukeBoxScript::SetFadeTime(JukeBox& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetFadeTimeValue(static_cast<float>(LuaMethodArgs::Number64(L, 1)));
    return 0;
}

int JukeBoxScript::GetFadeTime(JukeBox& self, lua_State* L) {
    lua_pushnumber(L, self.fadeTime_);
    return 1;
}

int JukeBoxScript::GetCurrentTrack(JukeBox& self, lua_State* L) {
    // Counts from 0 like the argument of PlayMusic, and is -1 after a stop.
    lua_pushinteger(L, self.currentTrack_);
    return 1;
}

int JukeBoxScript::NextTrack(JukeBox& self, lua_State*) {
    self.NextTrackValue();
    return 0;
}

int JukeBoxScript::PreviousTrack(JukeBox& self, lua_State*) {
    self.PreviousTrackValue();
    return 0;
}

}  // namespace Tavrin

using Tavrin::JukeBox;

template <>
const char* const LuaBinding<JukeBox>::className = "JukeBox";
// Scripts find the methods by these strings, so they must stay as they are. The pair of nulls ends
// the list and has to remain last.
template <>
const MethodRecord<JukeBox> LuaBinding<JukeBox>::methods[] = {
    {"PlayMusic", &Tavrin::JukeBoxScript::PlayMusic},
    {"SetCurrentPlaylist", &Tavrin::JukeBoxScript::SetCurrentPlaylist},
    {"StopMusic", &Tavrin::JukeBoxScript::StopMusic},
    {"PauseMusic", &Tavrin::JukeBoxScript::PauseMusic},
    {"RewindMusic", &Tavrin::JukeBoxScript::RewindMusic},
    {"IsPlaying", &Tavrin::JukeBoxScript::IsPlaying},
    {"SetMusicVolume", &Tavrin::JukeBoxScript::SetMusicVolume},
    {"GetMusicVolume", &Tavrin::JukeBoxScript::GetMusicVolume},
    {"SetRepeat", &Tavrin::JukeBoxScript::SetRepeat},
    {"GetRepeat", &Tavrin::JukeBoxScript::GetRepeat},
    {"SetShuffle", &Tavrin::JukeBoxScript::SetShuffle},
    {"GetShuffle", &Tavrin::JukeBoxScript::GetShuffle},
    {"SetFadeTime", &Tavrin::JukeBoxScript::SetFadeTime},
    {"GetFadeTime", &Tavrin::JukeBoxScript::GetFadeTime},
    {"GetCurrentTrack", &Tavrin::JukeBoxScript::GetCurrentTrack},
    {"NextTrack", &Tavrin::JukeBoxScript::NextTrack},
    {"PreviousTrack", &Tavrin::JukeBoxScript::PreviousTrack},
    {nullptr, nullptr},
};
// Must follow the className and methods specialisations above, since C++ requires a specialisation
// to be declared before the first use that would instantiate it.
template class LuaBinding<JukeBox>;
