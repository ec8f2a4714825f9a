/*
 * Wraps OpenAL behind opaque device and context pointers and fixed-width integers, so callers need
 * none of its headers. Most AL calls follow one pattern: check the arguments, clear the error
 * state, make the call, then answer whether it was accepted. Queries write their output only on
 * success. A device is opened first, then a context is created and made current, since the source,
 * buffer and listener calls act on the current context.
 */
#include "sound/Internal_OpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <climits>
#include <cstring>

namespace Sound::AL {

// Arrays of names are handed to OpenAL as they are, without conversion, so the element sizes have
// to match.
static_assert(sizeof(ALuint) == sizeof(std::uint32_t), "OpenAL names are 32-bit");
static_assert(sizeof(ALenum) == sizeof(std::int32_t), "OpenAL enums are 32-bit");

namespace {

ALCdevice* ToAL(Device* device) { return reinterpret_cast<ALCdevice*>(device); }
ALCcontext* ToAL(Context* context) { return reinterpret_cast<ALCcontext*>(context); }

// Clears the error state on construction; Accepted() reads it after the call.
class Bracket {
public:
    Bracket() { alGetError(); }
    bool Accepted() const { return alGetError() == AL_NO_ERROR; }
};

// OpenAL counts are signed: 2147483647 still passes, while 2147483648 would turn negative in the
// cast.
bool FitsSizei(std::uint32_t value) { return value <= static_cast<std::uint32_t>(INT_MAX); }

void AppendNameList(const ALCchar* list, std::vector<std::string>& names) {
    if (!list) return;
    // Names end with a zero byte; an empty name ends the list.
    while (*list) {
        // For "A\0BC\0\0" the steps are 2 and 3 bytes, giving "A" and "BC", and the next byte is
        // the zero that stops the loop.
        const std::size_t length = std::strlen(list);
        names.emplace_back(list, length);
        list += length + 1;
    }
}

}  // namespace

// Names are appended to what the vector already holds, while defaultName is replaced. The fallback
// is tested because a std::string cannot be assigned from null.
void ListDevices(std::vector<std::string>& names, std::string& defaultName) {
    AppendNameList(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), names);
    const ALCchar* fallback = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    defaultName = fallback ? fallback : "";
}

// A null name asks OpenAL for its default device.
Device* OpenDevice(const char* name) { return reinterpret_cast<Device*>(alcOpenDevice(name)); }

// OpenAL refuses to close a device that still has contexts or buffers, so delete those first; a
// refusal answers false.
bool CloseDevice(Device* device) { return device && alcCloseDevice(ToAL(device)) == ALC_TRUE; }

Context* CreateContext(Device* device) {
    if (!device) return nullptr;
    return reinterpret_cast<Context*>(alcCreateContext(ToAL(device), nullptr));
}

// Null is a valid argument and leaves no context current, which should be done before the current
// one is destroyed.
bool MakeContextCurrent(Context* context) { return alcMakeContextCurrent(ToAL(context)) == ALC_TRUE; }

void DestroyContext(Context* context) {
    if (context) alcDestroyContext(ToAL(context));
}

// No Bracket here: an error left by an unknown name is cleared by the next one.
std::int32_t GetEnumValue(const char* name) { return alGetEnumValue(name); }

bool GetSpeedOfSound(float& speed) {
    Bracket bracket;
    ALfloat value = 0.0f;
    alGetFloatv(AL_SPEED_OF_SOUND, &value);
    if (!bracket.Accepted()) return false;
    speed = value;
    return true;
}

bool SetDistanceModel(std::int32_t model) {
    // The index is the caller's model number: 0 gives AL_NONE and 2 gives
    // AL_INVERSE_DISTANCE_CLAMPED. Reordering the rows changes what callers get.
    static const ALenum kModels[kDistanceModelCount] = {
        AL_NONE,
        AL_INVERSE_DISTANCE,
        AL_INVERSE_DISTANCE_CLAMPED,
        AL_LINEAR_DISTANCE,
        AL_LINEAR_DISTANCE_CLAMPED,
        AL_EXPONENT_DISTANCE,
        AL_EXPONENT_DISTANCE_CLAMPED,
    };
    if (model < 0 || model >= kDistanceModelCount) return false;
    Bracket bracket;
    alDistanceModel(kModels[model]);
    return bracket.Accepted();
}

bool SetListenerPosition(float x, float y, float z) {
    Bracket bracket;
    alListener3f(AL_POSITION, x, y, z);
    return bracket.Accepted();
}

bool SetListenerGain(float gain) {
    Bracket bracket;
    alListenerf(AL_GAIN, gain);
    return bracket.Accepted();
}

bool GenSource(std::uint32_t& source) {
    Bracket bracket;
    ALuint made = 0;
    alGenSources(1, &made);
    if (!bracket.Accepted()) return false;
    source = made;
    return true;
}

bool DeleteSource(std::uint32_t source) {
    Bracket bracket;
    const ALuint name = source;
    alDeleteSources(1, &name);
    return bracket.Accepted();
}

