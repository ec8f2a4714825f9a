#pragma once
// One voice of the sound engine: an OpenAL source bound to a sound data record.
//
// Instances live inside the engine's instance list; the engine hands out plain pointers, which
// stay valid until DestroyInstance or DestroyAll. The setters apply a value to the source and
// store it only when OpenAL accepted it.
#include <cstdint>

#include "math/Math_Vector3.h"

namespace Sound {

class SoundData;
class SoundEngine;

enum class InstanceKind : std::int32_t {
    Unbound = 0,
    Static = 1,        // one buffer
    IntroAndLoop = 2,  // an intro buffer played once, then a loop buffer
    Stream = 3,        // a ring of buffers refilled by the streaming thread
};

class SoundInstance {
public:
    SoundInstance() = default;
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    bool SetPosition(const Math::Vector3& position);
    // Applied to the source only for a static sound; the other kinds loop through the streaming
    // thread, so for them the flag is only stored.
    bool SetLooping(bool looping);
    bool SetGain(float gain);
    bool SetPitch(float pitch);
    bool SetReferenceDistance(float distance);

    float GetGain() const { return gain_; }
    float GetPitch() const { return pitch_; }
    SoundData* GetSoundData() const { return data_; }

    const Math::Vector3& GetPosition() const { return position_; }
    float GetReferenceDistance() const { return referenceDistance_; }
    bool IsLooping() const { return looping_ != 0; }
    bool IsListenerRelative() const { return listenerRelative_ != 0; }
    bool IsCreated() const { return created_ != 0; }
    InstanceKind GetKind() const { return kind_; }
    std::uint32_t GetSource() const { return source_; }

private:
    friend class SoundEngine;

    bool Create(bool listenerRelative, bool looping);
    bool BindData(SoundData* data);
    bool Unbind();
    // Stops the source; on success clears the active mark and rewinds a stream.
    bool StopSource();
    // Refills a stream from its beginning and rewinds the source; plays on if it was playing.
    bool Rewind();
    // Unbinds and deletes the source.
    void Release();
    bool ApplyLooping(bool looping);

    // The streaming thread's work on this instance during one pass.
    void UpdateStatic();
    void UpdateIntroAndLoop();
    void UpdateStream();
    void RefillAllBuffers();
    bool UploadNextChunk(std::uint32_t buffer);

    SoundEngine* engine_ = nullptr;  // the owner, whose instance mutex guards OpenAL calls
    std::uint8_t created_ = 0;
    InstanceKind kind_ = InstanceKind::Unbound;
    Math::Vector3 position_{};
    std::uint8_t listenerRelative_ = 0;
    std::uint8_t looping_ = 0;
    std::uint8_t active_ = 0;
    float gain_ = 1.0f;
    float pitch_ = 1.0f;
    float referenceDistance_ = 0.0f;
    std::uint32_t source_ = 0;
    SoundData* data_ = nullptr;
};

}  // namespace Sound
