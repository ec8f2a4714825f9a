/*
 * Runs sound playback on OpenAL. Initialize builds the locks, then the streaming thread, then the
 * device and context, then one silent instance; a failure undoes the finished steps, and Shutdown
 * stops the thread before it drops what the thread uses. Sound data is decoded from file, uploaded
 * into OpenAL buffers and kept in the loaded list; instances bind that data to a source and live
 * in a list the thread walks on every pass. The instance mutex guards that list and the OpenAL
 * calls, while a second mutex, a condition and a flag serve the thread's end alone.
 */
#include "sound/Sound_Engine.h"

#include <algorithm>
#include <cmath>

#include "core/Core_Clock.h"
#include "core/Core_ContentFault.h"
#include "sound/Internal_OpenAL.h"
#include "sound/Sound_OggReader.h"

namespace Sound {

namespace {

constexpr int kDefaultMutexKind = 0;
constexpr std::int32_t kFirstDistanceModel = 0;
constexpr float kStreamSecondsPerBuffer = 0.5f;
constexpr std::uint32_t kStreamBufferCount = 2;
// A source needs one buffer to play while another is refilled, so OpenStream raises a smaller
// request to 2.
constexpr std::uint32_t kMinStreamBuffers = 2;
// More buffers than any stream needs; a larger request is refused rather than allocated.
constexpr std::uint32_t kMaxStreamBuffers = 64;
// Pause between looks at the finished flag when StopStreamingThread cannot wait on the condition.
constexpr double kHandshakePollMs = 1.0;

// A sound file that will not play is named once; the sound that asked for it stays silent.
void ReportUnplayable(const Core::String& path, std::int32_t code) {
    // Only kSoundCannotOpen is worded as a file problem; every other failure code gets the wording
    // about the sound itself.
    const std::string file = path.ToStd();
    const std::string what = code == kSoundCannotOpen ? Core::MissingOr(file, "cannot be read")
                                                      : std::string("is not a sound this engine plays or is damaged");
    Core::ReportContentFault(file, what + "; it stays silent");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The instance lock

SoundEngine::InstanceLock::InstanceLock(SoundEngine* engine, bool requireMutex)
    : hold_(engine && engine->instanceMutex_ ? &engine->threads_ : nullptr, engine ? engine->instanceMutex_ : nullptr) {
    // With a mutex, usable means it was taken. Without one, it depends on the caller: before
    // Initialize, Play (requireMutex true) fails at once, while Pause (false) goes on to OpenAL
    // unguarded. A null engine has nothing to lock and counts as usable.
    usable_ = engine && engine->instanceMutex_ ? static_cast<bool>(hold_) : !engine || !requireMutex;
}

// ---------------------------------------------------------------------------------------------
// Construction, initialisation and shut-down

SoundEngine::SoundEngine() {
    std::string defaultName;
    AL::ListDevices(deviceNames_, defaultName);
    // If two devices share the default's name, the later one wins. If none matches, the index
    // stays 0.
    for (std::size_t i = 0; i < deviceNames_.size(); ++i)
        if (deviceNames_[i] == defaultName) defaultDeviceIndex_ = static_cast<std::int32_t>(i);
    BindVorbisFile();
}

SoundEngine::~SoundEngine() {
    // Has to come first: the lists below are emptied without the lock, which is only possible once
    // the thread has ended.
    Shutdown();
    // No streaming thread runs any more: nothing else touches the lists.
    for (SoundInstance& instance : instances_) instance.Release();
    instances_.clear();
    UnloadAll();
    UnbindVorbisFile();
}

bool SoundEngine::Initialize(std::int32_t deviceIndex, std::int32_t updateIntervalMs) {
    if (ready_) return false;
    // Stored before the thread starts, because ThreadMain reads it once at its beginning.
    updateInterval_ = updateIntervalMs;

    if (!CreateLocks()) {
        DestroyLocks();
        return false;
    }
    // The thread needs both mutexes and the condition, so they exist first. It may run passes
    // before the device is open; the instance list of a fresh engine is empty, so those passes
    // make no OpenAL call.
    if (!StartStreamingThread()) {
        DestroyLocks();
        return false;
    }
    if (!OpenOutput(deviceIndex)) {
        StopStreamingThread();
        DestroyLocks();
        return false;
    }
    if (!AddSilentInstance()) {
        CloseOutput();
        StopStreamingThread();
        DestroyLocks();
        return false;
    }
    // The address stays good while other entries come and go, because a std::list never moves its
    // elements.
    SoundInstance* silent = &instances_.back();
    bool configured = false;
    {
        InstanceLock lock(this, true);
        float speed = 0.0f;
        if (lock && AL::GetSpeedOfSound(speed)) {
            speedOfSound_ = speed;
            configured = true;
        }
    }
    // Called after the block above has released the instance mutex, since SetDistanceModel takes
    // that mutex itself.
    if (configured) configured = SetDistanceModel(distanceModel_);
    if (!configured) {
        {
            // The silent instance is removed under the lock, as the streaming thread is still
            // running, and before CloseOutput, as its source needs the context.
            InstanceLock lock(this, true);
            if (IsListed(silent)) {
                silent->Release();
                instances_.remove_if([silent](const SoundInstance& entry) { return &entry == silent; });
            }
        }
        speedOfSound_ = 0.0f;
        CloseOutput();
        StopStreamingThread();
        DestroyLocks();
        return false;
    }
    ready_ = 1;
    return true;
}

void SoundEngine::Shutdown() {
    if (!ready_) return;
    // The order matters: the thread uses the locks until its last step, so they go only after it
    // has ended. CloseOutput then finds no mutex and runs unguarded, which its lock allows.
    StopStreamingThread();
    DestroyLocks();
    speedOfSound_ = 0.0f;
    CloseOutput();
    ready_ = 0;
}

bool SoundEngine::CreateLocks() {
    instanceMutex_ = threads_.CreateMutex(kDefaultMutexKind);
    shutdownMutex_ = threads_.CreateMutex(kDefaultMutexKind);
    shutdownCondition_ = threads_.CreateCondition();
    return instanceMutex_ && shutdownMutex_ && shutdownCondition_;
}

void SoundEngine::DestroyLocks() {
    threads_.DestroyMutex(instanceMutex_);
    threads_.DestroyMutex(shutdownMutex_);
    threads_.DestroyCondition(shutdownCondition_);
    // InstanceLock tells from a null handle that no mutex exists, so the handles must not keep
    // their old values.
    instanceMutex_ = nullptr;
    shutdownMutex_ = nullptr;
    shutdownCondition_ = nullptr;
}

bool SoundEngine::StartStreamingThread() {
    // Cleared before the thread exists. Cleared afterwards, it could wipe out the true of a thread
    // that had already ended, and the stop would wait forever.
    threadFinished_.store(false);
    thread_ = threads_.CreateThread(&SoundEngine::ThreadMain, nullptr, this, PAL::ThreadManager::GetMiddlePriority(),
                                    false);
    if (!thread_) threadFinished_.store(true);
    return thread_ != nullptr;
}

// The shutdown mutex is held from before the stop request until the wait releases it, so the
// thread's signal cannot come before the wait; the finished flag makes a spurious wake-up harmless.
void SoundEngine::StopStreamingThread() {
    if (!thread_) return;
    {
        PAL::MutexGuard lock(&threads_, shutdownMutex_);
        threads_.StopThread(thread_, false);
        while (lock && !threadFinished_.load()) {
            // A failed wait leaves the loop, and the mutex with it, so the polling below takes
            // over.
            if (!threads_.WaitCondition(shutdownCondition_, shutdownMutex_)) break;
        }
    }
    // Without a usable wait, poll: the locks must outlive the thread whatever happens.
    while (!threadFinished_.load()) Core::SleepMs(kHandshakePollMs);
    thread_ = nullptr;
}

bool SoundEngine::OpenOutput(std::int32_t deviceIndex) {
    const std::int32_t count = static_cast<std::int32_t>(deviceNames_.size());
    // With 3 devices, an index of 5 or -1 gives the default. With an empty list the default index
    // 0 is itself out of range, so the name below becomes null.
    const std::int32_t chosen = deviceIndex >= 0 && deviceIndex < count ? deviceIndex : defaultDeviceIndex_;
    // With no device listed at all, OpenAL picks one itself.
    const char* name = chosen >= 0 && chosen < count ? deviceNames_[static_cast<std::size_t>(chosen)].c_str() : nullptr;

    InstanceLock lock(this, true);
    if (!lock) return false;
    device_ = AL::OpenDevice(name);
    if (!device_) return false;
    context_ = AL::CreateContext(device_);
    if (!context_ || !AL::MakeContextCurrent(context_)) {
        // The context goes before its device, since OpenAL does not close a device that still has
        // contexts. Both members return to null so that a later Initialize starts clean.
        AL::DestroyContext(context_);
        AL::CloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
        return false;
    }
    openDeviceName_ = name ? name : "";
    return true;
}

void SoundEngine::CloseOutput() {
    // The mutex is optional here: it still exists when Initialize backs out, but is already gone
    // when Shutdown calls.
    InstanceLock lock(this, false);
    // A context must not be current when it is destroyed, and must be gone before its device
    // closes.
    AL::MakeContextCurrent(nullptr);
    AL::DestroyContext(context_);
    AL::CloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    openDeviceName_.clear();
}

// A listener-relative voice with no data; the streaming thread passes over it.
bool SoundEngine::AddSilentInstance() {
    InstanceLock lock(this, true);
    if (!lock) return false;
    SoundInstance& instance = instances_.emplace_back();
    instance.engine_ = this;
    if (instance.Create(true, false)) return true;
    instances_.pop_back();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Loading

SoundData* SoundEngine::LoadSound(const Core::String& path, float introFraction) {
    auto data = std::make_unique<SoundData>();
    if (const std::int32_t result = data->DecodeAll(path); result != kSoundOk) {
        ReportUnplayable(path, result);
        return nullptr;
    }
    // Clamped before the path is chosen: a fraction of 0 or less is a static sound.
    const float fraction = introFraction > 0.0f ? std::min(introFraction, 1.0f) : 0.0f;
    if (!UploadWhole(*data, fraction)) return nullptr;
    // OpenAL keeps its own copy of uploaded samples, so the decoded ones are no longer needed.
    data->FreePcm();
    // The plain pointer is taken before the move. It stays valid as the loaded list grows, because
    // only the owning pointers move, not the objects.
    SoundData* loaded = data.get();
    loaded_.push_back(std::move(data));
    // Stored under the clamped fraction: a sound loaded with 1.5 is listed as 1.0. Streams get no
    // entry, so FindLoadedSound does not find them.
    cache_.push_back(CacheEntry{path, fraction, loaded});
    return loaded;
}

bool SoundEngine::UploadWhole(SoundData& data, float fraction) {
    InstanceLock lock(this, false);
    if (!lock) return false;
    // Fraction 0 gives one buffer for the whole sound; any other gives an intro buffer and a loop
    // buffer.
    const std::uint32_t count = fraction == 0.0f ? 1 : 2;
    data.buffers_.assign(count, 0);
    if (!AL::GenBuffers(count, data.buffers_.data())) {
        data.buffers_.clear();
        return false;
    }
    const std::uint8_t* pcm = data.pcm_.get();
    const std::uint32_t total = data.pcmByteCount_;
    bool uploaded = false;
    if (count == 1) {
        uploaded = AL::BufferData(data.buffers_[0], data.alFormat_, pcm, total, data.sampleRate_);
    } else {
        data.introFraction_ = fraction;
        std::uint64_t intro = static_cast<std::uint64_t>(static_cast<double>(fraction) * static_cast<double>(total));
        intro = std::min<std::uint64_t>(intro, total);
        // The cut must fall between frames, or the loop part would begin in the middle of one.
        // With 1000 bytes, 4-byte frames and a fraction of 0.25, the intro is 250 bytes cut to 248
        // and the loop part gets 752. A fraction of 1 leaves the loop part empty.
        intro -= intro % data.blockSize_;
        const std::uint32_t introBytes = static_cast<std::uint32_t>(intro);
        uploaded = AL::BufferData(data.buffers_[0], data.alFormat_, pcm, introBytes, data.sampleRate_) &&
                   AL::BufferData(data.buffers_[1], data.alFormat_, pcm + introBytes, total - introBytes,
                                  data.sampleRate_);
    }
    if (!uploaded) data.Unload();
    return uploaded;
}

SoundData* SoundEngine::LoadSoundOrStream(const Core::String& path, std::uint32_t byteLimit) {
    std::uint32_t pcmBytes = 0;
    {
        // Opened only to learn the decoded size; the probe ends with this block, before the file
        // is opened again below.
        SoundData probe;
        if (const std::int32_t result = probe.Open(path); result != kSoundOk) {
            ReportUnplayable(path, result);
            return nullptr;
        }
        pcmBytes = probe.GetPcmByteCount();
    }
    // A size equal to the limit is streamed. With a limit of 500000, three seconds of 44100 Hz
    // 16-bit stereo (529200 bytes) become a stream; a limit of 0 streams everything.
    if (pcmBytes < byteLimit) return LoadSound(path, 0.0f);
    return OpenStream(path, kStreamSecondsPerBuffer, kStreamBufferCount);
}

SoundData* SoundEngine::OpenStream(const Core::String& path, float secondsPerBuffer, std::uint32_t bufferCount) {
    auto data = std::make_unique<SoundData>();
    if (const std::int32_t result = data->Open(path); result != kSoundOk) {
        ReportUnplayable(path, result);
        return nullptr;
    }
    const std::uint32_t count = std::max(bufferCount, kMinStreamBuffers);
    if (count > kMaxStreamBuffers) return nullptr;
    // Whole frames only; at least one frame per chunk, so that a stream always advances.
    const double wanted = static_cast<double>(data->bytesPerSecond_) * static_cast<double>(secondsPerBuffer);
    // Written as a negation so that a NaN duration is refused too. Both bounds are checked before
    // the conversion to an integer.
    if (!(wanted >= data->blockSize_) || wanted > kMaxDecodedBytes) return nullptr;
    std::uint32_t chunk = static_cast<std::uint32_t>(wanted);
    // For 11025 Hz 16-bit stereo, half a second is 22050 bytes; with 4-byte frames the chunk
    // becomes 22048.
    chunk -= chunk % data->blockSize_;
    if (!data->AllocateChunkBuffer(chunk)) return nullptr;
    if (!UploadStream(*data, count)) return nullptr;
    SoundData* opened = data.get();
    loaded_.push_back(std::move(data));
    return opened;
}

// Decoding runs without the lock; only the OpenAL calls take it.
bool SoundEngine::UploadStream(SoundData& data, std::uint32_t bufferCount) {
    {
        // The lock is dropped again before decoding, so a slow file does not hold up the streaming
        // thread. That thread cannot reach this data yet, since no instance is bound to it.
        InstanceLock lock(this, false);
        if (!lock) return false;
        data.buffers_.assign(bufferCount, 0);
        if (!AL::GenBuffers(bufferCount, data.buffers_.data())) {
            data.buffers_.clear();
            return false;
        }
    }
    bool filled = true;
    for (std::uint32_t buffer : data.buffers_) {
        std::uint32_t bytes = 0;
        // Each decode reuses the one chunk buffer, so a chunk has to be uploaded before the next
        // is decoded. The buffers are filled in the order of the list, which is the order of the
        // sound.
        if (data.Decode(bytes) != kSoundOk) {
            filled = false;
            break;
        }
        InstanceLock lock(this, false);
        if (!lock || !AL::BufferData(buffer, data.alFormat_, data.pcm_.get(), bytes, data.sampleRate_)) {
            filled = false;
            break;
        }
    }
    if (!filled) {
        InstanceLock lock(this, false);
        data.Unload();
    }
    return filled;
}

SoundData* SoundEngine::FindLoadedSound(const Core::String& path, float introFraction) const {
    // The fraction must equal the stored, clamped value exactly. If the same sound was loaded
    // twice, the first entry is returned.
    for (const CacheEntry& entry : cache_)
        if (entry.fileName == path && entry.introFraction == introFraction) return entry.data;
    return nullptr;
}

void SoundEngine::UnloadAll() {
    for (std::unique_ptr<SoundData>& data : loaded_) data->Unload();
    loaded_.clear();
    // The cache entries point into the loaded list, so they cannot outlive it.
    cache_.clear();
}

// ---------------------------------------------------------------------------------------------
// Instances

bool SoundEngine::IsListed(const SoundInstance* instance) const {
    return std::any_of(instances_.begin(), instances_.end(),
                       [instance](const SoundInstance& entry) { return &entry == instance; });
}

SoundInstance* SoundEngine::CreateInstance(SoundData* data, bool listenerRelative, bool looping) {
    if (!data) return nullptr;
    InstanceLock lock(this, true);
    if (!lock) return nullptr;
    SoundInstance& instance = instances_.emplace_back();
    // Set before Create and BindData, so that the instance knows its engine while it is being set
    // up.
    instance.engine_ = this;
    if (instance.Create(listenerRelative, looping) && instance.BindData(data)) return &instance;
    instance.Release();
    // The lock has been held since the entry was added, so the last entry is still this one.
    instances_.pop_back();
    return nullptr;
}

bool SoundEngine::DestroyInstance(SoundInstance* instance) {
    InstanceLock lock(this, true);
    if (!lock) return false;
    // The pointer is only compared with the list's addresses, not followed, so null or a pointer
    // that is not in the list simply gives false.
    const auto found = std::find_if(instances_.begin(), instances_.end(),
                                    [instance](const SoundInstance& entry) { return &entry == instance; });
    if (found == instances_.end()) return false;
    found->StopSource();
    found->Release();
    instances_.erase(found);
    return true;
}

void SoundEngine::DestroyAllInstances() {
    // Takes no lock of its own: DestroyAll already holds it.
    for (SoundInstance& instance : instances_) {
        instance.StopSource();
        instance.Release();
    }
    instances_.clear();
}

void SoundEngine::DestroyAll() {
    InstanceLock lock(this, true);
    if (!lock) return;
    // Instances go before the data, because OpenAL refuses to delete a buffer that a source still
    // uses. One lock covers both steps, so no pass runs in between.
    DestroyAllInstances();
    UnloadAll();
}

bool SoundEngine::Play(SoundInstance* instance) {
    if (!instance) return false;
    InstanceLock lock(this, true);
    if (!lock) return false;
    AL::SourceState state = AL::SourceState::Unknown;
    if (AL::GetSourceState(instance->source_, state) && state == AL::SourceState::Playing) return false;
    if (!AL::PlaySource(instance->source_)) return false;
    // From now on RunPass looks after this instance. The flag is set only once OpenAL has accepted
    // the call, and under the same lock, so no pass sees a half-started sound.
    instance->active_ = 1;
    return true;
}

bool SoundEngine::Pause(SoundInstance* instance) {
    if (!instance) return false;
    InstanceLock lock(this, false);
    // The active flag stays set, so a paused sound is still visited by the passes and IsActive
    // still reports it.
    return lock && AL::PauseSource(instance->source_);
}

bool SoundEngine::Stop(SoundInstance* instance) {
    if (!instance) return false;
    InstanceLock lock(this, true);
    if (!lock || !AL::StopSource(instance->source_)) return false;
    instance->active_ = 0;
    // The source has already stopped and the flag is cleared by now, so false here means that only
    // the rewind failed.
    if (instance->kind_ == InstanceKind::Stream) return instance->Rewind();
    return true;
}

bool SoundEngine::Rewind(SoundInstance* instance) {
    if (!instance) return false;
    InstanceLock lock(this, true);
    return lock && instance->Rewind();
}

bool SoundEngine::IsPlaying(SoundInstance* instance) {
    if (!instance) return false;
    InstanceLock lock(this, false);
    AL::SourceState state = AL::SourceState::Unknown;
    return lock && AL::GetSourceState(instance->source_, state) && state == AL::SourceState::Playing;
}

bool SoundEngine::IsActive(SoundInstance* instance) {
    if (!instance) return false;
    InstanceLock lock(this, false);
    // Reads the engine's own flag, where IsPlaying asks OpenAL for the source's state.
    return lock && instance->active_ != 0;
}

// ---------------------------------------------------------------------------------------------
// Listener and distance model

bool SoundEngine::SetListenerPosition(const Math::Vector3& position) {
    InstanceLock lock(this, false);
    if (!lock || !AL::SetListenerPosition(position.x, position.y, position.z)) return false;
    // The stored copy changes only after OpenAL has accepted the value, so the getter does not
    // report a refused position.
    listenerPosition_ = position;
    return true;
}

bool SoundEngine::SetListenerGain(float gain) {
    InstanceLock lock(this, false);
    if (!lock || !AL::SetListenerGain(gain)) return false;
    listenerGain_ = gain;
    return true;
}

bool SoundEngine::SetDistanceModel(std::int32_t model) {
    if (model >= kFirstDistanceModel && model < AL::kDistanceModelCount) {
        InstanceLock lock(this, false);
        if (!lock || !AL::SetDistanceModel(model)) return false;
    }
    // Values outside the table are stored without telling OpenAL.
    distanceModel_ = model;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The streaming thread

void SoundEngine::ThreadMain(PAL::ThreadRecord* record) {
    SoundEngine* engine = static_cast<SoundEngine*>(record->GetUserData());
    // An interval of 0 or less becomes 1, so that the loop sleeps between passes.
    const std::int32_t interval = std::max<std::int32_t>(engine->updateInterval_, 1);
    while (record->ShouldRun()) {
        // A pass whose lock cannot be taken is skipped.
        if (PAL::MutexGuard lock(&engine->threads_, engine->instanceMutex_); lock) engine->RunPass();
        // The guard ended with the if statement above, so the mutex is free during the sleep and
        // the main thread can get in.
        PAL::Sleep(interval, record);
    }
    // StopStreamingThread holds this mutex until its wait releases it, so the flag and the signal
    // come only once it is listening. If the lock fails, the flag is set all the same and the
    // polling sees it.
    PAL::MutexGuard lock(&engine->threads_, engine->shutdownMutex_);
    engine->threadFinished_.store(true);
    engine->threads_.SignalCondition(engine->shutdownCondition_, false);
}

void SoundEngine::RunPass() {
    // The caller holds the instance mutex, which keeps the list unchanged during the walk.
    for (SoundInstance& instance : instances_) {
        if (!instance.active_) continue;
        switch (instance.kind_) {
            case InstanceKind::Static: instance.UpdateStatic(); break;
            // One that does not loop plays its intro and loop part once, and stays active.
            case InstanceKind::IntroAndLoop:
                if (instance.looping_) instance.UpdateIntroAndLoop();
                break;
            case InstanceKind::Stream: instance.UpdateStream(); break;
            case InstanceKind::Unbound: break;
        }
    }
}

}  // namespace Sound