// A relative source takes its position from the listener, so (0, 0, 0) stays at the listener's
// ears wherever it moves.
bool SetSourceRelative(std::uint32_t source, bool relative) {
    Bracket bracket;
    alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    return bracket.Accepted();
}

bool SetSourceLooping(std::uint32_t source, bool looping) {
    Bracket bracket;
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    return bracket.Accepted();
}

// Buffer 0 detaches whatever the source holds. OpenAL refuses the change while the source is
// playing or paused.
bool SetSourceBuffer(std::uint32_t source, std::uint32_t buffer) {
    Bracket bracket;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return bracket.Accepted();
}

bool SetSourcePosition(std::uint32_t source, float x, float y, float z) {
    Bracket bracket;
    alSource3f(source, AL_POSITION, x, y, z);
    return bracket.Accepted();
}

bool SetSourceGain(std::uint32_t source, float gain) {
    Bracket bracket;
    alSourcef(source, AL_GAIN, gain);
    return bracket.Accepted();
}

bool SetSourcePitch(std::uint32_t source, float pitch) {
    Bracket bracket;
    alSourcef(source, AL_PITCH, pitch);
    return bracket.Accepted();
}

bool SetSourceReferenceDistance(std::uint32_t source, float distance) {
    Bracket bracket;
    alSourcef(source, AL_REFERENCE_DISTANCE, distance);
    return bracket.Accepted();
}

// False means the query failed and `state` is untouched; a value outside the four known ones still
// answers true, with Unknown.
bool GetSourceState(std::uint32_t source, SourceState& state) {
    Bracket bracket;
    ALint value = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &value);
    if (!bracket.Accepted()) return false;
    switch (value) {
        case AL_INITIAL: state = SourceState::Initial; break;
        case AL_PLAYING: state = SourceState::Playing; break;
        case AL_PAUSED: state = SourceState::Paused; break;
        case AL_STOPPED: state = SourceState::Stopped; break;
        default: state = SourceState::Unknown; break;
    }
    return true;
}

// This count is the limit for UnqueueBuffers: with 3 queued and 1 processed, only one can be taken
// back.
bool GetBuffersProcessed(std::uint32_t source, std::int32_t& count) {
    Bracket bracket;
    ALint value = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &value);
    if (!bracket.Accepted()) return false;
    count = value;
    return true;
}

bool GetBuffersQueued(std::uint32_t source, std::int32_t& count) {
    Bracket bracket;
    ALint value = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &value);
    if (!bracket.Accepted()) return false;
    count = value;
    return true;
}

bool PlaySource(std::uint32_t source) {
    Bracket bracket;
    alSourcePlay(source);
    return bracket.Accepted();
}

bool PauseSource(std::uint32_t source) {
    Bracket bracket;
    alSourcePause(source);
    return bracket.Accepted();
}

bool StopSource(std::uint32_t source) {
    Bracket bracket;
    alSourceStop(source);
    return bracket.Accepted();
}

// Goes back to the initial state, whereas StopSource leaves the source stopped.
bool RewindSource(std::uint32_t source) {
    Bracket bracket;
    alSourceRewind(source);
    return bracket.Accepted();
}

bool QueueBuffers(std::uint32_t source, std::uint32_t count, const std::uint32_t* buffers) {
    // An empty request may come with a null array. Refused arguments return before any OpenAL
    // call.
    if (!FitsSizei(count) || (count > 0 && !buffers)) return false;
    Bracket bracket;
    alSourceQueueBuffers(source, static_cast<ALsizei>(count), buffers);
    return bracket.Accepted();
}

// `buffers` receives the names removed, oldest first, ready to be refilled and queued again.
bool UnqueueBuffers(std::uint32_t source, std::uint32_t count, std::uint32_t* buffers) {
    if (!FitsSizei(count) || (count > 0 && !buffers)) return false;
    Bracket bracket;
    alSourceUnqueueBuffers(source, static_cast<ALsizei>(count), buffers);
    return bracket.Accepted();
}

bool GenBuffers(std::uint32_t count, std::uint32_t* buffers) {
    if (!FitsSizei(count) || (count > 0 && !buffers)) return false;
    Bracket bracket;
    alGenBuffers(static_cast<ALsizei>(count), buffers);
    return bracket.Accepted();
}

// A buffer still attached to a source cannot be deleted, so detach or unqueue it beforehand.
bool DeleteBuffers(std::uint32_t count, const std::uint32_t* buffers) {
    if (!FitsSizei(count) || (count > 0 && !buffers)) return false;
    Bracket bracket;
    alDeleteBuffers(static_cast<ALsizei>(count), buffers);
    return bracket.Accepted();
}

// OpenAL copies the samples, so `data` can be released afterwards. `size` is in bytes and must
// hold whole frames: 16-bit stereo needs a multiple of 4.
bool BufferData(std::uint32_t buffer, std::int32_t format, const void* data, std::uint32_t size,
                std::uint32_t sampleRate) {
    if (!FitsSizei(size) || !FitsSizei(sampleRate)) return false;
    Bracket bracket;
    alBufferData(buffer, format, data, static_cast<ALsizei>(size), static_cast<ALsizei>(sampleRate));
    return bracket.Accepted();
}

}  // namespace Sound::AL
