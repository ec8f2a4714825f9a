#pragma once
// The sound engine: one OpenAL device and context, the listener, the loaded sound data, the list
// of sound instances, and the streaming thread that keeps streamed and intro-and-loop sounds going.
//
// Two threads use it. The main thread calls every operation; the streaming thread wakes every
// update interval and, under the instance mutex, finds finished static sounds, drops played intros
// and refills streams. OpenAL's error state belongs to the context, not to a thread, so every
// OpenAL call the main thread makes while the streaming thread runs is taken under the same mutex.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/Core_String.h"
#include "math/Math_Vector3.h"
#include "pal/PAL_ThreadManager.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_SoundInstance.h"

namespace Sound {

namespace AL {
struct Device;
struct Context;
}  // namespace AL

class SoundEngine {
public:
    struct CacheEntry {
        Core::String fileName;
        float introFraction = 0.0f;
        SoundData* data = nullptr;  // owned by the loaded list
    };

    // Lists the output devices and binds the Ogg Vorbis decoder.
    SoundEngine();
    // Shuts down, then frees every sound data and instance and unbinds the decoder.
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // `deviceIndex` -1 or out of range: the default device. Everything done is undone on failure.
    bool Initialize(std::int32_t deviceIndex, std::int32_t updateIntervalMs);
    // Stops the streaming thread (returning only once it has ended), closes context and device.
    // Instances and sound data stay until DestroyAll or the destructor.
    void Shutdown();

    // The whole file decoded into OpenAL: one buffer for fraction 0, else an intro buffer holding
    // that part of the sound and a loop buffer holding the rest. Does not look in the cache.
    SoundData* LoadSound(const Core::String& path, float introFraction);
    // Loads whole when the PCM size is below `byteLimit`, else opens a stream of 2 x 0.5 s.
    SoundData* LoadSoundOrStream(const Core::String& path, std::uint32_t byteLimit);
    SoundData* OpenStream(const Core::String& path, float secondsPerBuffer, std::uint32_t bufferCount);
    SoundData* FindLoadedSound(const Core::String& path, float introFraction) const;

    SoundInstance* CreateInstance(SoundData* data, bool listenerRelative, bool looping);
    bool DestroyInstance(SoundInstance* instance);
    // Frees every instance (the one Initialize made too) and every sound data.
    void DestroyAll();

    // False for an instance that is already playing, which is left alone.
    bool Play(SoundInstance* instance);
    bool Pause(SoundInstance* instance);
    // A stream is refilled from its beginning, ready for the next Play.
    bool Stop(SoundInstance* instance);
    bool Rewind(SoundInstance* instance);
    bool IsPlaying(SoundInstance* instance);
    bool IsActive(SoundInstance* instance);

    bool SetListenerPosition(const Math::Vector3& position);
    bool SetListenerGain(float gain);
    float GetListenerGain() const { return listenerGain_; }
    // 0 none, 1 inverse, 2 inverse clamped, 3 linear, 4 linear clamped, 5 exponent, 6 exponent
    // clamped; any other value is only stored.
    bool SetDistanceModel(std::int32_t model);

    bool IsReady() const { return ready_ != 0; }
    const std::vector<std::string>& GetDeviceNames() const { return deviceNames_; }
    std::int32_t GetDefaultDeviceIndex() const { return defaultDeviceIndex_; }
    // The name Initialize opened; empty while not ready.
    const std::string& GetOpenDeviceName() const { return openDeviceName_; }
    float GetSpeedOfSound() const { return speedOfSound_; }
    std::int32_t GetDistanceModel() const { return distanceModel_; }
    const Math::Vector3& GetListenerPosition() const { return listenerPosition_; }
    std::int32_t GetUpdateInterval() const { return updateInterval_; }
    std::size_t GetInstanceCount() const { return instances_.size(); }
    std::size_t GetLoadedCount() const { return loaded_.size(); }
    bool HasStreamingThread() const { return thread_ != nullptr; }

    // The streaming thread's body; its record's user data is the engine.
    static void ThreadMain(PAL::ThreadRecord* record);

private:
    friend class SoundInstance;

    // Holds the instance mutex for a scope. The operations that always took the lock fail when it
    // cannot be taken; the OpenAL calls added to it run unguarded only while no mutex exists, which
    // is while no streaming thread runs.
    class InstanceLock {
    public:
        InstanceLock(SoundEngine* engine, bool requireMutex);
        InstanceLock(const InstanceLock&) = delete;
        InstanceLock& operator=(const InstanceLock&) = delete;
        explicit operator bool() const { return usable_; }

    private:
        PAL::MutexGuard hold_;
        bool usable_ = false;
    };

    bool CreateLocks();
    void DestroyLocks();
    bool StartStreamingThread();
    void StopStreamingThread();
    bool OpenOutput(std::int32_t deviceIndex);
    void CloseOutput();
    bool AddSilentInstance();
    bool IsListed(const SoundInstance* instance) const;
    void DestroyAllInstances();
    void UnloadAll();
    bool UploadWhole(SoundData& data, float fraction);
    bool UploadStream(SoundData& data, std::uint32_t bufferCount);
    void RunPass();

    std::uint8_t ready_ = 0;
    PAL::ThreadManager threads_;
    PAL::ThreadRecord* thread_ = nullptr;
    PAL::MutexHandle instanceMutex_ = nullptr;
    PAL::MutexHandle shutdownMutex_ = nullptr;
    PAL::ConditionHandle shutdownCondition_ = nullptr;
    // Set by the streaming thread, under the shutdown mutex, as the last thing it does; the stop
    // handshake waits for it rather than for a single signal, which a spurious wake-up could fake.
    std::atomic<bool> threadFinished_{true};
    std::vector<std::string> deviceNames_;
    std::int32_t defaultDeviceIndex_ = 0;
    std::string openDeviceName_;
    AL::Device* device_ = nullptr;
    AL::Context* context_ = nullptr;
    std::vector<std::unique_ptr<SoundData>> loaded_;
    std::vector<CacheEntry> cache_;
    Math::Vector3 listenerPosition_{};
    float listenerGain_ = 1.0f;
    float speedOfSound_ = 0.0f;
    std::int32_t distanceModel_ = 2;
    std::list<SoundInstance> instances_;
    std::int32_t updateInterval_ = 1;
};

}  // namespace Sound
